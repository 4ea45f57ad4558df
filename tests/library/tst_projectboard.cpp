/*
 * Loads the project board and the library's project cards as real QML screens, works them by
 * objectName, and compares what is shown with the files on disk and the addresses handed out for
 * opening. init() gives the running test a new library folder, project() writes a project into it,
 * and setting the board's "folder" property then fills the board's model. Tests invoke signals
 * such as clicked or triggered directly and use the QTRY_ macros where popups, layout or focus
 * need turns of the event loop. The custom library folder and m_opened outlive a single test, so
 * init() sets the one and empties the other.
 */
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "OpenedUrls.h"
#include "ProjectBoardModel.h"
#include "ProjectListModel.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are static plugins, which the linker would drop if nothing referred to them.
// These two references keep them in the program, so that "import Lumoret.Library" can be resolved.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)
Q_IMPORT_QML_PLUGIN(LumoretLibraryPlugin)

using TestSupport::writeFile;

namespace {

// The parts are joined without JSON escaping, so a quote or backslash in the title or address
// would break the record around it. Several results are joined with "," by the caller to form a
// list.
QByteArray linkJson(const char *id, const QByteArray &title, const QByteArray &url)
{
    return "{\"id\":\"" + QByteArray(id) + "\",\"title\":\"" + title + "\",\"urlString\":\"" + url + "\"}";
}

// The visible items of that name below item, in the order of the items (a Flow lays them out so).
QList<QQuickItem *> visibleNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    // Ending here skips the whole branch. Nothing is lost by it, because an item below a hidden
    // parent is not visible either.
    if (!item || !item->isVisible())
        return found;
    if (item->objectName() == name)
        found << item;
    // The walk goes on below a match, so a matching item inside another one is found too and comes
    // after its parent.
    for (QQuickItem *child : item->childItems())
        found += visibleNamed(child, name);
    return found;
}

// A card without that label gives an empty string, so a test fails on the comparison instead of
// following a null pointer.
QString caption(QQuickItem *card)
{
    QObject *label = ScreenTest::findNamed(card, QStringLiteral("boardCardCaption"));
    return label ? label->property("text").toString() : QString();
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, init() before each test, and
// cleanupTestCase() once at the end. The members above the slots are helpers and are not run as
// tests.
class TstProjectBoard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The library folder of the running test, set by init(). project() writes below it, so it must
    // not be called before init() has run.
    QString m_root;
    int m_tests = 0;
    // More schemes are listed than web and mail ones, so an address that should have been refused
    // would land in urls and fail a comparison. "file" is needed for the wanted case as well: the
    // preview's button hands over a local file.
    OpenedUrls m_opened{{"file", "http", "https", "mailto", "javascript", "smb"}};

    // Writes a project whose id, name and folder name are all the same text, and returns the
    // folder's path. The links are raw JSON put between the brackets, so an empty value gives an
    // empty list.
    QString project(const QString &name, const QByteArray &links, const QStringList &files = {})
    {
        const QString folder = LibraryStorage::projectsFolder(m_root) + u'/' + name;
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/project.json"),
                  "{\"id\":\"" + name.toUtf8() + "\",\"name\":\"" + name.toUtf8()
                      + "\",\"colorIndex\":3,\"symbolIndex\":0,\"links\":[" + links + "]}");
        // A file may be given with a subfolder, such as "Photos/1.png". Whatever its suffix, it
        // holds plain text, so a test that needs a real picture has to write over it.
        for (const QString &file : files)
            writeFile(folder + u'/' + file, "some text\n");
        return folder;
    }

    // Members are initialised in the order they are declared: the screen loads first, then the
    // board is looked up in it, then the model is read from the board. Changing that order would
    // read a member that does not exist yet.
    struct Board
    {
        ScreenTest::Screen screen{"import Lumoret.Library",
                                  "ProjectBoard { objectName: \"board\"; anchors.fill: parent }"};
        QQuickItem *board = screen.find(QStringLiteral("board"));
        // Null if the QML did not load. A test can then print the screen's warnings, as
        // boardShowsLinksThenFilesAndOpensOnlyAddresses() does.
        ProjectBoardModel *model = board ? board->property("model").value<ProjectBoardModel *>() : nullptr;

        Board()
        {
            // No folder has been set at this point. The board's model and its list of quizzes to
            // pick are both handed to the check before a test fills them.
            if (model)
                checkModel(model, model->quizPicks());
        }

        // Gives null while no visible item has that name, so it serves both as a test of
        // visibility and as a way to reach the item.
        QQuickItem *shown(const char *name) const { return screen.visibleItem(QString::fromLatin1(name)); }
        // Popups and menus are objects, not items: they say themselves whether they are open.
        bool open(const char *name) const
        {
            // A popup that is not found counts as closed, just like one that is found but not
            // open.
            QObject *popup = screen.find<QObject>(QString::fromLatin1(name));
            return popup && popup->property("opened").toBool();
        }
        QList<QQuickItem *> all(const char *name) const
        {
            return visibleNamed(screen.window->contentItem(), QString::fromLatin1(name));
        }
    };

