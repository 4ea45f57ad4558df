/*
 * Runs the teacher's screen against students' screens and checks what both sides show and what the
 * host recorded. A Screen makes a window from QML text; the host is taken out of the teacher's
 * view, while a student's client is made in C++ and handed to the QML. The two find each other
 * through a registry folder, which initTestCase names in the environment before a slot makes a
 * host or a client. A class goes from lobby to question, reveal and finished: the phase button
 * moves it on, and a question also ends when the last student waited for has answered. What one
 * side does reaches the other through the event loop, so the tests wait for its effect before they
 * take the next step.
 */
#include "AppTheme.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ScreenAwake.h"
#include "ScreenTest.h"
#include "TrustedDevices.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Plugins linked in statically have to be named in the program, or the imports of these modules in
// the QML texts below would not find them.
Q_IMPORT_QML_PLUGIN(LumoretTeachingPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

using ScreenTest::click;

// Discovery in the tests is the registry's, which only reaches this computer.
const QString LocalOnly
    = QStringLiteral("Only Lumoret windows on this computer can be found: the Avahi service is not running.");

// A missing item gives a text of its own, so a comparison fails with a readable message, and a
// QTRY_COMPARE can poll until the item turns up.
QString shownText(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("(not shown)");
}

// Searches an item and what lies below it for a text property that equals text exactly; a part of
// a longer text does not count. A hidden item ends the search on its branch, since its children do
// not show either.
bool showsText(QQuickItem *item, const QString &text)
{
    if (!item->isVisible())
        return false;
    if (item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
}

// The rows of a CSV file as python's csv module reads them.
QJsonArray csvRows(const QString &path)
{
    // The path is an argument of the script and not part of its source, so quotes or percent signs
    // in a file name need no escaping.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
                           "encoding='utf-8')))))"),
            path});
    // A script that fails or takes too long gives an empty array, which the callers notice when
    // they compare the number of rows.
    if (!python.waitForFinished() || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The visible items of that name, in order.
QList<QQuickItem *> shownNamed(QQuickItem *item, const QString &name)
{
    // Walks depth first, so an item comes before the items inside it. The order is that of
    // childItems, not of the places on the screen.
    QList<QQuickItem *> found;
    if (!item->isVisible())
        return found;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        found << shownNamed(child, name);
    return found;
}

// The colours of the visible answer tiles, in order.
QStringList tileColors(QQuickItem *item)
{
    QStringList colours;
    if (!item->isVisible())
        return colours;
    // The name of a colour is #rrggbb without its alpha, so a faded tile gives the same text as a
    // lit one. everyRightOptionShowsRight reads the alpha separately for that reason.
    if (item->objectName() == u"answerTile")
        colours << item->property("color").value<QColor>().name();
    for (QQuickItem *child : item->childItems())
        colours << tileColors(child);
    return colours;
}

// The topmost visible item under a point of the window's scene: the one a click there reaches first.
QQuickItem *itemAt(QQuickItem *item, QPointF scenePoint)
{
    QList<QQuickItem *> children = item->childItems();
    // Qt Quick draws siblings by z, and those of equal z in the order of childItems, which the
    // stable sort keeps. For z values 0, 1, 0 the order becomes first, third, second, and the loop
    // tries the second one first.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        // contains expects the item's own coordinates, hence the mapping. The first hit decides:
        // the search goes down into that child and does not come back to the siblings beneath it.
        if ((*child)->isVisible() && (*child)->contains((*child)->mapFromScene(scenePoint)))
            return itemAt(*child, scenePoint);
    }
    return item;
}

// Whether a click at the item's centre reaches it first: it is laid out where it shows and nothing covers it.
bool onTopAtCentre(QQuickItem *item)
{
    // The item must be in a window. A hit on something inside it counts as well, as the topmost
    // item of a button is usually its label or background.
    QQuickItem *hit = itemAt(item->window()->contentItem(), item->mapToScene(item->boundingRect().center()));
    return hit == item || item->isAncestorOf(hit);
}

// The shown button whose label reads text, or null.
QQuickItem *shownButton(QQuickItem *item, const QString &text)
{
    if (!item->isVisible())
        return nullptr;
    if (item->property("text").toString() == text) {
        // The text may belong to a label inside the button, so the search climbs to the nearest
        // button around it. A match outside a button, such as a heading with the same words, is
        // passed over and the search goes on. The class is asked for by name because its header is
        // private to Qt.
        for (QQuickItem *button = item; button; button = button->parentItem())
            if (button->inherits("QQuickAbstractButton"))
                return button;
    }
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownButton(child, text))
            return found;
    return nullptr;
}

// What the named player sent for the current question, as the host recorded it.
QString recordedAnswer(const ClassroomHost *host, const QString &name)
{
    // Looks the player up by the first place of the name in the host's list, so the name has to be
    // on it, and two players of one name cannot be told apart here. Where no answer is recorded, a
    // text says so.
    return host->answerAt(int(host->playerNames().indexOf(name))).value_or(QStringLiteral("(no answer)"));
}

// A student's screen with its own client, advertised under a name.
struct Student
{
    // Declared before the screen on purpose: members are made in this order and destroyed in the
    // reverse one, so the QML that holds a pointer to the client is gone before the client is. For
    // the same pointer a Student must stay where it was made; the tests pass it by address.
    ClassroomClient client;
    ScreenTest::Screen screen;

    // Shows the play view in a window of a phone's shape and begins to advertise at once, so a
    // teacher's screen in the same registry can find this student as soon as the constructor is
    // done.
    explicit Student(const QString &name)
        : screen("import Lumoret.Teaching",
              "id: win\nproperty ClassroomClient client\n"
              "ClassroomPlayView { anchors.fill: parent; client: win.client }",
              QSize(420, 700), {{QStringLiteral("client"), QVariant::fromValue(&client)}})
    {
        // The identity comes before the advertising, because a registry entry carries the key of
        // the device it announces.
        client.setIdentity(PeerIdentity::generate()); // a computer of its own, not the teacher's
        client.startAdvertising(name);
    }
};

// A quiz file in folder, written as given.
QString writeQuiz(const QString &folder, const QString &name, const QByteArray &json)
{
    // Gives the path of the file, or an empty string when it could not be opened or not all of the
    // bytes were taken. The file is closed as it goes out of scope, so the caller can load it at
    // once.
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return QString();
    return path;
}

// The teacher's screen hosting a quiz file.
struct Teacher
{
    // Opens the host view on a quiz and keeps the host that the view made.
    ScreenTest::Screen screen;
    // Borrowed from the view: valid as long as the screen lives, and null when the view could not
    // be found. The tests check it before they use it.
    ClassroomHost *host = nullptr;

    // The path is set into a QML string literal as it is, so it must hold no double quote and no
    // backslash.
    explicit Teacher(const QString &quizPath, QSize size = QSize(1000, 700))
        : screen("import Lumoret.Teaching",
              "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                  + "\"; hostName: \"Ms Lee\" }",
              size)
    {
        if (QObject *view = screen.find<QObject>(QStringLiteral("hostView")))
            host = view->property("host").value<ClassroomHost *>();
    }
    // One button takes the class through its phases, and its label tells the next step: Start, End
    // question, Next question or Finish, and Export results (CSV) at the end.
    QQuickItem *phaseButton() const { return screen.visibleItem(QStringLiteral("phaseButton")); }
};

// Every student invited with "Invite all" and joined; true once the teacher's screen counts them all.
bool joinAll(Teacher &teacher, const QList<Student *> &students)
{
    // The number has to match exactly, so the students given must be the only devices advertised.
    // An entry left in the registry by an earlier test would make this wait run out.
    if (!QTest::qWaitFor([&] { return teacher.host->nearby().size() == students.size(); }, 10000))
        return false;
    ScreenTest::click(teacher.screen.window, teacher.screen.visibleItem(QStringLiteral("inviteAllButton")));
    // One after another, so they join in this order.
    for (qsizetype i = 0; i < students.size(); ++i) {
        // The next student accepts only after the host has counted this one. Accepting all at once
        // would leave the order of joining to chance.
        Student *student = students.at(i);
        if (!QTest::qWaitFor([&] { return student->client.invitation()->isPending(); }, 10000))
            return false;
        student->client.acceptInvite();
        if (!QTest::qWaitFor([&] { return teacher.host->playerCount() == i + 1; }, 10000))
            return false;
    }
    // The host may count a student before that student's screen has heard of it, so both ends are
    // waited for. After this a test can press Start with every client in the lobby.
    return QTest::qWaitFor([&] {
        return teacher.host->playerCount() == students.size()
            && std::all_of(students.begin(), students.end(),
                [](Student *s) { return s->client.phase() == ClassroomClient::Phase::Lobby; });
    }, 10000);
}

