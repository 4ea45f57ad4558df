/*
 * Checks sharing at two levels: ShareActions called directly, to tell files from links, save
 * copies, show folders and fill the clipboard, and then the QML ShareSheet in a real window. URLs
 * handed to the desktop are collected in m_opened.urls, which init() empties before each test, so
 * tests can compare exactly what would have been opened. DesktopApps fixes whether a file manager
 * counts as installed, whatever the machine has. Failures are followed from the failed signal to
 * the alert that shows them.
 */
#include "DesktopApps.h"
#include "OpenedUrls.h"
#include "ShareActions.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The QML module's plugin is linked in statically and has to be named here, or "import
// Lumoret.Core" in the window test may not find its types.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using TestSupport::readFile;
using TestSupport::writeFile;

// The temporary folder is shared by the whole run, so the tests keep to their own subfolders. The
// folders "no-folder" and "missing" must never be created, since failed saves depend on their
// absence.
class Tst_sharesheet : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The list also holds schemes that must not be opened, so that a wrong attempt to open one is
    // recorded and fails the comparison.
    OpenedUrls m_opened{{"file", "http", "https", "mailto", "javascript", "ftp"}};
    // Whatever this machine has installed, a file manager is there, unless a test says otherwise.
    std::unique_ptr<DesktopApps> m_apps = std::make_unique<DesktopApps>(true);

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    // Also runs before each data row. Without it, a link opened by one row would still be in the
    // list compared by the next.
    void init() { m_opened.urls.clear(); }

    void itemsAreFilesOrLinks_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("openable");
        // The colon and the hash would mean a scheme and a fragment in a URL, but here they belong
        // to the path. No such file is created, so the result comes from the text alone.
        const QString abs = QStringLiteral("/tmp/Unit: 1/Quiz #2.lumoretn");
        QTest::newRow("path with colon and hash") << QVariant(abs) << QUrl::fromLocalFile(abs) << false;
        QTest::newRow("file URL") << QVariant(QUrl::fromLocalFile(abs)) << QUrl::fromLocalFile(abs) << false;
        QTest::newRow("file URL text") << QVariant(QUrl::fromLocalFile(abs).toString())
                                       << QUrl::fromLocalFile(abs) << false;
        // A bare name counts as a file and is resolved against the current directory.
        QTest::newRow("relative path") << QVariant(QStringLiteral("notes.txt"))
                                       << QUrl::fromLocalFile(QDir::current().absoluteFilePath("notes.txt")) << false;
        QTest::newRow("https") << QVariant(QStringLiteral("https://example.org/q?a=1"))
                               << QUrl(QStringLiteral("https://example.org/q?a=1")) << true;
        // QUrl lower-cases the scheme, so the expected URL is written that way.
        QTest::newRow("HTTP capitals") << QVariant(QStringLiteral("HTTP://example.org"))
                                       << QUrl(QStringLiteral("http://example.org")) << true;
        QTest::newRow("mailto") << QVariant(QStringLiteral("mailto:teacher@example.org"))
                                << QUrl(QStringLiteral("mailto:teacher@example.org")) << true;
        // Still turned into a URL, but not one that may be opened.
        QTest::newRow("javascript") << QVariant(QStringLiteral("javascript:alert(1)"))
                                    << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("ftp") << QVariant(QStringLiteral("ftp://example.org/x")) << QUrl(QStringLiteral("ftp://example.org/x"))
                             << false;
        // Empty and blank text give an empty URL, which is neither a file nor a link.
        QTest::newRow("empty") << QVariant(QString()) << QUrl() << false;
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << QUrl() << false;
    }

    void itemsAreFilesOrLinks()
    {
        QFETCH(QVariant, item);
        QFETCH(QUrl, url);
        QFETCH(bool, openable);
        QCOMPARE(ShareActions::itemUrl(item), url);
        QCOMPARE(ShareActions::isFile(item), url.isLocalFile());
        QCOMPARE(ShareActions::isOpenableLink(item), openable);
        // Only web and mail links reach the desktop; a file or a script never opens from here.
        ShareActions actions;
        QCOMPARE(actions.openLink(item), openable);
        // Compares the whole list, so a refused item must leave no trace and an accepted one must
        // be opened exactly once.
        QCOMPARE(m_opened.urls, openable ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void saveCopyWritesWholeFilesOnly()
    {
        const QString source = path(QStringLiteral("out/Capitals.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(source).path()));
        // 200,003 bytes with a distinct ending, so a copy that stops early differs from its
        // source.
        const QByteArray bytes = QByteArray(200000, 'x') + "end";
        QVERIFY(writeFile(source, bytes));
        ShareActions actions;
        QSignalSpy failed(&actions, &ShareActions::failed);

        const QString copy = path(QStringLiteral("copies/Capitals.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        QVERIFY(actions.saveCopy(source, QUrl::fromLocalFile(copy)));
        QCOMPARE(readFile(copy), bytes);
        // The dialog asked before a file there is replaced; the copy replaces it whole.
        QVERIFY(writeFile(copy, "an older, longer file that was there before the copy"));
        QVERIFY(actions.saveCopy(QUrl::fromLocalFile(source), QUrl::fromLocalFile(copy)));
        QCOMPARE(readFile(copy), bytes);
        // Just the copy may be in the folder; a leftover temporary file would show up here.
        QCOMPARE(QDir(QFileInfo(copy).path()).entryList(QDir::Files), QStringList{"Capitals.csv"});
        // Onto itself: nothing to do, the file stays as it is.
        QVERIFY(actions.saveCopy(source, QUrl::fromLocalFile(source)));
        // Opening the target for writing before reading would have emptied the file, as source and
        // target are the same.
        QCOMPARE(readFile(source), bytes);
        QCOMPARE(failed.size(), 0);

        // A copy that can't be written says why and leaves nothing behind.
        const QString nowhere = path(QStringLiteral("no-folder/Capitals.csv"));
        // The target folder doesn't exist and saving must not create it. The failure is reported
        // both by the return value and by the signal.
        QVERIFY(!actions.saveCopy(source, QUrl::fromLocalFile(nowhere)));
        QCOMPARE(failed.size(), 1);
        // Taking the signal out of the spy brings its count back to 0, so the next failure can
        // again be checked as 1.
        QString message = failed.takeFirst().first().toString();
        QVERIFY2(message.startsWith(QStringLiteral("Couldn't save a copy: ")), qPrintable(message));
        // A reason must follow the fixed opening words.
        QVERIFY(message.size() > QStringLiteral("Couldn't save a copy: ").size());
        QVERIFY(!QFileInfo::exists(nowhere));
        // A source that is gone keeps the copy that was there.
        QVERIFY(!actions.saveCopy(path(QStringLiteral("gone.csv")), QUrl::fromLocalFile(copy)));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(readFile(copy), bytes);
        // A link is no file to copy.
        QVERIFY(!actions.saveCopy(QStringLiteral("https://example.org/a.csv"), QUrl::fromLocalFile(copy)));
    }

    void folderClipboardAndSuggestedName()
    {
        const QString file = path(QStringLiteral("Unit 1/Cells Answer Key.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(writeFile(file, "key"));
        ShareActions actions;

        QVERIFY(actions.showInFolder(file));
        // The folder that holds the file is opened, not the file itself.
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absolutePath())});
        QVERIFY(!actions.showInFolder(QStringLiteral("https://example.org")));
        QCOMPARE(m_opened.urls.size(), 1);
        {
            // With no program for folders, xdg-open would start and show nothing: the user is told instead.
            DesktopApps none(false);
            // Made after the earlier refusal of the link, so it counts just the failure caused by
            // the lack of a file manager.
            QSignalSpy failed(&actions, &ShareActions::failed);
            QVERIFY(!actions.showInFolder(file));
            QCOMPARE(m_opened.urls.size(), 1);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(),
                     QStringLiteral("No file manager is installed to show the folder \"%1\".")
                         .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        }

        // Items are joined by a line break, and a file goes in as its plain path rather than as a
        // URL.
        QVERIFY(actions.copyToClipboard({file, QStringLiteral("https://example.org/q")}));
        QCOMPARE(QGuiApplication::clipboard()->text(), file + QStringLiteral("\nhttps://example.org/q"));
        // An empty list and a list holding just an empty string are both refused.
        QVERIFY(!actions.copyToClipboard({}));
        QVERIFY(!actions.copyToClipboard({QString()}));

        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Only the file name is kept: "Unit 1" is dropped and the name is placed in the documents
        // folder. A link has no suggestion and gives an empty URL.
        QCOMPARE(ShareActions::suggestedCopyUrl(file),
                 QUrl::fromLocalFile(documents + QStringLiteral("/Cells Answer Key.txt")));
        QCOMPARE(ShareActions::suggestedCopyUrl(QStringLiteral("https://example.org/a.txt")), QUrl());
        QCOMPARE(ShareActions::displayName(file), QStringLiteral("Cells Answer Key.txt"));
    }

    // The menu offers what fits its items, and what goes wrong shows in its alert.
    void menuInAWindow()
    {
        // The alias exposes the sheet as a property of the root object, which is how the test gets
        // hold of it below.
        ScreenTest::Screen screen("import Lumoret.Core", "property alias sheet: sheet\n  ShareSheet { id: sheet }",
                                  QSize(600, 500));
        const std::unique_ptr<QObject> &root = screen.root;
        QVERIFY(root);
        auto *window = screen.window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *sheet = root->property("sheet").value<QObject *>();
        QVERIFY(sheet);
        const auto entry = [&](const char *name) { return sheet->findChild<QQuickItem *>(QLatin1String(name)); };
        const auto shown = [&](const char *name) { return entry(name) && entry(name)->isVisible(); };
        // Names come back in the order of this list, not of the menu. An item's visible property
        // is false while a parent is hidden, so the sheet must be open for this to report
        // anything.
        const auto offered = [&] {
            QStringList names;
            for (const char *name : {"openLink", "saveCopy", "showInFolder", "copyPath"})
                if (entry(name) && entry(name)->property("visible").toBool())
                    names << QLatin1String(name);
            return names;
        };

        // Markup in a file name is shown as typed.
        const QString file = path(QStringLiteral("<b>Rivers.pdf"));
        QVERIFY(writeFile(file, "%PDF"));
        sheet->setProperty("items", QStringList{file});
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(offered(), (QStringList{"saveCopy", "showInFolder", "copyPath"}));
        QCOMPARE(entry("copyPath")->property("text").toString(), QStringLiteral("Copy Path"));
        QCOMPARE(entry("shareItemName")->property("text").toString(), QStringLiteral("<b>Rivers.pdf"));
        // The label's format is checked as well as its text: with automatic detection, Qt Quick
        // could treat "<b>" as markup and not show it.
        const auto *nameLabel = entry("shareItemName")->property("contentItem").value<QQuickItem *>();
        QVERIFY(nameLabel && nameLabel->inherits("QQuickText"));
        QCOMPARE(nameLabel->property("textFormat").toInt(), 0); // Text.PlainText
        QVERIFY(shown("copyPath"));
        // Emits the entry's signal directly, with no mouse involved, and the sheet's own handler
        // then fills the clipboard.
        QVERIFY(QMetaObject::invokeMethod(entry("copyPath"), "triggered"));
        QCOMPARE(QGuiApplication::clipboard()->text(), file);
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());

        // The items change while the sheet stays open, so its entries have to follow the new value
        // without being reopened.
        sheet->setProperty("items", QStringList{QStringLiteral("https://example.org/results")});
        QCOMPARE(offered(), (QStringList{"openLink", "copyPath"}));
        QCOMPARE(entry("copyPath")->property("text").toString(), QStringLiteral("Copy Link"));
        sheet->setProperty("items", QStringList{QStringLiteral("javascript:alert(1)")});
        QCOMPARE(offered(), QStringList{"copyPath"});
        sheet->setProperty("items", QStringList{file, path(QStringLiteral("Other.pdf"))});
        // With two files, saving a copy is no longer offered and the single item name is hidden.
        QCOMPARE(offered(), (QStringList{"showInFolder", "copyPath"}));
        QVERIFY(!entry("shareItemName")->property("visible").toBool());

        // This is the sheet's own ShareActions. A failure on a separate instance would not reach
        // the sheet's alert.
        auto *actions = sheet->findChild<ShareActions *>();
        QVERIFY(actions);
        QVERIFY(!actions->saveCopy(file, QUrl::fromLocalFile(path(QStringLiteral("missing/Rivers.pdf")))));
        QObject *alert = sheet->findChild<QObject *>(QStringLiteral("shareFailedAlert"));
        QVERIFY(alert);
        // Opening may take several frames, so the state is polled rather than read once.
        QTRY_VERIFY(alert->property("opened").toBool());
        QVERIFY(alert->property("message").toString().startsWith(QStringLiteral("Couldn't save a copy: ")));

        // Also fails on QML warnings gathered during the steps above, such as binding errors that
        // no other check would notice.
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

// The clipboard and the window need a GUI application, so this can't be the GUI-less variant of
// the macro.
QTEST_MAIN(Tst_sharesheet)
#include "tst_sharesheet.moc"
