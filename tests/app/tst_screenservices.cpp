#include "FakeLanguageModel.h"
#include "QmlServices.h"
#include "QuizStatsStore.h"
#include "RecentlyDeletedStore.h"
#include "ScreenPlugins.h"
#include "ScreenTest.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Set in the child process: the QML that makes one screen model, and the services its engine is handed.
static constexpr const char *ModelQml = "LUMORET_TEST_MODEL_QML";
static constexpr const char *GivenServices = "LUMORET_TEST_GIVEN_SERVICES";

// The screen models QML makes take their services from the engine; one made without them would quietly show
// the AI as unavailable, record no statistics or find no Recently Deleted, so it stops the program instead.
class Tst_screenservices : public QObject
{
    Q_OBJECT

private slots:
    void aModelWithoutItsServiceStopsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("said"); // empty: the model is made and the child ends normally

        const QByteArray noModel = " was made on an engine that was handed no language model: it would show the "
                                   "on-device AI as unavailable";
        const QByteArray noStats = " was made on an engine that was handed no statistics store: it would ";
        const QByteArray noBin = " was made on an engine that was handed no Recently Deleted bin: it would say "
                                 "there is no Recently Deleted here";
        struct Row
        {
            const char *module;
            const char *type;
            const char *needs;
            const char *className = nullptr; // the C++ class, when QML names it otherwise
        };
        const Row rows[] = {
            {"Lumoret.Voice", "VoiceQuiz", "stats", "VoiceQuizScreenState"},
            {"Lumoret.Progress", "StatsScreen", "model stats"},
            {"Lumoret.Settings", "ModelServerSettings", "model"},
            {"Lumoret.Core", "LumoretViewModel", "model bin"},
            {"Lumoret.Core", "RecentlyDeletedModel", "bin"},
            {"Lumoret.Maker", "QuestionAssistant", "model"},
            {"Lumoret.Maker", "QuizEditorModel", "model"},
            {"Lumoret.Maker", "QuizCreationChooser", "model"},
        };
        for (const Row &row : rows) {
            const QByteArray qml = "import "_ba + row.module + "\n" + row.type + " {}\n";
            const QByteArray type(row.className ? row.className : row.type);
            QTest::addRow("%s given all", row.type) << qml << "model stats bin"_ba << QByteArray();
            const QList<QByteArray> needs = QByteArray(row.needs).split(' ');
            for (const QByteArray &need : needs) {
                QByteArray given = "model stats bin"_ba;
                given.replace(need, "");
                const QByteArray said = need == "model" ? type + noModel : need == "stats" ? type + noStats : type + noBin;
                QTest::addRow("%s without its %s", row.type, need.constData()) << qml << given << said;
            }
        }
    }
    void aModelWithoutItsServiceStopsTheProgram()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, said);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ModelQml), QString::fromUtf8(qml));
        env.insert(QString::fromLatin1(GivenServices), QString::fromUtf8(given));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray stderrText = child.readAllStandardError();
        if (said.isEmpty()) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(child.exitCode() == 0, stderrText.constData());
        } else {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY2(stderrText.contains(said), stderrText.constData());
        }
    }
};

// The child: the model made on an engine handed the named services. Returns only if it was made.
static int makeModel(const QByteArray &qml, const QByteArray &given)
{
    FakeLanguageModel model;
    QuizStatsStore stats;
    RecentlyDeletedStore bin;
    QQmlEngine engine;
    if (given.contains("model"))
        QmlServices::provide(engine, &model);
    if (given.contains("stats"))
        QmlServices::provide(engine, &stats);
    if (given.contains("bin"))
        QmlServices::provide(engine, &bin);
    return ScreenTest::createOnce(engine, qml);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ModelQml))
        return makeModel(qgetenv(ModelQml), qgetenv(GivenServices));
    QTEST_SET_MAIN_SOURCE_PATH
    Tst_screenservices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenservices.moc"
