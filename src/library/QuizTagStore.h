#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <optional>

class Preferences;

// A user's label for quiz files: a name and one of thirteen colours.
struct QuizTag
{
    QUuid id;
    QString name;
    qint64 colorIndex = 0;

    bool operator==(const QuizTag &other) const = default;
};

// Tags live only in the preferences store ("quizTags.allTags", "quizTags.fileAssignments"); every call
// reads them afresh. Assignments are keyed by the file's name, without its folder.
namespace QuizTagStore {

constexpr const char *AllTagsKey = "quizTags.allTags";
constexpr const char *AssignmentsKey = "quizTags.fileAssignments";
constexpr int PaletteSize = 13;

// Sorted by name (localized, case-insensitive, stable). Empty when nothing or nothing readable is stored.
QList<QuizTag> allTags(Preferences &prefs);
// Whether the stored list is present but unreadable; writers refuse then, so the user's tags are kept.
bool allTagsUnreadable(Preferences &prefs);
// The new tag, or nullopt (nothing written) when the name is blank or the stored list is unreadable.
std::optional<QuizTag> createTag(Preferences &prefs, const QString &name);
bool renameTag(Preferences &prefs, const QUuid &id, const QString &name);
bool setColor(Preferences &prefs, qint64 colorIndex, const QUuid &id);
bool deleteTag(Preferences &prefs, const QUuid &id);

QMap<QString, QList<QUuid>> loadAssignments(Preferences &prefs);
void saveAssignments(Preferences &prefs, const QMap<QString, QList<QUuid>> &assignments);
QList<QUuid> tagIDs(Preferences &prefs, const QString &file);
// The file's tags that still exist, in stored-list order.
QList<QuizTag> tags(Preferences &prefs, const QString &file);
void setTagIDs(Preferences &prefs, const QList<QuizTag> &tags, const QString &file);
// The files carrying the tag, in input order.
QStringList files(Preferences &prefs, const QUuid &id, const QStringList &candidates);

} // namespace QuizTagStore

// The tag picker and tag manager sheets' operations for QML. Every change emits changed(), after which
// the presenter rescans the library.
class QuizTags : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList all READ all NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit QuizTags(QObject *parent = nullptr);

    // {id, name, colorIndex, color} per tag.
    QVariantList all() const;
    QString error() const { return m_error; }

    Q_INVOKABLE QStringList fileTagIds(const QString &file) const;
    Q_INVOKABLE void toggle(const QString &file, const QString &tagId);
    // Creates a tag from the picker's field and assigns it to file (no file: only creates).
    Q_INVOKABLE bool create(const QString &name, const QString &file = QString());
    Q_INVOKABLE bool rename(const QString &tagId, const QString &name);
    Q_INVOKABLE void cycleColor(const QString &tagId);
    Q_INVOKABLE void remove(const QString &tagId);
    // Index 0..12 of the palette, gray for anything else.
    Q_INVOKABLE static QString colorName(qint64 colorIndex);

signals:
    void changed();
    void errorChanged();

private:
    void setError(const QString &error);
    Preferences &m_prefs;
    QString m_error;
};
