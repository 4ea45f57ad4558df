// lumoret-bench-gui: the benchmark operations that need a window or a GUI application (fonts, audio), run
// by lumoret-bench, which hands these operations over so that its file operations never load the GUI
// libraries. Same arguments and output as through lumoret-bench.
#include "AppStartup.h"
#include "BenchSupport.h"
#include "FirstFrame.h"
#include "ContentViewState.h"
#include "LibraryBackgroundState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MakerQuizFile.h"
#include "Preferences.h"
#include "QuizEditorModel.h"
#include "QuizPdf.h"
#include "QuizStatsStore.h"
#include "SpeechDecoder.h"
#include "VoiceAudio.h"
#include "WindowManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include <time.h>
#include <unistd.h>

#include "ScreenPlugins.h"

namespace {

using Bench::usage;

// The application's start as `lumoret` runs it, up to the main window's first frame: the application object
// with its settings and icon, start-up housekeeping, the QML types and the launch tasks, then the main window
// (on DIR as the library root when given; the welcome pages already seen).
int startup(int argc, char **argv, const QStringList &args)
{
    if (args.size() > 1)
        return usage();
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    AppStartup::setWindowIcon();
    if (!args.isEmpty())
        LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
    AppStartup::housekeeping();
    AppStartup::registerQmlTypes();
    AppStartup::startUp();
    WindowManager windows;
    if (!windows.showMainWindow()) {
        std::fputs("The main window could not be created.\n", stderr);
        return 1;
    }
    Bench::exitOnFirstFrame(windows.mainWindow());
    return app.exec();
}


double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QObject *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QObject *found = findNamed(child, name))
            return found;
    return nullptr;
}

// The Library tab of a window open on DIR, as the user meets it: the window with the tabbed root up to
// its first frame (the library scan and the list's first fill included), a rescan of the library
// ("Reload"), then TEXT typed into the search field one key at a time. Each step runs on the GUI thread
// up to the frame that shows it; for each it prints the wall time and the GUI thread's CPU time.
int libraryTab(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
    AppStartup::registerQmlTypes();
    QQmlApplicationEngine engine;
    AppStartup::prepareEngine(engine);

    QQuickWindow *window = nullptr;
    QElapsedTimer clock;
    const auto report = [](const char *step, qint64 wall, double cpu, double frame) {
        std::printf("%s: %lld ms, GUI thread %.1f ms (of which the frame %.1f ms)\n", step,
                    static_cast<long long>(wall), cpu, frame);
    };
    // Runs the step, then waits for the frame that shows it.
    const auto timed = [&](const char *step, const std::function<void()> &work) {
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QMetaObject::Connection swapped;
        const double cpu = threadMs();
        clock.start();
        work();
        if (!window)
            return false;
        const double worked = threadMs();
        swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::DirectConnection);
        window->requestUpdate();
        loop.exec();
        QObject::disconnect(swapped);
        const double done = threadMs();
        report(step, clock.elapsed(), done - cpu, done - worked);
        return true;
    };

    const bool opened = timed("open", [&] {
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import Lumoret.Content
ApplicationWindow {
    width: 1100
    height: 720
    visible: true
    property alias root: root
    TabbedRoot { id: root; anchors.fill: parent }
}
)");
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    });
    if (!opened) {
        std::fputs("The window could not be made.\n", stderr);
        return 1;
    }
    auto *root = window->property("root").value<QQuickItem *>();
    auto *state = root->property("state").value<ContentViewState *>();
    timed("reload", [&] { state->library()->reload(); });

    auto *field = qobject_cast<QQuickItem *>(findNamed(window->contentItem(), QStringLiteral("librarySearchField")));
    if (!field) {
        std::fputs("The search field is missing.\n", stderr);
        return 1;
    }
    field->forceActiveFocus();
    const QString text = args.size() > 1 ? args[1] : QString();
    for (const QChar c : text) {
        const std::string step = "key '" + QString(c).toStdString() + "'";
        timed(step.c_str(), [&] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &press);
            QCoreApplication::sendEvent(window, &release);
        });
    }
    // The grid, or the list when "useListLayout" is on.
    QObject *list = findNamed(window->contentItem(), QStringLiteral("libraryGrid"));
    if (!list)
        list = findNamed(window->contentItem(), QStringLiteral("libraryList"));
    std::printf("files: %lld\nrows shown: %d\n", static_cast<long long>(state->vm()->library().files().size()),
                list ? list->property("count").toInt() : -1);
    return 0;
}

