// Writes the classroom seeds of fuzz-stores into a folder: every message the host sends and a student's
// answer, made by the app's own encoder so that they stay what a peer really sends, each behind the byte
// that picks its reader in stores.cpp. fuzz/run calls it after make-seeds.py.
#include "ClassroomProtocol.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The positions of HostPacket and StudentPacket in the Reader of stores.cpp.
constexpr char HostPacket = 15;
constexpr char StudentPacket = 16;

bool write(const QDir &folder, const QString &name, char reader, const Result<QByteArray> &packet)
{
    QFile file(folder.filePath(name));
    if (!packet || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = reader + *packet;
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    using namespace ClassroomMessages;
    // Names and texts come from people: quotes, a slash, text beyond ASCII and a lone surrogate.
    const QString odd = QStringLiteral("Bo \"B\" / Zoë ") + QChar(0xD800);
    const QList<ClassroomPlayer> players{{QStringLiteral("Ann"), 1825}, {odd, 0}};
    const QList<std::pair<QString, ClassroomMessage>> messages{
        {QStringLiteral("lobby"), Lobby{players, QStringLiteral("Unit 3")}},
        {QStringLiteral("question"),
            ClassroomMessages::Question{{0, 3, QStringLiteral("2 + 2 = ?"), QStringLiteral("2choice"),
                {QStringLiteral("4"), QStringLiteral("5"), odd}, 20}}},
        {QStringLiteral("question-typed"),
            ClassroomMessages::Question{{2, 3, odd, QStringLiteral("typed"), {}, 0}}},
        {QStringLiteral("reveal"), Reveal{QStringLiteral("4 / four"), QStringLiteral("Two and two.")}},
        {QStringLiteral("result"), ClassroomMessages::Result{true, 825, 1825}},
        {QStringLiteral("leaderboard"), Leaderboard{players}},
        {QStringLiteral("finished"), Finished{players, QStringLiteral("Unit 3"), std::nullopt}},
        {QStringLiteral("finished-quiz"),
            Finished{{}, QStringLiteral("Unit 3"), QByteArray(R"({"questions":{"q":{"type":["typed"]}}})")}},
        {QStringLiteral("finished-follows"), Finished{players, odd, std::nullopt, true}},
        {QStringLiteral("finished-ended"), Finished{players, QStringLiteral("Unit 3"), std::nullopt, false, true}},
    };
    bool ok = true;
    for (const auto &[name, message] : messages)
        ok = write(folder, QStringLiteral("classroom-%1.json").arg(name), HostPacket, ClassroomWire::encode(message))
             && ok;
    ok = write(folder, QStringLiteral("classroom-answer.json"), StudentPacket,
             ClassroomWire::encode(ClassroomAnswer{2, QStringLiteral("Paris")}))
         && ok;
    ok = write(folder, QStringLiteral("classroom-answer-odd.json"), StudentPacket,
             ClassroomWire::encode(ClassroomAnswer{0, odd}))
         && ok;
    if (!ok)
        std::fprintf(stderr, "cannot write the classroom seeds into %s\n", argv[1]);
    return ok ? 0 : 1;
}
