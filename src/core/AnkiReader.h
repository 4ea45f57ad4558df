#pragma once

#include "QuizDocument.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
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

// Notes in ascending id order. Errors: LumoretAPKG 1 (cannot open), 2 (cannot query or read).
Result<QList<AnkiNote>> readNotes(const QString &databasePath);

// The package's "media" map: stored file name (key) -> name the card text uses (value). Members whose
// value is not text are dropped; a missing or unreadable file gives an empty map.
QMap<QString, QString> readMediaMap(const QString &folder);

// The src of every <img> tag, in order of appearance.
QStringList imageSources(const QString &html);

// The file name, inside the unpacked package, of the picture a card's src refers to: the stored name
// whose map value is src, else src itself when it is a stored name, else src unchanged. nullopt when the
// result is not one safe path component.
std::optional<QString> pictureName(const QString &source, const QMap<QString, QString> &media);

} // namespace AnkiReader
