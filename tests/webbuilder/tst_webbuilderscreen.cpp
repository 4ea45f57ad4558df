#include "ScreenTest.h"

#include "../player/WebEngineSanitizer.h"

#include "ClassicQuizFixture.h"
#include "CodePreviewWeb.h"
#include "LibraryStorage.h"
#include "WebBuilderState.h"
#include "WebImport.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

// The web builder screen in a window: the import panel, a failed import's message, a loaded quiz shown in
// the live preview, also when its page is too big for a data: URL, files chosen in the import dialog, and
// the colour dialog's Cancel.
class TestWebBuilderScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(CodePreviewWeb::initialized());
        ScreenTest::useAppStyle();
    }

    void importPanelThenBigPageInPreview()
    {
        ScreenTest::Screen screen("import Lumoret.WebBuilder",
                                  "WebBuilderScreen { objectName: \"screen\"; anchors.fill: parent }",
                                  QSize(900, 800));
        QVERIFY2(screen.root, qPrintable(screen.warningText()));
        auto *state = screen.find<QQuickItem>(QStringLiteral("screen"))->property("state").value<WebBuilderState *>();
        QVERIFY(state);
        QVERIFY(screen.visibleItem(QStringLiteral("importPanel")));
        QVERIFY(!screen.visibleItem(QStringLiteral("localFileRow")));
        QVERIFY(!screen.visibleItem(QStringLiteral("importError")));

        QTemporaryDir dir;
        state->importFile(dir.filePath(QStringLiteral("missing.csv")));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("importError")));

        // One html question of 2.5 MB: served through the preview's own scheme, not a data: URL.
        const QString path = dir.filePath(QStringLiteral("Big.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q: Big one\nA: yes\n");
        for (int k = 0; k < 2; ++k)
            file.write("Q: " + QByteArray(1300 * 1024, 'x') + "\nA: x\n");
        file.close();
        state->importFile(path);
        QTRY_VERIFY_WITH_TIMEOUT(screen.visibleItem(QStringLiteral("loadedRow")), 20000);
        QVERIFY(state->pageHtml().toUtf8().size() > 2 * 1024 * 1024);
        QCOMPARE(screen.find<QQuickItem>(QStringLiteral("loadedRow"))->property("text").toString(),
                 QStringLiteral("Big \u00B7 3 questions"));
        QVERIFY(!screen.visibleItem(QStringLiteral("importPanel")));

        QQuickItem *view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = screen.find<QQuickItem>(QStringLiteral("webBuilderWebView"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QStringLiteral("Big"), 20000);
        QCOMPARE(view->property("url").toUrl().scheme(), QLatin1String(CodePreviewWeb::pageScheme));

        // An option change reaches the preview after the short rebuild delay.
        state->opts()->setPageTitle(QStringLiteral("Renamed"));
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QStringLiteral("Renamed"), 20000);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // The library's files offered on the import panel, chosen with the mouse: a file too large to import
    // says so after the busy state, and a classic maker file then loads with every question answerable.
    void localFilesFromThePanel()
    {
        QTemporaryDir dir;
        LibraryRoot::setCustomLibraryFolder(dir.path());
        QVERIFY(!ClassicQuizFixture::write(dir.path(), QStringLiteral("Classic")).isEmpty());
        QFile huge(dir.filePath(QStringLiteral("Huge.lumoretn")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        const QByteArray lines = QByteArray("Q: Capital of France?\nA: Paris\n").repeated(64 * 1024);
        while (huge.size() <= WebImport::MaxTextBytes)
            huge.write(lines);
        huge.close();

        ScreenTest::Screen screen("import Lumoret.WebBuilder",
                                  "WebBuilderScreen { objectName: \"screen\"; anchors.fill: parent }",
                                  QSize(900, 800));
        QVERIFY2(screen.root, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *state = screen.find<QQuickItem>(QStringLiteral("screen"))->property("state").value<WebBuilderState *>();
        QVERIFY(state);
        // The list's delegates are items of the list, not QObject children of the window.
        const std::function<QQuickItem *(QQuickItem *, const QString &)> fileButton =
            [&](QQuickItem *item, const QString &label) -> QQuickItem * {
            if (item->objectName() == QLatin1String("localFileButton") && item->property("label") == label)
                return item;
            if (ScreenTest::isWebView(item))
                return nullptr;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = fileButton(child, label))
                    return found;
            }
            return nullptr;
        };
        // A click delivers the events waiting, so a quick import may be over when it returns: what it started
        // is told by the import's signals, and the busy sign is checked while the import is still under way.
        QSignalSpy importing(state, &WebBuilderState::importingChanged);
        const auto click = [&](const QString &label) {
            const qsizetype before = importing.size();
            return QTest::qWaitFor([&] {
                QQuickItem *button = fileButton(screen.window->contentItem(), label);
                if (!button || !button->isVisible())
                    return false;
                if (importing.size() > before) // clicked once already
                    return true;
                const QPointF centre(button->width() / 2, button->height() / 2);
                QTest::mouseClick(screen.window, Qt::LeftButton, {}, button->mapToScene(centre).toPoint());
                return importing.size() > before;
            });
        };

        QTRY_VERIFY(screen.visibleItem(QStringLiteral("localFileRow")));
        QVERIFY(click(QStringLiteral("Huge")));
        if (state->importing())
            QVERIFY(screen.visibleItem(QStringLiteral("importBusy")));
        QTRY_VERIFY_WITH_TIMEOUT(screen.visibleItem(QStringLiteral("importError")), 20000);
        QCOMPARE(screen.visibleItem(QStringLiteral("importError"))->property("text").toString(),
                 QStringLiteral("Couldn't read \u201cHuge.lumoretn\u201d: it is larger than the 16 MB a spreadsheet or text file "
                                "may be."));
        QVERIFY(!screen.visibleItem(QStringLiteral("importBusy")));
        QVERIFY(!state->loaded());

        QVERIFY(click(QStringLiteral("Classic")));
        QTRY_VERIFY_WITH_TIMEOUT(screen.visibleItem(QStringLiteral("loadedRow")), 20000);
        QCOMPARE(screen.find<QQuickItem>(QStringLiteral("loadedRow"))->property("text").toString(),
                 QStringLiteral("Classic \u00B7 3 questions"));
        QVERIFY(!screen.visibleItem(QStringLiteral("loadAnotherError")));
        // The expression is in the page with its prompt, and the true/false answer with its question.
        QVERIFY(state->pageHtml().contains(QStringLiteral("Divide 12 / 4")));
        QVERIFY(state->pageHtml().contains(QStringLiteral("\"answers\":[\"True\"]")));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    void pickedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("wrong");
        QTest::addColumn<QString>("error");
        const QString source = qEnvironmentVariable("LUMORET_SOURCE_DIR");
        QTest::newRow("Blooket template, semicolons")
            << source + QStringLiteral("/tests/common/csv/semicolon-libreoffice.csv")
            << QStringLiteral("semicolon-libreoffice \u00B7 2 questions")
            << QStringLiteral("O\u00F9 est la tour Eiffel; \u00E0 Paris?") << QStringList{"Paris"}
            << QStringList{"Lyon, France", "Nice"} << QString();
        QTest::newRow("Kahoot spreadsheet") << source + QStringLiteral("/tests/converter/data/moved-tab.xlsx")
                                            << QStringLiteral("moved-tab \u00B7 1 question")
                                            << QStringLiteral("Which tab is this?") << QStringList{"The first"}
                                            << QStringList{"The last"} << QString();
        QTest::newRow("a picture") << source + QStringLiteral("/src/app/data/icons/lumoret-48.png") << QString()
                                   << QString() << QStringList{} << QStringList{} << WebImport::notQuizMessage();
        // The loader's own sentence for what is no file, and the quiz's own reason for yielding nothing.
        const QString fifo = m_files.filePath(QStringLiteral("pipe.lumoretn"));
        if (!QFileInfo::exists(fifo))
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("a FIFO") << fifo << QString() << QString() << QStringList{} << QStringList{}
                                << QStringLiteral("Could not read \u201Cpipe.lumoretn\u201D: not a regular file.");
        const QString noAnswer = m_files.filePath(QStringLiteral("No answer.lumoretn"));
        QFile quiz(noAnswer);
        QVERIFY(quiz.open(QIODevice::WriteOnly));
        quiz.write(R"({"title": "Capitals", "questions": {"k": {"type": ["2choice"], "prompts": ["Capital of France?"],
                   "wronganswers": ["Rome", "Madrid"]}}})");
        quiz.close();
        QTest::newRow("a quiz whose choice has no right answer")
            << noAnswer << QString() << QString() << QStringList{} << QStringList{}
            << QStringLiteral("Couldn't read that file: none of its choice questions has a right answer.");
    }

    // A file chosen in the import dialog (under "All files" too): templates and spreadsheets load the
    // questions the converter reads in them, and a file that is none of the kinds, no file at all or a quiz
    // with nothing to put on a page says why on the panel.
    void pickedFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, loaded);
        QFETCH(QString, prompt);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, wrong);
        QFETCH(QString, error);
        QVERIFY(QFileInfo::exists(file));
        ScreenTest::Screen screen("import Lumoret.WebBuilder",
                                  "WebBuilderScreen { objectName: \"screen\"; anchors.fill: parent }",
                                  QSize(900, 800));
        QVERIFY2(screen.root, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *state = screen.find<QQuickItem>(QStringLiteral("screen"))->property("state").value<WebBuilderState *>();
        QVERIFY(state);

        QQuickItem *button = screen.visibleItem(QStringLiteral("importFileButton"));
        QVERIFY(button);
        QTest::mouseClick(screen.window, Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QObject *picker = screen.find<QObject>(QStringLiteral("webBuilderPicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("visible").toBool());
        // Qt's own dialog takes its pick from its file list; the file is handed over as its choice.
        QVERIFY(picker->setProperty("selectedFile", QUrl::fromLocalFile(file)));
        QVERIFY(QMetaObject::invokeMethod(picker, "accepted"));
        QMetaObject::invokeMethod(picker, "close");

        if (error.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(screen.visibleItem(QStringLiteral("loadedRow")), 20000);
            QCOMPARE(screen.find<QQuickItem>(QStringLiteral("loadedRow"))->property("text").toString(), loaded);
            const WebBuilderQuestion &first = state->questions().first();
            QCOMPARE(first.prompt, prompt);
            QCOMPARE(first.answers, answers);
            QCOMPARE(first.wrong, wrong);
            // The page carries the questions, and nothing of the template's labels or the file's bytes.
            QVERIFY(state->pageHtml().contains(QStringLiteral("\"prompt\":\"") + prompt + u'"'));
            for (const char *label : {"Question #", "Import Template", "Moved to the front", "PK"})
                QVERIFY2(!state->pageHtml().contains(QLatin1String(label)), label);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(screen.visibleItem(QStringLiteral("importError")), 20000);
            QCOMPARE(screen.visibleItem(QStringLiteral("importError"))->property("text").toString(), error);
            QVERIFY(!state->loaded());
        }
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    void colourDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK keeps the pick") << true;
        QTest::newRow("Cancel puts back the earlier colour") << false;
    }

    // The preview follows the dialog while it is open; Cancel leaves the option as it was before.
    void colourDialog()
    {
        QFETCH(bool, accept);
        ScreenTest::Screen screen("import Lumoret.WebBuilder",
                                  "WebBuilderScreen { objectName: \"screen\"; anchors.fill: parent }",
                                  QSize(900, 800));
        QVERIFY2(screen.root, qPrintable(screen.warningText()));
        auto *state = screen.find<QQuickItem>(QStringLiteral("screen"))->property("state").value<WebBuilderState *>();
        QVERIFY(state);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Small.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q: One?\nA: 1\n");
        file.close();
        state->importFile(file.fileName());
        QTRY_VERIFY(state->loaded());

        QQuickItem *well = nullptr;
        QTRY_VERIFY((well = screen.find<QQuickItem>(QStringLiteral("accentWell"))));
        const QColor earlier = state->opts()->accent();
        QVERIFY(QMetaObject::invokeMethod(well, "clicked"));
        auto *dialog = well->findChild<QObject *>(QStringLiteral("colorDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        const QColor first(200, 10, 10);
        const QColor second(12, 34, 56);
        for (const QColor &color : {first, second}) {
            QVERIFY(dialog->setProperty("selectedColor", color));
            QCOMPARE(state->opts()->accent(), color);
        }
        QVERIFY(QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(state->opts()->accent(), accept ? second : earlier);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

private:
    QTemporaryDir m_files; // files the rows pick that the tree cannot hold (a FIFO)
};

int main(int argc, char **argv)
{
    // As the application does: the web view's set-up must come before the application object.
    CodePreviewWeb::initialize();
    QGuiApplication app(argc, argv);
    TestWebBuilderScreen t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_webbuilderscreen.moc"
