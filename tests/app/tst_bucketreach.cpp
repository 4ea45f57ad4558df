#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "ScreenTest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using ScreenTest::click;

namespace {

QByteArray quizJson(const QString &prompt)
{
    const QJsonObject question{{QStringLiteral("type"), QJsonArray{QStringLiteral("typed")}},
                               {QStringLiteral("prompts"), QJsonArray{prompt}},
                               {QStringLiteral("answers"), QJsonArray{QStringLiteral("yes")}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("questions"), QJsonObject{{QStringLiteral("q1"), question}}}})
        .toJson();
}

QStringList libraryFileNames()
{
    return QDir(LibraryRoot::root()).entryList(QDir::Files, QDir::Name);
}

} // namespace

// What no A/B bucket may take away: importing quizzes into the library, giving a quiz its tags and the voice
// quiz when a model answers. Each is reached from a fresh install with every flag forced on and with every
// flag forced off by the cached remote configuration.
class TstBucketReach : public QObject
{
    Q_OBJECT

    FakeModelServer *m_model = nullptr;

    // A new install in that bucket with "Cells" in its library, past the welcome pages, the Library section
    // shown.
    std::unique_ptr<FreshLaunch::MainWindow> launchIntoLibrary(bool flagsOn)
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        const Preferences &prefs = Preferences::shared();
        // The flags that hide these today, as the launch pass left them.
        for (const char *flag : {ABFlags::CardExpand, ABFlags::GlassyScan, ABFlags::ExplanationUnsupported})
            if (prefs.boolOr(QLatin1String(flag), !flagsOn) != flagsOn)
                return nullptr;
        QDir(LibraryRoot::root()).removeRecursively();
        QDir().mkpath(LibraryRoot::root());
        if (!TestSupport::writeFile(QDir(LibraryRoot::root()).filePath(QStringLiteral("Cells.lumoretn")),
                                    quizJson(QStringLiteral("Library"))))
            return nullptr;

