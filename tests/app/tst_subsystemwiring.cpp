#include "Analytics.h"
#include "ClassKitManager.h"
#include "CoreEvents.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "SubsystemWiring.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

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

    // Each key is the prefix plus the file's own name, whatever folder the path names.
    void quizStyleReadsTheThreeKeys()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setInt(QStringLiteral("quizColor-Long name.lumoret"), 4);
        prefs.setInt(QStringLiteral("quizColor2-Long name.lumoret"), -2);
        prefs.setInt(QStringLiteral("quizSymbol-Long name.lumoret"), 7);
        prefs.setInt(QStringLiteral("quizSymbol-B.lumoret"), 3);
        prefs.setText(QStringLiteral("quizColor-B.lumoret"), QStringLiteral("5")); // not an integer: default

        const SharedQuizInfo a = SubsystemWiring::quizStyle(path(QStringLiteral("Sub/Long name.lumoret")));
        QCOMPARE(a, (SharedQuizInfo{QStringLiteral("Long name.lumoret"), QStringLiteral("Long name"), 4, -2, 7}));
        const SharedQuizInfo b = SubsystemWiring::quizStyle(QStringLiteral("B.lumoret"));
        QCOMPARE(b, (SharedQuizInfo{QStringLiteral("B.lumoret"), QStringLiteral("B"), 0, 0, 3}));
        const SharedQuizInfo bundle = SubsystemWiring::quizStyle(path(QStringLiteral("Cells.lumoretbundle")));
        QCOMPARE(bundle, (SharedQuizInfo{QStringLiteral("Cells.lumoretbundle"), QStringLiteral("Cells"), 0, 0, 0}));
    }

    static QJsonObject storedSnapshot()
    {
        SubsystemWiring::waitForWidgetSnapshot();
        const std::optional<QByteArray> stored = Preferences::suite().bytesValue(QString::fromLatin1(SharedWidgetData::Key));
        return stored ? QJsonDocument::fromJson(*stored).object() : QJsonObject();
    }

    static QStringList snapshotFileNames()
    {
        QStringList names;
        for (const QJsonValue quiz : storedSnapshot().value(QStringLiteral("quizzes")).toArray())
            names.append(quiz.toObject().value(QStringLiteral("fileName")).toString());
        names.sort(); // the scan lists in the file system's order
        return names;
    }

    // The scan in a new view model's constructor already writes the widget snapshot.
    void constructorScanWritesTheWidgetSnapshot()
    {
        Preferences::suite().remove(QString::fromLatin1(SharedWidgetData::Key));
        Preferences::shared().setInt(QStringLiteral("quizSymbol-Deck.lumoret"), 3);
        Preferences::shared().setInt(QStringLiteral("quizPoints"), 5);
        LumoretViewModel vm;
        const QJsonObject snapshot = storedSnapshot();
        QCOMPARE(snapshot.value(QStringLiteral("quizPoints")).toInteger(), 5);
        const QJsonArray quizzes = snapshot.value(QStringLiteral("quizzes")).toArray();
        QCOMPARE(quizzes.size(), 1);
        QCOMPARE(quizzes[0].toObject().value(QStringLiteral("fileName")).toString(), QStringLiteral("Deck.lumoret"));
        QCOMPARE(quizzes[0].toObject().value(QStringLiteral("symbolIndex")).toInteger(), 3);
    }

    // Snapshots are written off the GUI thread: scans in quick succession leave the newest list, never an
    // older one written after it; an unreadable folder leaves the last one alone.
    void newestScanIsTheSnapshotLeft()
    {
        Preferences::suite().remove(QString::fromLatin1(SharedWidgetData::Key));
        const QString extra = path(QStringLiteral("Extra.lumoret"));
        LumoretViewModel vm;
        QVERIFY(TestSupport::writeFile(extra, R"({"questions": {}})"));
        for (int i = 0; i < 20; ++i)
            vm.loadFiles();
        QVERIFY(QFile::remove(extra));
        vm.loadFiles();
        QCOMPARE(snapshotFileNames(), QStringList{QStringLiteral("Deck.lumoret")});
        QVERIFY(TestSupport::writeFile(extra, R"({"questions": {}})"));
        vm.loadFiles();
        QCOMPARE(snapshotFileNames(), (QStringList{QStringLiteral("Deck.lumoret"), QStringLiteral("Extra.lumoret")}));
        QVERIFY(QFile::remove(extra));
        vm.loadFiles();

        emit CoreEvents::shared().libraryScanned({}, false, 0);
        QCOMPARE(snapshotFileNames(), QStringList{QStringLiteral("Deck.lumoret")});
    }

    // The snapshot is written straight from the scan's paths: names that need escaping, a bundle's path
    // ending in "/", names without or with only a leading dot come back from the file the widgets read
    // as the record-by-record writer puts them.
    void snapshotFromPathsReadsBackExactly()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setInt(QStringLiteral("quizColor-say \"hi\".lumoret"), 4);
        prefs.setInt(QStringLiteral("quizSymbol-\u00c4rger \u20ac\U0001F600.apkg"), 9);
        prefs.setInt(QStringLiteral("quizColor2-tab\tnew\nline\u0001.lumoret"), -3);
        const QStringList files = {
            path(QStringLiteral("say \"hi\".lumoret")),
            path(QStringLiteral("back\\slash.lumoret")),
            path(QStringLiteral("tab\tnew\nline\u0001.lumoret")),
            path(QStringLiteral("\u00c4rger \u20ac\U0001F600.apkg")),
            path(QStringLiteral("Cells.lumoretbundle/")),
            path(QStringLiteral(".lumoret")),
            QStringLiteral("plain"),
        };
        Preferences::suite().remove(QString::fromLatin1(SharedWidgetData::Key));
        emit CoreEvents::shared().libraryScanned(files, true, -17);
        SubsystemWiring::waitForWidgetSnapshot();

        SharedWidgetData expected;
        for (const QString &file : files)
            expected.quizzes.append(SubsystemWiring::quizStyle(file));
        expected.quizPoints = -17;
        const QByteArray onDisk =
            Preferences(Preferences::suite().filePath()).bytesValue(QString::fromLatin1(SharedWidgetData::Key)).value();
        QCOMPARE(onDisk, expected.toJson());

        const QJsonArray quizzes = QJsonDocument::fromJson(onDisk).object().value(QStringLiteral("quizzes")).toArray();
        QCOMPARE(quizzes.size(), files.size());
        const QJsonObject quoted = quizzes[0].toObject();
        QCOMPARE(quoted.value(QStringLiteral("fileName")).toString(), QStringLiteral("say \"hi\".lumoret"));
        QCOMPARE(quoted.value(QStringLiteral("displayName")).toString(), QStringLiteral("say \"hi\""));
        QCOMPARE(quoted.value(QStringLiteral("colorIndex")).toInteger(), 4);
        QCOMPARE(quizzes[1].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("back\\slash"));
        QCOMPARE(quizzes[2].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("tab\tnew\nline\u0001"));
        QCOMPARE(quizzes[2].toObject().value(QStringLiteral("secondaryColorIndex")).toInteger(), -3);
        QCOMPARE(quizzes[3].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("\u00c4rger \u20ac\U0001F600"));
        QCOMPARE(quizzes[3].toObject().value(QStringLiteral("symbolIndex")).toInteger(), 9);
        QCOMPARE(quizzes[4].toObject().value(QStringLiteral("fileName")).toString(), QStringLiteral("Cells.lumoretbundle"));
        QCOMPARE(quizzes[4].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("Cells"));
        QCOMPARE(quizzes[5].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral(".lumoret"));
        QCOMPARE(quizzes[6].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("plain"));
    }

    // One finished run: usage events once each and in order, the attempt in the statistics, the
    // assignment result recorded.
    void finishedQuizReachesEverySubsystem()
    {
        ClassKitManager &ck = ClassKitManager::shared();
        ck.saveAssignments({{"Deck.lumoret#times10", {"Deck.lumoret", "times10", 0, 0, 0, false}}});
        LumoretViewModel vm;
        QVERIFY(vm.openQuiz(path(QStringLiteral("Deck.lumoret"))));
        vm.startQuiz();
        vm.setUserAnswer(QStringLiteral("1"));
        vm.submitAnswer();
        QVERIFY(vm.quizFinished());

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
