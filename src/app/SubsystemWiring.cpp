#include "SubsystemWiring.h"

#include "Analytics.h"
#include "AppServices.h"
#include "CardAppearance.h"
#include "ClassKitManager.h"
#include "CoreEvents.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "StatsStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace SubsystemWiring {

namespace {

// A file's name and its title (the name without its extension), cut from its path as
// FilePaths::lastComponent and LibraryStorage::deletingPathExtension cut them.
std::pair<QStringView, QStringView> quizNames(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return {name, dot <= 0 ? name : name.first(dot)};
}

// Straight from the scan's paths into the snapshot's text: a library of 100,000 files would otherwise
// make a record and two strings a file first.
void writeWidgetSnapshot(const QStringList &files, qint64 quizPoints)
{
    qsizetype text = 0;
    for (const QString &file : files)
        text += file.size();
    SharedWidgetData::Writer writer(files.size(), text);
    const CardAppearance cards(Preferences::shared());
    for (const QString &file : files) {
        const auto [name, title] = quizNames(file);
        const CardAppearance::StoredIndices stored = cards.storedIndicesOfName(name);
        writer.addQuiz(name, title, stored.color, stored.secondColor, stored.symbol);
    }
    std::move(writer).writeToAppGroup(quizPoints);
    WidgetCenter::reloadAllTimelines();
}

// A large library's snapshot reads three preferences a file and writes the suite's file, too long for the
// GUI thread: it is written on a thread of its own, one at a time. A scan reported meanwhile replaces the
// one still waiting, so the newest list is always the last written and older ones are skipped.
class SnapshotWriter
{
public:
    SnapshotWriter() { m_pool.setMaxThreadCount(1); }

    void request(const QStringList &files, qint64 quizPoints)
    {
        QMutexLocker lock(&m_mutex);
        m_next = Request{files, quizPoints};
        if (m_running)
            return;
        m_running = true;
        m_pool.start([this] { run(); });
    }

    void wait() { m_pool.waitForDone(); }

private:
    struct Request
    {
        QStringList files;
        qint64 quizPoints = 0;
    };

    void run()
    {
        for (;;) {
            Request request;
            {
                QMutexLocker lock(&m_mutex);
                if (!m_next) {
                    m_running = false;
                    return;
                }
                request = std::move(*m_next);
                m_next.reset();
            }
            writeWidgetSnapshot(request.files, request.quizPoints);
        }
    }

    QThreadPool m_pool;
    QMutex m_mutex;
    std::optional<Request> m_next;
    bool m_running = false;
};

SnapshotWriter &snapshotWriter()
{
    static SnapshotWriter writer;
    // The newest snapshot is on disk before the application goes, while the preferences still exist.
    static const bool waitsAtQuit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { snapshotWriter().wait(); });
        return true;
    }();
    Q_UNUSED(waitsAtQuit);
    return writer;
}

} // namespace