// The student presses the answer button of that text once it has settled where it shows; true once the
// answer is sent.
bool pressChoice(Student &student, const QString &text)
{
    // The button is looked up again with each poll, as the view may replace or move its items
    // while the question is being laid out. The null check comes first because onTopAtCentre needs
    // an item.
    QQuickItem *button = nullptr;
    if (!QTest::qWaitFor([&] {
            button = shownButton(student.screen.window->contentItem(), text);
            return button && onTopAtCentre(button);
        }, 5000))
        return false;
    QTest::qWait(100); // the layout settles at the next frame
    ScreenTest::click(student.screen.window, button);
    // Read straight after the click: the client notes its own answer at once, while the host
    // learns of it later. Callers that need the recorded answer wait for the host.
    return student.client.hasAnswered();
}

// What a row of a leaderboard shows, as "rank name score".
QStringList boardRows(QQuickItem *root, const QString &rowName)
{
    // The three values go into one call of arg, which fills the places in a single pass, so a name
    // that holds "%3" would stay as it is.
    QStringList rows;
    for (QQuickItem *row : shownNamed(root, rowName))
        rows << QStringLiteral("%1 %2 %3").arg(row->property("rank").toString(), row->property("name").toString(),
                                                row->property("score").toString());
    return rows;
}

} // namespace

