// lumoret-bench-library: the driver's operations through the library's view model and screen models (scan,
// browse, load, library, projects), run by lumoret-bench; the view models report to the subsystems as in the
// application.
#include "BenchOperations.h"
#include "CardAppearance.h"
#include "FilePaths.h"
#include "LibraryLayout.h"
#include "LibraryModes.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "ProjectListModel.h"
#include "QuizTagStore.h"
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

// The library screen of a window opening on DIR: the view model's constructor scans the library root
// (loadFiles) and reports the files to the subsystems. Prints the file and folder counts.
int scan(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    LumoretViewModel model;
    const LibraryBrowser &library = model.library();
    put(QStringLiteral("files: %1\nfolders: %2\n").arg(library.files().size()).arg(library.folders().size()));
    return 0;
}

// The library screen's models for DIR as the library root, after the window's scan: every card of the
// root with its appearance and tags, the pinned files, the projects, the tags, the grid and the list.
// Prints the counts; on stderr the time of the models and the slowest search keystroke (TEXT typed one
// key at a time over the root's files).
int browse(const QStringList &args)
{
    if (args.size() != 1 && (args.size() != 3 || args[1] != QLatin1String("--search")))
        return usage();
    const QString search = args.size() == 3 ? args[2] : QString();
    const QString root = QDir(args[0]).absolutePath();
    LibraryRoot::setCustomLibraryFolder(root);
    LumoretViewModel model;
    QElapsedTimer clock;
    clock.start();
    Preferences &prefs = Preferences::shared();
    CardAppearance cards(prefs);
    const int symbolCount = int(cards.cardSymbols().size());
    const QStringList paths = model.browser()->filesByName();
    const QList<LibraryFilter::File> files = LibraryFilter::files(paths);
    const QList<QuizTag> tags = QuizTagStore::allTags(prefs);
    QHash<QUuid, QuizTag> tagById;
    for (const QuizTag &tag : tags)
        tagById.insert(tag.id, tag);
    const QMap<QString, QList<QUuid>> assignments = QuizTagStore::loadAssignments(prefs);

    LibraryContentInput input;
    input.searchText = search;
    input.libraryMode = storedLibraryMode(prefs);
    input.folders = model.library().folders();
    input.visibleFiles = LibraryFilter::visibleFiles(files, std::nullopt, search, LibraryModes::isCleanMode(prefs));
    const qint64 filtered = clock.nsecsElapsed();
    if (search.isEmpty()) {
        input.pinnedFiles = cards.pinnedFiles(root);
        if (LibraryModes::showsProjects(prefs))
            input.projectFolders = LibraryStorage::projectFolders(root);
    }
    const qint64 listed = clock.nsecsElapsed();
    qint64 cardCount = 0;
    qint64 tagChips = 0;
    for (const QStringList *list : {&input.pinnedFiles, &input.visibleFiles})
        for (const QString &path : *list) {
            cards.style(path, symbolCount);
            for (const QUuid &id : assignments.value(FilePaths::lastComponent(path)))
                tagChips += tagById.contains(id) ? 1 : 0;
            ++cardCount;
        }
    const QList<LibraryEntry> grid = LibraryLayout::gridContent(input);
    const QList<LibrarySection> sections = LibraryLayout::listSections(input);
    const qint64 built = clock.nsecsElapsed();

    qint64 slowest = 0;
    for (qsizetype typed = 1; typed <= search.size(); ++typed) {
        clock.restart();
        const QList<qsizetype> shown = LibraryFilter::visibleIndices(files, std::nullopt, search.left(typed), false);
        slowest = std::max(slowest, clock.nsecsElapsed());
        Q_UNUSED(shown);
    }
    put(QStringLiteral("files: %1\nfolders: %2\npinned: %3\nprojects: %4\ntags: %5\ncards: %6\ntag chips: %7\n"
                       "grid entries: %8\nlist sections: %9\n")
            .arg(paths.size())
            .arg(input.folders.size())
            .arg(input.pinnedFiles.size())
            .arg(input.projectFolders.size())
            .arg(tags.size())
            .arg(cardCount)
            .arg(tagChips)
            .arg(grid.size())
            .arg(sections.size()));

    // The screen's own grid and list models, as the library tab gets them, and its keystrokes.
    clock.restart();
    LibraryScreenState state(&model, {});
    const qint64 screenBuilt = clock.nsecsElapsed();
    qint64 slowestScreenKey = 0;
    for (qsizetype typed = 1; typed <= search.size(); ++typed) {
        clock.restart();
        state.setLibrarySearchText(search.left(typed));
        slowestScreenKey = std::max(slowestScreenKey, clock.nsecsElapsed());
    }
    put(QStringLiteral("grid model rows: %1\nlist model rows: %2\n")
            .arg(state.libraryGrid()->rowCount())
            .arg(state.libraryRows()->rowCount()));
    std::fflush(stdout);
    std::fprintf(stderr, "models: %.1f ms (filter %.1f, pinned files and projects %.1f, cards and lists %.1f)\n"
                         "slowest keystroke: %.2f ms\n"
                         "screen models: %.1f ms, slowest screen keystroke: %.2f ms\n",
                 built / 1e6, filtered / 1e6, (listed - filtered) / 1e6, (built - listed) / 1e6, slowest / 1e6,
                 screenBuilt / 1e6, slowestScreenKey / 1e6);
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
    return Bench::runOperation(argc, argv, {{"scan", scan}, {"browse", browse}, {"load", load}, {"library", library}, {"projects", projects}}, SubsystemWiring::install);
}
