#pragma once

#include "Result.h"
#include "ShellKeys.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

#include "Clock.h"

class Preferences;

// One entry of the Home pane's recent files.
struct MacRecentQuiz
{
    QUuid id;            // new for every addition
    QString name;        // file name without its extension
    QString path;        // standardised absolute path; the key for duplicates
    QByteArray bookmark; // the absolute path as UTF-8
    QDateTime date;      // when added

    bool operator==(const MacRecentQuiz &other) const = default;
};

// The twelve quiz files opened last (also outside the library), newest first, each with a bookmark so it
// can be reached again after a relaunch. Separate from the five-entry list behind the quick actions.
class MacRecentQuizzes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ itemsForQml NOTIFY itemsChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)

public:
    static constexpr const char *Key = ShellKeys::MacRecentQuizzes;
    static constexpr qsizetype Limit = 12;

    static MacRecentQuizzes &shared();
    // Loads at once.
    explicit MacRecentQuizzes(Preferences &prefs, QObject *parent = nullptr);

    QList<MacRecentQuiz> items() const { return m_items; }
    QVariantList itemsForQml() const; // id (text), name, path, date

    // A stored list that can't be read shows no items and says why in loadError; the next save keeps it
    // under "<key>.unreadable" (numbered when taken) before replacing it.
    void load();
    QString loadError() const { return m_loadError; }
    // Records the file at the front. A file that does not exist can't be bookmarked: false, nothing
    // changes and nothing is written.
    Q_INVOKABLE bool add(const QString &filePath);
    void remove(const QUuid &id); // writes the list even when nothing matched
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void clear();
    void save();

    struct Resolved
    {
        QString path;
        bool stale = false; // nothing exists there any more
    };
    static std::optional<Resolved> resolveBookmark(const QByteArray &bookmark);

    // A click on an entry: its file when the bookmark still leads to one, else "“NAME” is no longer there."
    // The entry stays: the user is offered its removal (the file may come back, a drive plugged in again).
    // An id not in the list fails with an empty message: there is nothing to say about it.
    Result<QString> reachableFile(const QUuid &id) const;

    // "just now", "5 minutes ago", "2 hours ago", "yesterday", "3 days ago", "2 weeks ago", ...
    static QString relativeDate(const QDateTime &date, const QDateTime &now);
    Q_INVOKABLE QString relativeDateText(const QDateTime &date) const
    {
        return relativeDate(date, Clock::current().now());
    }

    // The failure names the entry that can't be read and why.
    static Result<QList<MacRecentQuiz>> decode(const QByteArray &json);
    static Result<QByteArray> encode(const QList<MacRecentQuiz> &items);

signals:
    void itemsChanged();
    void loadErrorChanged();

private:
    void setItems(const QList<MacRecentQuiz> &items);
    void setLoadError(const QString &error);
    Preferences &m_prefs;
    QList<MacRecentQuiz> m_items;
    QString m_loadError;
};
