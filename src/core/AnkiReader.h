#pragma once

#include "QuizDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One note row of an Anki collection: its id and its field values in field order.
struct AnkiNote
{
    qint64 id = 0;
    QStringList fields;

    bool operator==(const AnkiNote &other) const = default;
};

// What the quiz loaders take from an Anki package. The collection comes from outside, so it is opened
// read-only with the schema distrusted.
namespace AnkiReader {

// Notes in ascending id order. Errors: QuizError::Anki::OpenFailed, ReadFailed (cannot query or read, or
// "notes" is not a table); QuizError::Code::TooLarge when the notes, with the questions a loader makes of
// them, would take more than budget bytes.
Result<QList<AnkiNote>> readNotes(const QString &databasePath, qint64 budget);

// The same notes handed to visit one at a time as they are read, none kept: a caller that keeps less of a
// note than its raw fields never holds them all. The budget is counted as readNotes counts it. On failure
// visit may have seen the notes before it.
using NoteVisitor = std::function<void(const AnkiNote &note)>;
Result<void> visitNotes(const QString &databasePath, qint64 budget, const NoteVisitor &visit);
// The same from the collection file's bytes, read where they lie (no file is written).
Result<void> visitNotesInMemory(QByteArray collection, qint64 budget, const NoteVisitor &visit);

// The package's "media" map: stored file name (key) -> name the card text uses (value). Members whose
// value is not text are dropped; a missing or unreadable file gives an empty map. QuizError::Code::TooLarge
// when reading the map would take more than budget bytes.
Result<QMap<QString, QString>> readMediaMap(const QString &folder, qint64 budget);

// What a media map and its storedNames() keep in memory, to be taken off the budget of the notes.
qint64 mediaMapCost(const QMap<QString, QString> &media);

// The media map turned round, built once per package: name the card text uses -> stored file name. Where
// several stored names share a value, the first in the map's key order is kept.
QHash<QString, QString> storedNames(const QMap<QString, QString> &media);

// A card field as plain text: its sound references ("[sound:" up to the next "]", which Anki plays and the
// loaders do not import) taken out, then its HTML laid out by HtmlText.
QString fieldText(const QString &field);

// The src of every <img> tag, in order of appearance.
QStringList imageSources(const QString &html);

// The file name, inside the unpacked package, of the picture a card's src refers to: the stored name
// whose map value is src, else src unchanged (a src that is a stored name, or names no media at all).
// nullopt when the result is not one safe path component. storedNames comes from storedNames().
std::optional<QString> pictureName(const QString &source, const QHash<QString, QString> &storedNames);

} // namespace AnkiReader
