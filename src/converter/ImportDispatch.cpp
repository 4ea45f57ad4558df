#include "ImportDispatch.h"

#include "BlooketFormat.h"
#include "NativeFormat.h"
#include "XLSX.h"

namespace Converter {

namespace {

// The template reader shared by Kahoot and Blooket, and the Anki reader, live in their own files; until
// they are linked in, importing those formats reports that plainly. Each is one call once wired.
ConvResult<ConvImport> templateReader(const QList<QStringList> &, const QString &, const QString &, qint64)
{
    return ConvError{QStringLiteral("Reading Kahoot and Blooket templates is not available yet.")};
}

ConvResult<ConvImport> ankiReader(const QByteArray &, const QString &, const ConvOptions &)
{
    return ConvError{QStringLiteral("Reading Anki packages is not available yet.")};
}

} // namespace

ConvResult<ConvImport> importQuiz(const QByteArray &data, ConvFormat format, const QString &name,
                                  const ConvOptions &options)
{
    switch (format) {
    case ConvFormat::lumoret:
        // Native questions always get 20 seconds; the options play no part.
        return readNative(data, name);
    case ConvFormat::kahoot: {
        auto sheet = XLSX::readRows(data);
        if (!sheet)
            return sheet.error();
        auto imported = templateReader(sheet.value().rows, QStringLiteral("question"), name, options.defaultTime);
        if (imported)
            imported.value().notes += sheet.value().notes; // summary notes come last
        return imported;
    }
    case ConvFormat::blooket:
        // UTF-8 only; every invalid sequence becomes U+FFFD, so the import never fails on encoding.
        return templateReader(CSV::parseRows(QString::fromUtf8(data)), QStringLiteral("question text"), name,
                              options.defaultTime);
    case ConvFormat::anki:
        return ankiReader(data, name, options);
    }
    return ConvError{QStringLiteral("Unknown file format.")};
}

} // namespace Converter
