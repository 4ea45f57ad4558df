// lumoret-bench-core: the quiz file readers alone (quizmemory), run by lumoret-bench; links the quiz files'
// library and nothing above it, so a run's memory is the reader's.
#include "BenchOperations.h"
#include "FilePaths.h"
#include "QuizFileLoader.h"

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
    return Bench::runOperation(argc, argv, {{"quizmemory", quizmemory}});
}
