#include "FreshLaunch.h"
#include "LaunchArguments.h"
#include "LumoretViewModel.h"
#include "MacRecentQuizzes.h"
#include "MenuText.h"
#include "OpenRouter.h"
#include "QuickActionManager.h"
#include "RecentQuizzesStore.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray oneQuestion = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

// The item under root whose property holds value: the menu bar's button of a menu, a submenu's entry.
QQuickItem *itemWith(QQuickItem *root, const char *property, QObject *value)
{
    if (!root)
        return nullptr;
    if (root->property(property).value<QObject *>() == value)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = itemWith(child, property, value))
            return found;
    return nullptr;
}

// The shown library card of the quiz with that title.
QQuickItem *shownCardTitled(QQuickItem *root, const QString &title)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == u"quizCard" && root->property("title").toString() == title)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownCardTitled(child, title))
            return found;
    return nullptr;
}

bool isOpen(QObject *popup)
{
    return popup && popup->property("opened").toBool();
}

void clickItem(QQuickWindow *window, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    QVERIFY(item);
    QTest::mouseClick(window, button, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// File ▸ Open Recent of that window, opened with clicks as a user opens it.
QObject *openRecentMenu(QQuickWindow *window)
{
    QObject *fileMenu = ScreenTest::findNamed(window, u"fileMenu"_s);
    if (!fileMenu)
        return nullptr;
    // Whatever a user left open closes first, as Escape does. The submenu is there once the menu has opened.
    const auto recent = [fileMenu] { return ScreenTest::findNamed(fileMenu, u"openRecentMenu"_s); };
    for (QObject *menu : {recent(), fileMenu})
        if (menu)
            QMetaObject::invokeMethod(menu, "dismiss");
    if (!QTest::qWaitFor([&] {
            return !fileMenu->property("visible").toBool() && !(recent() && recent()->property("visible").toBool());
        }))
        return nullptr;
    clickItem(window, itemWith(window->property("menuBar").value<QQuickItem *>(), "menu", fileMenu));
    if (!QTest::qWaitFor([&] { return isOpen(fileMenu); }))
        return nullptr;
    QObject *recentMenu = recent();
    if (!recentMenu)
        return nullptr;
    clickItem(window, itemWith(fileMenu->property("contentItem").value<QQuickItem *>(), "subMenu", recentMenu));
    if (!QTest::qWaitFor([&] { return isOpen(recentMenu); }))
        return nullptr;
    return recentMenu;
}

// The texts of the menu's entries, separators and "Clear Menu" included as "-" and "Clear Menu".
QStringList entries(QObject *menu)
{
    QStringList texts;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        const QString text = item ? item->property("text").toString() : QString();
        texts << (text.isEmpty() ? u"-"_s : text);
    }
    return texts;
}

} // namespace

