/*
 * Turns a file's bytes into a quiz by picking the reader for its format. Kahoot sheets and Blooket
 * CSV are first reduced to rows that share one template reader, while native and Anki bytes go
 * straight to theirs. The dispatch runs inside a guard that turns memory exhaustion into an
 * ordinary failure.
 */
#include "ImportDispatch.h"

#include <QCoreApplication>

#include "AnkiFormat.h"
#include "BlooketFormat.h"
#include "KahootFormat.h"
#include "NativeFormat.h"
#include "QuizDocument.h"
#include "XLSX.h"

#include <new>

namespace Converter {

namespace {

Result<ConverterImport> readWith(const QByteArray &data, ConverterFormat format, const QString &name,
                            const ConverterOptions &options)
{
    switch (format) {
    case ConverterFormat::lumoret:
        // Native questions always get 20 seconds; the options play no part.
        return readNative(data, name);
    case ConverterFormat::kahoot: {
        auto sheet = XLSX::readRows(data);
        if (!sheet)
            return sheet.failure();
        // The keyword must be lower case: header cells are lower-cased, then tested for starting
        // with it, so "Question - max 95 characters" matches "question".
        auto imported = readTemplateRows(sheet.value().rows, QStringLiteral("question"), name, options.defaultTime,
                                         sheet.value().unsavedFormulas);
        // A failed import has no value to append to, so the sheet's notes are dropped with it.
        if (imported)
            imported.value().notes += sheet.value().notes; // summary notes come last
        return imported;
    }
    case ConverterFormat::blooket: {
        const CSV::DecodedText text = CSV::decode(data);
        const auto rows = CSV::parseRows(text.text);
        if (!rows)
            return rows.failure();
        auto imported = readTemplateRows(rows.value(), QStringLiteral("question text"), name, options.defaultTime);
        if (imported && !text.note.isEmpty())
            imported.value().notes.append(text.note); // summary notes come last
        return imported;
    }
    case ConverterFormat::anki:
        return readAnki(data, name, options);
    }
    // Reached only when format holds a value outside the four enumerators, since every case
    // returns.
    return Failure{QCoreApplication::translate("ImportDispatch", "Unknown file format.")};
}

} // namespace

Result<ConverterImport> importQuiz(const QByteArray &data, ConverterFormat format, const QString &name,
                                  const ConverterOptions &options)
{
    // The readers' limits refuse oversize files first; running out of memory anyway must not end the app.
    try {
        return readWith(data, format, name, options);
    } catch (const std::bad_alloc &) {
        return QuizError::tooLarge();
    }
}

} // namespace Converter
