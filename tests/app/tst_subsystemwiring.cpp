#include "Analytics.h"
#include "ClassKitManager.h"
#include "CoreEvents.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "PlannerKeys.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "SubsystemWiring.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// What a view model reports reaches the subsystems above core through the application's wiring.
class TestSubsystemWiring : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString path(const QString &name) const { return m_root.path() + QLatin1Char('/') + name; }

    static QStringList eventNames()
    {
        QStringList names;
        for (const Analytics::Event &event : Analytics::shared().recordedEvents())
            names.append(event.name);
        return names;
    }

private slots:
    void initTestCase()
    {
        // Every window's start-up installs it; a second call must not double the listeners.
        SubsystemWiring::install();
        SubsystemWiring::install();
        LibraryRoot::setCustomLibraryFolder(m_root.path());
        QVERIFY(TestSupport::writeFile(path(QStringLiteral("Deck.lumoret")),
                                       R"({"questions": {"a": {"type": ["typed"], "prompts": ["One?"],
                                           "answers": ["1"]}}})"));
    }

    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
        Analytics::shared().clearRecordedEvents();
    }

    // No program reads a snapshot of the quizzes on Linux: scans write nothing to the widgets' suite.
    void scanWritesNoQuizSnapshot()
    {
        Preferences::shared().setInt(QStringLiteral("quizSymbol-Deck.lumoret"), 3);
        {
            LumoretViewModel vm;
            QCOMPARE(vm.library().files().size(), 1);
            vm.library().loadFiles();
        }
        emit CoreEvents::shared().libraryScanned({path(QStringLiteral("Deck.lumoret"))}, true, 5);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!Preferences::suite().contains(QString::fromLatin1(PlannerKeys::WidgetData)));
        QVERIFY(!QFileInfo::exists(Preferences::suite().filePath()));
    }

    // One finished run: usage events once each and in order, the attempt in the statistics, the
    // assignment result recorded.
    void finishedQuizReachesEverySubsystem()
    {
        ClassKitManager &ck = ClassKitManager::shared();
        ck.saveAssignments({{"Deck.lumoret#times10", {"Deck.lumoret", "times10", 0, 0, 0, false}}});
        LumoretViewModel vm;
        QVERIFY(vm.openQuiz(path(QStringLiteral("Deck.lumoret"))));
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("1"));
        vm.session().submitAnswer();
        QVERIFY(vm.session().quizFinished());

        QCOMPARE(eventNames(), (QStringList{QStringLiteral("quiz_start"), QStringLiteral("question_answered"),
                                            QStringLiteral("quiz_complete")}));
        const QList<QuizAttemptRecord> log = QuizStatsStore().loadAttemptLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].deck, QStringLiteral("Deck.lumoret"));
        QCOMPARE(log[0].prompt, QStringLiteral("One?"));
        QCoreApplication::processEvents();
        QCOMPARE(ck.loadAssignments().value("Deck.lumoret#times10").runs, 1);
        ck.saveAssignments({});
    }
};

QTEST_GUILESS_MAIN(TestSubsystemWiring)
#include "tst_subsystemwiring.moc"
