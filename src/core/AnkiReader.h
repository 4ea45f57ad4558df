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
    // Of a deck this application's writer made and nobody has changed since: every note of its note type
    // ("Lumoret Card", fields Front and Back), each with one card, the cards due 1 to N in note order.
    // Studying or moving cards in Anki changes their due, and such a deck reads as any other.
    bool written = false;

    bool operator==(const AnkiNote &other) const = default;
};

// A question as this application's Anki writer lays it out on a card: the text, then the options, each on a
// line of its own after "A. " to "H. ", on the front; the back names the right ones the same way, in
// ascending order, then the explanation. A question of one answer has its text alone on the front and the
// answer alone on the back.
struct AnkiCard
{
    QString text;
    QStringList answers;
    QList<qint64> correct; // positions in answers, in the order the back names them
    QString explanation;

    bool operator==(const AnkiCard &other) const = default;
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

// A multiple-choice card as the writer lays it out, from its fields as plain text: nullopt for a card of
// fewer than two options or none named right (a flashcard, as a rule). An option may run over several lines.
std::optional<AnkiCard> choiceCard(const QString &front, const QString &back);

// A card of a written deck (AnkiNote::written), from its fields' HTML: the multiple-choice card, else the
// question of the one answer its back holds, with the explanation set apart.
AnkiCard writtenCard(const QString &frontHtml, const QString &backHtml);

} // namespace AnkiReader
