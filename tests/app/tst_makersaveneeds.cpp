#include "FreshLaunch.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The quiz editor's Save waits for a whole quiz: beside it, a line says what it waits for, from a fresh
// launch in the editor's bucket, step by step as a teacher fills the quiz in.
class TstMakerSaveNeeds : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *shown(const QString &name) const { return m_main->shown(name); }

    // The line beside Save, or "" when it is not shown.
    QString needsLine() const
    {
        QQuickItem *line = shown(u"saveNeedsLine"_s);
        return line ? line->property("text").toString() : QString();
    }
    bool saveEnabled() const { return shown(u"saveButton"_s) && shown(u"saveButton"_s)->isEnabled(); }

    // Clicks into the field and types.
    void typeInto(const QString &field, const QString &text) const
    {
        QQuickItem *item = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (item = shown(field)) != nullptr; }));
        if (auto *inner = item->property("field").value<QQuickItem *>())
            item = inner; // a labelled field's text field
        ScreenTest::click(window(), item);
        QTRY_VERIFY(item->hasActiveFocus());
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp(FreshLaunch::everyFlagForced(true));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QVERIFY(window()->property("rootView").value<QObject *>()->property("makerredesign").toBool());
        QVERIFY(m_main->openMaker());
        QTRY_VERIFY(shown(u"quizMakerView"_s));
    }

    void cleanupTestCase()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
    }

    // Each step fills in what the line asked for; it then asks for the next thing, until Save can save.
    void saysWhatSaveWaitsFor()
    {
        QTRY_COMPARE(needsLine(), u"To save: Add a title \u00B7 Add a question"_s);
        QVERIFY(!saveEnabled());

        typeInto(u"titleField"_s, u"Rivers"_s);
        QTRY_COMPARE(needsLine(), u"To save: Add a question"_s);

        QVERIFY(m_main->click(u"addQuestionButton"_s));
        QTRY_COMPARE(needsLine(), u"To save: Question 1 needs a prompt and a correct answer"_s);
        QVERIFY(!saveEnabled());
        QVERIFY(m_main->click(u"rowSummary"_s));
        typeInto(u"promptField"_s, u"Longest river?"_s);
        QTRY_COMPARE(needsLine(), u"To save: Question 1 needs a correct answer"_s);

        typeInto(u"typedAnswerField"_s, u"Nile"_s);
        QTRY_VERIFY(saveEnabled());
        QCOMPARE(needsLine(), QString());
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstMakerSaveNeeds t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_makersaveneeds.moc"