        auto main = std::make_unique<FreshLaunch::MainWindow>();
        if (!QTest::qWaitForWindowExposed(main->window()) || !main->passWelcome() || !main->click(QStringLiteral("section_library")))
            return nullptr;
        if (!QTest::qWaitFor([&] { return main->shown(QStringLiteral("quizCard")) || main->shown(QStringLiteral("fileRow")); }))
            return nullptr;
        return main;
    }

    static QObject *libraryState(const FreshLaunch::MainWindow &main)
    {
        QObject *tab = ScreenTest::findNamed(main.window()->contentItem(), QStringLiteral("libraryTab"));
        return tab ? tab->property("state").value<QObject *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The model's own configuration, set before start-up as a user would: no A/B flag.
        m_model = new FakeModelServer();
        m_model->setParent(this);
        qputenv("LUMORET_MODEL_URL", (m_model->url().toString() + QStringLiteral("/v1")).toUtf8());
        FreshLaunch::startUp();
    }

    void buckets_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::newRow("every flag on") << true;
        QTest::newRow("every flag off") << false;
    }

    // File ▸ "Import Quizzes…" opens the importer over the Library section; the chosen files are copied into
    // the library, a clashing name gets a free one, and a file that can't be copied is named on the screen.
    // The library's "…" menu opens the same importer.
    void importQuizzes_data() { buckets_data(); }
    void importQuizzes()
    {
        QFETCH(bool, flagsOn);
        QTemporaryDir picked;
        const QString cells = picked.filePath(QStringLiteral("Cells.lumoretn"));
        const QString atoms = picked.filePath(QStringLiteral("Atoms.lumoretn"));
        QVERIFY(TestSupport::writeFile(cells, quizJson(QStringLiteral("Picked"))));
        QVERIFY(TestSupport::writeFile(atoms, quizJson(QStringLiteral("Atoms"))));
        const QString gone = picked.filePath(QStringLiteral("Gone.lumoretn"));

        const auto main = launchIntoLibrary(flagsOn);
        QVERIFY(main);
        main->select(QStringLiteral("home"));
        QVERIFY(main->chooseFromMenuBar(QStringLiteral("fileMenu"), QStringLiteral("importQuizzesItem")));
        QObject *dialog = ScreenTest::findNamed(main->window()->contentItem(), QStringLiteral("importDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(main->window()->property("rootView").value<QObject *>()->property("selection").toString(),
                 QStringLiteral("library"));

        // The dialog's accepted step, with what the user picked.
        QObject *state = libraryState(*main);
        QVERIFY(state);
        bool imported = true;
        QVERIFY(QMetaObject::invokeMethod(state, "importFiles", Q_RETURN_ARG(bool, imported),
                                          Q_ARG(QVariantList, (QVariantList{QUrl::fromLocalFile(cells),
                                                                            QUrl::fromLocalFile(atoms),
                                                                            QUrl::fromLocalFile(gone)}))));
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QVERIFY(!imported);
        // The library's own "Cells" stays as it was; the picked one comes in under a free name.
        const QStringList names = libraryFileNames();
        QCOMPARE(names.size(), 3);
        QVERIFY(names.contains(QStringLiteral("Atoms.lumoretn")));
        QCOMPARE(TestSupport::readFile(QDir(LibraryRoot::root()).filePath(QStringLiteral("Cells.lumoretn"))),
                 quizJson(QStringLiteral("Library")));
        const QStringList copies = names.filter(QRegularExpression(QStringLiteral("^Cells.+\\.lumoretn$")));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(TestSupport::readFile(QDir(LibraryRoot::root()).filePath(copies.first())), quizJson(QStringLiteral("Picked")));
        QTRY_VERIFY(main->shown(QStringLiteral("libraryErrorText")));
        QVERIFY2(main->shown(QStringLiteral("libraryErrorText"))->property("text").toString().contains(QStringLiteral("Gone.lumoretn")),
                 qPrintable(main->shown(QStringLiteral("libraryErrorText"))->property("text").toString()));
        // The Library section lists the three.
        QObject *browser = state->property("vm").value<QObject *>()->property("browser").value<QObject *>();
        QTRY_COMPARE(browser->property("files").toStringList().size(), 3);

        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(main->click(QStringLiteral("libraryMoreButton")));
        QObject *moreMenu = nullptr;
        QTRY_VERIFY((moreMenu = ScreenTest::findNamed(main->window()->contentItem(), QStringLiteral("libraryMoreMenu")))
                    && moreMenu->property("opened").toBool());
        click(main->window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(moreMenu, QStringLiteral("moreMenuImport"))));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QVERIFY2(main->warnings.isEmpty(), qPrintable(main->warningText()));
    }

    // "Edit Tags…" of a quiz's menu, on a grid card and on a list row, opens the tag picker for that quiz.
    void editTags_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<bool>("list");
        QTest::newRow("every flag on, grid") << true << false;
        QTest::newRow("every flag on, list") << true << true;
        QTest::newRow("every flag off, grid") << false << false;
        QTest::newRow("every flag off, list") << false << true;
    }
    void editTags()
    {
        QFETCH(bool, flagsOn);
        QFETCH(bool, list);
        const auto main = launchIntoLibrary(flagsOn);
        QVERIFY(main);
        if (list && !main->shown(QStringLiteral("fileRow")))
            QVERIFY(main->click(QStringLiteral("layoutToggle")));
        else if (!list && !main->shown(QStringLiteral("quizCard")))
            QVERIFY(main->click(QStringLiteral("layoutToggle")));
        const QString entryName = list ? QStringLiteral("fileRow") : QStringLiteral("quizCard");
        QTRY_VERIFY(main->shown(entryName));

        click(main->window(), main->shown(entryName), Qt::RightButton);
        QVERIFY(main->click(QStringLiteral("menuEntry_editTags")));
        QObject *picker = ScreenTest::findNamed(main->window()->contentItem(), QStringLiteral("tagPickerSheet"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("file").toString(), QDir(LibraryRoot::root()).filePath(QStringLiteral("Cells.lumoretn")));
        QVERIFY(main->click(QStringLiteral("tagPickerDone")));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QVERIFY2(main->warnings.isEmpty(), qPrintable(main->warningText()));
    }

    // With a model answering, a tap on a quiz offers "Open in Voice", which opens the voice quiz.
    void openInVoice_data() { buckets_data(); }
    void openInVoice()
    {
        QFETCH(bool, flagsOn);
        const auto main = launchIntoLibrary(flagsOn);
        QVERIFY(main);
        const QString entryName = main->shown(QStringLiteral("quizCard")) ? QStringLiteral("quizCard") : QStringLiteral("fileRow");
        QVERIFY(main->click(entryName));
        QVERIFY(main->click(QStringLiteral("openOption_2")));
        QTRY_VERIFY(main->shown(QStringLiteral("voiceQuizView")));
        QVERIFY2(main->warnings.isEmpty(), qPrintable(main->warningText()));
    }
};

QTEST_MAIN(TstBucketReach)
#include "tst_bucketreach.moc"
