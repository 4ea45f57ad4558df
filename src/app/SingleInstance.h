#pragma once

#include "Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One Lumoret process per user. The first launch listens on a local socket; a later launch hands its
// arguments (and working directory) to it and exits. Each connection carries one message: a 4-byte
// big-endian length, then that many bytes of JSON {"cwd": text, "args": [text]}; the receiver answers
// "OK" once it has taken the message.
// The socket lives in the runtime folder, which another session may name differently; the path it
// listens on is also written to an address file in the config folder, which every launch of the user
// reads first, and the decision is made under a lock beside that file.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 MaxMessageSize = 64 * 1024;
    static constexpr int MaxConnections = 8;
    static constexpr int ReceiveTimeoutMs = 5000;

    struct Message
    {
        QStringList arguments; // without the program name
        QString workingDirectory;

        bool operator==(const Message &other) const = default;
    };

    // "lumoret-<uid>" in the user's runtime folder (mode 0700).
    static QString defaultServerName();
    // "instance" in the config folder: the socket path of the running instance.
    static QString defaultAddressFile();

    // Without an address file, only serverName is tried and the lock sits beside it.
    explicit SingleInstance(const QString &serverName, const QString &addressFile = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role {
        Primary,   // this process is the instance; messages arrive through messageReceived
        Forwarded  // a running instance took the message; this process should exit
    };
    // Fails when a running instance exists but did not take the message.
    Result<Role> start(const Message &message);

    bool isListening() const;
    QString serverName() const { return m_serverName; }

    static QByteArray frame(const Message &message);
    static Result<Message> decode(const QByteArray &payload);

signals:
    void messageReceived(const SingleInstance::Message &message);

private:
    Result<void> forward(QLocalSocket &socket, const Message &message);
    QString recordedServerName() const;
    void recordServerName() const;
    void accept();
    void serve(QLocalSocket *socket);

    QString m_serverName;
    QString m_addressFile;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};

Q_DECLARE_METATYPE(SingleInstance::Message)