void waitForWidgetSnapshot()
{
    snapshotWriter().wait();
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // Events name the mode the screens show: nothing stored, or a text that is no mode, is projects.
    Analytics::shared().setLibraryModeReader(
        [](const Preferences &prefs) { return libraryModeText(storedLibraryMode(prefs)); });

    // No context object: the listeners run at once on the reporting thread, as direct calls would.
    CoreEvents &events = CoreEvents::shared();
    QObject::connect(&events, &CoreEvents::quizStarted,
                     [](const QString &fileName, qsizetype questions, bool timer, bool shuffle, bool examLock, bool wholeLibrary) {
                         if (!fileName.isEmpty())
                             ClassKitManager::shared().beginActivities(fileName);
                         Analytics::shared().track(QStringLiteral("quiz_start"),
                                                   {{QStringLiteral("questions"), qint64(questions)},
                                                    {QStringLiteral("timer"), timer},
                                                    {QStringLiteral("shuffle"), shuffle},
                                                    {QStringLiteral("exam_lock"), examLock},
                                                    {QStringLiteral("wlp"), wholeLibrary},
                                                    {QStringLiteral("retry"), false}});
                     });
    QObject::connect(&events, &CoreEvents::quizRetried, [](qsizetype questions, bool wholeLibrary) {
        Analytics::shared().track(QStringLiteral("quiz_start"), {{QStringLiteral("questions"), qint64(questions)},
                                                                 {QStringLiteral("retry"), true},
                                                                 {QStringLiteral("wlp"), wholeLibrary}});
    });
    QObject::connect(&events, &CoreEvents::quizTimedOut, [](qsizetype answered, qsizetype total) {
        Analytics::shared().track(QStringLiteral("quiz_timeout"), {{QStringLiteral("answered"), qint64(answered)},
                                                                   {QStringLiteral("total"), qint64(total)}});
        ClassKitManager::shared().endActivities();
    });
    QObject::connect(&events, &CoreEvents::quizAbandoned, [](qsizetype answered, qsizetype total, qint64 seconds) {
        ClassKitManager::shared().endActivities();
        Analytics::shared().track(QStringLiteral("quiz_abandoned"), {{QStringLiteral("answered"), qint64(answered)},
                                                                     {QStringLiteral("total"), qint64(total)},
                                                                     {QStringLiteral("seconds"), seconds}});
    });
    // The statistics hold answers given and graded: a question the run passed over or the countdown cut off
    // is no attempt there, as it is none in the run's score.
    QObject::connect(&events, &CoreEvents::answerChecked,
                     [](const QString &deck, const QString &key, const QString &prompt, const QStringList &types,
                        bool correct, double seconds) {
                         Analytics::shared().track(
                             QStringLiteral("question_answered"),
                             {{QStringLiteral("correct"), correct},
                              {QStringLiteral("type"), types.isEmpty() ? QStringLiteral("unknown") : types.first()},
                              {QStringLiteral("seconds"), seconds}});
                         AppServices::statsStore().recordAttempt(deck, key, prompt, types, correct);
                     });
    QObject::connect(&events, &CoreEvents::quizCompleted,
                     [](qint64 score, qsizetype correct, qsizetype total, qint64 seconds, bool examLock, bool wholeLibrary,
                        qint64 points) {
                         Analytics::shared().track(QStringLiteral("quiz_complete"),
                                                   {{QStringLiteral("score"), score},
                                                    {QStringLiteral("correct"), qint64(correct)},
                                                    {QStringLiteral("total"), qint64(total)},
                                                    {QStringLiteral("seconds"), seconds},
                                                    {QStringLiteral("exam_lock"), examLock},
                                                    {QStringLiteral("wlp"), wholeLibrary},
                                                    {QStringLiteral("points"), points}});
                     });
    QObject::connect(&events, &CoreEvents::assignmentResult, [](const QString &deck, qsizetype correct, qint64 attempts) {
        ClassKitManager::shared().recordResult(deck, correct, attempts);
    });
    // The newest scan's files: a teacher mode chosen after it publishes them at once, not at whatever scan
    // comes next (the library may have been listed before the welcome pages asked for the mode).
    static QStringList lastScanned;
    QObject::connect(&events, &CoreEvents::libraryScanned, [](const QStringList &files, bool ok, qint64 quizPoints) {
        // An unreadable folder leaves the last snapshot alone; the teacher's list follows either way.
        if (ok)
            snapshotWriter().request(files, quizPoints);
        lastScanned = files;
        ClassKitManager::shared().publish(files);
    });
    QObject::connect(&Preferences::shared(), &Preferences::valueChanged, [](const QString &key) {
        if (key == QLatin1String(CoreKeys::LibraryMode) && storedLibraryMode() == LibraryMode::teacher)
            ClassKitManager::shared().publish(lastScanned);
    });
}

SharedQuizInfo quizStyle(const QString &file)
{
    return quizStyle(file, CardAppearance(Preferences::shared()));
}

SharedQuizInfo quizStyle(const QString &file, const CardAppearance &cards)
{
    const auto [name, title] = quizNames(file);
    const CardAppearance::StoredIndices stored = cards.storedIndicesOfName(name);
    return {name.toString(), title.toString(), stored.color, stored.secondColor, stored.symbol};
}

} // namespace SubsystemWiring
