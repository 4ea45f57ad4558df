#include "AppTheme.h"
#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LibraryStorage.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using KeyFocus::hasRing;
using KeyFocus::namedAncestor;

// The question row an item is in, as "q0", or "" outside the rows.
QString rowOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->objectName().startsWith(u"questionRow_"_s))
            return u"q"_s + item->objectName().mid(12);
    return {};
}

} // namespace

// The quiz maker with keys alone, from a fresh launch: Ctrl+N, typing, Ctrl+Return for each question, Tab through
// every control in reading order with each one's focus shown, and Ctrl+S.
class TstMakerKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    static inline const QStringList landmarks{
        u"loadFileButton"_s, u"toolbarAssistantButton"_s, u"shareMenuButton"_s, u"saveButton"_s, u"titleField"_s,
        u"rowSummary"_s, u"rowMenuButton"_s, u"promptField"_s, u"kind_typed"_s, u"kind_2choice"_s, u"kind_blank"_s,
        u"kind_explain"_s, u"kind_html"_s, u"groupField"_s, u"groupMenuButton"_s, u"typedAnswerField"_s,
        u"chooseClip"_s, u"addQuestionButton"_s, u"floatingAssistantButton"_s, u"explanationEditor"_s, u"htmlEditor"_s};

    // Where the keys are, as "q1:promptField"; "" outside the maker.
    QString where() const
    {
        QQuickItem *item = focused();
        if (!item || !namedAncestor(item, {u"quizMakerView"_s}))
            return {};
        QQuickItem *mark = namedAncestor(item, landmarks);
        const QString name = mark ? mark->objectName() : u"?"_s + QString::fromLatin1(item->metaObject()->className());
        const QString row = rowOf(item);
        return row.isEmpty() ? name : row + u':' + name;
    }

    // The focused control is in sight and shows its focus: a text field by its caret and accent line, any
    // other control by an accent ring.
    void checkFocusShows()
    {
        QQuickItem *item = focused();
        QVERIFY(item);
        QVERIFY2(item->isVisible(), qPrintable(where()));
        const auto centre = [item] { return item->mapToScene(item->boundingRect().center()); };
        const auto inSight = [&] {
            const QPointF c = centre();
            return c.x() >= 0 && c.y() >= 0 && c.x() < window()->width() && c.y() < window()->height();
        };
        QTRY_VERIFY2(inSight(), qPrintable(where() + u" at "_s + QDebug::toString(centre())));
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            return;
        QVERIFY2(hasRing(item, item, AppTheme::shared().accent()), qPrintable(u"no focus mark on "_s + where()));
    }

    // Tab (or Shift+Tab) until the keys are at that place, each stop shown; the places passed on the way.
    QStringList tabTo(const QString &place, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QStringList passed;
        for (int i = 0; i < 40 && where() != place; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab, modifiers);
            passed << where();
            checkFocusShows();
            if (QTest::currentTestFailed())
                break;
        }
        return passed;
    }

    void startIn(const QByteArray &bucket, QSize size)
    {
        FreshLaunch::startOver(bucket);
        QDir(LibraryRoot::root()).removeRecursively();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        window()->resize(size);
        QTRY_COMPARE(window()->size(), size);
        QTRY_VERIFY(QTest::qWaitForWindowActive(window()));
    }

