/*
 * Lets one running process take over the arguments of later launches through a local socket. start
 * first tries to reach a running instance and forwards its message there; if none can be reached,
 * it listens itself and records its address for later launches. On the listening side accept
 * passes each connection to serve, which collects one framed message, answers it and emits
 * messageReceived. forward and serve must agree on the frame, the size limit and the answer bytes.
 */
#include "SingleInstance.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "FileLock.h"
#include "FilePaths.h"
#include "Json.h"
#include "WriteError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <memory>

#include <unistd.h>

namespace {

const QByteArray ack = QByteArrayLiteral("OK");
constexpr int connectTimeoutMs = 1000;
// A running Lumoret answers from its event loop, which its own start-up can hold for seconds on a slow or
// busy machine (the window is made after it listens); only a live process gets this far, so waiting
// longer costs nothing when it is dead.
constexpr int answerTimeoutMs = 15000;
// A connection that closes before sending anything is no message at all, so it is not reported.
const QString closedEarly = QStringLiteral("the connection closed early");
// A socket path is far shorter; anything longer is not an address this program wrote.
constexpr qint64 maxAddressSize = 4096;

} // namespace

// The user id keeps users apart when the shared temporary folder has to stand in. With
// /run/user/1000 as runtime folder, user 1000 gets /run/user/1000/lumoret-1000.
QString SingleInstance::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/lumoret-") + QString::number(::getuid());
}

QString SingleInstance::defaultAddressFile()
{
    return AppPaths::configFolder() + QStringLiteral("/instance");
}

SingleInstance::SingleInstance(const QString &serverName, const QString &addressFile, QObject *parent)
    : QObject(parent), m_serverName(serverName), m_addressFile(addressFile)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

// A frame is the payload size as four big-endian bytes, then the JSON: 300 bytes of payload are
// preceded by 00 00 01 2C, 304 bytes in all. The size tells the receiver where the message ends,
// since a socket may deliver it in pieces.
QByteArray SingleInstance::frame(const Message &message)
{
    Json::Value object = Json::Value::object();
    object.insert(QStringLiteral("cwd"), message.workingDirectory);
    object.insert(QStringLiteral("args"), message.arguments);
    const QByteArray payload = object.compact().valueOr(QByteArray());
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), framed.data());
    return framed + payload;
}

Result<SingleInstance::Message> SingleInstance::decode(const QByteArray &payload)
{
    const Result<QJsonObject> object = Json::parseObject(payload);
    if (!object)
        return object.failure();
    Json::Reader reader(*object);
    Message message;
    message.workingDirectory = reader.requiredString(QStringLiteral("cwd"));
    message.arguments = reader.requiredStringList(QStringLiteral("args"));
    if (!reader.ok())
        return Failure{reader.error()};
    // A relative folder would mean a different place in this process than in the one that sent it.
    if (!QDir::isAbsolutePath(message.workingDirectory))
        return Failure{QStringLiteral("the working directory is not an absolute path")};
    return message;
}

Result<SingleInstance::Role> SingleInstance::start(const Message &message)
{
    // Two launches at the same moment must not both decide to be the instance: the decision is made
    // under a lock file (a lock left by a crashed process is taken at once).
    const QString lockPath = (m_addressFile.isEmpty() ? m_serverName : m_addressFile) + QStringLiteral(".lock");
    FileLock lock(lockPath);
    if (lock.tryLock(5000) != FileLock::State::Locked)
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: could not lock %1; going on without it").arg(lockPath));

    QStringList candidates;
    // The recorded name is tried first because the running instance may listen under another name
    // than this launch would choose. An equal name is not tried twice.
    if (const QString recorded = recordedServerName(); !recorded.isEmpty() && recorded != m_serverName)
        candidates.append(recorded);
    candidates.append(m_serverName);
    for (const QString &name : std::as_const(candidates)) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(connectTimeoutMs))
            continue;
        // Once connected, something is listening there, so a failed hand-over is reported and this
        // launch does not become a second instance.
        if (const Result<void> forwarded = forward(socket, message); !forwarded)
            return forwarded.failure();
        return Role::Forwarded;
    }

    // Nobody answers: a socket file left by a crashed instance would block listen().
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(MaxConnections);
    if (!m_server->listen(m_serverName)) {
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: later launches can't reach this one: ") + m_server->errorString());
        // Still the primary instance: the application runs, but isListening is false and no
        // address is recorded.
        return Role::Primary;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    // Recorded only once listen has succeeded, so a launch that can't listen does not overwrite
    // the address with its own.
    recordServerName();
    return Role::Primary;
}

