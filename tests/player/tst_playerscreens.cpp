#include "AnswerKey.h"
#include "CodePreviewWeb.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "PlayerFixture.h"
#include "PlayerKeys.h"
#include "QuizPlayer.h"
#include "ScreenTest.h"
#include "WebEngineSanitizer.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QColor>
#include <cmath>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(LumoretPlayerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace PlayerFixture;

// Loads the player's screens into a real window with a C++ view model, and drives them with mouse and
// keyboard events.
class TestPlayerScreens : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
    std::unique_ptr<Library> m_lib;
    QList<LumoretViewModel *> m_models;

    // View models outlive the screens that bind to them.
    LumoretViewModel &newModel()
    {
        m_models.append(new LumoretViewModel);
        return *m_models.last();
    }

    // The engagement look ("AB_engagement") until the returned guard goes.
    [[nodiscard]] static auto engagementLookOn()
    {
        Preferences::shared().setBool(QStringLiteral("AB_engagement"), true);
        return qScopeGuard([] { Preferences::shared().remove(QStringLiteral("AB_engagement")); });
    }

    // A quiz of these questions, in their order, started in the quiz tab and drawn.
    bool startInQuizTab(LumoretViewModel &vm, const QString &name, const QJsonObject &questions)
    {
        if (!m_lib->open(vm, name, questions))
            return false;
        vm.session().setShuffleQuestions(false);
        if (!show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}))
            return false;
        vm.session().startQuiz();
        settle();
        return true;
    }

    QQuickItem *show(const QString &file, const QVariantMap &properties)
    {
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Lumoret/Player/") + file));
        if (!component.isReady()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        m_root.reset(qobject_cast<QQuickItem *>(object.release()));
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(m_window->size());
        return m_root.get();
    }

    // Every object below the screen: QObject children, visual children, and the content of popups.
    QList<QObject *> everything() const
    {
        QList<QObject *> out;
        QSet<QObject *> seen;
        QList<QObject *> queue;
        if (m_root)
            queue << m_root.get();
        while (!queue.isEmpty()) {
            QObject *o = queue.takeFirst();
            if (!o || seen.contains(o))
                continue;
            seen.insert(o);
            out << o;
            // A web view's insides are Chromium's objects, built without type information for UBSan's checks.
            if (o->inherits("QQuickWebEngineView"))
                continue;
            queue << o->children();
            if (auto *item = qobject_cast<QQuickItem *>(o)) {
                for (QQuickItem *child : item->childItems())
                    queue << child;
            }
            if (o->metaObject()->indexOfProperty("contentItem") >= 0)
                queue << o->property("contentItem").value<QObject *>();
        }
        return out;
    }

    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        for (QObject *o : everything()) {
            if (o->objectName() == name) {
                if (T *t = qobject_cast<T *>(o))
                    return t;
            }
        }
        return nullptr;
    }
    QList<QQuickItem *> findAll(const QString &name) const
    {
        QList<QQuickItem *> found;
        for (QObject *o : everything()) {
            if (o->objectName() == name && qobject_cast<QQuickItem *>(o))
                found << qobject_cast<QQuickItem *>(o);
        }
        return found;
    }
    QQuickItem *findIn(QQuickItem *scope, const QString &name) const
    {
        if (!scope)
            return nullptr;
        QList<QQuickItem *> queue{scope};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (item->objectName() == name)
                return item;
            queue << item->childItems();
        }
        return nullptr;
    }

    bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        if (!item || !item->isVisible() || !item->window())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), button, Qt::NoModifier, centre.toPoint());
        return true;
    }

    void settle() { QTest::qWait(50); }

    bool shown(const char *name) const
    {
        const QQuickItem *item = find(QString::fromLatin1(name));
        return item && item->isVisible();
    }

    void typeText(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window.get(), *c);
    }

    QuizPlayer *player() const { return m_root->property("player").value<QuizPlayer *>(); }

    // How many text items below the screen show marker, or -1 when one of them reads it as markup.
    int plainTextItemsShowing(const QString &marker) const
    {
        int n = 0;
        for (QObject *o : everything()) {
            if (!o->inherits("QQuickText") || !o->property("text").toString().contains(marker))
                continue;
            if (o->property("textFormat").toInt() != Qt::PlainText) {
                qWarning() << "markup read as rich text:" << o << o->property("text").toString();
                return -1;
            }
            ++n;
        }
        return n;
    }

    // The texts of the visible text items below scope, symbols left out.
    QStringList visibleTexts(QQuickItem *scope) const
    {
        QStringList texts;
        QList<QQuickItem *> queue{scope};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->inherits("QQuickText") && item->property("font").value<QFont>().family() != QLatin1String("Material Icons"))
                texts << item->property("text").toString();
            queue << item->childItems();
        }
        return texts;
    }

    void grab(const QString &name)
    {
        const QString folder = qEnvironmentVariable("LUMORET_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(400);
        m_window->grabWindow().save(QDir(folder).filePath(name));
    }

private slots:
    void initTestCase()
    {
        m_engine = new ScreenTest::Engine(this);
    }

    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(900, 680);
        m_window->setColor(Qt::white);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_lib = std::make_unique<Library>();
    }

    void cleanup()
    {
        m_root.reset();
        m_window.reset();
        qDeleteAll(m_models);
        m_models.clear();
        m_lib.reset();
    }

    void setupFormGroups()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Birds.lumoret"),
                         {{"a1", typed("p", "x", "Alpha")}, {"a2", typed("p", "x", "Alpha")},
                          {"b1", typed("p", "x", "Beta")}, {"u1", typed("p", "x")}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        QCOMPARE(find("setupTitle")->property("text").toString(), QStringLiteral("Birds"));
        QCOMPARE(find("setupCount")->property("text").toString(), QStringLiteral("4 questions"));
        QVERIFY(find("groupsSection")->isVisible());
        grab(QStringLiteral("setup-form.png"));

        QVERIFY(click(find("noGroupsButton")));
        settle();
        for (QQuickItem *toggle : findAll("groupSwitch"))
            QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(findAll("groupSwitch").size(), 3);
        QCOMPARE(find("setupCount")->property("text").toString(), QStringLiteral("0 questions"));
        QVERIFY(!find("startQuizButton")->isEnabled());

        QVERIFY(click(find("allGroupsButton")));
        settle();
        for (QQuickItem *toggle : findAll("groupSwitch"))
            QVERIFY(toggle->property("checked").toBool());

        // A group's switch, then "Only This Group" from its context menu.
        QVERIFY(click(findIn(find("groupRow_Alpha"), "groupSwitch")));
        settle();
        QCOMPARE(find("setupCount")->property("text").toString(), QStringLiteral("2 questions"));
        QVERIFY(find("groupRow_Beta")->findChild<QObject *>("groupMenu"));
        QVERIFY(QMetaObject::invokeMethod(player()->setup(), "onlyThisGroup", Q_ARG(QString, QStringLiteral("Beta"))));
        settle();
        QCOMPARE(find("setupCount")->property("text").toString(), QStringLiteral("1 question"));

        // Timer options: the picker and, for Custom, the minutes stepper.
        QVERIFY(!find("durationPicker")->isVisible());
        vm.session().setTimerEnabled(true);
        vm.setup()->setTimerOptionText(QStringLiteral("Custom"));
        vm.session().setCustomTimerMinutes(1);
        settle();
        QVERIFY(find("durationPicker")->isVisible());
        QVERIFY(find("customMinutes")->isVisible());
        QCOMPARE(find("customMinutesLabel")->property("text").toString(), QStringLiteral("1 minute"));
        // The minutes can be typed (in a window tall enough to show the box without scrolling).
        m_window->resize(900, 900);
        m_root->setSize(m_window->size());
        settle();
        QQuickItem *minutesInput = find("customMinutesStepper")->property("contentItem").value<QQuickItem *>();
        QVERIFY(click(minutesInput));
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_4);
        QTest::keyClick(m_window.get(), Qt::Key_5);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(vm.session().customTimerMinutes(), 45);
        QCOMPARE(find("customMinutesLabel")->property("text").toString(), QStringLiteral("45 minutes"));

        QVERIFY(click(find("startQuizButton")));
        settle();
        QVERIFY(vm.session().quizStarted());
        QCOMPARE(vm.session().questionCount(), 1);
        QVERIFY(find("submitButton"));
    }

    void simpleStartCard()
    {
        Library &lib = *m_lib;
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Kids.lumoret"), {{"a", typed("p", "x", "A")}, {"b", typed("p", "x", "B")}}));
        vm.session().setSkippedGroups({QStringLiteral("A")});
        vm.session().setTimerEnabled(true);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        QCOMPARE(find("startCardTitle")->property("text").toString(), QStringLiteral("Kids"));
        QCOMPARE(find("startCardCount")->property("text").toString(), QStringLiteral("2 questions"));
        QVERIFY(click(find("startCardButton")));
        settle();
        QVERIFY(vm.session().quizStarted());
        QCOMPARE(vm.session().questionCount(), 2);
        QVERIFY(!vm.session().timerActive());
        QCOMPARE(find("submitButton")->property("text").toString(), QStringLiteral("Check! ✅"));

        LumoretViewModel &empty = newModel();
        QVERIFY(lib.open(empty, QStringLiteral("Empty.lumoret"), {}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&empty)}}));
        settle();
        QVERIFY(!find("startCardButton")->isEnabled());
    }

    // One question of each kind: its input, typing into it without a click, and Submit.
    void questionKinds_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("typed") << QStringList{"typed"} << "Answer" << "Prompt";
        QTest::newRow("blank") << QStringList{"2choice", "blank"} << "Fill in the blank" << "Sky  is  ▁▁▁▁▁  to  day";
        QTest::newRow("typed+blank") << QStringList{"typed", "blank"} << "Answer" << "Sky  is  ▁▁▁▁▁  to  day";
        QTest::newRow("explain") << QStringList{"typed", "explain"} << "Explain your answer" << "Prompt";
        QTest::newRow("html") << QStringList{"html"} << "Write your HTML/CSS/JS here" << "Prompt";
    }
    void questionKinds()
    {
        QFETCH(QStringList, type);
        QFETCH(QString, placeholder);
        QFETCH(QString, prompt);
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("K.lumoret"),
                         {{"q", question(type, QStringLiteral("Prompt"),
                                         {{"answers", list({"blue"})}, {"blank", list({"blue"})},
                                          {"start", list({"Sky  is"})}, {"end", list({"to  day"})},
                                          {"refrence", list({"<b>x</b>"})}})}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        // The prompt as drawn: every space of the text and of the blank marker kept.
        QQuickItem *promptText = find("promptText");
        QString shown = promptText->property("text").toString();
        if (promptText->property("textFormat").toInt() != Qt::PlainText) {
            QTextDocument drawn;
            drawn.setHtml(shown);
            shown = drawn.toPlainText();
        }
        QCOMPARE(shown, prompt);
        // Without an on-device model the graded kinds say they will be skipped.
        const bool graded = type.contains(QStringLiteral("explain")) || type.contains(QStringLiteral("html"));
        QQuickItem *note = find("gradingUnavailableNote");
        QCOMPARE(note && note->isVisible(), graded);
        if (graded)
            QVERIFY(note->property("text").toString().startsWith(QStringLiteral("On-device AI is not available")));
        QQuickItem *field = find("answerField");
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(), placeholder);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArray("blue"))
            QTest::keyClick(m_window.get(), c);
        QCOMPARE(vm.session().userAnswer(), QStringLiteral("blue"));
        if (type.contains(QStringLiteral("html"))) {
            QVERIFY(find("runButton")->isEnabled());
            QVERIFY(click(find("runButton")));
            settle();
            QVERIFY(find<QObject>("codePreviewSheet")->property("visible").toBool());
            QTRY_COMPARE(find("htmlPreview")->property("html").toString(), QStringLiteral("blue"));
            QVERIFY(click(find("previewDone")));
            QTRY_VERIFY(!find<QObject>("codePreviewSheet")->property("visible").toBool());
            // Spaces and line breaks alone give nothing to run.
            vm.session().setUserAnswer(QStringLiteral(" \n\t"));
            QVERIFY(!find("runButton")->isEnabled());
            vm.session().setUserAnswer(QStringLiteral("blue"));
        }
        QVERIFY(click(find("submitButton")));
        settle();
        if (type.contains(QStringLiteral("explain")) || type.contains(QStringLiteral("html"))) {
            // Without an on-device model these kinds are passed over, not graded.
            QCOMPARE(vm.session().resultCount(), 0);
        } else {
            QCOMPARE(vm.session().resultCount(), 1);
            QVERIFY(vm.session().results().first().isCorrect);
        }
        QVERIFY(find("resultsTitle"));
    }

    // A grade the model fails to give leaves the typed answer on screen with the model's reason: "Grade
    // Again" asks once more, "Skip Question" passes over it without a result.
    void failedGradeKeepsTheAnswer()
    {
        FakeModelServer server;
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString());
        LanguageModelClient model;
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        vm.checker().setLanguageModel(&model);
        QVERIFY(lib.open(vm, QStringLiteral("Graded.lumoret"),
                         {{"a", question({"explain"}, QStringLiteral("Why is the sky blue?"), {{"answers", list({"Scattering"})}})},
                          {"b", question({"html"}, QStringLiteral("Make it bold"), {{"refrence", list({"<b>x</b>"})}})},
                          {"c", typed("Last", "x")}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().setShuffleQuestions(false);
        vm.session().startQuiz();
        settle();
        QVERIFY(!shown("gradingError"));
        QCOMPARE(find("submitButton")->property("text").toString(), QStringLiteral("Submit"));

        QTRY_VERIFY(find("answerField")->hasActiveFocus());
        typeText("light scatters");
        server.queueStatus(500);
        QVERIFY(click(find("submitButton")));
        QTRY_VERIFY(shown("gradingError"));
        const QString reason = find("gradingErrorText")->property("text").toString();
        QVERIFY2(reason.startsWith(QStringLiteral("The answer couldn't be graded: ")) && reason.contains(QStringLiteral("server replied")),
                 qPrintable(reason));
        QCOMPARE(find("gradingErrorText")->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(find("submitButton")->property("text").toString(), QStringLiteral("Grade Again"));
        QVERIFY(shown("skipQuestion"));
        QCOMPARE(vm.session().currentIndex(), 0);
        QCOMPARE(vm.session().resultCount(), 0);
        QCOMPARE(find("answerField")->property("text").toString(), QStringLiteral("light scatters"));

        // The server answers again: the same answer is graded and the run goes on.
        server.queueContent("{\"isCorrect\": true}");
        QVERIFY(click(find("submitButton")));
        QTRY_COMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().results().first().userAnswer, QStringLiteral("light scatters"));
        QVERIFY(vm.session().results().first().isCorrect);
        QCOMPARE(vm.session().currentIndex(), 1);
        settle();
        QVERIFY(!shown("gradingError"));
        QCOMPARE(find("submitButton")->property("text").toString(), QStringLiteral("Submit"));

        // The model's answer can't be read this time; the code question is passed over.
        vm.session().setUserAnswer(QStringLiteral("<b>x</b>"));
        server.queueContent("not json");
        QVERIFY(click(find("submitButton")));
        QTRY_VERIFY(shown("gradingError"));
        QVERIFY2(find("gradingErrorText")->property("text").toString().contains(QStringLiteral("not a JSON object")),
                 qPrintable(find("gradingErrorText")->property("text").toString()));
        QCOMPARE(vm.session().userAnswer(), QStringLiteral("<b>x</b>"));
        QVERIFY(click(find("skipQuestion")));
        QTRY_COMPARE(vm.session().currentIndex(), 2);
        QCOMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().userAnswer(), QString());
        settle();
        QVERIFY(!shown("gradingError"));
        QCOMPARE(server.chatRequests(), 3);
        Preferences::shared().remove(QStringLiteral("localModelURL"));
    }

    // What the student reads when the server fails the grade: the server's own words, or how long it was
    // waited for, never Qt's transfer text.
    void gradingFailureSaysWhy_data()
    {
        QTest::addColumn<int>("status"); // 0: the server never answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the server's message")
            << 500 << QByteArray(R"({"error":{"message":"Model failed to load:\nout of memory","type":"server_error"}})")
            << QStringLiteral("The answer couldn't be graded: Model failed to load: out of memory");
        QTest::newRow("no message") << 500 << QByteArray()
                                    << QStringLiteral("The answer couldn't be graded: The model server replied 500 Internal Server Error.");
        QTest::newRow("no answer in time") << 0 << QByteArray()
                                           << QStringLiteral("The model server didn't answer within 1 second.");
    }

    void gradingFailureSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakeModelServer server;
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString());
        LanguageModelClient model;
        model.setTimeout(1000);
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        LumoretViewModel &vm = newModel();
        vm.checker().setLanguageModel(&model);
        QVERIFY(m_lib->open(vm, QStringLiteral("Graded.lumoret"),
                            {{"a", question({"explain"}, QStringLiteral("Why is the sky blue?"), {{"answers", list({"Scattering"})}})}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        QTRY_VERIFY(find("answerField")->hasActiveFocus());
        typeText("light scatters");
        if (status)
            server.queueReply(status, body);
        else
            server.hold();
        QVERIFY(click(find("submitButton")));
        QTRY_VERIFY_WITH_TIMEOUT(shown("gradingError"), 20000);
        QCOMPARE(find("gradingErrorText")->property("text").toString(), expected);
        server.release();
        Preferences::shared().remove(QStringLiteral("localModelURL"));
    }

    void choiceQuestion()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Capitals.lumoret"),
                         {{"q1", choice("What is the capital of France?", "Paris", "Rome, Berlin, ,Madrid")},
                          {"q2", typed("Second", "x")}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().setShuffleQuestions(false);
        vm.session().startQuiz();
        settle();
        QCOMPARE(findAll(QStringLiteral("option_0")).size(), 1);
        QStringList options;
        for (int i = 0; i < 4; ++i)
            options << find(QStringLiteral("option_%1").arg(i))->property("text").toString();
        options.sort();
        QCOMPARE(options, (QStringList{"Berlin", "Madrid", "Paris", "Rome"}));
        QVERIFY(!find(QStringLiteral("option_4")));

        // The quiz screen has the keys: 3 picks the third option; Return submits.
        QTest::keyClick(m_window.get(), Qt::Key_3);
        QCOMPARE(vm.session().userAnswer(), find("option_2")->property("text").toString());
        QVERIFY(click(find("option_1")));
        QCOMPARE(vm.session().userAnswer(), find("option_1")->property("text").toString());
        QVERIFY(find("option_1")->property("highlighted").toBool());
        grab(QStringLiteral("choice-question.png"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        settle();
        QCOMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().currentIndex(), 1);
    }

    void digitKeysWithManyOptions()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QStringList wrong;
        for (int i = 2; i <= 12; ++i)
            wrong << QString::number(i);
        QVERIFY(lib.open(vm, QStringLiteral("D.lumoret"), {{"q", choice("Pick", "1", wrong.join(','))}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        const QString first = find("option_0")->property("text").toString();
        const QString twelfth = find("option_11")->property("text").toString();
        QTest::keyClick(m_window.get(), Qt::Key_1);
        QCOMPARE(vm.session().userAnswer(), first);
        // A second digit counts only while the first is fresh: let it lapse, then type both at once, as a
        // loaded machine may take longer than that between a key and the checks above.
        QTest::qWait(1000);
        QTest::keyClick(m_window.get(), Qt::Key_1);
        QTest::keyClick(m_window.get(), Qt::Key_2);
        QCOMPARE(vm.session().userAnswer(), twelfth);
        // Command+digit is never the quiz's.
        QTest::keyClick(m_window.get(), Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(vm.session().userAnswer(), twelfth);
    }

    void countdown()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("T.lumoret"), {{"q", typed("p", "x")}}));
        vm.session().setTimerEnabled(true);
        vm.setup()->setTimerOptionText(QStringLiteral("Custom"));
        vm.session().setCustomTimerMinutes(180);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        QQuickItem *label = find("countdown");
        QVERIFY(label->isVisible());
        QCOMPARE(label->property("text").toString(), QStringLiteral("180:00"));
        while (vm.session().timeRemaining() > 605)
            vm.session().timerTick();
        QCOMPARE(label->property("text").toString(), QStringLiteral("10:05"));
        while (vm.session().timeRemaining() > 59)
            vm.session().timerTick();
        QCOMPARE(label->property("text").toString(), QStringLiteral("00:59"));
        QVERIFY(label->property("color").value<QColor>() != QColor("#e53935"));
        while (vm.session().timeRemaining() > 30)
            vm.session().timerTick();
        QCOMPARE(label->property("color").value<QColor>(), QColor("#e53935"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        settle();
        QVERIFY(!find("countdown") || !find("countdown")->isVisible());
    }

    void resultsAndRedo()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("R.lumoret"),
                         {{"k1", typed("What colour is the sky?", "blue")}, {"k2", typed("2 + 2?", "4")},
                          {"k3", typed("Capital of Italy?", "Rome")}}));
        vm.session().setShuffleQuestions(false);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        for (const char *answer : {"blue", "5", "Rome"}) {
            vm.session().setUserAnswer(QString::fromLatin1(answer));
            vm.session().submitAnswer();
        }
        settle();
        QCOMPARE(find("resultsTitle")->property("text").toString(), QStringLiteral("Your Results"));
        QCOMPARE(find("counterNumber")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(find("counterTotal")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(findAll("reviewQuestion").size(), 3);
        QQuickItem *redo = find("redoMissedButton");
        QCOMPARE(redo->property("text").toString(), QStringLiteral("Redo Missed (1)"));
        QCOMPARE(findIn(find("reviewCard_1"), "reviewAnswer")->property("text").toString(),
                 QStringLiteral("You: 5"));
        grab(QStringLiteral("results.png"));
        QVERIFY(click(redo));
        settle();
        QCOMPARE(vm.session().questionKeys(), QStringList{QStringLiteral("k2")});
        QCOMPARE(find("promptText")->property("text").toString(), QStringLiteral("2 + 2?"));
    }

    // The tab's own Escape and Done: nothing given leaves at once, an answer (even one not handed in)
    // asks first, and under Exam Lock the run stays until it is over.
    void leavingTheRun()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("L.lumoret"), {{"k1", typed("Sky?", "blue")}, {"k2", typed("2 + 2?", "4")}}));
        vm.session().setShuffleQuestions(false);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        const auto start = [&] {
            QTRY_VERIFY(find("startQuizButton") && find("startQuizButton")->isVisible());
            QVERIFY(click(find("startQuizButton")));
            settle();
            QVERIFY(vm.session().quizActive());
        };

        start();
        QVERIFY(!QTest::currentTestFailed());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        settle();
        QVERIFY(!vm.session().quizStarted());
        QVERIFY(!find<QObject>("leaveQuizAlert")->property("visible").toBool());

        start();
        QVERIFY(!QTest::currentTestFailed());
        typeText("blu");
        QCOMPARE(vm.session().userAnswer(), QStringLiteral("blu"));
        QVERIFY(click(find("runningDone")));
        QTRY_VERIFY(find<QObject>("leaveQuizAlert")->property("opened").toBool());
        QVERIFY(vm.session().quizActive());
        QVERIFY(click(find("leaveQuizButton")));
        QTRY_VERIFY(!vm.session().quizStarted());
        QVERIFY(find("startQuizButton")->isVisible());
        QTRY_VERIFY(!find<QObject>("leaveQuizAlert")->property("visible").toBool());

        vm.session().setCramMode(true);
        start();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!find("runningDone")->isVisible());
        typeText("red");
        QTest::keyClick(m_window.get(), Qt::Key_Return); // wrong: asked again at the end
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        settle();
        QVERIFY(vm.session().quizActive());
        QVERIFY(!find<QObject>("leaveQuizAlert")->property("visible").toBool());
        for (const char *answer : {"4", "blue"}) {
            typeText(answer);
            QTest::keyClick(m_window.get(), Qt::Key_Return);
            settle();
        }
        QTRY_VERIFY(vm.session().quizFinished());
        // The run is over: nothing is lost, Done leaves the results without asking.
        QVERIFY(click(find("runningDone")));
        QTRY_VERIFY(!vm.session().quizStarted());
        QVERIFY(!find<QObject>("leaveQuizAlert")->property("visible").toBool());
    }

    // Escape closes the sheet in front of the run and hands the keys back to it: the next Escape is the
    // run's own, which leaves at once with nothing given and else asks, and its alert goes by Escape too.
    void escapeClosesTheSheetInFront_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("typed");
        QTest::newRow("how this is graded, nothing typed") << "graderLogicSheet" << false;
        QTest::newRow("how this is graded, an answer typed") << "graderLogicSheet" << true;
        QTest::newRow("code preview") << "codePreviewSheet" << true;
    }
    void escapeClosesTheSheetInFront()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, typed);
        // A teacher sees how a question is graded while a model answers.
        FakeModelServer server;
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString());
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        const auto restore = qScopeGuard([] {
            Preferences::shared().remove(QStringLiteral("libraryMode"));
            Preferences::shared().remove(QStringLiteral("localModelURL"));
        });
        LanguageModelClient model;
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        LumoretViewModel &vm = newModel();
        vm.checker().setLanguageModel(&model);
        QVERIFY(m_lib->open(vm, QStringLiteral("Web.lumoret"),
                            {{"1", question({"html"}, QStringLiteral("A heading?"), {{"refrence", list({"<h1>Hi</h1>"})}})},
                             {"2", question({"html"}, QStringLiteral("A list?"), {{"refrence", list({"<ul></ul>"})}})}}));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        QVERIFY(click(find("startQuizButton")));
        QTRY_VERIFY(find("answerField") && find("answerField")->hasActiveFocus());
        if (typed)
            typeText("hi");
        QVERIFY(click(find(sheet == QLatin1String("codePreviewSheet") ? "runButton" : "howGradedButton")));
        // Gone with the run's screen when Escape leaves the run instead.
        const QPointer<QObject> front = find<QObject>(sheet);
        QVERIFY(front);
        QTRY_VERIFY(front->property("opened").toBool());

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(front && !front->property("visible").toBool());
        QVERIFY(vm.session().quizActive());
        QVERIFY(!find<QObject>("leaveQuizAlert")->property("visible").toBool());
        QCOMPARE(vm.session().userAnswer(), typed ? QStringLiteral("hi") : QString());

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        if (!typed) {
            QTRY_VERIFY(!vm.session().quizStarted());
            return;
        }
        QObject *alert = find<QObject>("leaveQuizAlert");
        QTRY_VERIFY(alert->property("opened").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY(vm.session().quizActive());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(alert->property("opened").toBool());
    }

    // The ring is drawn in the accent colour setting and follows it; a full score's label stays inside the stroke.
    void scoreRingFollowsTheAccent()
    {
        Library &lib = *m_lib;
        Preferences::shared().setBool(QString::fromLatin1(PlayerKeys::Engagement), true);
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Ring.lumoret"), {{"k1", typed("Sky?", "blue")}}));
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("#12AB34"));
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("blue"));
        vm.session().submitAnswer();
        settle();
        QObject *arc = find<QObject>("scoreArc");
        QVERIFY(arc);
        QCOMPARE(arc->property("strokeColor").value<QColor>(), QColor(0x12, 0xAB, 0x34));
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("#3F51B5"));
        QCOMPARE(arc->property("strokeColor").value<QColor>(), QColor(0x3F, 0x51, 0xB5));

        QQuickItem *label = find("scorePercentLabel");
        QCOMPARE(label->property("text").toString(), QStringLiteral("100%"));
        const QQuickItem *ring = find("scoreRing");
        const qreal innerRadius = ring->width() / 2 - 7 - 7; // the stroke's centre line, less half its width
        const qreal halfWidth = label->property("paintedWidth").toReal() / 2;
        const qreal halfHeight = label->property("paintedHeight").toReal() / 2;
        QVERIFY2(std::hypot(halfWidth, halfHeight) <= innerRadius,
                 qPrintable(QStringLiteral("%1 x %2 in %3").arg(halfWidth * 2).arg(halfHeight * 2).arg(innerRadius)));
        grab(QStringLiteral("results-ring.png"));
    }

    void groupRecapSheet()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"),
                         {{"1", typed("One", "x", "A")}, {"2", typed("Two", "x", "A")}, {"3", typed("Three", "x", "B")}}));
        vm.session().setShuffleQuestions(false);
        vm.session().setResultsPerGroup(true);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("x"));
        vm.session().submitAnswer();
        vm.session().setUserAnswer(QStringLiteral("no"));
        vm.session().submitAnswer();
        settle();
        QObject *sheet = find<QObject>("groupRecapSheet");
        QVERIFY(sheet->property("visible").toBool());
        QCOMPARE(find("recapName")->property("text").toString(), QStringLiteral("A"));
        QCOMPARE(find("recapScore")->property("text").toString(), QStringLiteral("1 / 2 correct"));
        QVERIFY(!find("recapPerfect")->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        settle();
        QVERIFY(sheet->property("visible").toBool());
        QVERIFY(click(find("recapContinue")));
        QVERIFY(!player()->recap()->shown());
        // The sheet fades out before it is gone.
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // While a group recap is up it has the keys; Continue (Return) hands them back to the quiz.
    void groupRecapTakesTheKeys()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"),
                         {{"1", choice("One", "a", "b", "A")}, {"2", choice("Two", "a", "b", "B")},
                          {"3", typed("Three", "x", "C")}}));
        vm.session().setShuffleQuestions(false);
        vm.session().setResultsPerGroup(true);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        QObject *sheet = find<QObject>("groupRecapSheet");
        QTest::keyClick(m_window.get(), Qt::Key_1);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(vm.session().currentIndex(), 1);
        QTRY_VERIFY(sheet->property("opened").toBool());

        // Digits and Return belong to the sheet: nothing is picked or submitted behind it.
        QTest::keyClick(m_window.get(), Qt::Key_2);
        QCOMPARE(vm.session().userAnswer(), QString());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(!player()->recap()->shown());
        QCOMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().currentIndex(), 1);
        QTRY_VERIFY(!sheet->property("visible").toBool());

        // The quiz has the keyboard again without a click.
        QTest::keyClick(m_window.get(), Qt::Key_2);
        QCOMPARE(vm.session().userAnswer(), find("option_1")->property("text").toString());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(vm.session().currentIndex(), 2);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(m_window.get(), 'x');
        QCOMPARE(vm.session().userAnswer(), QString());
        grab(QStringLiteral("group-recap.png"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(find("answerField") && find("answerField")->hasActiveFocus());
        QTest::keyClick(m_window.get(), 'x');
        QCOMPARE(vm.session().userAnswer(), QStringLiteral("x"));
    }

    // A question of another kind gets a card laid out for it: the prompt, note, editor and Submit
    // stand one below the other, none over another.
    void nextQuestionOfAnotherKindLaidOut()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("L.lumoret"),
                         {{"k1", typed("First?", "a")},
                          {"k2", question({"explain"}, QStringLiteral("Why?"), {{"answers", list({"So"})}})}}));
        vm.session().setShuffleQuestions(false);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        settle();
        QTest::keyClick(m_window.get(), 'a');
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(vm.session().currentIndex(), 1);
        QList<QQuickItem *> column{find("promptText"), find("gradingUnavailableNote"), find("answerInput"),
                                   find("submitButton")};
        for (int i = 0; i + 1 < column.size(); ++i) {
            QVERIFY(column[i] && column[i + 1]);
            const qreal bottom = column[i]->mapToScene(QPointF(0, column[i]->height())).y();
            const qreal nextTop = column[i + 1]->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(bottom <= nextTop + 0.5, qPrintable(QStringLiteral("%1 overlaps %2")
                                                             .arg(column[i]->objectName(), column[i + 1]->objectName())));
        }
    }

    // A run the countdown cuts short: the results say so and list what was left as missed; the score is
    // of the answers given (as the statistics count them), the points of the whole run.
    void timeUpResults()
    {
        Library &lib = *m_lib;
        const auto look = engagementLookOn(); // the look with the score ring
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("T.lumoret"),
                         {{"k1", typed("First?", "a")}, {"k2", typed("Second?", "b")}, {"k3", typed("Third?", "c")}}));
        vm.session().setShuffleQuestions(false);
        vm.session().setTimerEnabled(true);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("a"));
        vm.session().submitAnswer();
        while (vm.session().timerActive())
            vm.session().timerTick();
        settle();
        QQuickItem *note = find("timeUpNote");
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->property("text").toString(), QStringLiteral("Time ran out with 2 questions unanswered."));
        QVERIFY(find("scoreRing")->isVisible());
        QCOMPARE(find("scorePercentLabel")->property("text").toString(), QStringLiteral("100%"));
        QCOMPARE(vm.ledger().points(), 33);
        QCOMPARE(findAll("reviewQuestion").size(), 3);
        QQuickItem *second = find("reviewCard_1");
        QCOMPARE(findIn(second, "reviewQuestion")->property("text").toString(), QStringLiteral("Second?"));
        QCOMPARE(findIn(second, "reviewAnswer")->property("text").toString(), QStringLiteral("Not answered"));
        QVERIFY(visibleTexts(second).contains(QStringLiteral("Correct: b")));
        QQuickItem *redo = find("redoMissedButton");
        QCOMPARE(redo->property("text").toString(), QStringLiteral("Redo Missed (2)"));
        grab(QStringLiteral("time-up.png"));
        QVERIFY(click(redo));
        settle();
        QCOMPARE(vm.session().questionKeys(), (QStringList{"k2", "k3"}));
        QCOMPARE(find("promptText")->property("text").toString(), QStringLiteral("Second?"));
        QVERIFY(find("submitButton")->isEnabled());
    }

    // The two looks of "AB_engagement", judged on the drawn window. The bar's fill is the
    // accent colour, the window's tint from "customAccentColor": the platform accent for "system", else the
    // colour written there. Only the engagement look fades the fill from the accent to the accent at 60 %
    // towards its trailing end, adds a glow in the accent, marks the chosen row with a checkmark, and moves the
    // card and the counter in when the question changes. (The plain look's fill is the fixed
    // "AccentColor" asset colour, which the setting does not move; it is judged with the setting at "system".)
    void engagementLook_data()
    {
        QTest::addColumn<bool>("engagement");
        QTest::addColumn<QString>("accentSetting");
        QTest::addColumn<QColor>("accent");
        // The platform's accent, read from the platform itself, not from the theme under test.
        const QColor platform = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        QTest::newRow("plain") << false << "system" << platform;
        QTest::newRow("engagement") << true << "system" << platform;
        QTest::newRow("engagement, accent set") << true << "#12AB34" << QColor(0x12, 0xAB, 0x34);
    }
    void engagementLook()
    {
        QFETCH(bool, engagement);
        QFETCH(QString, accentSetting);
        QFETCH(QColor, accent);
        // Material's own default accent, the pink a fill shows when it misses the window's tint.
        QVERIFY(accent != QColor(0xE9, 0x1E, 0x63));
        std::optional<decltype(engagementLookOn())> look;
        if (engagement)
            look.emplace(engagementLookOn());
        Preferences::shared().setText(QStringLiteral("customAccentColor"), accentSetting);
        const auto accentBack = qScopeGuard([] { Preferences::shared().remove(QStringLiteral("customAccentColor")); });
        LumoretViewModel &vm = newModel();
        QVERIFY(startInQuizTab(vm, QStringLiteral("Looks.lumoret"),
                               {{"q1", choice("One?", "a", "b, c")}, {"q2", choice("Two?", "d", "e, f")},
                                {"q3", choice("Three?", "g", "h")}}));

        // The card and the counter move in with the next question, only in the engagement look.
        QObject *cardIn = find<QObject>(QStringLiteral("cardTransition"));
        QVERIFY(cardIn);
        QSignalSpy cardMoved(cardIn, SIGNAL(started()));
        QObject *counterIn = find<QObject>(QStringLiteral("counterTransition"));
        QVERIFY(counterIn);
        QSignalSpy counted(counterIn, SIGNAL(started()));
        vm.session().setUserAnswer(QStringLiteral("a"));
        QVERIFY(click(find(QStringLiteral("submitButton"))));
        QTRY_COMPARE(vm.session().currentIndex(), 1);
        QCOMPARE(counted.size(), engagement ? 1 : 0);
        QCOMPARE(cardMoved.size(), engagement ? 1 : 0);

        // The chosen row alone carries the checkmark, once it has come in. The click waits for the card to
        // have slid into place, so the new rows have been laid out (a click during the slide is tested below).
        QTRY_VERIFY(!cardIn->property("running").toBool());
        QVERIFY(click(find(QStringLiteral("option_1"))));
        QQuickItem *chosenCheck = findIn(find(QStringLiteral("option_1")), QStringLiteral("optionCheckmark"));
        QQuickItem *otherCheck = findIn(find(QStringLiteral("option_0")), QStringLiteral("optionCheckmark"));
        QVERIFY(chosenCheck && otherCheck);
        QVERIFY(!otherCheck->isVisible());
        if (engagement)
            QTRY_COMPARE(chosenCheck->opacity(), 1.0);
        QCOMPARE(chosenCheck->isVisible(), engagement);

        // The bar, a third full: its fill settled, then read off the drawn window.
        QQuickItem *bar = find(QStringLiteral("progressBar"));
        QQuickItem *fill = find(QStringLiteral("progressFill"));
        QTRY_VERIFY(std::abs(fill->width() - bar->width() / 3) < 0.5);
        QTRY_COMPARE(find(QStringLiteral("option_0"))->opacity(), 1.0); // the rows' entrance is over
        const QImage shot = m_window->grabWindow();
        const auto pixel = [&shot](const QQuickItem *item, const QPointF &point) {
            return shot.pixelColor(item->mapToScene(point).toPoint());
        };
        const qreal w = fill->width();
        const qreal h = fill->height();
        // Sampled a fill's height in from either end, clear of the round caps, on the bar's middle line.
        const QColor leading = pixel(fill, QPointF(h, h / 2));
        const QColor trailing = pixel(fill, QPointF(w - h, h / 2));
        const QColor track = pixel(bar, QPointF((w + bar->width()) / 2, h / 2)); // the empty track past the fill
        const QColor glow = pixel(fill, QPointF(w / 2, -3));
        const QColor clear = pixel(fill, QPointF(w / 2, -9)); // beyond any glow
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // over at the given opacity, drawn on under.
        const auto blend = [](const QColor &under, const QColor &over, qreal opacity) {
            return QColor::fromRgbF(under.redF() + (over.redF() - under.redF()) * opacity,
                                    under.greenF() + (over.greenF() - under.greenF()) * opacity,
                                    under.blueF() + (over.blueF() - under.blueF()) * opacity);
        };
        // The opacity at which over, drawn on under, gives seen: read on the channel where the two differ most.
        const auto opacityOf = [](const QColor &seen, const QColor &under, const QColor &over) {
            qreal opacity = 0;
            qreal widest = 0;
            for (const auto channel : {&QColor::redF, &QColor::greenF, &QColor::blueF}) {
                const qreal span = (over.*channel)() - (under.*channel)();
                if (std::abs(span) > std::abs(widest)) {
                    widest = span;
                    opacity = ((seen.*channel)() - (under.*channel)()) / span;
                }
            }
            return opacity;
        };
        const qreal trailingOpacity = opacityOf(trailing, track, accent);
        const qreal glowOpacity = opacityOf(glow, clear, accent);
        const QString seen = QStringLiteral("accent %1: leading %2, trailing %3 (the accent at %4 on the track), "
                                            "track %5, above %6 (the accent at %7), clear %8")
                                 .arg(accent.name(), leading.name(), trailing.name())
                                 .arg(trailingOpacity, 0, 'f', 2)
                                 .arg(track.name(), glow.name())
                                 .arg(glowOpacity, 0, 'f', 2)
                                 .arg(clear.name());
        QVERIFY2(distance(track, clear) > 6, qPrintable(seen)); // the track is drawn where it was sampled
        // Both looks: the fill starts in the accent itself.
        QVERIFY2(distance(leading, accent) <= 12, qPrintable(seen));
        if (engagement) {
            // It ends as the accent thinned towards 60 % (the glow beneath may add some): the same colour laid
            // more thinly over the track, visibly lighter than its start.
            QVERIFY2(distance(trailing, blend(track, accent, trailingOpacity)) <= 9, qPrintable(seen));
            QVERIFY2(trailingOpacity >= 0.55 && trailingOpacity <= 0.9, qPrintable(seen));
            QVERIFY2(distance(leading, trailing) > 30, qPrintable(seen));
            // The glow above the bar is the accent laid thinly over the page.
            QVERIFY2(distance(glow, blend(clear, accent, glowOpacity)) <= 9, qPrintable(seen));
            QVERIFY2(glowOpacity > 0.05 && glowOpacity < 0.6, qPrintable(seen));
        } else {
            // One solid colour end to end, and no glow.
            QVERIFY2(distance(trailing, accent) <= 12, qPrintable(seen));
            QVERIFY2(distance(glow, clear) <= 6, qPrintable(seen));
        }
        grab(engagement ? QStringLiteral("engagement-look.png") : QStringLiteral("plain-look.png"));
    }

    // A click while the next question's card slides in answers the row under it and marks that row, and the
    // rows stay the same once the card is in. The click comes after the question's first frame, as a user's
    // does (before it the layout has not placed the new rows); the slide is held there, so the checkmark comes
    // in while the card is still off to the side.
    void clickWhileCardSlidesIn()
    {
        const auto look = engagementLookOn();
        LumoretViewModel &vm = newModel();
        QVERIFY(startInQuizTab(vm, QStringLiteral("Slide.lumoret"),
                               {{"q1", choice("One?", "a", "b")}, {"q2", choice("Two?", "d", "e, f")}}));
        QObject *cardIn = find<QObject>(QStringLiteral("cardTransition"));
        QVERIFY(cardIn);

        vm.session().setUserAnswer(QStringLiteral("a"));
        QVERIFY(click(find(QStringLiteral("submitButton"))));
        QTRY_COMPARE(vm.session().currentIndex(), 1);
        QSignalSpy drawn(m_window.get(), &QQuickWindow::frameSwapped);
        QVERIFY(drawn.wait());
        QVERIFY(cardIn->property("running").toBool());
        QVERIFY(QMetaObject::invokeMethod(cardIn, "pause"));

        QPointer<QQuickItem> chosen = find(QStringLiteral("option_1"));
        QVERIFY(chosen);
        const QString text = chosen->property("modelData").toString();
        const QPointF sliding = chosen->mapToScene(QPointF(0, 0));
        QVERIFY(click(chosen));
        QCOMPARE(vm.session().userAnswer(), text);
        QQuickItem *check = findIn(chosen, QStringLiteral("optionCheckmark"));
        QVERIFY(check);
        QTRY_COMPARE(check->opacity(), 1.0);
        for (const QString &other : {QStringLiteral("option_0"), QStringLiteral("option_2")})
            QVERIFY(!findIn(find(other), QStringLiteral("optionCheckmark"))->isVisible());

        // Once in, the card shows the same row, in its place, still chosen.
        QVERIFY(QMetaObject::invokeMethod(cardIn, "resume"));
        QTRY_VERIFY(!cardIn->property("running").toBool());
        QVERIFY(chosen);
        QCOMPARE(find(QStringLiteral("option_1")), chosen.data());
        QCOMPARE(chosen->property("modelData").toString(), text);
        QVERIFY(chosen->mapToScene(QPointF(0, 0)).x() < sliding.x()); // it was clicked while still off to the side
        QCOMPARE(vm.session().userAnswer(), text);
        QCOMPARE(check->opacity(), 1.0);
    }

    // Markup in a quiz's own texts is shown as typed on every player screen, never read as rich text.
    void quizTextsShownAsPlainText()
    {
        Library &lib = *m_lib;
        const QString mark = QStringLiteral("<b>B<b>"); // no slash: it is also in a file name
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, mark + QStringLiteral(" deck.lumoret"),
                         {{"1", choice(mark + " one", mark + " right", "<img src=\"x.png\"> " + mark, mark)},
                          {"2", typed(mark + " two", mark, mark)},
                          {"3", typed("Three", "x", "Other")}}));
        vm.session().setShuffleQuestions(false);
        vm.session().setResultsPerGroup(true);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 2); // title, group row

        QVERIFY(click(find("startQuizButton")));
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 5); // prompt, both options, teacher answer and wrong options
        grab(QStringLiteral("plain-question.png"));
        QVERIFY(click(find("option_1")));
        QVERIFY(click(find("submitButton")));
        vm.session().setUserAnswer(QStringLiteral("no"));
        vm.session().submitAnswer();
        QTRY_VERIFY(find<QObject>("groupRecapSheet")->property("opened").toBool());
        QVERIFY(plainTextItemsShowing(mark) >= 3); // group name, the missed question and its answer
        QVERIFY(click(find("recapContinue")));
        vm.session().setUserAnswer(QStringLiteral("x"));
        vm.session().submitAnswer();
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 4); // two review questions with their answers
        grab(QStringLiteral("plain-results.png"));

        QVERIFY(show(QStringLiteral("StudyBody.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 2);
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 2);

        QVERIFY(show(QStringLiteral("TeacherAnswerKeyView.qml"), {}));
        m_root->property("key").value<AnswerKey *>()->loadFrom(&vm);
        settle();
        QVERIFY(plainTextItemsShowing(mark) >= 3);
    }

    // The teacher's answer card sets a code answer in monospace and the next question's answer in the card's
    // own type again.
    void teacherAnswerFontFollowsTheQuestion()
    {
        Library &lib = *m_lib;
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        const auto restore = qScopeGuard([] { Preferences::shared().remove(QStringLiteral("libraryMode")); });
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Web.lumoret"),
                         {{"1", question({"html"}, QStringLiteral("A heading?"), {{"refrence", list({"<h1>Hi</h1>"})}})},
                          {"2", typed(QStringLiteral("Capital of France?"), QStringLiteral("Paris"))}}));
        vm.session().setShuffleQuestions(false);
        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        QVERIFY(click(find("startQuizButton")));
        settle();
        const auto family = [this] { return find("teacherAnswerText")->property("font").value<QFont>().family(); };
        QTRY_VERIFY(find("teacherAnswerText"));
        QCOMPARE(find("teacherAnswerText")->property("text").toString(), QStringLiteral("<h1>Hi</h1>"));
        QCOMPARE(family(), QStringLiteral("monospace"));
        const QString cardFamily = find("teacherAnswerBox")->property("item").value<QQuickItem *>()
                                       ->property("font").value<QFont>().family();
        QVERIFY(cardFamily != QStringLiteral("monospace"));

        vm.session().advance(); // on to the next question, as after a graded answer
        QTRY_COMPARE(vm.session().currentIndex(), 1);
        QTRY_COMPARE(find("teacherAnswerText")->property("text").toString(), QStringLiteral("Paris"));
        QCOMPARE(family(), cardFamily);
    }

    void studyListAndCards()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(show(QStringLiteral("StudyBody.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        // The app's empty state: a symbol and a title, no description.
        QCOMPARE(visibleTexts(find("noQuizLoaded")), QStringList{QStringLiteral("No Quiz Loaded")});
        grab(QStringLiteral("study-empty.png"));
        QVERIFY(lib.open(vm, QStringLiteral("S.lumoret"), {{"Q2", typed("Two?", "two")}, {"Q10", typed("", "ten")}}));
        settle();
        QQuickItem *listView = find("studyList");
        QVERIFY(listView);
        QCOMPARE(listView->property("count").toInt(), 2);
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        settle();
        QVERIFY(find("studyPages"));
        QQuickItem *card = find("flashcard_Q10");
        QVERIFY(card);
        QVERIFY(click(card));
        settle();
        QObject *deck = m_root->property("deck").value<QObject *>();
        QVERIFY(deck->property("flippedKeys").toStringList().contains(QStringLiteral("Q10")));

        // The keyboard: the arrows and Page Up/Down move between cards, Space turns the one shown.
        QQuickItem *pages = find("studyPages");
        QCOMPARE(pages->property("currentIndex").toInt(), 0);
        QTest::keyClick(m_window.get(), Qt::Key_Right);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_PageDown); // already the last card
        QCOMPARE(pages->property("currentIndex").toInt(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QVERIFY(deck->property("flippedKeys").toStringList().contains(QStringLiteral("Q2")));
        QTest::keyClick(m_window.get(), Qt::Key_PageUp);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 0);
    }

    // A question's clip reaches the media view whole: in the study list, on the flashcard and in the run.
    void clipReachesTheMediaView()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QJsonObject clip = typed("Listen?", "x");
        // Data that can't be decoded: the view settles on its failure and plays nothing.
        clip[QStringLiteral("media")] = QJsonObject{{"kind", "video"}, {"ext", "mp4"}, {"data", "SGVsbG8"}};
        QVERIFY(lib.open(vm, QStringLiteral("Clip.lumoret"), {{"q", clip}}));
        const auto shownKind = [this] {
            QQuickItem *content = find("mediaContent");
            QObject *controller = content ? content->parentItem()->property("controller").value<QObject *>() : nullptr;
            return controller ? controller->property("kind").toString() : QString();
        };
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), false);
        QVERIFY(show(QStringLiteral("StudyBody.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        QTRY_COMPARE(shownKind(), QStringLiteral("video"));
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        settle();
        QVERIFY(find("studyPages"));
        QTRY_COMPARE(shownKind(), QStringLiteral("video"));

        QVERIFY(show(QStringLiteral("QuizTab.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        vm.session().startQuiz();
        QTRY_COMPARE(shownKind(), QStringLiteral("video"));
    }

    // A fill-in-the-blank card asks its sentence, blank marked as the quiz draws it, in the list and on
    // the flashcard; one with neither start nor end falls back to its prompt.
    void studyAsksTheBlankSentence()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        const QString sentence = QStringLiteral("Sky  is  ▁▁▁▁▁  to  day");
        QVERIFY(lib.open(vm, QStringLiteral("B.lumoret"),
                         {{"b1", question({"blank"}, QStringLiteral("Fill in the blank"),
                                          {{"blank", list({"blue"})}, {"start", list({"Sky  is"})}, {"end", list({"to  day"})}})},
                          {"b2", question({"blank"}, QStringLiteral("Heading only"), {{"blank", list({"x"})}})}}));
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), false);
        QVERIFY(show(QStringLiteral("StudyBody.qml"), {{"viewModel", QVariant::fromValue(&vm)}}));
        settle();
        QVERIFY(find("studyList"));
        QStringList rows;
        for (QQuickItem *item : findAll("studyQuestion"))
            rows << item->property("text").toString();
        QCOMPARE(rows, (QStringList{sentence, QStringLiteral("Heading only")}));

        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        settle();
        QQuickItem *card = find("flashcard_b1");
        QVERIFY(card);
        const QStringList texts = visibleTexts(card);
        QVERIFY2(texts.contains(sentence), qPrintable(texts.join(u'|')));
        QVERIFY(!texts.contains(QStringLiteral("Fill in the blank")));
    }

    void answerKeyScreen()
    {
        Library &lib = *m_lib;
        LumoretViewModel &vm = newModel();
        QVERIFY(lib.open(vm, QStringLiteral("Unit: 1.lumoret"), {{"Q1", typed("P1", "a")}, {"Q2", typed("P2", "b")}}));
        QVERIFY(show(QStringLiteral("TeacherAnswerKeyView.qml"), {}));
        auto *key = m_root->property("key").value<AnswerKey *>();
        key->loadFrom(&vm);
        settle();
        QCOMPARE(find("answerKeyRows")->property("count").toInt(), 2);
        QSignalSpy done(m_root.get(), SIGNAL(done()));
        QVERIFY(click(find("exportAnswerKey")));
        settle();
        QVERIFY(!key->exportPath().isEmpty());
        QCOMPARE(TestSupport::readFile(key->exportPath()),
                 QByteArray("Unit: 1 \xE2\x80\x94 Answer Key\n\n1. Q1\n   Q: P1\n   A: a\n\n2. Q2\n   Q: P2\n   A: b\n\n"));
        QCOMPARE(QFileInfo(key->exportPath()).fileName(), QStringLiteral("Unit- 1 Answer Key.txt"));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(click(find("answerKeyDone")));
        QCOMPARE(done.size(), 1);
    }

    // Four fingers held for a second fire once; other finger counts, short presses and the keys of
    // another count do not. The keyboard stands in for the fingers on desktops without touch.
    void multiFingerLongPress()
    {
        QVERIFY(show(QStringLiteral("MultiFingerLongPress.qml"), {{"touchesRequired", 4}}));
        QSignalSpy fired(m_root.get(), SIGNAL(longPressed()));
        QCOMPARE(m_root->property("shortcut").toString(), QStringLiteral("Ctrl+Shift+L, 4"));

        QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(m_window.get(), Qt::Key_3);
        QCOMPARE(fired.size(), 0);
        QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(m_window.get(), Qt::Key_4);
        QCOMPARE(fired.size(), 1);

        QPointingDevice *screen = QTest::createTouchDevice();
        screen->setParent(this); // freed with the test object, not leaked
        auto press = [&](int fingers, int x = 100) {
            auto touch = QTest::touchEvent(m_window.get(), screen);
            for (int i = 0; i < fingers; ++i)
                touch.press(i, QPoint(x + 40 * i, 200));
        };
        auto release = [&](int fingers, int x = 100) {
            auto touch = QTest::touchEvent(m_window.get(), screen);
            for (int i = 0; i < fingers; ++i)
                touch.release(i, QPoint(x + 40 * i, 200));
        };
        press(4);
        QTest::qWait(500);
        release(4);
        QTest::qWait(700);
        QCOMPARE(fired.size(), 1);
        press(3);
        QTest::qWait(1200);
        release(3);
        QCOMPARE(fired.size(), 1);
        // Held on well past the second: still one action.
        press(4);
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 2, 2000);
        QTest::qWait(1200);
        release(4);
        QCOMPARE(fired.size(), 2);

        // The press takes no touches: a tap on what lies under it still lands, and fingers on an item
        // that takes every touch (the right half here) still make the press.
        const auto make = [&](const QByteArray &qml) {
            QQmlComponent component(m_engine);
            component.setData(qml, QUrl());
            std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
            if (item)
                item->setParentItem(m_window->contentItem());
            return item;
        };
        const auto under = make("import QtQuick\nItem { width: 900; height: 680; z: -1; property int taps: 0\n"
                                "  TapHandler { onTapped: parent.taps++ } }");
        const auto over = make("import QtQuick\nMultiPointTouchArea { x: 450; width: 450; height: 680; z: 1 }");
        QVERIFY(under && over);
        press(1);
        release(1);
        QTRY_COMPARE(under->property("taps").toInt(), 1);
        press(4, 500);
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 3, 2000);
        release(4, 500);
        QCOMPARE(under->property("taps").toInt(), 1);

        // Hidden, it does nothing.
        m_root->setVisible(false);
        press(4);
        QTest::qWait(1200);
        release(4);
        QCOMPARE(fired.size(), 3);
    }

    void subjectPicker()
    {
        QVERIFY(show(QStringLiteral("SubjectQuizPickerView.qml"), {}));
        QSignalSpy submitted(m_root.get(), SIGNAL(submitted(QString)));
        QSignalSpy dismissed(m_root.get(), SIGNAL(dismissed()));
        QVERIFY(!find("subjectStart")->isEnabled());
        m_root->setProperty("subject", QStringLiteral("   "));
        QVERIFY(!find("subjectStart")->isEnabled());
        m_root->setProperty("subject", QStringLiteral(" Algebra "));
        QVERIFY(click(find("subjectStart")));
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().first().toString(), QStringLiteral(" Algebra "));
        QVERIFY(click(find("subjectCancel")));
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(submitted.size(), 1);
    }
};

int main(int argc, char **argv)
{
    // As the application starts: its style, and the code preview's web view (which shares the windows'
    // OpenGL context) set up before the app exists.
    ScreenTest::useAppStyle();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    CodePreviewWeb::initialize();
    QGuiApplication app(argc, argv);
    TestPlayerScreens t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_playerscreens.moc"