private slots:
    void initTestCase()
    {
        // A server address nothing answers at: no model, whatever runs on this machine.
        qputenv("LUMORET_MODEL_URL", "http://127.0.0.1:1/v1");
        FreshLaunch::startUp();
    }

    void cleanup() { m_main.reset(); }

    void twoQuestionQuizByKeys_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<QSize>("size");
        QTest::newRow("flags on, smallest window") << true << QSize(640, 520);
        QTest::newRow("flags on, default window") << true << QSize(1100, 720);
        QTest::newRow("flags off, smallest window") << false << QSize(640, 520);
        QTest::newRow("flags off, default window") << false << QSize(1100, 720);
    }
    void twoQuestionQuizByKeys()
    {
        QFETCH(bool, flagsOn);
        QFETCH(QSize, size);
        startIn(FreshLaunch::everyFlagForced(flagsOn), size);

        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QTRY_COMPARE(where(), u"titleField"_s);
        KeyFocus::typeText(window(), u"Keys Quiz"_s);

        // The first question: prompt, a group, its answer.
        QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"q0:promptField"_s);
        KeyFocus::typeText(window(), u"Two plus two?"_s);
        tabTo(u"q0:groupField"_s);
        if (QTest::currentTestFailed())
            return;
        KeyFocus::typeText(window(), u"Maths"_s);
        tabTo(u"q0:typedAnswerField"_s);
        if (QTest::currentTestFailed())
            return;
        KeyFocus::typeText(window(), u"4"_s);

        // The second: from its group Tab passes the folder button, marked, on to the answer.
        QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"q1:promptField"_s);
        KeyFocus::typeText(window(), u"Capital of France?"_s);
        tabTo(u"q1:groupField"_s);
        QCOMPARE(tabTo(u"q1:typedAnswerField"_s), (QStringList{u"q1:groupMenuButton"_s, u"q1:typedAnswerField"_s}));
        KeyFocus::typeText(window(), u"Paris"_s);

        // Every control in reading order, from Load File to Save.
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"titleField"_s);
        QCOMPARE(m_main->shown(u"titleField"_s)->property("text").toString(), u"Keys Quiz"_s);
        // Back past the share button, which teacher mode shows.
        tabTo(u"loadFileButton"_s, Qt::ShiftModifier);
        QCOMPARE(where(), u"loadFileButton"_s);
        QStringList order{where()};
        for (int i = 0; i < 40 && !where().isEmpty(); ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            if (where().isEmpty())
                break;
            checkFocusShows();
            if (QTest::currentTestFailed())
                return;
            order << where();
        }
        const QStringList editor{u"rowSummary"_s, u"rowMenuButton"_s, u"promptField"_s, u"kind_typed"_s,
                                 u"kind_2choice"_s, u"kind_blank"_s, u"kind_explain"_s, u"kind_html"_s,
                                 u"groupField"_s, u"groupMenuButton"_s, u"typedAnswerField"_s, u"chooseClip"_s};
        QStringList expected{u"loadFileButton"_s, u"titleField"_s};
        for (const char *row : {"q0:", "q1:"})
            for (const QString &name : editor)
                expected << QLatin1String(row) + name;
        expected << u"addQuestionButton"_s << u"saveButton"_s;
        // The assistant and share buttons are there only in some modes and buckets.
        order.removeIf([](const QString &p) { return p.contains(u"Assistant"_s) || p == u"shareMenuButton"_s; });
        QCOMPARE(order, expected);

        // Saved by Ctrl+S: a file python reads as the quiz typed.
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(m_main->popupOpen(u"savedAlert"_s));
        const QStringList files = QDir(LibraryRoot::root()).entryList({u"*.lumoretn"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const auto r = TestSupport::run(
            u"/usr/bin/python3"_s,
            {u"-c"_s, u"import json, sys\n"
                      "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                      "qs = sorted(d['questions'].values(), key=lambda q: q.get('order', 0))\n"
                      "print(d['title'])\n"
                      "for q in qs: print(q['prompts'][0], q.get('group', ''), json.dumps(q.get('answers')), sep='|')\n"_s,
             QDir(LibraryRoot::root()).filePath(files.first())});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(QString::fromUtf8(r.out),
                 u"Keys Quiz\nTwo plus two?|Maths|[\"4\"]\nCapital of France?||[\"Paris\"]\n"_s);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // The answer boxes of several lines (explanation, HTML) pass Tab on rather than typing a tab, and show their
    // focus; the kind is picked with Return.
    void multiLineAnswersPassTabOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        QTest::newRow("explanation") << u"kind_explain"_s << u"explanationEditor"_s;
        QTest::newRow("HTML") << u"kind_html"_s << u"htmlEditor"_s;
    }
    void multiLineAnswersPassTabOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        startIn(FreshLaunch::everyFlagForced(false), QSize(640, 520));
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"titleField"_s);
        QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"q0:promptField"_s);
        tabTo(u"q0:"_s + kind);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->shown(box));
        tabTo(u"q0:"_s + box);
        QCOMPARE(where(), u"q0:"_s + box);
        QCOMPARE(m_main->shown(box)->property("border").value<QObject *>()->property("color").value<QColor>().rgba(),
                 AppTheme::shared().accent().rgba());
        KeyFocus::typeText(window(), u"ok"_s);
        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(where(), u"q0:chooseClip"_s);
        QCOMPARE(m_main->shown(box)->property("text").toString(), u"ok"_s);
        QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(where(), u"q0:"_s + box);
    }

    // Ctrl+S on a quiz that can't be saved yet says what it lacks, as the quit sheet's Save does.
    void ctrlSOnAnUnfinishedQuizSaysWhy()
    {
        startIn(FreshLaunch::everyFlagForced(true), QSize(1100, 720));
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(where(), u"titleField"_s);
        KeyFocus::typeText(window(), u"Empty"_s);
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(m_main->popupOpen(u"saveErrorAlert"_s));
        QVERIFY(!ScreenTest::findNamed(window()->contentItem(), u"saveErrorAlert"_s)->property("title").toString().isEmpty());
        QCOMPARE(QDir(LibraryRoot::root()).entryList({u"*.lumoretn"_s}, QDir::Files), QStringList());
    }
};

QTEST_MAIN(TstMakerKeys)
#include "tst_makerkeys.moc"