// Watches the GUI thread while a step runs: a zero timer fires on every turn of the event loop, so the
// longest gap between two of its firings is the longest time the thread was away from its events.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_longestNs = 0;
        m_clock.start();
        m_timer.start();
    }
    // The longest gap in ms, the one still open included.
    double stop()
    {
        turn();
        m_timer.stop();
        return double(m_longestNs) / 1e6;
    }

private:
    void turn()
    {
        m_longestNs = std::max(m_longestNs, m_clock.nsecsElapsed());
        m_clock.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestNs = 0;
};

// The main window as `lumoret` shows it at start (Home), then a click on the sidebar's Library section and
// TEXT (Latin-1) typed into the library's search field one key at a time. The events come through the window
// system's queue as a user's do; each step is timed from its event to the frame swapped after it, with the
// longest stall of the GUI thread meanwhile.
int librarySection(int argc, char **argv, const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    AppStartup::configureApplication();
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    LibraryRoot::setCustomLibraryFolder(QDir(args[0]).absolutePath());
    Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
    AppStartup::housekeeping();
    AppStartup::registerQmlTypes();
    AppStartup::startUp();
    WindowManager windows;
    if (!windows.showMainWindow()) {
        std::fputs("The main window could not be created.\n", stderr);
        return 1;
    }
    QQuickWindow *window = windows.mainWindow();
    QElapsedTimer clock;
    StallWatch stalls;
    // Waits for the next swapped frame (or 10 s); true when one came.
    const auto nextFrame = [window] {
        QEventLoop loop;
        bool swapped = false;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        const QMetaObject::Connection done = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        }, Qt::DirectConnection);
        loop.exec();
        QObject::disconnect(done);
        return swapped;
    };
    double slowestKey = 0;
    double longestKeyStall = 0;
    // Delivers the events as the window system does, then times them up to the frame that shows their result.
    // The monotonic clock at both ends lets a profile be cut to the step: `perf record -k mono`, then
    // `perf report --time FROM,TO`.
    const auto monotonic = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const auto step = [&](const std::string &name, const std::function<void()> &deliver) {
        const double from = monotonic();
        stalls.start();
        clock.start();
        deliver();
        window->update(); // a frame even when the step changed nothing
        const bool shown = nextFrame();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double stall = stalls.stop();
        std::printf("%s: %.1f ms to the frame, longest stall %.1f ms (monotonic %.6f,%.6f)\n", name.c_str(), ms,
                    stall, from, monotonic());
        return shown ? std::pair{ms, stall} : std::pair{-1.0, stall};
    };
    if (!nextFrame()) {
        std::fputs("The main window showed no frame.\n", stderr);
        return 1;
    }
    window->update();
    nextFrame(); // the window settled on Home

    // A user looks at Home before clicking: the window does what it does after its first frame meanwhile,
    // and that second's longest stall is printed. LUMORET_BENCH_CLICK_AT_ONCE=1 clicks at once instead.
    if (qEnvironmentVariableIntValue("LUMORET_BENCH_CLICK_AT_ONCE") == 0) {
        const double from = monotonic();
        stalls.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("Home for a second: longest stall %.1f ms (monotonic %.6f,%.6f)\n", stalls.stop(), from,
                    monotonic());
    }
    if (QObject *made = findNamed(window->contentItem(), QStringLiteral("librarySection")))
        std::printf("Library made before the click: %s\n", made->property("status").toInt() == 1 ? "yes" : "no");

    auto *section = qobject_cast<QQuickItem *>(findNamed(window->contentItem(), QStringLiteral("section_library")));
    if (!section) {
        std::fputs("The sidebar has no Library section.\n", stderr);
        return 1;
    }
    const QPoint at = section->mapToScene(section->boundingRect().center()).toPoint();
    if (step("click Library", [&] { QTest::mouseClick(window, Qt::LeftButton, {}, at); }).first < 0) {
        std::fputs("No frame after the click.\n", stderr);
        return 1;
    }
    auto *field = qobject_cast<QQuickItem *>(findNamed(window->contentItem(), QStringLiteral("librarySearchField")));
    if (!field) {
        std::fputs("The search field is missing.\n", stderr);
        return 1;
    }
    field->forceActiveFocus();
    window->update();
    nextFrame();
    const QString text = args.size() > 1 ? args[1] : QString();
    for (const QChar c : text) {
        const auto [ms, stall] = step("key '" + QString(c).toStdString() + "'",
                                      [&] { QTest::keyClick(window, c.toLatin1()); });
        slowestKey = std::max(slowestKey, ms);
        longestKeyStall = std::max(longestKeyStall, stall);
    }
    QObject *grid = findNamed(window->contentItem(), QStringLiteral("libraryGrid"));
    if (!grid)
        grid = findNamed(window->contentItem(), QStringLiteral("libraryList"));
    if (!text.isEmpty())
        std::printf("slowest key: %.1f ms to the frame, longest stall %.1f ms\n", slowestKey, longestKeyStall);
    std::printf("search field: %s\nrows shown: %d\n", qPrintable(field->property("text").toString()),
                grid ? grid->property("count").toInt() : -1);
    std::fflush(stdout);
    // Like `startup`: no tear-down, so a whole-process time is the run's.
    Bench::privateHome.remove();
    _exit(0);
}

