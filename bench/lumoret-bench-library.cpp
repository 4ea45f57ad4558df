// lumoret-bench-library: the driver's operations through the library's view model and screen models (browse,
// load, library, projects), run by lumoret-bench; the view models report to the subsystems as in the
// application.
#include "BenchOperations.h"
#include "LibraryLayout.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "ProjectListModel.h"
#include "SubsystemWiring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using Bench::put;
using Bench::usage;

// The library screen's models for DIR as the library root, after the window's scan, as the Library tab builds
// them (LibraryScreenState: the grid's and the list's rows, the pinned files, the projects, the tags), then the
// grid's first entries and first quiz cards read, each card's look read as it first shows. Prints the counts; on
// stderr the time of the models and of the first screen, and the slowest search keystroke (TEXT typed one key
// at a time over the root's files), for the filter alone and for the screen state.
int browse(const QStringList &args)
{
    if (args.size() != 1 && (args.size() != 3 || args[1] != QLatin1String("--search")))
        return usage();
    const QString search = args.size() == 3 ? args[2] : QString();
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    LumoretViewModel model;
    QElapsedTimer clock;
    clock.start();
    LibraryScreenState state(&model, {});
    LibraryListModel *grid = state.libraryGrid();
    LibraryListModel *list = state.libraryRows();
    const qint64 built = clock.nsecsElapsed();

    // A large window's grid with the view's cache beyond it: the entries a user meets first, and the first
    // quiz cards (what a search's first letter shows when folders and projects come first).
    constexpr int FirstScreenRows = 60;
    const QList<int> roles = grid->roleNames().keys();
    QList<int> shown;
    int quizCards = 0;
    for (int row = 0; row < grid->rowCount() && quizCards < FirstScreenRows; ++row) {
        const auto kind = grid->rows().at(row).kind;
        const bool quizCard = kind == LibraryListModel::Kind::File || kind == LibraryListModel::Kind::PinnedFile;
        if (row < FirstScreenRows || quizCard)
            shown.append(row);
        quizCards += quizCard ? 1 : 0;
    }
    qint64 filled = 0;
    clock.restart();
    for (const int row : std::as_const(shown))
        for (const int role : roles)
            filled += grid->data(grid->index(row), role).isValid() ? 1 : 0;
    const qint64 firstScreen = clock.nsecsElapsed();

    const QList<LibraryFilter::File> files = LibraryFilter::files(model.browser()->filesByName());
    qint64 slowest = 0;
    for (qsizetype typed = 1; typed <= search.size(); ++typed) {
        clock.restart();
        const QList<qsizetype> matching = LibraryFilter::visibleIndices(files, std::nullopt, search.left(typed), false);
        slowest = std::max(slowest, clock.nsecsElapsed());
        Q_UNUSED(matching);
    }
    qint64 slowestScreenKey = 0;
    for (qsizetype typed = 1; typed <= search.size(); ++typed) {
        clock.restart();
        state.setLibrarySearchText(search.left(typed));
        slowestScreenKey = std::max(slowestScreenKey, clock.nsecsElapsed());
    }
    put(QStringLiteral("files: %1\nfolders: %2\ngrid model rows: %3\nlist model rows: %4\nrows read: %5\n"
                       "quiz cards read: %6\nvalues read: %7\n")
            .arg(files.size())
            .arg(model.library().folders().size())
            .arg(grid->rowCount())
            .arg(list->rowCount())
            .arg(shown.size())
            .arg(quizCards)
            .arg(filled));
    std::fflush(stdout);
    std::fprintf(stderr, "screen models: %.1f ms, first screen and quiz cards: %.2f ms\n"
                         "slowest keystroke: filter %.2f ms, screen %.2f ms\n",
                 built / 1e6, firstScreen / 1e6, slowest / 1e6, slowestScreenKey / 1e6);
    return 0;
}

// The library's projects area for DIR as the library root: every project's record, look and item count.
int projects(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    ProjectListModel model(Preferences::shared(), QDir(args[0]).absolutePath());
    model.reload();
    qint64 items = 0;
    for (const ProjectListModel::Project &project : model.projects())
        items += project.itemCount;
    put(QStringLiteral("projects: %1\nitems: %2\n").arg(model.count()).arg(items));
    return 0;
}


// Opens one quiz file of any kind as the window does (openQuiz), with an empty library. Prints the
// question count, with --list the keys in play order; on failure the window's error message.
int load(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != QLatin1String("--list")))
        return usage();
    LumoretViewModel model;
    if (!model.openQuiz(QFileInfo(args[0]).absoluteFilePath())) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", qPrintable(model.loadError()));
        return 1;
    }
    QString out = QStringLiteral("questions: %1\n").arg(model.session().questionCount());
    if (args.size() == 2)
        out += model.session().questionKeys().join(QLatin1Char('\n')) + QLatin1Char('\n');
    put(out);
    return 0;
}

// Builds the whole-library quiz of DIR as the "All Quizzes" button does, from a window already open on
// an empty library. Prints the merged question count, and on stderr how the GUI thread fared meanwhile:
// whether the busy flag was up, how long the call took to return, the longest gap between the ticks of a
// 5 ms timer on that thread, and the last gap, which ends with the merged quiz installed there.
int library(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    LumoretViewModel model; // opens on the empty Documents library of the private home
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());

    QEventLoop loop;
    bool installed = false;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 finalGap = 0; // from the last tick to the outcome: the merged table being installed
    QObject::connect(&model, &LumoretViewModel::wholeLibraryQuizBuilt, &loop, [&](bool ok) {
        installed = ok;
        finalGap = clock.elapsed() - lastTick;
        loop.quit();
    });
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    clock.start();
    ticker.start();
    model.buildWholeLibraryQuiz();
    const qint64 returnedAfter = clock.elapsed();
    const bool busy = model.libraryBusy();
    loop.exec();
    const qint64 total = clock.elapsed();
    longestGap = std::max(longestGap, finalGap);

    const qsizetype count = installed && model.session().data() ? model.session().data()->questions.size() : 0;
    put(QStringLiteral("questions: %1\n").arg(count));
    std::fflush(stdout);
    std::fprintf(stderr, "busy while building: %s; call returned after %lld ms; build %lld ms; "
                         "longest GUI-thread gap %lld ms, of which installing %lld ms\n",
                 busy ? "yes" : "no", static_cast<long long>(returnedAfter), static_cast<long long>(total),
                 static_cast<long long>(longestGap), static_cast<long long>(finalGap));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"browse", browse}, {"load", load}, {"library", library}, {"projects", projects}}, SubsystemWiring::install);
}
