#pragma once

#include "Result.h"
#include "ShellKeys.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Preferences;

// One recently opened quiz as the quick actions show it.
struct RecentQuiz
{
    QString title;    // the file name without its extension
    QString fileName; // with its extension; the identity of the entry
    QString path = {}; // where it was opened from (empty in lists stored before paths were kept)

    bool operator==(const RecentQuiz &other) const = default;
};

// The last five quiz files opened, newest first, by file name. Feeds the "Open quiz" quick actions and the
// File menu's "Open Recent". Nothing is cached: every load reads the preferences afresh.
class RecentQuizzesStore
{
public:
    static constexpr const char *Key = ShellKeys::RecentQuizzes;
    static constexpr qsizetype Limit = 5;

    static RecentQuizzesStore &shared();
    explicit RecentQuizzesStore(Preferences &prefs, const QString &key = QString::fromLatin1(Key));

    QString key() const { return m_key; }

    // Nothing stored, or a stored value that does not decode: an empty list.
    QList<RecentQuiz> load() const;
    // Moves (title, fileName) to the front, keeps five, stores, then rebuilds the quick actions.
    void add(const QString &title, const QString &fileName, const QString &path = {});
    // "Clear Menu": stores an empty list, then rebuilds the quick actions.
    void clear();
    // The stored path of the newest entry of that name, when a file is still there.
    std::optional<QString> existingPath(const QString &fileName) const;
    void save(const QList<RecentQuiz> &list);

    // The failure names the entry that can't be read and why.
    static Result<QList<RecentQuiz>> decode(const QByteArray &json);
    static Result<QByteArray> encode(const QList<RecentQuiz> &list);

private:
    Preferences &m_prefs;
    QString m_key;
};