// The quiz sheet followed by the answer key, as "Quiz + Answer Key" exports it; prints the page bytes.
int pdf(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    const auto loaded = MakerQuizFile::loadQuiz(args[0]);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error()));
        return 1;
    }
    QList<DraftQuestion> drafts = loaded->drafts;
    for (DraftQuestion &draft : drafts)
        draft.shuffleSeed = 0; // the same option order on every run
    const QByteArray document = QuizPdf::render(loaded->title, drafts, PDFExportKind::quizAndAnswerKey);
    QFile out(args[1]);
    if (document.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(document) != document.size()) {
        std::fputs("Could not create the PDF.\n", stderr);
        return 1;
    }
    std::printf("bytes: %lld\n", static_cast<long long>(document.size()));
    return 0;
}


// Speech recognition of a recording on this thread, as the voice quiz's worker does it: prints each
// utterance's text, then the model load time, the recording's length, the decoding time and the
// real-time factor (decoding time / recording length).
int recognize(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const auto samples = VoiceAudio::readWav(args[0]);
    if (!samples) {
        std::fprintf(stderr, "%s\n", qPrintable(samples.error()));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    auto decoder = SpeechDecoder::create(SpeechDecoder::defaultModelFolder());
    if (!decoder) {
        std::fprintf(stderr, "%s\n", qPrintable(decoder.error()));
        return 1;
    }
    const qint64 loadNs = clock.nsecsElapsed();
    SpeechDecoder &speech = **decoder;
    clock.restart();
    QStringList texts;
    speech.start();
    for (qsizetype offset = 0; offset < samples->size(); offset += VoiceAudio::BufferFrames) {
        if (speech.process(samples->mid(offset, VoiceAudio::BufferFrames))) {
            texts.append(speech.hypothesis());
            speech.start();
        }
    }
    speech.end();
    if (speech.heardSpeech())
        texts.append(speech.hypothesis());
    const double decodeSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double audioSeconds = double(samples->size()) / VoiceAudio::SampleRate;
    for (const QString &text : std::as_const(texts))
        std::printf("transcript: %s\n", qPrintable(text));
    std::printf("model load: %.3f s\naudio: %.2f s\ndecode: %.3f s\nreal-time factor: %.3f\n", double(loadNs) / 1e9,
                audioSeconds, decodeSeconds, audioSeconds > 0 ? decodeSeconds / audioSeconds : 0.0);
    return 0;
}


// The longest GUI-thread stall of each action that may keep the window waiting on large input, from the
// fixtures in DIR that exist: the maker's Load File of "big.lumoret" (read on a worker, the drafts
// installed here), "photo.jpg" picked as the library background, the library's quiz loader opening
// "clips.lumoretn", and the first recorded answer with TALLIES statistics (default 10,000) written by
// another process. Each line gives the longest stall and the action's whole time, in ms.
int stalls(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const QDir dir(args[0]);
    const qint64 tallyCount = args.size() == 2 ? args[1].toLongLong() : 10000;
    if (tallyCount < 1)
        return usage();
    StallWatch watch;
    // Runs start on a turn of the event loop and waits until done() answers true.
    const auto measure = [&watch](const char *name, const std::function<void()> &start,
                                  const std::function<bool()> &done) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QElapsedTimer clock;
        watch.start();
        clock.start();
        QTimer::singleShot(0, &loop, [&] {
            start();
            poll.start();
        });
        loop.exec();
        const double whole = double(clock.nsecsElapsed()) / 1e6;
        std::printf("%s: longest stall %.1f ms, %.1f ms in all\n", name, watch.stop(), whole);
    };

    if (const QString path = dir.filePath(QStringLiteral("big.lumoret")); QFileInfo::exists(path)) {
        QuizEditorModel editor;
        measure("maker load", [&] { editor.loadQuiz(path); }, [&] { return !editor.loading(); });
        if (editor.alerts()->showLoadError())
            std::fprintf(stderr, "%s\n", qPrintable(editor.alerts()->loadErrorMessage()));
        std::printf("  questions: %d\n", editor.questionCount());
    }
    if (const QString path = dir.filePath(QStringLiteral("photo.jpg")); QFileInfo::exists(path)) {
        LibraryBackgroundState background;
        measure("background photo", [&] { background.saveImage(QUrl::fromLocalFile(path)); },
                [&] { return !background.storing(); });
        if (!background.errorMessage().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(background.errorMessage()));
    }
    if (const QString path = dir.filePath(QStringLiteral("clips.lumoretn")); QFileInfo::exists(path)) {
        LumoretViewModel model;
        bool opened = false;
        measure("library quiz loader (clips)",
                [&] { model.openQuizInBackground(path, [&](bool) { opened = true; }); }, [&] { return opened; });
        if (!model.loadError().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(model.loadError()));
        std::printf("  questions: %d\n", model.session().questionCount());
    }
    {
        QMap<QString, QuizStatEntry> tallies;
        for (qint64 i = 0; i < tallyCount; ++i)
            tallies.insert(QuizStatsStore::statKey(QStringLiteral("Quiz %1.lumoretn").arg(i / 40),
                                                   QStringLiteral("Question %1").arg(i)),
                           {10 + i % 7, i % 11, {QStringLiteral("typed")}});
        Preferences &prefs = Preferences::shared();
        prefs.setBytes(QString::fromLatin1(QuizStatsStore::StatsKey), *QuizStatsStore::encodeStats(tallies));
        if (const auto done = prefs.flush(); !done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return 1;
        }
        // As the application runs: the statistics decoded on a worker from the start, the preferences saved on
        // one. The answer waits for the decoding, so the watch covers its end and the answer's write.
        prefs.setSavesInBackground(true);
        QuizStatsStore store;
        QElapsedTimer since;
        measure("first recorded answer (1 s watched)", [&] {
            store.decodeInBackground();
            store.recordAttempt(QStringLiteral("Quiz 0.lumoretn"), QStringLiteral("Question 1"),
                                QStringLiteral("Prompt"), {QStringLiteral("typed")}, true);
            since.start();
        }, [&] { return since.isValid() && since.elapsed() >= 1000; });
        std::printf("  counted: %s\n", store.loadStats().value(QuizStatsStore::statKey(QStringLiteral("Quiz 0.lumoretn"),
                                                               QStringLiteral("Question 1"))).attempts == 12 ? "yes" : "no");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!Bench::privateHome.setUp())
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2)
        return usage();
    const std::string op = argv[1];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The start-up operations make their application objects as the application does.
    if (op == "startup")
        return startup(argc, argv, args);
    if (op == "librarysection")
        return librarySection(argc, argv, args);
    // The Library tab is a real window: the application's style, and every frame drawn on the GUI thread so
    // its time is all counted. PDF pages need fonts; the recognizer needs no more than an application.
    if (op == "librarytab") {
        qputenv("QSG_RENDER_LOOP", "basic");
        AppStartup::configureApplication();
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    const std::map<std::string, std::function<int(const QStringList &)>> ops{
        {"pdf", pdf},
        {"librarytab", libraryTab},
        {"recognize", recognize},
        {"stalls", stalls},
    };
    const auto it = ops.find(op);
    return it == ops.end() ? usage() : it->second(args);
}
