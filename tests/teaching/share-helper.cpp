// A second process for the nearby-sending tests, with preferences of its own (the test gives it its own
// HOME). "send FILE RECEIVER": a teacher's service browses for RECEIVER and sends FILE, then prints its last
// status, "code CODE", the code its send sheet showed beside RECEIVER, and "waiting STATUS", the last status
// it showed while RECEIVER had not answered. "send-unnamed FILE RECEIVER": the same from a teacher who set no
// name anywhere, first printing "host NAME", the name a class hosted here goes by. "push FILE1 FILE2 RECEIVER": a
// bare peer invites RECEIVER and, once accepted, sends both files, printing "finished NAME ERROR" for each;
// "declined" when it is turned away.
#include "ClassroomHost.h"
#include "PeerTransport.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "QuizShareService.h"
#include "TeachingKeys.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int send(QCoreApplication &app, const QString &file, const QString &receiver, bool named)
{
    Preferences &prefs = Preferences::shared();
    if (named)
        prefs.setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), QStringLiteral("  Room 12 \n"));
    else
        say(QStringLiteral("host ") + ClassroomHost(LoadedQuiz(), QString()).myPeer().displayName());
    prefs.setValue(QString::fromLatin1(PreferenceKeys::LibraryMode.text), QStringLiteral("teacher"));
    QuizShareService service;
    bool sent = false;
    QString code;
    const auto tryPeers = [&] {
        const QList<PeerId> peers = service.nearbyPeers()->peers();
        for (qsizetype row = 0; row < peers.size() && !sent; ++row) {
            if (peers.at(row).displayName() == receiver) {
                sent = true;
                // Known once the connection's handshake completed, before the receiver answers.
                QObject::connect(service.nearbyPeers(), &NearbyPeerModel::dataChanged, &app, [&service, &code, row] {
                    code = service.nearbyPeers()
                               ->data(service.nearbyPeers()->index(int(row)), NearbyPeerModel::VerificationCodeRole)
                               .toString();
                });
                service.sendToRow(file, int(row));
            }
        }
    };
    QObject::connect(service.nearbyPeers(), &NearbyPeerModel::countChanged, &app, tryPeers);
    QString waiting;
    QObject::connect(&service, &QuizShareService::statusMessageChanged, &app, [&] {
        const QString status = service.statusText();
        if (status.startsWith(u"Waiting for"))
            waiting = status;
        if (status.startsWith(u"Sent to") || status.startsWith(u"Send failed") || status.endsWith(u"didn't accept.")) {
            say(status);
            say(QStringLiteral("code ") + code);
            say(QStringLiteral("waiting ") + waiting);
            QCoreApplication::exit(0);
        }
    });
    service.startBrowsing();
    if (!service.isBrowsing()) {
        say(QStringLiteral("not browsing"));
        return 1;
    }
    return app.exec();
}

int push(QCoreApplication &app, const QString &first, const QString &second, const QString &receiver)
{
    const PeerId me(QStringLiteral("Pusher"));
    PeerBrowser browser(me, QString::fromLatin1(QuizShareService::ServiceType));
    PeerSession session(me);
    bool invited = false;
    int finished = 0;
    QObject::connect(&browser, &PeerBrowser::peerFound, &app, [&](const PeerId &peer) {
        if (invited || peer.displayName() != receiver)
            return;
        invited = true;
        // Offers the first file, then sends both: only the one offered may land.
        const QJsonObject context{{QStringLiteral("sender"), QStringLiteral("Pusher")},
                                  {QStringLiteral("file"), QFileInfo(first).fileName()}};
        browser.invitePeer(peer, &session, QJsonDocument(context).toJson(QJsonDocument::Compact),
                           std::chrono::seconds(30));
    });
    QObject::connect(&session, &PeerSession::peerStateChanged, &app, [&](const PeerId &peer, PeerSession::State state) {
        if (state == PeerSession::State::NotConnected) {
            if (finished == 0)
                say(QStringLiteral("declined"));
            QCoreApplication::exit(0);
            return;
        }
        if (state != PeerSession::State::Connected)
            return;
        for (const QString &file : {first, second}) {
            const Result<PeerTransfer *> transfer = session.sendResource(file, QFileInfo(file).fileName(), peer);
            if (!transfer) {
                say(QStringLiteral("failed ") + transfer.error());
                QCoreApplication::exit(1);
                return;
            }
            QObject::connect(*transfer, &PeerTransfer::finished, &app, [&, file](const QString &error) {
                say(QStringLiteral("finished %1 %2").arg(QFileInfo(file).fileName(), error));
                if (++finished == 2)
                    QCoreApplication::exit(0);
            });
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
    // Never hang a test run.
    QTimer::singleShot(std::chrono::seconds(90), &app, [] {
        say(QStringLiteral("timed out"));
        QCoreApplication::exit(3);
    });
    if (args.size() == 4 && (args.at(1) == u"send" || args.at(1) == u"send-unnamed"))
        return send(app, args.at(2), args.at(3), args.at(1) == u"send");
    if (args.size() == 5 && args.at(1) == u"push")
        return push(app, args.at(2), args.at(3), args.at(4));
    std::fprintf(stderr, "usage: share-helper send|send-unnamed FILE RECEIVER | push FILE1 FILE2 RECEIVER\n");
    return 2;
}
