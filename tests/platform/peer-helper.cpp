// A second process for the peer transport tests: advertises NAME under TYPE, accepts every invitation, echoes
// each data message back with "echo:" in front and answers each received resource with "sha256:<hex>".
#include "PeerTransport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: peer-helper TYPE NAME\n");
        return 2;
    }
    const PeerId me(args.at(2));
    PeerAdvertiser advertiser(me, {{QStringLiteral("role"), QStringLiteral("helper")}}, args.at(1));
    PeerSession session(me);
    QObject::connect(&advertiser, &PeerAdvertiser::invitationReceived, &app,
        [&](const PeerInvitation &invitation) {
            session.expectResource(invitation.peer, 64 * 1024 * 1024);
            advertiser.answerInvitation(invitation.id, &session);
        });
    QObject::connect(&advertiser, &PeerAdvertiser::startFailed, &app, [](const QString &error) {
        std::fprintf(stderr, "peer-helper: %s\n", qPrintable(error));
        QCoreApplication::exit(1);
    });
    QObject::connect(&session, &PeerSession::dataReceived, &app, [&](const QByteArray &data, const PeerId &from) {
        (void)session.send("echo:" + data, {from}); // a lost test peer shows as a missing echo
    });
    QObject::connect(&session, &PeerSession::resourceFinished, &app,
        [&](const QString &, const PeerId &from, const QString &path, const QString &error) {
            QByteArray answer = "error:" + error.toUtf8();
            QFile file(path);
            if (error.isEmpty() && file.open(QIODevice::ReadOnly)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&file);
                answer = "sha256:" + hash.result().toHex();
            }
            (void)session.send(answer, {from}); // a lost test peer shows as a missing answer
            session.expectResource(from, 64 * 1024 * 1024);
        });
    advertiser.start();
    std::printf("ready %s\n", qPrintable(me.instanceId()));
    std::fflush(stdout);
    return app.exec();
}