// Opening quiz files from a fresh launch: File ▸ Open Recent in the main window and in every quiz window,
// Home's rows with their menu on a right click, and several files at once from the open panel and the
// converter. Files that are not picked in a panel arrive as a file manager hands them over.
class TstOpenFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    std::unique_ptr<OpenRouter> m_router;
    QString m_root;

    QQuickWindow *window() const { return m_main->window(); }
    WindowManager &windows() const { return *m_main->windows; }

    QString writeQuiz(const QString &relative)
    {
        const QString path = QDir(m_root).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return TestSupport::writeFile(path, oneQuestion) ? path : QString();
    }

    // Opened as a file manager opens it, read by its window, and the window closed again.
    void openAndClose(const QString &path)
    {
        m_router->handleOpenURL(path);
        QTRY_VERIFY(windows().quizWindow(path));
        const auto newest = [] {
            const QList<RecentQuiz> list = RecentQuizzesStore::shared().load();
            return list.isEmpty() ? QString() : list.first().fileName;
        };
        QTRY_COMPARE(newest(), QFileInfo(path).fileName());
        windows().quizWindow(path)->close();
        QTRY_VERIFY(!windows().quizWindow(path));
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        m_root = LumoretViewModel::libraryRootPath();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        m_router = std::make_unique<OpenRouter>();
        connect(m_router.get(), &OpenRouter::quizWindowRequested, &windows(), &WindowManager::openQuiz);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
    }

    // A quiz in a subfolder comes back from the menu where it was opened; titles show as written.
    void entryOpensTheFileWhereItWas()
    {
        const QString cells = writeQuiz(u"Unit 1/Cells.lumoret"_s);
        const QString salt = writeQuiz(u"Salt & Pepper.lumoret"_s);
        openAndClose(cells);
        openAndClose(salt);

        QObject *menu = openRecentMenu(window());
        QVERIFY(menu);
        QCOMPARE(entries(menu), QStringList({MenuText::escaped(u"Salt & Pepper"_s), u"Cells"_s, u"-"_s, u"Clear Menu"_s}));
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, u"openRecentItem_1"_s)));
        QTRY_VERIFY(windows().quizWindow(cells));

        // The quiz window has the same menu, newest first: Cells was just opened again.
        QQuickWindow *quizWindow = windows().quizWindow(cells);
        QVERIFY(QTest::qWaitForWindowExposed(quizWindow));
        QObject *quizMenu = openRecentMenu(quizWindow);
        QVERIFY(quizMenu);
        QTRY_COMPARE(entries(quizMenu).first(), u"Cells"_s);
        clickItem(quizWindow, qobject_cast<QQuickItem *>(ScreenTest::findNamed(quizMenu, u"openRecentItem_1"_s)));
        QTRY_VERIFY(windows().quizWindow(salt));
        windows().quizWindow(salt)->close();
        quizWindow->close();
        QTRY_VERIFY(!windows().quizWindow(cells));

        // A launcher's quick action names the file alone; the recent entry says where it is.
        QuickActionManager::shared().handleAction(QString::fromLatin1(QuickActionManager::OpenQuizType),
                                                  {{u"fileName"_s, u"Cells.lumoret"_s}});
        QTRY_VERIFY(windows().quizWindow(cells));
        windows().quizWindow(cells)->close();
        QTRY_VERIFY(!windows().quizWindow(cells));
    }

    // A large file named on the command line (or a sparse one that only looks large) is read on a worker:
    // its window answers meanwhile and shows that it is busy, then the quiz or why it could not be opened.
    void namedFileIsReadOffTheGuiThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // empty: the quiz opens
        QTest::newRow("zero-filled") << u"Zeros.lumoretn"_s << QByteArray() << u"illegal value at offset 1"_s;
        QTest::newRow("large quiz") << u"Long.lumoretn"_s
                                    << QByteArray(R"({"questions":{"1":{"type":["typed"],"prompts":[")"
                                                  + QByteArray(9 << 20, 'x') + R"("],"answers":["x"]}}})")
                                    << QString();
    }

    void namedFileIsReadOffTheGuiThread()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const QString path = QDir(m_root).filePath(name);
        QVERIFY(TestSupport::writeFile(path, text));
        if (text.isEmpty()) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(300 << 20));
        }
        m_router->handle(LaunchArguments::parse({u"lumoret"_s, path}, QDir::currentPath()), false);
        QQuickWindow *quizWindow = windows().quizWindow(path);
        QVERIFY(quizWindow);
        const auto shown = [&](const QString &item) {
            auto *found = qobject_cast<QQuickItem *>(ScreenTest::findNamed(quizWindow->contentItem(), item));
            return found && found->isVisible();
        };
        // Back from the launch's handling before the file is read.
        QVERIFY(shown(u"ownFileLoading"_s));
        QVERIFY(!shown(u"loadErrorBanner"_s) && !shown(u"modeContent"_s));
        if (error.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(shown(u"modeContent"_s), 30000);
            QTRY_VERIFY(!MacRecentQuizzes::shared().items().isEmpty()
                        && MacRecentQuizzes::shared().items().first().path == path);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(shown(u"loadErrorBanner"_s), 30000);
            const QString message =
                ScreenTest::findNamed(quizWindow->contentItem(), u"loadErrorText"_s)->property("text").toString();
            QVERIFY2(message.contains(error), qPrintable(message));
            QVERIFY(MacRecentQuizzes::shared().items().isEmpty()
                    || MacRecentQuizzes::shared().items().first().path != path);
        }
        QVERIFY(!shown(u"ownFileLoading"_s));
        quizWindow->close();
        QTRY_VERIFY(!windows().quizWindow(path));
        QVERIFY(QFile::remove(path));
    }

    // A recent quiz whose file is gone says so on screen, opens nothing and leaves the menu; Clear Menu
    // empties it.
    void goneFileAndClearMenu()
    {
        const QString gone = writeQuiz(u"Unit 2/Gone.lumoret"_s);
        openAndClose(gone);
        QVERIFY(QFile::remove(gone));

        QObject *menu = openRecentMenu(window());
        QVERIFY(menu);
        QCOMPARE(entries(menu).first(), u"Gone"_s);
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, u"openRecentItem_0"_s)));
        QObject *alert = ScreenTest::findNamed(window()->contentItem(), u"openRecentFailedAlert"_s);
        QVERIFY(alert);
        QTRY_VERIFY(isOpen(alert));
        const QString message = alert->property("message").toString();
        QVERIFY2(message.contains(u"Gone"_s) && message.contains(u"Unit 2"_s), qPrintable(message));
        QVERIFY(!windows().quizWindow(gone));
        QMetaObject::invokeMethod(alert, "close");
        QTRY_VERIFY(!alert->property("visible").toBool());

        menu = openRecentMenu(window());
        QVERIFY(menu);
        QVERIFY(!entries(menu).contains(u"Gone"_s));
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, u"clearRecentMenuItem"_s)));
        QTRY_VERIFY(RecentQuizzesStore::shared().load().isEmpty());
        menu = openRecentMenu(window());
        QVERIFY(menu);
        QCOMPARE(entries(menu), QStringList({u"-"_s, u"Clear Menu"_s}));
        QMetaObject::invokeMethod(menu, "dismiss");
    }

    // A right click on a row of Home's recent list shows the row's menu and opens nothing.
    void rightClickOnHomeRowShowsItsMenu()
    {
        const QString biology = writeQuiz(u"Biology.lumoret"_s);
        openAndClose(biology);
        QTRY_VERIFY(!MacRecentQuizzes::shared().items().isEmpty());
        QCOMPARE(MacRecentQuizzes::shared().items().first().path, biology);
        m_main->select(u"home"_s);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = m_main->shown(u"recentName"_s)));

        clickItem(window(), name, Qt::RightButton);
        QObject *rowMenu = ScreenTest::findNamed(window()->contentItem(), u"recentRowMenu"_s);
        QVERIFY(rowMenu);
        QTRY_VERIFY(isOpen(rowMenu));
        QTest::qWait(200);
        QVERIFY(!windows().quizWindow(biology));

        const qsizetype before = MacRecentQuizzes::shared().items().size();
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(rowMenu, u"removeFromRecentsItem"_s)));
        QTRY_COMPARE(MacRecentQuizzes::shared().items().size(), before - 1);
        for (const MacRecentQuiz &entry : MacRecentQuizzes::shared().items())
            QVERIFY(entry.path != biology);
        QVERIFY(!windows().quizWindow(biology));
    }

    // Files picked in the panel: a click, a Shift-click for the run, Ctrl-clicks to drop and add one.
    void pickThree(const QStringList &names)
    {
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s)));
        const auto row = [&](const QString &name) {
            return qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_"_s + name));
        };
        QTRY_VERIFY(row(names.at(0)) && row(names.at(3)));
        const auto clickRow = [&](const QString &name, Qt::KeyboardModifiers modifiers) {
            QQuickItem *item = row(name);
            QTest::mouseClick(window(), Qt::LeftButton, modifiers,
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        clickRow(names.at(0), {});
        clickRow(names.at(2), Qt::ShiftModifier);
        clickRow(names.at(1), Qt::ControlModifier);
        clickRow(names.at(3), Qt::ControlModifier);
        QCOMPARE(panel->property("picker").value<QObject *>()->property("selectedCount").toInt(), 3);
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerOpen"_s)));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

    // Home's "Open Quiz…" under Qt's own file dialog: three files picked, three quiz windows, each file in
    // Home's recents.
    void openPanelTakesSeveralFiles()
    {
        QStringList paths;
        for (const QString &name : {u"A1.lumoret"_s, u"A2.lumoret"_s, u"A3.lumoret"_s, u"A4.lumoret"_s})
            paths << writeQuiz(u"Several/"_s + name);
        m_main->select(u"home"_s);
        QVERIFY(m_main->click(u"openQuizButton"_s));
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s)));
        // It starts in the library; the folder is entered with a click.
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_Several"_s)));
        pickThree({u"A1.lumoret"_s, u"A2.lumoret"_s, u"A3.lumoret"_s, u"A4.lumoret"_s});

        for (const QString &opened : {paths.at(0), paths.at(2), paths.at(3)})
            QTRY_VERIFY2(windows().quizWindow(opened), qPrintable(opened));
        QVERIFY(!windows().quizWindow(paths.at(1)));
        QTRY_VERIFY(MacRecentQuizzes::shared().items().size() >= 3);
        QSet<QString> recent;
        for (const MacRecentQuiz &entry : MacRecentQuizzes::shared().items().first(3))
            recent << entry.path;
        QCOMPARE(recent, QSet<QString>({paths.at(0), paths.at(2), paths.at(3)}));
        for (const QString &opened : {paths.at(0), paths.at(2), paths.at(3)})
            windows().quizWindow(opened)->close();
    }

    // File ▸ "Import Quizzes…" under Qt's own file dialog (any desktop but GNOME): the files panel, its
    // filter named by the extensions it takes as a user types them, the files it lists in any letter case;
    // three picked, all three come into the library.
    void importPanelTakesSeveralFiles()
    {
        const QDir beside(QFileInfo(m_root).absolutePath());
        QDir classSet(beside.filePath(u"Class set"_s));
        classSet.removeRecursively();
        for (const QString &name : {u"Pupil1.lumoretn"_s, u"pupil2.lumoret"_s, u"PUPIL3.LUMORETN"_s, u"notes.txt"_s})
            QVERIFY(TestSupport::writeFile(classSet.filePath(name), oneQuestion));
        m_main->select(u"home"_s);
        QVERIFY(m_main->chooseFromMenuBar(u"fileMenu"_s, u"importQuizzesItem"_s));
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s)));
        QObject *filter = ScreenTest::findNamed(panel, u"filePickerFilter"_s);
        QVERIFY(filter);
        QCOMPARE(filter->property("displayText").toString(),
                 u"Quiz files (*.lumoretn *.lumoret *.lumoretstudent *.lumoretstudentn *.lumbun *.apkg *.json)"_s);

        QObject *files = panel->property("picker").value<QObject *>();
        QVERIFY(files);
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerUp"_s)));
        QTRY_COMPARE(files->property("folder").toString(), beside.absolutePath());
        QTRY_VERIFY(ScreenTest::findNamed(panel, u"filePickerRow_Class set"_s));
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_Class set"_s)));
        QTRY_COMPARE(files->property("folder").toString(), classSet.absolutePath());
        QTRY_COMPARE(files->property("count").toInt(), 3);
        QVERIFY(!ScreenTest::findNamed(panel, u"filePickerRow_notes.txt"_s));
        const auto row = [&](const QString &name) {
            return qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_"_s + name));
        };
        QTRY_VERIFY(row(u"Pupil1.lumoretn"_s) && row(u"PUPIL3.LUMORETN"_s));
        clickItem(window(), row(u"Pupil1.lumoretn"_s));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::ShiftModifier,
                          row(u"PUPIL3.LUMORETN"_s)->mapToScene(QPointF(10, row(u"PUPIL3.LUMORETN"_s)->height() / 2)).toPoint());
        QCOMPARE(files->property("selectedCount").toInt(), 3);
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerOpen"_s)));
        QTRY_VERIFY(!panel->property("visible").toBool());

        for (const QString &name : {u"Pupil1.lumoretn"_s, u"pupil2.lumoret"_s, u"PUPIL3.LUMORETN"_s})
            QTRY_VERIFY2(QFileInfo::exists(QDir(m_root).filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(QDir(m_root).filePath(u"notes.txt"_s)));
        classSet.removeRecursively();
    }

    // The converter (a teacher's section) takes every file picked in "Choose files…".
    void converterTakesSeveralFiles()
    {
        for (const QString &name : {u"C1.json"_s, u"C2.json"_s, u"C3.json"_s, u"C4.json"_s})
            writeQuiz(u"Convert/"_s + name);
        m_main.reset();
        TestSupport::clearPreferences();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"segment_teacher"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QTRY_VERIFY(!ScreenTest::findNamed(window()->contentItem(), u"welcomeCover"_s)->property("visible").toBool());
        QVERIFY(m_main->click(u"section_converter"_s));
        QVERIFY(m_main->click(u"chooseFilesButton"_s));
        // Picked in a folder of their own: the library's top holds its own folders too.
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s)));
        QTRY_VERIFY(ScreenTest::findNamed(panel, u"filePickerRow_Convert"_s));
        clickItem(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_Convert"_s)));
        pickThree({u"C1.json"_s, u"C2.json"_s, u"C3.json"_s, u"C4.json"_s});
        QObject *screen = ScreenTest::findNamed(window()->contentItem(), u"converterScreen"_s);
        QVERIFY(screen);
        QObject *viewModel = screen->property("viewModel").value<QObject *>();
        QObject *items = viewModel ? viewModel->property("items").value<QObject *>() : nullptr;
        QVERIFY(items);
        QTRY_COMPARE(items->property("count").toInt(), 3);
    }

    // A file opened from the library and then again from a file manager is one row of Home's recents and
    // one entry of Open Recent: both ways are recorded in the one place.
    void openedEitherWayIsOneRecent()
    {
        // The window above was made anew: the file manager's hand-over goes to its windows.
        connect(m_router.get(), &OpenRouter::quizWindowRequested, &windows(), &WindowManager::openQuiz);
        const QString once = writeQuiz(u"Once.lumoret"_s);
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"libraryTab"_s));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = shownCardTitled(window()->contentItem(), u"Once"_s)));
        clickItem(window(), card);
        QTRY_VERIFY(isOpen(ScreenTest::findNamed(window()->contentItem(), u"openOptionsDialog"_s)));
        QVERIFY(m_main->click(u"openOption_0"_s));
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"openModeCover"_s);
        QTRY_VERIFY(isOpen(cover));

        const auto homeRows = [&] {
            return std::count_if(MacRecentQuizzes::shared().items().cbegin(), MacRecentQuizzes::shared().items().cend(),
                                 [&](const MacRecentQuiz &entry) { return entry.path == once; });
        };
        QTRY_COMPARE(homeRows(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().first().path, once);
        QMetaObject::invokeMethod(cover, "close");
        QTRY_VERIFY(!isOpen(cover));

        openAndClose(once);
        QCOMPARE(homeRows(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().first().path, once);
        const QList<RecentQuiz> menu = RecentQuizzesStore::shared().load();
        QCOMPARE(std::count_if(menu.cbegin(), menu.cend(), [](const RecentQuiz &entry) { return entry.fileName == u"Once.lumoret"_s; }),
                 1);
        m_main->select(u"home"_s);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = m_main->shown(u"recentName"_s)));
        QCOMPARE(name->property("text").toString(), u"Once"_s);
    }
};

QTEST_MAIN(TstOpenFiles)
#include "tst_openfiles.moc"