QString SingleInstance::recordedServerName() const
{
    if (m_addressFile.isEmpty())
        return {};
    // Only a small regular file: a FIFO or a device put in its place must not hang the launch.
    const QFileInfo info(m_addressFile);
    if (!info.isFile() || info.isSymLink() || info.size() > maxAddressSize)
        return {};
    QFile file(m_addressFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // trimmed removes the line end that recordServerName writes. Anything that is not an absolute
    // path counts as no record, and start goes on with its own name.
    const QString name = QString::fromUtf8(file.read(maxAddressSize)).trimmed();
    return QDir::isAbsolutePath(name) ? name : QString();
}

void SingleInstance::recordServerName() const
{
    if (m_addressFile.isEmpty())
        return;
    QSaveFile file(m_addressFile);
    // The steps run in this order and stop at the first failure. QSaveFile puts the new content in
    // place at the commit, so a failed write does not leave half an address behind. A failure is
    // only printed, as the instance already listens.
    if (FilePaths::clearForWrite(m_addressFile) && file.open(QIODevice::WriteOnly) && file.write(m_server->fullServerName().toUtf8() + '\n') >= 0 && WriteError::commitWhole(file))
        return;
    Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: later launches from another session can't find this one: ")
                       + file.errorString());
}

// Uses blocking waits, so it needs no running event loop in the launching process.
Result<void> SingleInstance::forward(QLocalSocket &socket, const Message &message)
{
    const QByteArray framed = frame(message);
    // The four header bytes don't count. The limit is the one serve applies, so an oversized
    // message gets its own sentence here and is not sent just to be cut off.
    if (framed.size() - 4 > qsizetype(MaxMessageSize))
        return Failure{tr("The files given are too many to hand over to the Lumoret that is running.")};
    socket.write(framed);
    QByteArray answer;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(answerTimeoutMs))
            break;
    }
    // The answer may come byte by byte; at most its own length is read. A timeout or a closed
    // connection ends the loop with a short answer, which fails the comparison below.
    while (answer.size() < ack.size() && socket.waitForReadyRead(answerTimeoutMs))
        answer += socket.read(ack.size() - answer.size());
    if (answer != ack)
        return Failure{tr("Lumoret is already running but did not answer. Wait a moment, then open it again.")};
    socket.disconnectFromServer();
    return {};
}

void SingleInstance::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Refused before serve has counted it, so m_connections stays as it is.
        if (m_connections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket *socket)
{
    struct State
    {
        QByteArray buffer;
        bool done = false;
    };
    ++m_connections;
    // Shared by the lambdas below, which run long after serve has returned; the last one to go
    // frees it.
    auto state = std::make_shared<State>();
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);

    // Runs once per connection, whichever way it ends.
    auto finish = [this, state](const QString &problem) {
        if (state->done)
            return;
        // Set first, so the later disconnect and destruction of the same socket neither lower
        // m_connections again nor print a second line.
        state->done = true;
        --m_connections;
        if (!problem.isEmpty() && !(problem == closedEarly && state->buffer.isEmpty()))
            Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ignored a message from another launch: ") + problem);
        state->buffer.clear();
    };
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The catch-all: a connection that ended without a message or a timeout still gives back its
    // place here. The socket is already being destroyed, so finish must not touch it.
    connect(socket, &QObject::destroyed, this, [finish] { finish(closedEarly); });
    connect(timer, &QTimer::timeout, socket, [socket, finish] {
        finish(QStringLiteral("it did not arrive in time"));
        socket->abort();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, state, timer, finish] {
        // Anything sent after the message was settled is read and thrown away.
        if (state->done) {
            socket->readAll();
            return;
        }
        QByteArray &buffer = state->buffer;
        // Never read more than the header and the announced payload.
        if (buffer.size() < 4)
            buffer += socket->read(4 - buffer.size());
        // Fewer than four bytes can't give a length yet; they stay in the buffer until the next
        // readyRead.
        if (buffer.size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        // Checked before any payload is read, so the announced size can't make the buffer grow
        // past the limit.
        if (length == 0 || length > MaxMessageSize) {
            finish(QStringLiteral("a message of %1 bytes").arg(length));
            socket->abort();
            return;
        }
        const qsizetype wanted = 4 + qsizetype(length);
        buffer += socket->read(wanted - buffer.size());
        // For a length of 10, wanted is 14: with 6 payload bytes here the buffer holds 10, and the
        // next readyRead asks for the missing 4.
        if (buffer.size() < wanted)
            return;
        const Result<Message> message = decode(buffer.mid(4));
        if (!message) {
            finish(message.error());
            socket->abort();
            return;
        }
        finish({});
        // finish alone doesn't stop the timer, whose timeout would still abort the socket while
        // the answer is on its way.
        timer->stop();
        socket->write(ack);
        socket->disconnectFromServer();
        // Emitted last, on a copy of the message that doesn't depend on the socket or the cleared
        // buffer. The place is given back and the answer handed to the socket before receivers
        // start their work.
        emit messageReceived(*message);
    });
    timer->start(ReceiveTimeoutMs);
    // Bytes that arrived before readyRead was connected may not be announced again, so the handler
    // is started by hand.
    if (socket->bytesAvailable() > 0)
        emit socket->readyRead();
}
