#include "AnswerChecker.h"
#include "ChoiceOptions.h"
#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "QuizDocument.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

// A teacher converts a Kahoot sheet (tests/converter/data/kahoot-answers.xlsx) from a fresh launch: in the
// Converter section, the format picked, the sheet chosen in "Choose files…", the file the row offers to share. What the student then plays keeps every correct answer correct and every answer whole, and a
// spreadsheet shows the numbers as they were typed.
class TstConverterReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    const QString m_sheet = u"Answers.xlsx"_s;

    QQuickWindow *window() const { return m_main->window(); }

    // The visible items of that name under item.
    static QList<QQuickItem *> shownItems(QQuickItem *item, const QString &name)
    {
        QList<QQuickItem *> found;
        if (!item->isVisible())
            return found;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            found += shownItems(child, name);
        return found;
    }

    // The texts of the converted row's notes as the screen shows them.
    QStringList shownNotes() const
    {
        QStringList texts;
        for (QQuickItem *note : shownItems(window()->contentItem(), u"itemNote"_s)) {
            for (QQuickItem *child : note->childItems()) {
                if (child->inherits("QQuickText"))
                    texts << child->property("text").toString();
            }
        }
        return texts;
    }

    // Converts the sheet to the format of that key; returns the output the row offers to share (an absolute
    // path), else what went wrong.
    QString convert(const QString &format, const QString &extension)
    {
        QObject *screen = ScreenTest::findNamed(window()->contentItem(), u"converterScreen"_s);
        QObject *viewModel = screen ? screen->property("viewModel").value<QObject *>() : nullptr;
        if (!viewModel)
            return u"no view model"_s;
        QObject *items = viewModel->property("items").value<QObject *>();
        QObject *formatRow = ScreenTest::findNamed(window()->contentItem(), u"format_"_s + format);
        // The first click on a format after a conversion can go unanswered offscreen; a user clicks again.
        bool chosen = false;
        for (int i = 0; i < 5 && !chosen; ++i) {
            if (!m_main->click(u"format_"_s + format))
                return u"no format "_s + format;
            chosen = QTest::qWaitFor([&] { return formatRow->property("checked").toBool(); }, 1000);
        }
        if (!chosen)
            return u"format not chosen: "_s + format + u" target "_s + viewModel->property("targetLabel").toString();
        if (items->property("count").toInt() == 0) {
            if (!m_main->click(u"chooseFilesButton"_s))
                return u"no Choose files button"_s;
            QObject *panel = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s));
                }))
                return u"no file picker"_s;
            QQuickItem *row = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (row = qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerRow_"_s + m_sheet)));
                }))
                return u"no row for the sheet"_s;
            ScreenTest::click(window(), row);
            ScreenTest::click(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, u"filePickerOpen"_s)));
        }
        if (!QTest::qWaitFor([&] { return items->property("count").toInt() == 1 && !viewModel->property("busy").toBool(); },
                             20000))
            return u"not converted"_s;
        // The row offers the file to share; its path is the one the share menu lists.
        if (!QTest::qWaitFor([&] { return !shownItems(window()->contentItem(), u"shareButton"_s).isEmpty(); }))
            return u"no share button"_s;
        auto *model = qobject_cast<QAbstractItemModel *>(items);
        const QModelIndex first = model->index(0, 0);
        const QString id = model->data(first, model->roleNames().key("itemId")).toString();
        // A new target converts the row again: its output is the target's file once that is done.
        QString path;
        const bool done = QTest::qWaitFor([&] {
            QMetaObject::invokeMethod(viewModel, "outputPath", Q_RETURN_ARG(QString, path), Q_ARG(QString, id));
            return path.endsWith(u'.' + extension) && !viewModel->property("busy").toBool();
        }, 20000);
        return done ? path : u"no ."_s + extension + u" output: "_s + path;
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        const QByteArray sheet = TestSupport::readFile(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                                       + u"/tests/converter/data/kahoot-answers.xlsx"_s);
        QVERIFY(!sheet.isEmpty());
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(m_sheet), sheet));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The converter is a teacher's section: the welcome pages' mode picker chooses it.
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"segment_teacher"_s));
        QVERIFY(m_main->passWelcome());
        QVERIFY(m_main->click(u"section_converter"_s));
    }

    // Both correct answers of "1;3" stay correct, an answer with a comma stays one option, and the row
    // names every answer whose comma was changed.
    void kahootToLumoretKeepsAnswers()
    {
        const QString output = convert(u"lumoret"_s, u"lumoretn"_s);
        QVERIFY2(output.endsWith(u".lumoretn"_s), qPrintable(output));

        const QString low(QChar(0x201A));
        const QStringList notes = shownNotes();
        for (const QString &note :
             {u"Q2: in \"Washington, D.C.\" and \"Boston, MA\" each comma became \"%1\" (a look-alike), because "
              ".lumoretn splits choices at commas."_s.arg(low),
              u"Q3: in \"1,000\" and \"10,000\" each comma became \"%1\" (a look-alike), because .lumoretn splits "
              "choices at commas."_s.arg(low)})
            QVERIFY2(notes.contains(note), qPrintable(notes.join(u'\n')));
        QVERIFY2(!notes.join(u'\n').contains(u"only the first was kept"_s), qPrintable(notes.join(u'\n')));

        // The file as Python's json module reads it.
        const auto python = TestSupport::runPython(
            u"import json, sys\n"
            "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
            "print(json.dumps({k: [v.get('checkanswers'), v.get('wronganswers')] for k, v in doc['questions'].items()}))\n"_s,
            {output});
        QVERIFY2(python.exitCode == 0, python.err.constData());
        const QJsonObject written = QJsonDocument::fromJson(python.out).object();
        const auto pair = [](const QStringList &correct, const QString &wrong) {
            return QJsonArray{QJsonArray::fromStringList(correct), QJsonArray{wrong}};
        };
        QCOMPARE(written.value(u"Which are prime?"_s).toArray(), pair({u"2"_s, u"3"_s}, u"4, 6"_s));
        QCOMPARE(written.value(u"Capital of the USA?"_s).toArray(),
                 pair({u"Washington"_s + low + u" D.C."_s}, u"New York, Boston"_s + low + u" MA"_s));
        QCOMPARE(written.value(u"Which mean a thousand?"_s).toArray(),
                 pair({u"1"_s + low + u"000"_s, u"10 hundreds"_s}, u"100, 10"_s + low + u"000"_s));

        // The player offers each answer once, with its commas, and marks exactly the correct ones right.
        const auto quiz = QuizDocument::decodeTitled(TestSupport::readFile(output));
        QVERIFY(quiz.ok());
        const QHash<QString, QPair<QStringList, QStringList>> expected = {
            {u"Which are prime?"_s, {{u"2"_s, u"3"_s}, {u"4"_s, u"6"_s}}},
            {u"Capital of the USA?"_s, {{u"Washington, D.C."_s}, {u"New York"_s, u"Boston, MA"_s}}},
            {u"Which mean a thousand?"_s, {{u"1,000"_s, u"10 hundreds"_s}, {u"100"_s, u"10,000"_s}}},
            {u"5 - 10 = ?"_s, {{u"-5"_s}, {u"+5"_s, u"-1+2"_s, u"@SUM(A1)"_s}}},
        };
        QCOMPARE(quiz->data.questions.size(), expected.size());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const Question &question = quiz->data.questions.value(it.key());
            QCOMPARE(ChoiceOptions::all(question), it.value().first + it.value().second);
            const QStringList accepted = AnswerChecker::acceptedAnswers(question);
            for (const QString &option : it.value().first)
                QVERIFY2(AnswerChecker::matches(option, accepted), qPrintable(it.key() + u": "_s + option));
            for (const QString &option : it.value().second)
                QVERIFY2(!AnswerChecker::matches(option, accepted), qPrintable(it.key() + u": "_s + option));
        }
    }

    // The same sheet for Blooket: Python's csv module (as a spreadsheet reads the file) gets the numbers
    // without a guard, and the formulas still guarded.
    void kahootToBlooketKeepsNumbers()
    {
        const QString output = convert(u"blooket"_s, u"csv"_s);
        QVERIFY2(output.endsWith(u".csv"_s), qPrintable(output));
        const auto python = TestSupport::runPython(
            u"import csv, json, sys\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
            "print(json.dumps([r for r in rows if len(r) > 1 and r[1] == '5 - 10 = ?']))\n"_s,
            {output});
        QVERIFY2(python.exitCode == 0, python.err.constData());
        const QJsonArray rows = QJsonDocument::fromJson(python.out).array();
        QCOMPARE(rows.size(), 1);
        const QJsonArray cells = rows.at(0).toArray();
        QCOMPARE(cells.at(2).toString(), u"-5"_s);
        QCOMPARE(cells.at(3).toString(), u"+5"_s);
        QCOMPARE(cells.at(4).toString(), u"'-1+2"_s);
        QCOMPARE(cells.at(5).toString(), u"'@SUM(A1)"_s);
    }
};

QTEST_MAIN(TstConverterReach)
#include "tst_converterreach.moc"
