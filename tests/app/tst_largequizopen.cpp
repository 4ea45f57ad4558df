/*
 * Each data row has Python write a quiz of bulky clips into the library folder, then starts the
 * main window and clicks through the library to open that quiz. A zero-interval timer counts event
 * loop turns meanwhile, and the counts taken as the busy bar shows and hides tell whether the
 * window kept running. The intact file must end in the quiz cover, the broken one in an error
 * text. cleanup() drops the window and the file after each row.
 */
#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

// A quiz of large clips opened from the library: the window keeps running while it is read, the library
// shows it is busy, and then the quiz cover opens, or the library says why the file could not be opened.
class TstLargeQuizOpen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    // A member, so that cleanup() can remove the file even when a check ends the test early.
    QString m_file;

    QQuickWindow *window() const { return m_main->window(); }

    QQuickItem *shown(const QString &name) const
    {
        // Null for an item that is missing, hidden or without width, so callers can poll it.
        auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(window()->contentItem(), name));
        return item && item->isVisible() && item->width() > 0 ? item : nullptr;
    }

    bool click(const QString &name) const
    {
        QQuickItem *item = nullptr;
        // The item is looked up again on each try, so one that is created, shown or enabled late
        // still gets the click.
        if (!QTest::qWaitFor([&] { return (item = shown(name)) && item->isEnabled(); }))
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(item->boundingRect().center()).toPoint());
        return true;
    }

    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }

private slots:
    void initTestCase() { FreshLaunch::startUp(); }
    void cleanup()
    {
        m_main.reset();
        QFile::remove(m_file);
    }

    void opensOffTheGuiThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("broken");
        QTest::newRow("clips") << "Clips" << false;
        QTest::newRow("broken after the clips") << "Cut" << true;
    }

    void opensOffTheGuiThread()
    {
        QFETCH(QString, name);
        QFETCH(bool, broken);
        // Three clips of 3 MiB as Base64: large enough to be read on a worker.
        m_file = QDir(LumoretViewModel::libraryRootPath()).filePath(name + u".lumoretn"_s);
        // The broken file loses its closing brace and gains a key without a value, so the error
        // comes only after all three clips.
        const auto made = TestSupport::runPython(QStringLiteral(
            "import sys, base64, json, random\n"
            "r = random.Random(7)\n"
            "qs = {f'Q{i}': {'type': ['typed'], 'prompts': [f'p{i}'], 'answers': ['a'],\n"
            "      'media': {'kind': 'video', 'ext': 'mp4', 'data': base64.b64encode(r.randbytes(3 << 20)).decode()}}\n"
            "      for i in range(3)}\n"
            "text = json.dumps({'title': 'Clips', 'questions': qs})\n"
            "open(sys.argv[1], 'w').write(text[:-1] + ', \"x\": }' if sys.argv[2] == '1' else text)\n"),
            {m_file, broken ? u"1"_s : u"0"_s});
        QCOMPARE(made.exitCode, 0);
        // A file that did not qualify for background opening would leave the checks below without
        // a subject.
        QVERIFY(LumoretViewModel::opensInBackground(m_file));

        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QVERIFY(click(u"section_library"_s));
        QTRY_VERIFY(shown(u"libraryTab"_s));
        QVERIFY(click(u"quizCard"_s));
        QTRY_VERIFY(popupOpen(u"openOptionsDialog"_s));

        int ticks = 0;
        QList<int> ticksAt;
        // Declared after the counters its connections write to, so it is destroyed first and takes
        // those connections with it.
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(0);
        // Looked up without shown(), which gives null while the bar is hidden.
        auto *bar = qobject_cast<QQuickItem *>(ScreenTest::findNamed(window()->contentItem(), u"libraryBusyBar"_s));
        QVERIFY(bar);
        // The ticks counted when the bar showed and when it went: the timer ran while the file was read.
        connect(bar, &QQuickItem::visibleChanged, &timer, [&] { ticksAt.append(ticks); });
        QVERIFY(click(u"openOption_0"_s));
        // Two entries mean the bar has both appeared and gone.
        QTRY_VERIFY_WITH_TIMEOUT(ticksAt.size() >= 2 && !shown(u"libraryBusyBar"_s), 60000);
        // A blocked event loop would leave both counts equal.
        QVERIFY(ticksAt.last() > ticksAt.first());

        if (broken) {
            // A direct open of the same file supplies the expected reason.
            LumoretViewModel direct;
            QVERIFY(!direct.openQuiz(m_file));
            QTRY_VERIFY(shown(u"libraryErrorText"_s));
            QCOMPARE(shown(u"libraryErrorText"_s)->property("text").toString(),
                     u"\u201C%1\u201D couldn\u2019t be opened. %2"_s.arg(name, direct.loadError()));
            QVERIFY(!popupOpen(u"openModeCover"_s));
        } else {
            QTRY_VERIFY(popupOpen(u"openModeCover"_s));
            QVERIFY(!shown(u"libraryErrorText"_s));
        }
    }
};

QTEST_MAIN(TstLargeQuizOpen)
#include "tst_largequizopen.moc"