private slots:
    void initTestCase()
    {
        // Qt Quick Controls fixes its style when the first QML using it loads, so the style has to
        // be chosen before a test makes a screen.
        ScreenTest::useAppStyle();
        QVERIFY(m_dir.isValid());
    }

    void cleanupTestCase()
    {
        // The custom folder is set through a static call and not on an object of this class, so it
        // has to be taken back here rather than left pointing into the temporary directory.
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // Each test its own library.
    void init()
    {
        m_opened.urls.clear();
        // The count is raised before use, so the first library is "1" and the next "2". A number
        // is not used twice, which keeps files left by one test out of the next.
        m_root = m_dir.filePath(QString::number(++m_tests));
        QVERIFY(QDir().mkpath(m_root));
        LibraryRoot::setCustomLibraryFolder(m_root);
    }

    // Links first, in the order they were added, then the files by name; a tap on a link opens only a web
    // or mail address.
    void boardShowsLinksThenFilesAndOpensOnlyAddresses()
    {
        // The files are written as b, A, q, so the expected order A, b, q cannot come from the
        // order of writing. The capital suffix of the last one must still make it a quiz, because
        // tapping it later has to ask for the player.
        const QString folder = project(QStringLiteral("Kinds"),
                                       linkJson("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "Site", "example.org/a") + ","
                                           + linkJson("A621E1F8-C36C-495A-93FC-0C247A3E6E5F", "Runner", "file:///usr/bin/xterm"),
                                       {QStringLiteral("b.pdf"), QStringLiteral("A.png"), QStringLiteral("q.LUMORETN")});
        // project() filled "A.png" with text. A real picture of 4 by 4 pixels replaces it, as the
        // preview image further down has to reach its ready state.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder + QStringLiteral("/A.png")));
        Board b;
        QVERIFY2(b.model, qPrintable(b.screen.warningText()));
        b.board->setProperty("folder", folder);
        QVERIFY(!b.shown("emptyBoard"));
        const QList<QQuickItem *> links = b.all("linkCard");
        const QList<QQuickItem *> files = b.all("fileCard");
        QCOMPARE(links.size(), 2);
        QCOMPARE(files.size(), 3);
        QCOMPARE(caption(links[0]), QStringLiteral("Site"));
        QCOMPARE(caption(links[1]), QStringLiteral("Runner"));
        QCOMPARE(caption(files[0]), QStringLiteral("A"));
        QCOMPARE(caption(files[1]), QStringLiteral("b"));
        QCOMPARE(caption(files[2]), QStringLiteral("q"));
        // Positions settle when the layout has run, so both comparisons are retried. The first
        // wants the lower edge of a link above the top of a file, the second wants A to the left
        // of b.
        QTRY_VERIFY(links[0]->mapToScene(QPointF()).y() + links[0]->height() < files[0]->mapToScene(QPointF()).y());
        QTRY_VERIFY(files[0]->mapToScene(QPointF()).x() < files[1]->mapToScene(QPointF()).x());

        QMetaObject::invokeMethod(links[0], "clicked");
        QMetaObject::invokeMethod(links[1], "clicked");
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
        QCOMPARE(b.model->errorMessage(), // the file link says why it did not open
                 QStringLiteral("“file:///usr/bin/xterm” isn’t a web or mail address, so it isn’t opened.")); // the file link says why it did not open

        // A quiz opens after the board asked to close; a picture opens in the board's own preview.
        QSignalSpy closed(b.board, SIGNAL(closed()));
        // The board is a QML type, so there is no C++ signal pointer to connect to and the signals
        // are named as text. Both spies must exist before the tap that sets them off.
        QSignalSpy quiz(b.board, SIGNAL(openQuizRequested(QString)));
        QMetaObject::invokeMethod(files[2], "clicked");
        QCOMPARE(closed.size(), 1);
        // The close request is already counted right after the tap, while the quiz request comes
        // in a later turn of the event loop and has to be waited for.
        QVERIFY(quiz.wait(1000));
        QCOMPARE(quiz.first().first().toString(), folder + QStringLiteral("/q.LUMORETN"));
        QMetaObject::invokeMethod(files[0], "clicked");
        QTRY_VERIFY(b.open("filePreview"));
        QVERIFY(b.shown("previewImage"));
        QTRY_COMPARE(b.shown("previewImage")->property("status").toInt(), 1); // Image.Ready
        QVERIFY(!b.shown("previewPlaceholder"));
        // Still the one web address from the first link: neither the quiz nor the picture was
        // handed to another program.
        QCOMPARE(m_opened.urls.size(), 1);
        QCOMPARE(b.screen.warningText(), QString());
    }

    // A text file is shown inside; only the explicit button hands it to another program.
    void previewOpensOtherProgramsOnlyWhenAsked()
    {
        // Both files hold the same text, so the text view for "run.sh" and the placeholder for
        // "Report.docx" must follow from their names and not from their contents.
        const QString folder = project(QStringLiteral("Preview"), {}, {QStringLiteral("run.sh"), QStringLiteral("Report.docx")});
        Board b;
        b.board->setProperty("folder", folder);
        b.model->openItem(folder + QStringLiteral("/run.sh"));
        QTRY_VERIFY(b.shown("previewText"));
        QCOMPARE(b.shown("previewText")->property("text").toString(), QStringLiteral("some text\n"));
        QVERIFY(m_opened.urls.isEmpty());
        // Closing in between makes the second file start from an empty preview, so the placeholder
        // cannot be left over from the first.
        b.model->closePreview();
        b.model->openItem(folder + QStringLiteral("/Report.docx"));
        QTRY_VERIFY(b.shown("previewPlaceholder"));
        QVERIFY(m_opened.urls.isEmpty());
        QMetaObject::invokeMethod(b.shown("openWithDefaultApplication"), "clicked");
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/Report.docx"))});
        QCOMPARE(b.screen.warningText(), QString());
    }

    // "Add" waits for an address; a blank title becomes the address; the library hears of the change.
    void addLinkSheetAndEmptyState()
    {
        const QString folder = project(QStringLiteral("Empty"), {});
        Board b;
        b.board->setProperty("folder", folder);
        QVERIFY(b.shown("emptyBoard"));
        // Placed after the folder is set, so that only what the sheet does is counted.
        QSignalSpy changed(b.board, SIGNAL(projectsChanged()));
        QMetaObject::invokeMethod(b.screen.find<QObject>(QStringLiteral("addLinkSheet")), "open");
        QTRY_VERIFY(b.shown("linkUrlField"));
        QQuickItem *url = b.shown("linkUrlField");
        QQuickItem *add = b.shown("addLinkAdd");
        // Spaces and a line break count as blank, so the button has to stay disabled.
        url->setProperty("text", QStringLiteral("  \n "));
        QVERIFY(!add->isEnabled());
        // The spaces and the line break around the address are there to be trimmed: both the
        // stored title and the stored address are expected as "example.org".
        url->setProperty("text", QStringLiteral(" example.org \n"));
        QVERIFY(add->isEnabled());
        QMetaObject::invokeMethod(add, "clicked");
        QTRY_VERIFY(!b.open("addLinkSheet"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!b.shown("emptyBoard"));
        // Read back from "project.json", which proves that the link was saved and not merely added
        // to the model.
        const QList<ProjectItemLink> links = ProjectMeta::loadOrCreate(folder).links;
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].title, QStringLiteral("example.org"));
        QCOMPARE(links[0].urlString, QStringLiteral("example.org"));

        // Opened again, the form starts blank.
        QMetaObject::invokeMethod(b.screen.find<QObject>(QStringLiteral("addLinkSheet")), "open");
        QTRY_VERIFY(b.shown("linkUrlField"));
        QCOMPARE(b.shown("linkUrlField")->property("text").toString(), QString());
        QCOMPARE(b.screen.warningText(), QString());
    }

    // A link that cannot be written into the project says why in the board's alert; nothing is added.
    void linkThatCannotBeSavedSaysWhy()
    {
        // project() is not used here, because it would write the very file whose place has to be
        // taken by a folder.
        const QString folder = LibraryStorage::projectsFolder(m_root) + QStringLiteral("/Blocked");
        // A folder where "project.json" should be: it is neither read nor replaced.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/project.json")));
        Board b;
        b.board->setProperty("folder", folder);
        QSignalSpy changed(b.board, SIGNAL(projectsChanged()));
        QMetaObject::invokeMethod(b.screen.find<QObject>(QStringLiteral("addLinkSheet")), "open");
        QTRY_VERIFY(b.shown("linkUrlField"));
        b.shown("linkUrlField")->setProperty("text", QStringLiteral("example.org"));
        QMetaObject::invokeMethod(b.shown("addLinkAdd"), "clicked");
        // The sheet closes although saving failed; the reason stays on the board and not in the
        // form.
        QTRY_VERIFY(!b.open("addLinkSheet"));
        const QString error = b.model->errorMessage();
        QCOMPARE(error, QStringLiteral("Nothing could be written to \u201cproject.json\u201d: it is a folder, not a file."));
        // Shown as it is in the board's message line.
        auto *footer = b.board->property("footer").value<QQuickItem *>();
        QVERIFY(footer);
        QCOMPARE(footer->property("text").toString(), error);
        QTRY_VERIFY(footer->isVisible());
        // A failed save must not make the library read its projects again, so no change is
        // reported.
        QCOMPARE(changed.size(), 0);
        QVERIFY(b.shown("emptyBoard"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/project.json")).isDir());
    }

    // The Add Quiz sheet offers the library's quizzes; choosing one copies it onto the board and closes it.
    void addQuizSheetCopiesOneQuiz()
    {
        const QString folder = project(QStringLiteral("Quizzes"), {});
        Board b;
        b.board->setProperty("folder", folder);
        QObject *entry = b.screen.find<QObject>(QStringLiteral("addQuizEntry"));
        // The menu entry's signal is emitted directly, without opening the menu that holds it.
        QMetaObject::invokeMethod(entry, "triggered");
        QTRY_VERIFY(b.open("addQuizSheet"));
        QVERIFY(b.shown("quizPickEmpty"));
        QCOMPARE(b.shown("quizPickEmpty")->property("text").toString(),
                 QStringLiteral("You don't have any quizzes in your library yet."));
        QMetaObject::invokeMethod(b.shown("addQuizCancel"), "clicked");
        QTRY_VERIFY(!b.open("addQuizSheet"));

        // The quiz is added after the sheet was first shown, so the second showing has to search
        // the library again to offer it.
        const QString quiz = m_root + QStringLiteral("/Algebra.lumoretn");
        QVERIFY(writeFile(quiz, "{}"));
        QMetaObject::invokeMethod(entry, "triggered");
        QTRY_VERIFY(b.shown("quizPickRow"));
        QVERIFY(!b.shown("quizPickEmpty"));
        QMetaObject::invokeMethod(b.shown("quizPickRow"), "clicked");
        QTRY_VERIFY(!b.open("addQuizSheet"));
        // Found on the board and, in the next check, still in the library: the quiz was copied,
        // not moved.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Algebra.lumoretn")));
        QVERIFY(QFileInfo::exists(quiz));
        QCOMPARE(b.all("fileCard").size(), 1);
        QCOMPARE(b.screen.warningText(), QString());
    }

    // A link that is no address is shared as text (to the clipboard), never through the file share menu.
    void textLinksAreSharedAsText()
    {
        const QString folder = project(QStringLiteral("Share"),
                                       linkJson("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "Handout", "see the handout"),
                                       {QStringLiteral("notes.txt")});
        Board b;
        b.board->setProperty("folder", folder);
        // Links come before files, so row 0 is the link although the project also holds a file.
        const QString id = b.model->data(b.model->index(0), ProjectBoardModel::LinkIdRole).toString();
        b.model->shareLink(id);
        QTRY_VERIFY(b.open("boardTextShareMenu"));
        QVERIFY(!b.open("boardShareMenu"));
        QMetaObject::invokeMethod(b.shown("copyTextEntry"), "clicked");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("see the handout"));
        QTRY_VERIFY(!b.open("boardTextShareMenu"));
        // The kind of share goes back to none after the menu has closed, which may take another
        // turn of the event loop, so it is waited for.
        QTRY_COMPARE(b.model->shareKind(), ProjectBoardModel::ShareKind::none);

        // A file goes to the share menu as the file itself.
        b.model->shareFile(folder + QStringLiteral("/notes.txt"));
        QTRY_VERIFY(b.open("boardShareMenu"));
        QVERIFY(!b.open("boardTextShareMenu"));
        QVERIFY(m_opened.urls.isEmpty());
        QCOMPARE(b.screen.warningText(), QString());
    }

    // A folder on the board goes for good: the question names what goes, and nothing goes unanswered.
    void deletingAFolderAsksFirst()
    {
        const QString folder = project(QStringLiteral("Delete"), {},
                                       {QStringLiteral("Photos/1.png"), QStringLiteral("Photos/2.lumoret")});
        Board b;
        b.board->setProperty("folder", folder);
        QSignalSpy changed(b.board, SIGNAL(projectsChanged()));
        // False means that nothing was deleted yet; a question is pending instead. The folder
        // holds one quiz and one picture, which gives "1 quiz and 1 other file" below.
        QVERIFY(!b.model->deleteFile(folder + QStringLiteral("/Photos")));
        QTRY_VERIFY(b.open("boardDeleteAlert"));
        QCOMPARE(b.shown("alertMessage")->property("text").toString(),
                 QStringLiteral("Delete “Photos” and its 1 quiz and 1 other file?"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Photos/1.png")));
        QCOMPARE(changed.size(), 0);
        QMetaObject::invokeMethod(b.shown("confirmBoardDelete"), "clicked");
        QTRY_VERIFY(!b.open("boardDeleteAlert"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Photos")));
        QCOMPARE(changed.size(), 1);
        QVERIFY(b.shown("emptyBoard"));
        QCOMPARE(b.screen.warningText(), QString());
    }

    // The library's project cards and rows: what they show, their menu, and the question before a project
    // that holds anything goes for good.
    void projectCardsRowsAndTheirMenu()
    {
        const QString folder = project(QStringLiteral("Biology"), linkJson("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "Site", "example.org"),
                                       {QStringLiteral("cells.lumoretn")});
        // The order of these locals matters: the screen made further down refers to the state, and
        // the state to the view model. Locals are destroyed in reverse, so what is referred to
        // outlives what refers to it.
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        ProjectListModel *projects = state.projects();
        checkModel(projects);
        projects->reload();
        QCOMPARE(projects->count(), 1);
        ScreenTest::Screen screen("import Lumoret.Library",
                                  "required property LibraryScreenState libraryState\n"
                                  "Column { anchors.fill: parent\n"
                                  "  Repeater { model: libraryState.projects\n"
                                  "    delegate: ProjectCard { width: 160; state: libraryState } }\n"
                                  "  Repeater { model: libraryState.projects\n"
                                  "    delegate: ProjectListRow { width: 400; state: libraryState } }\n"
                                  "  NewProjectCard { width: 160; state: libraryState }\n"
                                  "  NewProjectRow { width: 400; state: libraryState } }\n"
                                  "ProjectSheets { state: libraryState }",
                                  QSize(700, 760), {{QStringLiteral("libraryState"), QVariant::fromValue(&state)}});
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QQuickItem *card = screen.visibleItem(QStringLiteral("projectCard"));
        QQuickItem *row = screen.visibleItem(QStringLiteral("projectListRow"));
        QVERIFY(card && row);
        for (QQuickItem *item : {card, row}) {
            // The project holds one quiz and one link, and both card and row say "1 item": the
            // count covers files and leaves links out.
            QCOMPARE(ScreenTest::findNamed(item, QStringLiteral("projectName"))->property("text").toString(), QStringLiteral("Biology"));
            QCOMPARE(ScreenTest::findNamed(item, QStringLiteral("projectItemCount"))->property("text").toString(), QStringLiteral("1 item"));
        }

        // The menu steps the colour on; the card shows the new one.
        const qint64 color = ProjectMeta::loadOrCreate(folder).colorIndex;
        // The two positions are wrapped as QVariant, because a QML function with untyped
        // parameters takes its arguments that way.
        QMetaObject::invokeMethod(card, "showMenu", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 0.0));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("changeProjectColor")));
        QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("changeProjectColor")), "clicked");
        // The record was written with colour 3, so 4 is expected. The remainder brings the last
        // colour back to 0.
        QCOMPARE(ProjectMeta::loadOrCreate(folder).colorIndex, (color + 1) % CardAppearance::PaletteSize);
        QCOMPARE(projects->projectsVersion(), 1);

        // "New Project" starts with an empty name each time, whatever the last showing left.
        for (const QString &typed : {QStringLiteral("Draft"), QString()}) {
            // The first round types "Draft" and closes without submitting, so the second would
            // find that text if the field were not emptied. The second round types nothing.
            QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("newProjectCard")), "clicked");
            QTRY_VERIFY(screen.visibleItem(QStringLiteral("projectNameField")));
            QCOMPARE(screen.visibleItem(QStringLiteral("projectNameField"))->property("text").toString(), QString());
            QCOMPARE(screen.visibleItem(QStringLiteral("submitProjectName"))->property("text").toString(), QStringLiteral("Create"));
            // Key clicks go to the item that has focus, so typing has to wait until the field has
            // it.
            QTRY_VERIFY(screen.visibleItem(QStringLiteral("projectNameField"))->hasActiveFocus());
            for (const QChar c : typed)
                QTest::keyClick(screen.window, c.toLatin1());
            QMetaObject::invokeMethod(ScreenTest::findNamed(screen.window->contentItem(), QStringLiteral("projectNameAlert")), "close");
            QTRY_VERIFY(!screen.visibleItem(QStringLiteral("projectNameField")));
        }
        QCOMPARE(projects->count(), 1);

        // A tap opens the board, which lists what the project holds.
        QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("projectListRow")), "clicked");
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("projectBoard")));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("fileCard")));
        QMetaObject::invokeMethod(ScreenTest::findNamed(screen.window->contentItem(), QStringLiteral("projectBoardCover")), "close");
        QTRY_VERIFY(!screen.visibleItem(QStringLiteral("projectBoard")));

        // Deleting asks, naming what goes; only "Delete" removes the folder.
        QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("projectListRow")), "showMenu",
                                  Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 0.0));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("deleteProjectEntry")));
        QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("deleteProjectEntry")), "clicked");
        QObject *alert = screen.find<QObject>(QStringLiteral("deleteProjectAlert"));
        QTRY_VERIFY(alert->property("opened").toBool());
        // The question names the link too, although the item count on the card left it out.
        QCOMPARE(alert->property("message").toString(), QStringLiteral("Delete “Biology” and its 1 quiz and 1 link?"));
        QVERIFY(QFileInfo::exists(folder));
        QMetaObject::invokeMethod(screen.visibleItem(QStringLiteral("confirmProjectDelete")), "clicked");
        // Checked without waiting: the folder must be gone by the time the click returns, while
        // the alert may take longer to close.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(projects->count(), 0);
        QTRY_VERIFY(!alert->property("opened").toBool());
        QCOMPARE(screen.warningText(), QString());
    }
};

// The screens and the clipboard need a GUI application, which this macro creates. The include
// after it brings in the moc output, needed because the class with Q_OBJECT is declared in a
// source file.
QTEST_MAIN(TstProjectBoard)
#include "tst_projectboard.moc"
