#include "SubsystemWiring.h"

#include "Analytics.h"
#include "AppServices.h"
#include "ClassKitManager.h"
#include "CoreEvents.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "StatsStore.h"

namespace SubsystemWiring {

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
    // No widget host reads a snapshot of the quizzes on Linux, so a scan writes none.
    QObject::connect(&events, &CoreEvents::libraryScanned, [](const QStringList &files) {
        lastScanned = files;
        ClassKitManager::shared().publish(files);
    });
    QObject::connect(&Preferences::shared(), &Preferences::valueChanged, [](const QString &key) {
        if (key == QLatin1String(CoreKeys::LibraryMode) && storedLibraryMode() == LibraryMode::teacher)
            ClassKitManager::shared().publish(lastScanned);
    });
}

} // namespace SubsystemWiring
