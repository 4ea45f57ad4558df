#pragma once

#include "PreferenceKeys.h"
#include "Result.h"

#include <QHashFunctions>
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

    // A copy taken before a rename or recolour is no longer equal to the stored tag; its id still is.
    bool operator==(const QuizTag &other) const = default;

    static constexpr int PaletteSize = 13;
    // red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, gray.
    static const QStringList &palette();
    // The palette entry at index 0...12, gray for any other index (never wrapped).
    static QString color(qint64 colorIndex);
    QString color() const { return color(colorIndex); }
    // The colour after index when the user cycles it: the remainder of index + 1 by 13, signed like the
    // dividend (20 -> 8, 12 -> 0, -5 -> -4, -1 -> 0), exact even at the largest qint64.
    static qint64 nextColorIndex(qint64 colorIndex);
};

size_t qHash(const QuizTag &tag, size_t seed = 0) noexcept;

// Tags live only in the preferences store ("quizTags.allTags", "quizTags.fileAssignments"); every call
// reads them afresh and every change writes the whole value back. Assignments are keyed by the file's
// name, without its folder, so files of one name share their tags.
//
// A stored value that is present but unreadable is never overwritten: the writers that would replace it
// fail instead, so hand-edited or damaged tags can still be recovered. Readers see it as empty.
namespace QuizTagStore {

constexpr const char *AllTagsKey = PreferenceKeys::QuizTagsAll.text;
constexpr const char *AssignmentsKey = PreferenceKeys::QuizTagsAssignments.text;
constexpr int PaletteSize = QuizTag::PaletteSize;

// Sorted by name (localized, case-insensitive, stable: names that compare equal keep their stored order).
QList<QuizTag> allTags(Preferences &prefs);
// Writes the list as compact JSON objects {"id", "name", "colorIndex"}, ids in upper case.
void saveAllTags(Preferences &prefs, const QList<QuizTag> &tags);
// Whether a stored value is present but can't be read.
bool allTagsUnreadable(Preferences &prefs);
bool assignmentsUnreadable(Preferences &prefs);

// Appends a tag with a new id and the name as given (callers trim and refuse blank names). Without a
// colour index it takes the lowest palette index no tag uses, or a random one when all are taken.
Result<QuizTag> createTag(Preferences &prefs, const QString &name, std::optional<qint64> colorIndex = std::nullopt);
// Trims the name; a blank one or an unknown id changes nothing.
Result<void> renameTag(Preferences &prefs, const QUuid &id, const QString &name);
// Stores the index as given, without a range check; an unknown id changes nothing.
Result<void> setColor(Preferences &prefs, qint64 colorIndex, const QUuid &id);
// Removes the tag from the list and from every file's assignment; a file left without tags keeps its
// entry with an empty list. Both values are written even when nothing matched.
Result<void> deleteTags(Preferences &prefs, const QUuid &id);

// File name -> tag ids as stored (repeats and ids of deleted tags included); empty when unreadable.
QMap<QString, QList<QUuid>> loadAssignments(Preferences &prefs);
void saveAssignments(Preferences &prefs, const QMap<QString, QList<QUuid>> &assignments);
QList<QUuid> tagIDs(Preferences &prefs, const QString &file);
// The file's tags that still exist, each once, in allTags() order.
QList<QuizTag> tags(Preferences &prefs, const QString &file);
// Replaces the file's list with the ids of tags, in that order (an empty list stays as an empty entry).
Result<void> setTagIDs(Preferences &prefs, const QList<QuizTag> &tags, const QString &file);
// Drops the file's entry, for a deleted quiz.
Result<void> removeFile(Preferences &prefs, const QString &file);
// The files carrying the tag, in input order.
QStringList files(Preferences &prefs, const QUuid &id, const QStringList &candidates);

} // namespace QuizTagStore

// The tag operations of the library's own views for QML: the customise panel's chips (toggle one tag on a
// file) and the current tag sheets. Every change emits changed(), after which the presenter rescans the
// library.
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
    // Removes the tag from the file's tags, or appends it at the end.
    Q_INVOKABLE void toggle(const QString &file, const QString &tagId);
    // Creates a tag from a name field (trimmed; blank creates nothing) and assigns it to file (no file:
    // only creates).
    Q_INVOKABLE bool create(const QString &name, const QString &file = QString());
    Q_INVOKABLE bool rename(const QString &tagId, const QString &name);
    Q_INVOKABLE void cycleColor(const QString &tagId);
    Q_INVOKABLE void remove(const QString &tagId);
    // Index 0..12 of the palette, gray for anything else.
    Q_INVOKABLE static QString colorName(qint64 colorIndex) { return QuizTag::color(colorIndex); }

signals:
    void changed();
    void errorChanged();

private:
    bool report(const Result<void> &result);
    void setError(const QString &error);
    Preferences &m_prefs;
    QString m_error;
};
