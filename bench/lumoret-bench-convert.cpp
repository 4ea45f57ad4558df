// lumoret-bench-convert: the converter screen's import and export (convert), run by lumoret-bench.
#include "BenchOperations.h"
#include "ConverterModel.h"
#include "ImportDispatch.h"
#include "LibraryStorage.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

using Bench::put;
using Bench::usage;

// Converts IN to the format of OUT's extension as the converter screen does: the import dispatch of IN's
// format, then the target's writer with the default options; writes OUT. Prints the question count and
// the import and export notes, one a line; on failure the converter's message.
int convert(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    const auto fail = [](const QString &message) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    };
    const std::optional<ConverterFormat> from = Converter::formatForPath(args[0]);
    if (!from)
        return fail(QStringLiteral("Unknown input format: ") + args[0]);
    const std::optional<ConverterFormat> target = Converter::formatForPath(args[1]);
    if (!target)
        return fail(QStringLiteral("Unknown output format: ") + args[1]);

    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray data = in.readAll();
    in.close();

    const ConverterOptions options;
    const QString name = LibraryStorage::deletingPathExtension(QFileInfo(args[0]).fileName());
    auto imported = Converter::importQuiz(data, *from, name, options);
    if (!imported)
        return fail(imported.error());
    // Written as it is made, as the screen writes it (into a plain file: the screen's save file also syncs
    // it to disk, which the peer does not); a failed conversion leaves no file.
    QFile out(args[1]);
    const auto writeFailed = [&] {
        return fail(QStringLiteral("Couldn't write %1: %2").arg(args[1], out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();
    auto converted = Converter::convertQuizInto(imported.value().quiz, options, *target, out);
    if (!converted) {
        const bool refused = converted.is(Converter::ExportCode::WriteRefused);
        const int code = refused ? writeFailed() : fail(converted.error());
        out.remove();
        return code;
    }
    if (!out.flush())
        return writeFailed();
    out.close();

    QString text = QStringLiteral("questions: %1\n").arg(imported.value().quiz.questions.size());
    for (const QString &note : imported.value().notes + converted.value())
        text += note + QLatin1Char('\n');
    put(text);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"convert", convert}});
}
