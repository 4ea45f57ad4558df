// A second process for the classroom tests, one line on stdout per thing it sees.
//   classroom-student NAME ANSWER LIBRARY  - advertises as NAME, joins the first invitation, answers every
//                                            question with ANSWER, saves a handed-out quiz into LIBRARY.
//                                            NAME "-": the name the application's preferences (found
//                                            through HOME and XDG_CONFIG_HOME) give the student.
//   classroom-student --intrude NAME       - browses for students under NAME, invites each one it finds and,
//                                            if one accepts, sends it a forged "finished".
#include "ClassroomClient.h"
#include "LibraryStorage.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString players(const QList<ClassroomPlayer> &list)
{
    QStringList parts;
    for (const ClassroomPlayer &player : list)
        parts.append(player.name + QLatin1Char(':') + QString::number(player.score));
    return parts.join(QLatin1Char(','));
}

int intrude(QCoreApplication &app, const QString &name)
{
    const PeerId me(name);
    PeerBrowser browser(me, QLatin1String(ClassroomWire::ServiceType));
    PeerSession session(me);
    QObject::connect(&browser, &PeerBrowser::peerFound, &app, [&](const PeerId &peer) {
        browser.invitePeer(peer, &session, QByteArray("Forged"), std::chrono::milliseconds(5000));
    });
    QObject::connect(&session, &PeerSession::peerStateChanged, &app, [&](const PeerId &peer, PeerSession::State state) {
        if (state == PeerSession::State::Connected) {
            say(QStringLiteral("intruder connected"));
            // What the host does with it is the test's subject; a send that fails shows there as nothing arriving.
            (void)session.send(*ClassroomWire::encode(ClassroomMessage(ClassroomMessages::Finished{{}, "Forged", {}})),
                {peer});
        } else if (state == PeerSession::State::NotConnected) {
            say(QStringLiteral("intruder refused"));
            QCoreApplication::exit(0);
        }
    });
    browser.start();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--intrude"))
        return intrude(app, args.at(2));
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: classroom-student NAME ANSWER LIBRARY | --intrude NAME\n");
        return 2;
    }
    LibraryRoot::setCustomLibraryFolder(args.at(3));
    ClassroomClient client;
    const QString answer = args.at(2);
    QObject::connect(client.invitation(), &ClassroomInvitation::changed, &app, [&] {
        if (client.invitation()->isPending()) {
            say(QStringLiteral("invited ") + client.invitation()->title());
            client.acceptInvite();
        }
    });
    // Once the shared quiz is here (a big one follows the message as a resource): save it and stop.
    bool done = false;
    const auto finish = [&] {
        if (done || client.phase() != ClassroomClient::Phase::Finished || client.sharedQuiz()->isPending())
            return;
        done = true;
        if (client.sharedQuiz()->hasFile()) {
            ClassroomSharedQuiz *quiz = client.sharedQuiz();
            quiz->save();
            say(quiz->saved() ? QStringLiteral("saved ") + quiz->savedPath() : quiz->errorText());
        } else {
            say(QStringLiteral("no quiz"));
        }
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    };
    QObject::connect(&client, &ClassroomClient::gameChanged, &app, finish);
    bool wasActive = false;
    QObject::connect(&client, &ClassroomClient::phaseChanged, &app, [&] {
        switch (client.phase()) {
        case ClassroomClient::Phase::Idle:
            if (wasActive) {
                say(QStringLiteral("left"));
                QCoreApplication::exit(1);
            }
            break;
        case ClassroomClient::Phase::Joining:
            wasActive = true;
            break;
        case ClassroomClient::Phase::Lobby:
            say(QStringLiteral("lobby"));
            break;
        case ClassroomClient::Phase::Question: {
            const ClassroomQuestionPublic &q = *client.question();
            say(QStringLiteral("question %1 %2 %3").arg(q.index).arg(q.total).arg(q.seconds));
            client.submitAnswer(answer);
            break;
        }
        case ClassroomClient::Phase::Reveal:
            say(QStringLiteral("result %1 %2 %3")
                    .arg(client.verdict()->wasCorrect().value_or(false) ? "true" : "false")
                    .arg(client.verdict()->gained())
                    .arg(client.verdict()->myScore()));
            say(QStringLiteral("reveal ") + client.verdict()->correctAnswer());
            break;
        case ClassroomClient::Phase::Finished:
            say(QStringLiteral("finished ") + client.classTitle() + QLatin1Char(' ') + players(client.leaderboard()));
            finish();
            break;
        }
    });
    QObject::connect(&client, &ClassroomClient::leaderboardChanged, &app, [&] {
        if (client.phase() == ClassroomClient::Phase::Reveal)
            say(QStringLiteral("leaderboard ") + players(client.leaderboard()));
    });
    QString name = args.at(1);
    if (name == QLatin1String("-")) {
        QCoreApplication::setApplicationName(QStringLiteral("Lumoret")); // the application's preferences
        name = ClassroomClient::displayName(Preferences::shared());
    }
    client.startAdvertising(name);
    say(QStringLiteral("advertising"));
    return app.exec();
}
