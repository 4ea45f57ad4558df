// lumoret-bench-core: the quiz file readers alone (quizmemory) and the library scan (scan), run by
// lumoret-bench; links the quiz files' library and nothing above it (Qt Core alone), so a run's time and
// memory are the file work's.
#include "BenchOperations.h"
#include "FilePaths.h"
#include "LibraryBrowser.h"
#include "LibraryStorage.h"
#include "PointsLedger.h"
#include "QuizFileLoader.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Bench::put;
using Bench::usage;

// Resident memory now, in MB (the kernel's count of this process's pages in memory).
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The library scan of a window opening on DIR as its library root, as its view model makes its browser:
// the listing (loadFiles) and its report on core's events. Prints the file and folder counts.
int scan(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    PointsLedger ledger;
    LibraryBrowser library([&ledger] { return ledger.points(); });
    library.loadFilesOrReuse();
    put(QStringLiteral("files: %1\nfolders: %2\n").arg(library.files().size()).arg(library.folders().size()));
    return 0;
}

// One quiz file through a reader alone: "check" as a student judges a received hand-out kept on disk
// (checkQuizJson), "read" as the library opens a quiz file (QuizFileLoader::load). Prints the outcome, the
// resident memory before, the process's peak and what it still holds once the reader returned and its
// result was dropped.
int quizmemory(const QStringList &args)
{
    if (args.size() != 2 || (args[0] != QLatin1String("check") && args[0] != QLatin1String("read")))
        return usage();
    const double before = residentMb();
    QString outcome;
    if (args[0] == QLatin1String("check")) {
        QFile file(args[1]);
        Result<void> checked = FilePaths::openRegular(file, QuizFileLoader::MaxQuizJsonBytes);
        if (checked)
            checked = QuizFileLoader::checkQuizJson(file);
        outcome = checked ? QStringLiteral("taken") : QStringLiteral("refused: ") + checked.error();
    } else {
        const Result<LoadedQuizFile> loaded = QuizFileLoader::load(args[1]);
        outcome = loaded ? QStringLiteral("questions: %1").arg(loaded->data.questions.size())
                         : QStringLiteral("refused: ") + loaded.error();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    put(QStringLiteral("%1\nbefore MB: %2\npeak MB: %3\nheld after MB: %4\n")
            .arg(outcome.left(300))
            .arg(before, 0, 'f', 0)
            .arg(double(usage.ru_maxrss) * 1024 / 1e6, 0, 'f', 0)
            .arg(residentMb(), 0, 'f', 0));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"quizmemory", quizmemory}, {"scan", scan}});
}
