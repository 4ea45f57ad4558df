#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "QuizTagStore.h"
#include "ScreenTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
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
            if (prefs.boolValue(QLatin1String(flag)) != flagsOn)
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

    static QObject *rootView(const FreshLaunch::MainWindow &main)
    {
        return main.window()->property("rootView").value<QObject *>();
    }

    // Clicks the named item of a dialog once it is shown and enabled.
    static bool clickIn(const FreshLaunch::MainWindow &main, QObject *dialog, const QString &name,
                        Qt::KeyboardModifiers modifiers = {})
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] {
                item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(dialog, name));
                return item && item->isVisible() && item->isEnabled() && item->width() > 0;
            }))
            return false;
        QTest::mouseClick(main.window(), Qt::LeftButton, modifiers,
                          item->mapToScene(item->boundingRect().center()).toPoint());
        return true;
    }

    // The tag picker's row of that tag, or null.
    static QQuickItem *tagRow(QObject *picker, const QString &name)
    {
        return qobject_cast<QQuickItem *>(ScreenTest::visitObjects(picker, [&](QObject *object) {
            return object->objectName() == QStringLiteral("tagPickerRow") && object->property("name").toString() == name;
        }));
    }

    // The names of the file's tags in the preferences file, as a new launch reads them.
    static QStringList storedTagNames(const QString &file)
    {
        Preferences stored(Preferences::shared().filePath());
        QStringList names;
        for (const QuizTag &tag : QuizTagStore::tags(stored, file))
            names << tag.name;
        return names;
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

    // File ▸ "Import Quizzes…" opens the importer over the Library section, in the library's folder. Files
    // picked there in a folder beside it are copied into the library, a clashing name gets a free one, and
    // a picked file gone before "Open" is named on the screen. The library's "…" menu opens the same
    // importer, and its "Cancel" imports nothing.
    void importQuizzes_data() { buckets_data(); }
    void importQuizzes()
    {
        QFETCH(bool, flagsOn);
        const auto main = launchIntoLibrary(flagsOn);
        QVERIFY(main);
        const QDir beside(QFileInfo(LibraryRoot::root()).absolutePath());
        QDir picked(beside.filePath(QStringLiteral("Picked")));
        picked.removeRecursively();
        QVERIFY(beside.mkpath(QStringLiteral("Picked")));
        QVERIFY(TestSupport::writeFile(picked.filePath(QStringLiteral("Cells.lumoretn")), quizJson(QStringLiteral("Picked"))));
        QVERIFY(TestSupport::writeFile(picked.filePath(QStringLiteral("Atoms.lumoretn")), quizJson(QStringLiteral("Atoms"))));
        QVERIFY(TestSupport::writeFile(picked.filePath(QStringLiteral("Gone.lumoretn")), quizJson(QStringLiteral("Gone"))));

        QVERIFY(main->click(QStringLiteral("section_home")));
        QTRY_COMPARE(rootView(*main)->property("selection").toString(), QStringLiteral("home"));
        QVERIFY(main->chooseFromMenuBar(QStringLiteral("fileMenu"), QStringLiteral("importQuizzesItem")));
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = ScreenTest::findOpen(main->window()->contentItem(), QStringLiteral("filePickerDialog"))));
        QCOMPARE(rootView(*main)->property("selection").toString(), QStringLiteral("library"));
        QObject *files = panel->property("picker").value<QObject *>();
        QVERIFY(files);
        QCOMPARE(files->property("folder").toString(), QDir::cleanPath(LibraryRoot::root()));

        // Up to the folder beside the library, into "Picked", the three files picked with Shift.
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerUp")));
        QTRY_COMPARE(files->property("folder").toString(), beside.absolutePath());
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerRow_Picked")));
        QTRY_COMPARE(files->property("folder").toString(), picked.absolutePath());
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerRow_Atoms.lumoretn")));
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerRow_Gone.lumoretn"), Qt::ShiftModifier));
        QTRY_COMPARE(files->property("selectedCount").toInt(), 3);
        QVERIFY(QFile::remove(picked.filePath(QStringLiteral("Gone.lumoretn"))));
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerOpen")));
        QTRY_VERIFY(!panel->property("visible").toBool());

        // The library's own "Cells" stays as it was; the picked one comes in under a free name.
        QTRY_COMPARE(libraryFileNames().size(), 3);
        const QStringList names = libraryFileNames();
        QVERIFY2(names.contains(QStringLiteral("Atoms.lumoretn")), qPrintable(names.join(u' ')));
        QCOMPARE(TestSupport::readFile(QDir(LibraryRoot::root()).filePath(QStringLiteral("Cells.lumoretn"))),
                 quizJson(QStringLiteral("Library")));
        const QStringList copies = names.filter(QRegularExpression(QStringLiteral("^Cells.+\\.lumoretn$")));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(TestSupport::readFile(QDir(LibraryRoot::root()).filePath(copies.first())), quizJson(QStringLiteral("Picked")));
        QTRY_VERIFY(main->shown(QStringLiteral("libraryErrorText")));
        QVERIFY2(main->shown(QStringLiteral("libraryErrorText"))->property("text").toString().contains(QStringLiteral("Gone.lumoretn")),
                 qPrintable(main->shown(QStringLiteral("libraryErrorText"))->property("text").toString()));
        // The Library section lists the three.
        QObject *state = libraryState(*main);
        QVERIFY(state);
        QObject *browser = state->property("vm").value<QObject *>()->property("browser").value<QObject *>();
        QTRY_COMPARE(browser->property("files").toStringList().size(), 3);

        QVERIFY(main->click(QStringLiteral("libraryMoreButton")));
        QObject *moreMenu = nullptr;
        QTRY_VERIFY((moreMenu = ScreenTest::findNamed(main->window()->contentItem(), QStringLiteral("libraryMoreMenu")))
                    && moreMenu->property("opened").toBool());
        click(main->window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(moreMenu, QStringLiteral("moreMenuImport"))));
        QTRY_VERIFY(main->popupOpen(QStringLiteral("filePickerDialog")));
        QVERIFY(clickIn(*main, panel, QStringLiteral("filePickerCancel")));
        QTRY_VERIFY(!panel->property("visible").toBool());
        QCOMPARE(libraryFileNames().size(), 3);
        picked.removeRecursively();
        QVERIFY2(main->warnings.isEmpty(), qPrintable(main->warningText()));
    }

    // "Edit Tags…" of a quiz's menu, on a grid card and on a list row, opens the tag picker for that quiz.
    // Two tags made there with "Add", one of them unticked again, and "Done": the quiz carries the other in
    // the preferences file a later launch reads.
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
        const QString file = QDir(LibraryRoot::root()).filePath(QStringLiteral("Cells.lumoretn"));
        QCOMPARE(picker->property("file").toString(), file);

        for (const char *name : {"Exam", "Review"}) {
            QVERIFY(main->click(QStringLiteral("newTagField")));
            QTRY_VERIFY(main->shown(QStringLiteral("newTagField"))->hasActiveFocus());
            for (const char *key = name; *key; ++key)
                QTest::keyClick(main->window(), *key);
            QVERIFY(main->click(QStringLiteral("addTagButton")));
            QTRY_VERIFY(tagRow(picker, QLatin1String(name)));
        }
        click(main->window(), tagRow(picker, QStringLiteral("Review")));
        QVERIFY(main->click(QStringLiteral("tagPickerDone")));
        QTRY_VERIFY(!picker->property("visible").toBool());

        QTRY_COMPARE(storedTagNames(file), QStringList{QStringLiteral("Exam")});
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