// The teacher's screen and a student's screen in one process, playing one choice question over the
// registry backend on 127.0.0.1.
class TstClassroomScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // QTest runs this once before the other slots. The registry folder lies in the temporary
    // directory of this run, so classrooms elsewhere on the computer are not found and do not find
    // these.
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
    }

    // The class views ask the kinds' own rules: for every word the host sends, QML's graded and choice
    // answers are the host's scoring and hand-out.
    void classViewsAskTheHostsKindRules()
    {
        // The words are empty at first. Both lists are bindings on that property, so setting it
        // further down computes them anew.
        ScreenTest::Screen screen("import Lumoret.Core",
            "id: win\nproperty var words: []\n"
            "readonly property var graded: words.map(w => QuestionKinds.isGraded(w))\n"
            "readonly property var choice: words.map(w => QuestionKinds.isChoice(w))");
        // A mistake in the QML leaves no root, and the engine's warnings then tell what it was.
        QVERIFY2(screen.root, qPrintable(screen.engine.warningText()));
        QStringList words;
        QVariantList graded, choice;
        for (const QuestionKind kind :
             {QuestionKind::Explain, QuestionKind::Code, QuestionKind::Blank, QuestionKind::Typed, QuestionKind::Choice}) {
            // The word comes from the question itself, the same type() that goes into a message,
            // so this list cannot drift from what students receive.
            ClassroomQuestion question;
            question.kind = kind;
            words << question.type();
            graded << question.isGraded();
            choice << (kind == QuestionKind::Choice);
        }
        screen.root->setProperty("words", words);
        QCOMPARE(screen.root->property("graded").toList(), graded);
        QCOMPARE(screen.root->property("choice").toList(), choice);
        // The two sides could agree and both be wrong, so the host's answers are pinned as well:
        // explain and code are not graded, while blank, typed and choice are.
        QCOMPARE(graded, (QVariantList{false, false, true, true, true}));
    }

    // One class from the empty lobby to the shared results. The quiz has a single question, so its
    // reveal is followed by Finish and not by another question.
    void hostAndStudentScreens()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Capitals.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["2choice"],"prompts":["Capital of France?"],"checkanswers":["Paris"],"wronganswers":["Rome, Oslo, Bern"]}}})");
        file.close();

        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        QObject *view = teacher.find<QObject>(QStringLiteral("hostView"));
        QVERIFY(view);
        auto *host = view->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QVERIFY(phaseButton);
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Start (0 joined)"));
        // With nobody in the class the button shows its label but cannot be pressed.
        QVERIFY(!phaseButton->isEnabled());
        QVERIFY(teacher.visibleItem(QStringLiteral("lookingForStudents")));
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("discoveryStatus"))), LocalOnly);
        // The class reads the joined count above the controls, also in the sheet of a 720-pixel-high window.
        for (const QSize size : {QSize(585, 550), QSize(1000, 700)}) {
            teacher.window->resize(size);
            QQuickItem *count = teacher.visibleItem(QStringLiteral("projectorJoinedCount"));
            QQuickItem *controls = teacher.visibleItem(QStringLiteral("classroomControlPanel"));
            QVERIFY(count && controls);
            QTRY_COMPARE(controls->width(), size.width() - 32.0); // laid out for the new size
            QTest::qWait(100); // the column's layout runs at the next frame
            // Both edges are taken in scene coordinates, where y grows downwards: the lower edge
            // of the count must not pass the upper edge of the controls. The larger size comes
            // last in the list, and the clicks further down rely on that window.
            QVERIFY2(count->mapRectToScene(count->boundingRect()).bottom()
                    <= controls->mapToScene(QPointF(0, 0)).y(),
                qPrintable(QStringLiteral("at %1x%2").arg(size.width()).arg(size.height())));
        }
        // The teacher's screen alone keeps the display awake here; the student's adds a second
        // holder once she has joined.
        QCOMPARE(ScreenAwake::shared().holderCount(), 1);
        const QString waiting = QStringLiteral("Waiting for students to accept their invite…");
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("projectorHeadline"))), waiting);
        QCOMPARE(teacher.visibleItem(QStringLiteral("timePerQuestion"))->property("text").toString(),
            QStringLiteral("Time per question: 20s"));

        // Declared before the student's window and the alert's, so the client outlives the QML
        // that points to it.
        ClassroomClient client;
        ScreenTest::Screen student("import Lumoret.Teaching",
            "id: win\nproperty ClassroomClient client\n"
            "ClassroomPlayView { anchors.fill: parent; client: win.client }",
            QSize(420, 700), {{QStringLiteral("client"), QVariant::fromValue(&client)}});
        QVERIFY(student.window);
        QCOMPARE(shownText(student.visibleItem(QStringLiteral("discoveryStatus"))), LocalOnly);
        client.setIdentity(PeerIdentity::generate()); // a computer of its own, not the teacher's
        client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(QStringLiteral("Ann")), 10000);
        // The hint that students are being looked for goes away as soon as one has been found.
        QTRY_VERIFY(!teacher.visibleItem(QStringLiteral("lookingForStudents")));
        // Her invitation alert, in a window of its own: the application's keeps the class cover there too.
        auto alerts = std::make_unique<ScreenTest::Screen>("import Lumoret.Teaching",
            "id: win\nproperty ClassroomClient client\nClassroomStudentSheets { classroom: win.client }",
            QSize(420, 700), QVariantMap{{QStringLiteral("client"), QVariant::fromValue(&client)}});
        QVERIFY(alerts->window);
        host->invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(client.invitation()->isPending(), 10000);
        // The label tells how far the invitation is: the name with an ellipsis while it is open,
        // and with a check mark after joining.
        QCOMPARE(host->nearbyLabel(QStringLiteral("Ann")), QStringLiteral("\u2026 Ann"));
        // Before Ann joins, her chip shows the code her invitation alert shows: her screen tells the host once a
        // frame with the alert was drawn, and the code follows a second later.
        QTRY_VERIFY(alerts->visibleItem(QStringLiteral("alertMessage")));
        QTRY_VERIFY(teacher.visibleItem(QStringLiteral("nearbyCode")));
        const QString early = shownText(teacher.visibleItem(QStringLiteral("nearbyCode")));
        // Six digits in two groups, such as "Code 123 456". The value differs from run to run, so
        // just its shape can be checked here.
        QVERIFY(QRegularExpression(QStringLiteral("^Code \\d{3} \\d{3}$")).match(early).hasMatch());
        // Her line begins with the same words and digits as the chip, whatever follows after them.
        QVERIFY2(client.invitation()->codeLine().startsWith(early), qPrintable(early));
        client.acceptInvite();
        // Closes the alert's window while the client is still alive, and leaves the play view as
        // the student's only window.
        alerts.reset();
        // Both screens run in this process and share one ScreenAwake, so the two holders add up to
        // 2.
        QCOMPARE(ScreenAwake::shared().holderCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(phaseButton->property("text").toString(), QStringLiteral("Start (1 joined)"), 10000);
        QCOMPARE(host->nearbyLabel(QStringLiteral("Ann")), QStringLiteral("\u2713 Ann"));
        // Someone joined: the class is no longer told it waits for invitations to be accepted.
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("projectorHeadline"))),
                 QStringLiteral("Get ready: the quiz starts soon!"));
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Lobby);
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Ann"))); // the lobby's list
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Capitals"))); // the title
        // Both screens show the connection's code: beside Ann's name and on her waiting screen.
        const QString code = host->verificationCode(QStringLiteral("Ann"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{3} \\d{3}$")).match(code).hasMatch());
        // Each end is asked for the code by itself, and the two must agree before the screens are
        // compared with it.
        QCOMPARE(client.verificationCode(), code);
        QTRY_VERIFY(teacher.visibleItem(QStringLiteral("nearbyCode")));
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("nearbyCode"))), QStringLiteral("Code ") + code);
        QTRY_VERIFY(student.visibleItem(QStringLiteral("studentVerificationCode")));
        QVERIFY(shownText(student.visibleItem(QStringLiteral("studentVerificationCode"))).contains(code));
        // Letting Ann in compared nothing: her device is known only once the teacher says the codes match, from
        // her chip.
        const QByteArray annKey = client.identity().publicKey();
        // Checked before the click as well, so that the later check shows it was the button which
        // made the device known.
        QVERIFY(!TrustedDevices::shared().isKnown(annKey));
        click(teacher.window, teacher.visibleItem(QStringLiteral("nearbyStudent_0")));
        QObject *codeCheck = teacher.find<QObject>(QStringLiteral("codeCheckAlert"));
        QVERIFY(codeCheck);
        // A popup counts as opened once its entering transition is over, so the button is clicked
        // where it comes to rest.
        QTRY_VERIFY(codeCheck->property("opened").toBool());
        QVERIFY(shownText(teacher.visibleItem(QStringLiteral("alertMessage"))).contains(code));
        click(teacher.window, teacher.visibleItem(QStringLiteral("codesMatchButton")));
        // The property visible stays true until the closing transition has ended, and an alert
        // still on its way out would cover the controls clicked next.
        QTRY_VERIFY(!codeCheck->property("visible").toBool());
        QVERIFY(TrustedDevices::shared().isKnown(annKey));
        // Once the codes were confirmed, the host does not offer to confirm them again for this
        // student.
        QVERIFY(!host->canConfirmCodeAt(0));
        QVERIFY(phaseButton->isEnabled());

        click(teacher.window, phaseButton);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Question);
        QVERIFY(!teacher.visibleItem(QStringLiteral("discoveryStatus"))); // the lobby's only
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("End question"));
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Paris")));
        // A choice question has no field to type into.
        QVERIFY(!student.visibleItem(QStringLiteral("typedAnswerField")));
        QVERIFY(showsText(teacher.window->contentItem(), QStringLiteral("Capital of France?")));

        // Four full-width tiles for the student; pressing Paris answers and locks the question.
        const QStringList choices = client.questionChoices();
        QCOMPARE(choices.size(), 4);
        // A tile is laid out when it is 32 pixels narrower than the window, 388 of 420, and can be
        // reached by a click at its centre. Asking this of all four shows that they lie below each
        // other and do not overlap at their centres.
        const auto laidOut = [&] {
            return std::all_of(choices.begin(), choices.end(), [&](const QString &choice) {
                QQuickItem *tile = shownButton(student.window->contentItem(), choice);
                return tile && tile->width() == student.window->width() - 32 && onTopAtCentre(tile);
            });
        };
        QTRY_VERIFY(laidOut());
        click(student.window, shownButton(student.window->contentItem(), QStringLiteral("Paris")));
        QVERIFY(client.hasAnswered());
        // The client has noted the answer by now, but it still has to travel to the host.
        QTRY_COMPARE(recordedAnswer(host, QStringLiteral("Ann")), QStringLiteral("Paris"));
        // Nobody pressed End question: Ann is the only player, so her answer ends it.
        QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Reveal);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Reveal);
        QTRY_VERIFY(student.visibleItem(QStringLiteral("revealVerdict")));
        // The points depend on how quickly the click came, so the text is checked up to the plus
        // sign.
        QVERIFY(student.visibleItem(QStringLiteral("revealVerdict"))->property("text").toString().startsWith(
            QStringLiteral("Correct! +")));
        QCOMPARE(teacher.visibleItem(QStringLiteral("projectorAnswer"))->property("text").toString(),
            QStringLiteral("Answer: Paris"));
        // This was the last question, so the button offers the end of the class.
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Finish"));

        click(teacher.window, phaseButton);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Finished);
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Export results (CSV)"));
        QVERIFY(student.visibleItem(QStringLiteral("saveSharedQuizButton")));

        // A tap on the projector view hides the panel, another brings it back.
        QQuickItem *panel = teacher.visibleItem(QStringLiteral("classroomControlPanel"));
        QVERIFY(panel);
        // The point lies near the top of the 1000 by 700 window, halfway across and clear of the
        // panel at the bottom.
        QTest::mouseClick(teacher.window, Qt::LeftButton, {}, QPoint(500, 60));
        QTRY_VERIFY(!panel->isVisible());
        QTest::mouseClick(teacher.window, Qt::LeftButton, {}, QPoint(500, 60));
        QTRY_VERIFY(panel->isVisible());

        // Errors in bindings show up as warnings and not as failures, so a run counts as good only
        // without them.
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
        QVERIFY2(student.warningText().isEmpty(), qPrintable(student.warningText()));
    }

    // A device advertising a student's name and key but answering with another key is refused, and the
    // lobby says why.
    void impostorIsRefusedInTheLobby()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Impostor.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();

        // It speaks the start of the handshake, presenting a key other than the advertised one.
        QTcpServer impostor;
        // Listening comes first because the system picks the port, which then goes into the
        // registry entry.
        QVERIFY(impostor.listen(QHostAddress::LocalHost));
        connect(&impostor, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = impostor.nextPendingConnection();
            // Neither block of 32 equal bytes matches the key in the entry below, which is made of
            // 0x33. Nothing more is sent, so the refusal has to come from this much.
            socket->write(QByteArray("LUMPEER5") + QByteArray(32, '\x11') + QByteArray(32, '\x22'));
        });
        // The same id stands in the name of the file and in the entry itself.
        const QString instance(32, u'a');
        const QString entry = m_dir.filePath(QStringLiteral("registry/lumoret-class-") + instance
            + QStringLiteral(".json"));
        QFile record(entry);
        QVERIFY(record.open(QIODevice::WriteOnly));
        // Written by hand in the form in which a device announces itself, with the address and
        // port of the listening socket above.
        record.write(QJsonDocument(QJsonObject{{QStringLiteral("service"), QStringLiteral("lumoret-class")},
                                       {QStringLiteral("id"), instance}, {QStringLiteral("name"), QStringLiteral("Bea")},
                                       {QStringLiteral("key"), QString::fromLatin1(QByteArray(32, '\x33').toBase64())},
                                       {QStringLiteral("address"), QStringLiteral("127.0.0.1")},
                                       {QStringLiteral("port"), int(impostor.serverPort())},
                                       {QStringLiteral("pid"), double(QCoreApplication::applicationPid())}})
                         .toJson());
        record.close();
        // Removes the entry even when a check leaves the slot early. Left behind, Bea would be
        // nearby in the tests that follow, and joinAll waits for an exact number of devices.
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entry); });

        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        QTRY_VERIFY_WITH_TIMEOUT(teacher.visibleItem(QStringLiteral("nearbyStudent_0")), 10000);
        // Looked for before the click too, so the message found later comes from this invitation.
        QVERIFY(!teacher.visibleItem(QStringLiteral("inviteError")));
        // Clicked once the panel has settled with the chip on top at its centre.
        QQuickItem *chip = teacher.visibleItem(QStringLiteral("nearbyStudent_0"));
        // Computed with each call, as the chip may still move while the panel is being laid out.
        const auto centre = [&] { return chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)); };
        const auto chipOnTop = [&] {
            QQuickItem *item = teacher.window->contentItem();
            // Goes from the window's content down to the topmost child under the point until there
            // is none. The click is right if this ends at the chip or at something inside it.
            for (QQuickItem *child = item; child;) {
                item = child;
                // childAt expects coordinates of the item it is called on, so the point is mapped
                // again at each level.
                const QPointF here = item->mapFromScene(centre());
                child = item->childAt(here.x(), here.y());
            }
            return item == chip || chip->isAncestorOf(item);
        };
        QTRY_VERIFY(chipOnTop());
        QTest::mouseClick(teacher.window, Qt::LeftButton, {}, centre().toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(teacher.visibleItem(QStringLiteral("inviteError")), 10000);
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("inviteError"))),
            QStringLiteral("Bea could not be invited. The device that answered does not hold the key it advertised, "
                           "so another device may be posing as it. The connection was refused."));
        // The refused device was not counted as joined.
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("phaseButton"))), QStringLiteral("Start (0 joined)"));
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
    }

    // Two devices under one name in the lobby: both chips, each invited by its own click, each then showing
    // its own code (the second a process with a key of its own), the real student's beside the right chip.
    void twoStudentsUnderOneName()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Twins.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();
        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        // The real student is advertised and shown before the second process starts, so the first
        // chip is his. The comparison of the codes at the end rests on that.
        ClassroomClient real;
        real.setIdentity(PeerIdentity::generate()); // a computer of its own, not the teacher's
        real.startAdvertising(QStringLiteral("Student 1"));
        QTRY_VERIFY_WITH_TIMEOUT(teacher.visibleItem(QStringLiteral("nearbyStudent_0")), 10000);
        const QString home = m_dir.filePath(QStringLiteral("twin"));
        QVERIFY(QDir().mkpath(home));
        // The second process inherits the environment, with the registry folder set in
        // initTestCase, so both sides meet in the same place.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its home and data folders lie in a directory of its own, so it neither reads nor changes
        // the settings and keys of this process.
        for (const char *key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QLatin1String(key), home + QLatin1Char('/') + QLatin1String(key));
        QProcess twin;
        twin.setProcessEnvironment(env);
        twin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The path of the student program is a string macro set by the build. Both devices get the
        // same name.
        twin.start(QStringLiteral(CLASSROOM_STUDENT), {QStringLiteral("Student 1"), QStringLiteral("4"), home});
        QVERIFY(twin.waitForStarted());
        // Ends the process on every way out of the slot, also when a check fails. It is declared
        // after twin and so runs before that object is destroyed.
        const auto stop = qScopeGuard([&] {
            twin.kill();
            twin.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(teacher.visibleItem(QStringLiteral("nearbyStudent_1")), 10000);
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        // Two equal labels in two chips: the devices are not merged because their names agree.
        QCOMPARE(host->nearbyLabelsModel()->stringList(), QStringList(2, QStringLiteral("Student 1")));
        // The invitations go through the chips and not through invite(name), since the name fits
        // both devices.
        for (const QString &name : {QStringLiteral("nearbyStudent_0"), QStringLiteral("nearbyStudent_1")}) {
            QQuickItem *chip = teacher.visibleItem(name);
            // Clicked once the panel has settled with the chip on top at its centre.
            const auto centre = [&] { return chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)); };
            const auto chipOnTop = [&] {
                QQuickItem *item = teacher.window->contentItem();
                for (QQuickItem *child = item; child;) {
                    item = child;
                    const QPointF here = item->mapFromScene(centre());
                    child = item->childAt(here.x(), here.y());
                }
                return item == chip || chip->isAncestorOf(item);
            };
            QTRY_VERIFY(chipOnTop());
            QTest::mouseClick(teacher.window, Qt::LeftButton, {}, centre().toPoint());
        }
        // Just the student in this process is accepted here; the other program answers its
        // invitation by itself, and the button below counts both.
        QTRY_VERIFY_WITH_TIMEOUT(real.invitation()->isPending(), 10000);
        real.acceptInvite();
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(phaseButton), QStringLiteral("Start (2 joined)"), 10000);
        QStringList codes;
        for (const QString &chip : {QStringLiteral("nearbyStudent_0"), QStringLiteral("nearbyStudent_1")}) {
            QQuickItem *item = teacher.visibleItem(chip);
            // The search is limited to the chip, because two codes are shown and a search of the
            // whole window could return the other one.
            QTRY_VERIFY(teacher.visibleItem(QStringLiteral("nearbyCode"), item));
            codes.append(shownText(teacher.visibleItem(QStringLiteral("nearbyCode"), item)).remove(QStringLiteral("Code ")));
        }
        QCOMPARE(host->nearbyLabelsModel()->stringList(), QStringList(2, QStringLiteral("\u2713 Student 1")));
        // The code beside the first chip is the one on the real student's device, so the chips
        // were not mixed up.
        QCOMPARE(codes.at(0), real.verificationCode());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{3} \\d{3}$")).match(codes.at(1)).hasMatch());
        // Each connection has a code of its own, which lets the teacher tell the two devices apart
        // despite the name.
        QVERIFY(codes.at(1) != codes.at(0));
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
    }

    // Each question that asks for typing gives the student's field the keys as it shows, without a click:
    // what is typed goes into the field, and Return sends it.
    void typedAnswerFieldHasTheKeys()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Sums.json"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"a":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]},)"
                   R"("b":{"type":["typed"],"prompts":["3 + 3 = ?"],"answers":["6"]}}})");
        file.close();

        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        Student ann(QStringLiteral("Ann"));
        QTRY_COMPARE_WITH_TIMEOUT(host->nearby().size(), 1, 10000);
        click(teacher.window, teacher.visibleItem(QStringLiteral("inviteAllButton")));
        QTRY_VERIFY_WITH_TIMEOUT(ann.client.invitation()->isPending(), 10000);
        ann.client.acceptInvite();
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QTRY_COMPARE_WITH_TIMEOUT(phaseButton->property("text").toString(), QStringLiteral("Start (1 joined)"), 10000);
        // Qt Quick gives active focus only within the active window, so without this the field
        // could not have the keys.
        ann.screen.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ann.screen.window));

        for (const char *answer : {"4", "6"}) {
            // The first round presses Start, the second Next question.
            click(teacher.window, phaseButton);
            QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Question);
            QQuickItem *field = nullptr;
            // Fetched again for each question, since the field of the one before may be gone. The
            // assignment inside the macro is repeated until an item is found.
            QTRY_VERIFY((field = ann.screen.visibleItem(QStringLiteral("typedAnswerField"))));
            QTRY_VERIFY2(field->hasActiveFocus(), answer);
            // Sends the first character only, which is enough as both answers are one digit long.
            QTest::keyClick(ann.screen.window, *answer);
            QTRY_COMPARE(shownText(field), QLatin1String(answer));
            QTest::keyClick(ann.screen.window, Qt::Key_Return);
            // Ann is the only player, so sending the answer by Return is enough to bring the
            // reveal.
            QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Reveal);
            QCOMPARE(recordedAnswer(host, QStringLiteral("Ann")), QLatin1String(answer));
        }
        QVERIFY2(ann.screen.warningText().isEmpty(), qPrintable(ann.screen.warningText()));
    }

    // A class as the screens play it: Return sends a typed answer, a student who left is no longer waited
    // for, and the results of a long title with names holding "%1" export as the names were given.
    void typedAnswersLeavingAndResults()
    {
        // With ".json" the name has 255 characters, the usual limit of a file name on Linux. The
        // results file needs more room for its ending, so its title has to be shortened.
        const QString title = QString(250, QLatin1Char('t'));
        const QString quizPath = m_dir.filePath(title + QStringLiteral(".json"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();

        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        // The names look like the places of QString::arg: filled in one after another, "%1" or
        // "%2" in a name would be replaced by a later value.
        Student ann(QStringLiteral("Ann %2")), bo(QStringLiteral("Bo %1"));
        QTRY_COMPARE_WITH_TIMEOUT(host->nearby().size(), 2, 10000);
        click(teacher.window, teacher.visibleItem(QStringLiteral("inviteAllButton")));
        // Both invitations are open before either is accepted, as Invite all reaches everyone
        // nearby.
        QTRY_VERIFY_WITH_TIMEOUT(ann.client.invitation()->isPending() && bo.client.invitation()->isPending(), 10000);
        ann.client.acceptInvite();
        bo.client.acceptInvite();
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QTRY_COMPARE_WITH_TIMEOUT(phaseButton->property("text").toString(), QStringLiteral("Start (2 joined)"), 10000);
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Lobby);
        QTRY_COMPARE(bo.client.phase(), ClassroomClient::Phase::Lobby);
        click(teacher.window, phaseButton);
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Question);
        QTRY_COMPARE(bo.client.phase(), ClassroomClient::Phase::Question);
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("projectorAnswered"))), QStringLiteral("0/2 answered"));

        click(bo.screen.window, bo.screen.visibleItem(QStringLiteral("leaveClassButton")));
        // A student who left is taken out of the number waited for: 0/2 becomes 0/1.
        QTRY_COMPARE(shownText(teacher.visibleItem(QStringLiteral("projectorAnswered"))), QStringLiteral("0/1 answered"));
        // Ann still has to answer, so the other one leaving does not end the question.
        QCOMPARE(host->phase(), ClassroomHost::Phase::Question);

        // The last student still here answers with Return: the question ends at once.
        QQuickItem *field = ann.screen.visibleItem(QStringLiteral("typedAnswerField"));
        // The keys typed below reach the field only while her window is the active one.
        ann.screen.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ann.screen.window));
        // Clicked once the question is laid out, not where the field sat before (under Submit).
        QTRY_VERIFY(onTopAtCentre(field));
        click(ann.screen.window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        // The spaces around the digit test two things: the host records the answer as it was
        // typed, and it still counts as right.
        for (const char key : {' ', '4', ' '})
            QTest::keyClick(ann.screen.window, key);
        QTRY_COMPARE(shownText(field), QStringLiteral(" 4 "));
        QTest::keyClick(ann.screen.window, Qt::Key_Return);
        QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Reveal);
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Reveal);
        QCOMPARE(recordedAnswer(host, QStringLiteral("Ann %2")), QStringLiteral(" 4 "));
        QCOMPARE(ann.client.verdict()->wasCorrect(), std::optional<bool>(true)); // the result comes before the reveal

        // The quiz has one question, so this click finishes the class and the next one exports.
        click(teacher.window, phaseButton);
        QTRY_COMPARE(phaseButton->property("text").toString(), QStringLiteral("Export results (CSV)"));
        click(teacher.window, phaseButton);
        QObject *share = teacher.find<QObject>(QStringLiteral("resultsShareSheet"));
        QTRY_VERIFY(share->property("opened").toBool());
        // The share sheet holds the file as a URL, and the path on disk is what the checks need.
        const QString path = QUrl(share->property("items").toList().value(0).toString()).toLocalFile();
        // 243 characters of the title and the 12 of " results.csv" make 255 again, so the ending
        // is kept whole and the title gives way.
        QCOMPARE(QFileInfo(path).fileName(), title.left(243) + QStringLiteral(" results.csv"));
        const QJsonArray rows = csvRows(path);
        QCOMPARE(rows.size(), 3);
        // The score is left out, because it depends on how quickly she answered.
        QCOMPARE(rows.at(1).toArray().toVariantList().mid(0, 2), (QVariantList{"1", "Ann %2"}));
        QCOMPARE(rows.at(2).toArray().toVariantList(), (QVariantList{"2", "Bo %1", "0"})); // left, kept
        QMetaObject::invokeMethod(share, "close");
        QTRY_VERIFY(!share->property("visible").toBool());

        // Nothing can be written there now: the teacher is told why.
        QVERIFY(QFile::remove(path));
        // A folder in the place of the file makes the writing fail for whoever runs the test,
        // which taking away permissions would not do for root.
        QVERIFY(QDir().mkdir(path));
        click(teacher.window, phaseButton);
        QObject *failed = teacher.find<QObject>(QStringLiteral("exportFailedAlert"));
        QTRY_VERIFY(failed->property("opened").toBool());
        QCOMPARE(failed->property("title").toString(), QStringLiteral("Couldn’t Export Results"));
        QCOMPARE(failed->property("message").toString(),
            QStringLiteral("Nothing could be written to “%1”: it is a folder, not a file.").arg(QFileInfo(path).fileName()));
        // The failure is told instead of the share sheet, not along with it.
        QVERIFY(!share->property("visible").toBool());
        QVERIFY(QDir().rmdir(path));

        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
        QVERIFY2(ann.screen.warningText().isEmpty(), qPrintable(ann.screen.warningText()));
    }

    // The projector through a class of several choice questions, ended early by the teacher: each
    // question's tiles in the four colours in turn, and not one warning on the way.
    // In a window of the main window's smallest size the top of the leaderboard after a reveal shows
    // without scrolling, above the teacher's controls; a student who sent no answer is told the time ran
    // out, not that the answer was wrong.
    void revealInTheSmallestWindow()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Rivers.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["2choice"],"prompts":["Longest river?"],"checkanswers":["Nile"],"wronganswers":["Rhine, Volga, Seine"]}}})");
        file.close();
        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\" }",
            QSize(640, 520));
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        Student ann(QStringLiteral("Ann")), bob(QStringLiteral("Bob"));
        for (Student *student : {&ann, &bob}) {
            // The name the client advertises is the one the host lists, so it serves for finding
            // and for inviting.
            const QString name = student->client.advertisedName();
            QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(name), 10000);
            host->invite(name);
            QTRY_VERIFY_WITH_TIMEOUT(student->client.invitation()->isPending(), 10000);
            student->client.acceptInvite();
        }
        QTRY_COMPARE_WITH_TIMEOUT(host->playerCount(), 2, 10000);
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        click(teacher.window, phaseButton); // Start
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Question);
        QTRY_COMPARE(bob.client.phase(), ClassroomClient::Phase::Question);
        // Sent through the client and not by a click, as this test is about the reveal and not
        // about the tiles.
        ann.client.submitAnswer(QStringLiteral("Volga"));
        // The answer has to be with the host before the question is ended, or Ann might be told
        // that the time ran out.
        QTRY_COMPARE(host->answeredCount(), 1);
        click(teacher.window, phaseButton); // End question: Bob never answered
        QTRY_COMPARE(bob.client.phase(), ClassroomClient::Phase::Reveal);
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Reveal);

        QTRY_COMPARE(shownText(bob.screen.visibleItem(QStringLiteral("revealVerdict"))),
                     QStringLiteral("Time's up: no answer was given."));
        // Ann answered, and wrongly, so she reads another verdict than Bob does.
        QTRY_COMPARE(shownText(ann.screen.visibleItem(QStringLiteral("revealVerdict"))), QStringLiteral("Not quite"));

        QQuickItem *panel = teacher.visibleItem(QStringLiteral("classroomControlPanel"));
        QVERIFY(panel);
        const QRectF window(QPointF(0, 0), QSizeF(teacher.window->size()));
        // The upper edge of the controls in scene coordinates, the same in which the rows are
        // measured below.
        const qreal panelTop = panel->mapToScene(QPointF(0, 0)).y();
        QList<QQuickItem *> rows;
        QTRY_VERIFY((rows = shownNamed(teacher.window->contentItem(), QStringLiteral("leaderboardRow"))).size() == 2);
        QTest::qWait(100); // the layouts settle at the next frame
        for (QQuickItem *row : rows) {
            QVERIFY(row->isVisible());
            const QRectF shown = row->mapRectToScene(row->boundingRect());
            // A row has to lie wholly inside the window and end above the controls. The height is
            // asked for too, since a row collapsed to nothing would meet the other conditions.
            QVERIFY2(window.contains(shown) && shown.bottom() <= panelTop && shown.height() > 0,
                     qPrintable(QStringLiteral("row at %1,%2 %3x%4, controls from %5")
                                    .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).arg(panelTop)));
        }
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
    }

    // A class is never lost to one click: Exit during a question asks first (Escape keeps playing), ending it
    // shows the final results with the scores so far and their export, and the students are told the
    // teacher ended it, on their own results. Only then does Exit close the screen.
    void exitDuringAClassEndsItWithTheResults()
    {
        // Two questions, so that the class is in the middle of the second one when Exit is
        // pressed.
        const QString quizPath = writeQuiz(m_dir.path(), QStringLiteral("Capitals two.lumoret"),
            R"({"questions":{"a":{"type":["2choice"],"prompts":["Capital of France?"],"checkanswers":["Paris"],"wronganswers":["Rome"]},)"
            R"("b":{"type":["2choice"],"prompts":["Largest city of France?"],"checkanswers":["Paris"],"wronganswers":["Rome"]}}})");
        QVERIFY(!quizPath.isEmpty());
        Teacher teacher(quizPath);
        QVERIFY(teacher.host);
        // The signal is declared in QML and has no C++ member to point to, so the spy finds it by
        // its text.
        QSignalSpy exits(teacher.screen.find<QObject>(QStringLiteral("hostView")), SIGNAL(exitRequested()));
        Student ann(QStringLiteral("Ann")), bob(QStringLiteral("Bob"));
        QVERIFY(joinAll(teacher, {&ann, &bob}));

        click(teacher.screen.window, teacher.phaseButton()); // Start
        QVERIFY(pressChoice(ann, QStringLiteral("Paris")));
        QVERIFY(pressChoice(bob, QStringLiteral("Rome")));
        QTRY_COMPARE(teacher.host->phase(), ClassroomHost::Phase::Reveal);
        // Ann's points depend on how quickly she pressed, so they are read here and used for the
        // comparisons below. Bob was wrong and has 0, which makes her the first.
        const QString annScore = QString::number(teacher.host->rankedPlayers().value(0).score);
        QVERIFY(annScore.toInt() > 0);
        click(teacher.screen.window, teacher.phaseButton()); // Next question
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Question);

        // Escape, Return and Tab go to the active window, and the focus is read from it too.
        teacher.screen.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(teacher.screen.window));
        QObject *alert = teacher.screen.find<QObject>(QStringLiteral("endClassAlert"));
        QVERIFY(alert);
        // Escape and Return keep the class going; End Class is pressed only once Tab chose it.
        const auto focusedName = [&] {
            QQuickItem *item = teacher.screen.window->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        // The alert is opened three times. Escape and Return leave the class running, so the round
        // that moves with Tab and ends it has to be the last.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
            click(teacher.screen.window, teacher.screen.visibleItem(QStringLiteral("exitHostingButton")));
            QTRY_VERIFY(alert->property("opened").toBool());
            QCOMPARE(alert->property("title").toString(), QStringLiteral("End the class?"));
            QCOMPARE(alert->property("message").toString(), QStringLiteral("The results so far are kept."));
            QCOMPARE(teacher.host->phase(), ClassroomHost::Phase::Question);
            // The focus starts on the button that keeps the class. That is why Return alone ends
            // nothing.
            QTRY_COMPARE(focusedName(), QStringLiteral("keepClassButton"));
            if (key == Qt::Key_Tab) {
                // At most three steps, so the test does not depend on the number of Tabs needed
                // and still stops if the button cannot be reached.
                for (int i = 0; i < 3 && focusedName() != QLatin1String("endClassButton"); ++i)
                    QTest::keyClick(teacher.screen.window, Qt::Key_Tab);
                QCOMPARE(focusedName(), QStringLiteral("endClassButton"));
                QTest::keyClick(teacher.screen.window, Qt::Key_Return);
            } else {
                QTest::keyClick(teacher.screen.window, key);
            }
            QTRY_VERIFY(!alert->property("visible").toBool());
            // The round that ends the class is left out here; its result is waited for after the
            // loop.
            if (key != Qt::Key_Tab)
                QCOMPARE(teacher.host->phase(), ClassroomHost::Phase::Question);
        }
        // Ending the class leads to the results and does not ask to close the screen.
        QCOMPARE(exits.count(), 0);
        QTRY_COMPARE(teacher.host->phase(), ClassroomHost::Phase::Finished);
        QCOMPARE(shownText(teacher.phaseButton()), QStringLiteral("Export results (CSV)"));
        // The scores of the first question stand, though the second was broken off.
        QTRY_COMPARE(boardRows(teacher.screen.window->contentItem(), QStringLiteral("leaderboardRow")),
            (QStringList{QStringLiteral("1 Ann ") + annScore, QStringLiteral("2 Bob 0")}));

        for (Student *student : {&ann, &bob}) {
            QTRY_COMPARE(student->client.phase(), ClassroomClient::Phase::Finished);
            QTRY_COMPARE(shownText(student->screen.visibleItem(QStringLiteral("classEndedNote"))),
                QStringLiteral("The teacher ended the class."));
            const QList<QQuickItem *> rows = shownNamed(student->screen.window->contentItem(),
                QStringLiteral("studentLeaderboardRow"));
            QCOMPARE(rows.size(), 2);
            // One row is marked as the student's own, and the name on it must be the one this
            // client advertised.
            const auto mine = std::find_if(rows.begin(), rows.end(), [](QQuickItem *row) { return row->property("mine").toBool(); });
            QVERIFY(mine != rows.end());
            QCOMPARE((*mine)->property("name").toString(), student->client.advertisedName());
        }

        click(teacher.screen.window, teacher.phaseButton()); // Export results (CSV)
        QObject *share = teacher.screen.find<QObject>(QStringLiteral("resultsShareSheet"));
        QTRY_VERIFY(share->property("opened").toBool());
        const QJsonArray rows = csvRows(QUrl(share->property("items").toList().value(0).toString()).toLocalFile());
        QCOMPARE(rows.size(), 3);
        // The file agrees with the board: same ranks, same names and the score read after the
        // first question.
        QCOMPARE(rows.at(1).toArray().toVariantList(), (QVariantList{"1", "Ann", annScore}));
        QCOMPARE(rows.at(2).toArray().toVariantList(), (QVariantList{"2", "Bob", "0"}));
        QMetaObject::invokeMethod(share, "close");
        QTRY_VERIFY(!share->property("visible").toBool());

        // The class is over: Exit closes the screen at once, and the students keep their results.
        click(teacher.screen.window, teacher.screen.visibleItem(QStringLiteral("exitHostingButton")));
        // The signal came with the click itself, so there is no waiting and no alert in between.
        QCOMPARE(exits.count(), 1);
        QVERIFY(!alert->property("visible").toBool());
        QVERIFY2(teacher.screen.warningText().isEmpty(), qPrintable(teacher.screen.warningText()));
        QVERIFY2(ann.screen.warningText().isEmpty(), qPrintable(ann.screen.warningText()));
    }

    // A code or explanation question is not scored without the on-device model: both screens say so from
    // the question to its reveal, and the exact answer gains nothing.
    void unscoredQuestionsSaySo_data()
    {
        // Each row has a question and the exact answer to it, so the missing points cannot come
        // from a wrong answer.
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QString>("answer");
        QTest::newRow("code") << QByteArray(R"({"type":["html"],"prompts":["Mark up the heading Forecast"],"refrence":["<h1>Forecast</h1>"]})")
                              << QStringLiteral("<h1>Forecast</h1>");
        QTest::newRow("explanation") << QByteArray(R"({"type":["explain"],"prompts":["Why is the sky blue?"],"answers":["Scattering"]})")
                                     << QStringLiteral("Scattering");
    }
    void unscoredQuestionsSaySo()
    {
        QFETCH(QByteArray, question);
        QFETCH(QString, answer);
        // The name of the row goes into the file name, which gives each row a quiz file of its
        // own.
        const QString quizPath = writeQuiz(m_dir.path(), QStringLiteral("Unscored %1.lumoret").arg(QTest::currentDataTag()),
            R"({"questions":{"q":)" + question + "}}");
        Teacher teacher(quizPath);
        QVERIFY(teacher.host);
        Student ann(QStringLiteral("Alice"));
        QVERIFY(joinAll(teacher, {&ann}));
        click(teacher.screen.window, teacher.phaseButton()); // Start
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Question);
        const QString note = QStringLiteral("Not scored: needs the on-device model");
        QTRY_COMPARE(shownText(teacher.screen.visibleItem(QStringLiteral("projectorScoreNote"))), note);
        QTRY_COMPARE(shownText(ann.screen.visibleItem(QStringLiteral("studentScoreNote"))), note);

        ann.screen.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ann.screen.window));
        QQuickItem *field = nullptr;
        // The field takes the focus by itself, so the keys below need no click first. The
        // assignment comes before the && and the item is tested for null there.
        QTRY_VERIFY((field = ann.screen.visibleItem(QStringLiteral("typedAnswerField"))) && field->hasActiveFocus());
        // Typed key by key through Latin-1, so an answer added to the table should stay within
        // plain ASCII.
        for (const QChar key : answer)
            QTest::keyClick(ann.screen.window, key.toLatin1());
        QTest::keyClick(ann.screen.window, Qt::Key_Return);
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Reveal);
        // The answer arrived and was recorded unchanged; it is only the scoring that is left out.
        QCOMPARE(recordedAnswer(teacher.host, QStringLiteral("Alice")), answer);
        QTRY_COMPARE(shownText(teacher.screen.visibleItem(QStringLiteral("projectorRevealScoreNote"))), note);
        QTRY_COMPARE(shownText(ann.screen.visibleItem(QStringLiteral("studentRevealScoreNote"))), note);
        // QCOMPARE wants the same type on both sides, hence the qint64. The host and the student's
        // own screen have to agree on 0.
        QCOMPARE(teacher.host->rankedPlayers().value(0).score, qint64(0));
        QCOMPARE(ann.client.verdict()->myScore(), qint64(0));
        QVERIFY2(teacher.screen.warningText().isEmpty(), qPrintable(teacher.screen.warningText()));
        QVERIFY2(ann.screen.warningText().isEmpty(), qPrintable(ann.screen.warningText()));
    }

    // The students' answer buttons are the projector's tiles: the same colour and shape at each place. Players
    // with equal scores share a rank, on the projector, on the students' results and in the results file.
    void tilesMatchAndTiesShareARank()
    {
        // Five options on purpose, one more than there are different looks, so the fifth tile
        // shows how they repeat.
        const QString quizPath = writeQuiz(m_dir.path(), QStringLiteral("Planets.lumoret"),
            R"({"questions":{"q":{"type":["2choice"],"prompts":["Largest planet?"],"checkanswers":["Jupiter"],"wronganswers":["Mars, Venus, Earth, Pluto"]}}})");
        Teacher teacher(quizPath);
        QVERIFY(teacher.host);
        Student ann(QStringLiteral("Ann")), bob(QStringLiteral("Bob")), cy(QStringLiteral("Cy"));
        QVERIFY(joinAll(teacher, {&ann, &bob, &cy}));
        click(teacher.screen.window, teacher.phaseButton()); // Start
        QTRY_COMPARE(tileColors(teacher.screen.window->contentItem()).size(), 5);
        // Gives each visible tile as its colour and shape, such as "#rrggbb" followed by the sign.
        // The tile and shape go by different names on the two screens, and a tile that has a
        // tileColor is read by that instead of its color.
        const auto looks = [](QQuickItem *root, const char *tile, const char *shape) {
            QStringList shown;
            for (QQuickItem *item : shownNamed(root, QLatin1String(tile))) {
                const QVariant colour = item->property("tileColor").isValid() ? item->property("tileColor")
                                                                                 : item->property("color");
                const QList<QQuickItem *> marks = shownNamed(item, QLatin1String(shape));
                shown << colour.value<QColor>().name() + QLatin1Char(' ')
                        + (marks.isEmpty() ? QStringLiteral("(no shape)") : shownText(marks.first()));
            }
            return shown;
        };
        const QStringList projector = looks(teacher.screen.window->contentItem(), "answerTile", "answerTileShape");
        QCOMPARE(projector.size(), 5);
        QCOMPARE(QSet<QString>(projector.begin(), projector.begin() + 4).size(), 4); // four looks, then again
        // The fifth tile starts the looks over and equals the first.
        QCOMPARE(projector.at(4), projector.at(0));
        for (Student *student : {&ann, &bob, &cy}) {
            // The whole list is compared, so the order of the options on a student's screen must
            // match the projector as well.
            QTRY_COMPARE(looks(student->screen.window->contentItem(), "studentAnswerTile", "studentAnswerShape"),
                projector);
        }

        // One right answer and two wrong ones: Bob and Cy end with 0 points each, which is the tie
        // the test needs.
        QVERIFY(pressChoice(ann, QStringLiteral("Jupiter")));
        QVERIFY(pressChoice(bob, QStringLiteral("Mars")));
        QVERIFY(pressChoice(cy, QStringLiteral("Pluto")));
        QTRY_COMPARE(teacher.host->phase(), ClassroomHost::Phase::Reveal);
        QCOMPARE(recordedAnswer(teacher.host, QStringLiteral("Ann")), QStringLiteral("Jupiter"));
        const QString top = QString::number(teacher.host->rankedPlayers().value(0).score);
        // Both players with 0 get rank 2. Ann's points vary with her speed and are therefore read
        // from the host.
        const QStringList standings{QStringLiteral("1 Ann ") + top, QStringLiteral("2 Bob 0"), QStringLiteral("2 Cy 0")};
        QTRY_COMPARE(boardRows(teacher.screen.window->contentItem(), QStringLiteral("leaderboardRow")), standings);
        click(teacher.screen.window, teacher.phaseButton()); // Finish
        QTRY_COMPARE(teacher.host->phase(), ClassroomHost::Phase::Finished);
        QTRY_COMPARE(boardRows(teacher.screen.window->contentItem(), QStringLiteral("leaderboardRow")), standings);
        QTRY_COMPARE(cy.client.phase(), ClassroomClient::Phase::Finished);
        QTRY_COMPARE(boardRows(cy.screen.window->contentItem(), QStringLiteral("studentLeaderboardRow")), standings);

        click(teacher.screen.window, teacher.phaseButton()); // Export results (CSV)
        QObject *share = teacher.screen.find<QObject>(QStringLiteral("resultsShareSheet"));
        QTRY_VERIFY(share->property("opened").toBool());
        const QJsonArray rows = csvRows(QUrl(share->property("items").toList().value(0).toString()).toLocalFile());
        QStringList ranks;
        // Takes the first column of each row, so the heading of that column comes along as the
        // first entry.
        for (const QJsonValue &row : rows)
            ranks << row.toArray().at(0).toString();
        QCOMPARE(ranks, (QStringList{"Rank", "1", "2", "2"}));
        QVERIFY2(teacher.screen.warningText().isEmpty(), qPrintable(teacher.screen.warningText()));
        QVERIFY2(cy.screen.warningText().isEmpty(), qPrintable(cy.screen.warningText()));
    }

    // A question with two right options reveals both: the projector names them and keeps both tiles lit, and
    // the student who picked the second reads it among the answers under their points.
    void everyRightOptionShowsRight()
    {
        // The right options are two entries of a list, the wrong ones a single entry with a comma,
        // and four tiles come out of them.
        const QString quizPath = writeQuiz(m_dir.path(), QStringLiteral("Evens.lumoret"),
            R"({"questions":{"q":{"type":["2choice"],"prompts":["An even number?"],"checkanswers":["2","4"],"wronganswers":["3, 5"]}}})");
        Teacher teacher(quizPath);
        QVERIFY(teacher.host);
        Student ann(QStringLiteral("Ann"));
        QVERIFY(joinAll(teacher, {&ann}));
        click(teacher.screen.window, teacher.phaseButton()); // Start
        // She picks the second of the right options, which has to count as much as the first.
        QVERIFY(pressChoice(ann, QStringLiteral("4")));
        QTRY_COMPARE(ann.client.phase(), ClassroomClient::Phase::Reveal);

        QCOMPARE(shownText(teacher.screen.visibleItem(QStringLiteral("projectorAnswer"))), QStringLiteral("Answer: 2 / 4"));
        // Gives each tile as its text and the alpha of its colour, such as "2 1.00". The list is
        // sorted, so the places of the tiles do not matter.
        const auto tileOpacities = [&] {
            QStringList shown;
            for (QQuickItem *tile : shownNamed(teacher.screen.window->contentItem(), QStringLiteral("answerTile")))
                shown << tile->property("display").toString() + QLatin1Char(' ')
                             + QString::number(tile->property("color").value<QColor>().alphaF(), 'f', 2);
            shown.sort();
            return shown;
        };
        // The right tiles stay opaque and the wrong ones drop to a quarter. The change is waited
        // for, as it need not be there the moment the phase changes.
        QTRY_COMPARE(tileOpacities(), (QStringList{"2 1.00", "3 0.25", "4 1.00", "5 0.25"}));

        QTRY_VERIFY(shownText(ann.screen.visibleItem(QStringLiteral("revealVerdict"))).startsWith(QStringLiteral("Correct! +")));
        QCOMPARE(shownText(ann.screen.visibleItem(QStringLiteral("revealAnswer"))), QStringLiteral("Answer: 2 / 4"));
        QVERIFY2(teacher.screen.warningText().isEmpty(), qPrintable(teacher.screen.warningText()));
        QVERIFY2(ann.screen.warningText().isEmpty(), qPrintable(ann.screen.warningText()));
    }

    // The projector's tiles break their text between words only: a word too wide for its tile shrinks the
    // text rather than reading "Cumulonim / bus", from the smallest window to a wide one.
    void projectorKeepsAnswerWordsWhole_data()
    {
        // The height stays at 720 for each width, so the rows differ only in the room a tile has
        // for its words.
        QTest::addColumn<int>("width");
        QTest::newRow("640") << 640;
        QTest::newRow("790") << 790;
        QTest::newRow("1280") << 1280;
    }
    void projectorKeepsAnswerWordsWhole()
    {
        QFETCH(int, width);
        const QString quizPath = writeQuiz(m_dir.path(), QStringLiteral("Clouds.lumoret"),
            R"({"questions":{"q":{"type":["2choice"],"prompts":["Which cloud brings thunder?"],"checkanswers":["Cumulonimbus"],)"
            R"("wronganswers":["Weather, Rocks, Stratocumulus and altocumulus formations over the mountains"]}}})");
        Teacher teacher(quizPath, QSize(width, 720));
        QVERIFY(teacher.host);
        ClassroomClient client;
        client.setIdentity(PeerIdentity::generate()); // a computer of its own, not the teacher's
        client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(teacher.host->nearby().contains(QStringLiteral("Ann")), 10000);
        teacher.host->invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(client.invitation()->isPending(), 10000);
        client.acceptInvite();
        // The button can be pressed once someone has joined, which also tells that the host has
        // counted her.
        QTRY_VERIFY_WITH_TIMEOUT(teacher.phaseButton()->isEnabled(), 10000);
        // The question's tiles span the window; the reveal's share it with the leaderboard, so they are narrow.
        for (const ClassroomHost::Phase phase : {ClassroomHost::Phase::Question, ClassroomHost::Phase::Reveal}) {
            // She does not answer, so the question stays open until the second click ends it.
            click(teacher.screen.window, teacher.phaseButton()); // Start, then End question
            QTRY_COMPARE(teacher.host->phase(), phase);
            QList<QQuickItem *> tiles;
            QTRY_COMPARE((tiles = shownNamed(teacher.screen.window->contentItem(), QStringLiteral("answerTile"))).size(), 4);
            QTest::qWait(100); // the layouts settle at the next frame
            for (QQuickItem *tile : tiles) {
                const QList<QQuickItem *> texts = shownNamed(tile, QStringLiteral("answerTileText"));
                QCOMPARE(texts.size(), 1);
                QQuickItem *text = texts.first();
                const QString shown = shownText(text);
                // Text broken between words has at most as many lines as words: "Cumulonimbus" may
                // take one line, and the long option with its seven words up to seven.
                const auto words = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
                const QRectF tileRect = tile->mapRectToScene(tile->boundingRect());
                // Measures the text as it is drawn, which can be larger than the item that holds
                // it. Comparing the two is how an overflow shows.
                const QRectF textRect = text->mapRectToScene(QRectF(0, 0, text->property("contentWidth").toReal(),
                    text->property("contentHeight").toReal()));
                // Tells a failed check what was shown and where. The numbers are filled from the
                // lowest up, so the phase is given last although %8 stands before %3 in the text.
                const QString where = QStringLiteral("\"%1\" at %2 px, phase %8: %3 lines, %4x%5 in %6x%7")
                                          .arg(shown).arg(width).arg(text->property("lineCount").toInt())
                                          .arg(textRect.width()).arg(textRect.height())
                                          .arg(text->width()).arg(text->height()).arg(int(phase));
                // A word broken across lines makes more lines than words; one too wide and not shrunk overflows.
                QVERIFY2(text->property("lineCount").toInt() <= words, qPrintable(where));
                // Half a pixel is allowed, since the measured size of a text is not a whole
                // number.
                QVERIFY2(textRect.width() <= text->width() + 0.5 && textRect.height() <= text->height() + 0.5,
                    qPrintable(where));
                // The text's own area has to lie inside the tile, or a text that fits its area
                // could still stick out.
                QVERIFY2(tileRect.contains(text->mapRectToScene(text->boundingRect())), qPrintable(where));
            }
        }
        QVERIFY2(teacher.screen.warningText().isEmpty(), qPrintable(teacher.screen.warningText()));
    }

    // Plays three choice questions with five, two and three options through question and reveal to
    // the finish, and compares the tiles' colours at each.
    void projectorThroughAClass()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Flags.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"a":{"type":["2choice"],"prompts":["A?"],"checkanswers":["1"],"wronganswers":["2, 3, 4, 5"]},)"
                   R"("b":{"type":["2choice"],"prompts":["B?"],"checkanswers":["6"],"wronganswers":["7"]},)"
                   R"("c":{"type":["2choice"],"prompts":["C?"],"checkanswers":["8"],"wronganswers":["9, 10"]}}})");
        file.close();
        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\" }",
            QSize(1000, 700));
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        ClassroomClient client;
        client.setIdentity(PeerIdentity::generate()); // a computer of its own, not the teacher's
        client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(QStringLiteral("Ann")), 10000);
        host->invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(client.invitation()->isPending(), 10000);
        client.acceptInvite();
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QTRY_VERIFY_WITH_TIMEOUT(phaseButton->isEnabled(), 10000);
        for (int question = 0; question < 3; ++question) {
            // One click starts a question from the lobby as well as from the reveal of the one
            // before.
            click(teacher.window, phaseButton); // Start, then Next question
            QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Question);
            QCOMPARE(host->currentIndex(), question);
            // The host's own model tells how many tiles to expect, so the colours are read only
            // after the new question has replaced the old tiles.
            QTRY_COMPARE(tileColors(teacher.window->contentItem()).size(),
                host->shownQuestion()->choicesModel()->rowCount());
            const QStringList colours = tileColors(teacher.window->contentItem());
            QStringList turn;
            for (const char *tile : {"tileRed", "tileBlue", "tileOrange", "tileGreen", "tileRed"})
                turn << AppTheme::shared().property(tile).value<QColor>().name();
            // The colours begin with red at each question and repeat after the fourth. Five
            // options use the whole list, two only red and blue.
            QCOMPARE(colours, turn.mid(0, colours.size()));
            // Ann sends no answers in this test, so the teacher has to end each question.
            click(teacher.window, phaseButton); // End question
            QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Reveal);
        }
        click(teacher.window, phaseButton); // Finish
        QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Finished);
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
    }
};

// The tests open windows, so they need a GUI application and a platform to show them on, offscreen
// or real.
QTEST_MAIN(TstClassroomScreens)
#include "tst_classroomscreens.moc"
