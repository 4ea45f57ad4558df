#pragma once

#include "PeerTransport.h"
#include "Result.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QTimer;

// The devices found while browsing, in the order found, no two equal.
class NearbyPeerModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // The code of the connection to the found device once its handshake completed (what the receiver's offer
    // shows); before that "new device" for a name confirmed before on another device, else empty.
    enum Role { DisplayNameRole = Qt::UserRole + 1, VerificationCodeRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_peers.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PeerId> &peers() const { return m_peers; }
    void add(const PeerId &peer);
    void remove(const PeerId &peer);
    void clear();
    void setCode(const PeerId &peer, const QString &code);

signals:
    void countChanged();

private:
    QList<PeerId> m_peers;
    QHash<QString, QString> m_codes; // by instance id
};

// One offer from a nearby sender. The handler answers the invitation and is called exactly once, by
// whoever disposes of the offer.
struct IncomingShareRequest
{
    QUuid id;
    QString senderName;
    QString fileName;
    std::function<void(bool)> handler;
    // The code of the sender's key and ours, as the sender's sheet showed it beside this device's name.
    QString verificationCode;
};

// Moves one quiz file at a time to another nearby copy of the app (service "lumoret-share"). Every copy
// whose user set a share name advertises under it and can receive; a teacher browses while the send sheet
// is open, invites a peer with {"sender", "file"} and sends the file once the peer accepted. The receiver
// admits that one file and nothing else; it lands in the library folder, an archive only once its reader
// has opened it. Everything runs on the GUI thread, in the transport's signal order.
class QuizShareService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NearbyPeerModel *nearbyPeers READ nearbyPeers CONSTANT)
    Q_PROPERTY(bool hasIncoming READ hasIncoming NOTIFY incomingChanged)
    Q_PROPERTY(QString incomingSenderName READ incomingSenderName NOTIFY incomingChanged)
    Q_PROPERTY(QString incomingFileName READ incomingFileName NOTIFY incomingChanged)
    Q_PROPERTY(QString incomingId READ incomingId NOTIFY incomingChanged)
    Q_PROPERTY(QString incomingMessage READ incomingMessage NOTIFY incomingChanged)
    Q_PROPERTY(QString incomingCode READ incomingCode NOTIFY incomingChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusText NOTIFY statusMessageChanged)
    Q_PROPERTY(QString shareName READ shareName NOTIFY shareNameChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    // In the send sheet: empty unless only this computer can be searched.
    Q_PROPERTY(QString discoveryStatus READ discoveryStatus CONSTANT)

public:
    static constexpr qint64 MaxReceivedBytes = 52'428'800;
    static constexpr int InvitationTimeoutMs = 30'000;
    static constexpr int GiveUpMs = 35'000;
    static constexpr int RestartDelayMs = 1'000;
    static constexpr const char *ServiceType = "lumoret-share";

    struct SendingActivity
    {
        QString text;
        std::optional<double> progress;
        bool operator==(const SendingActivity &) const = default;
    };

    static QuizShareService &shared();
    explicit QuizShareService(QObject *parent = nullptr);
    ~QuizShareService() override;

    NearbyPeerModel *nearbyPeers() { return &m_nearbyPeers; }
    const std::optional<IncomingShareRequest> &incoming() const { return m_incoming; }
    bool hasIncoming() const { return m_incoming.has_value(); }
    QString incomingSenderName() const { return m_incoming ? m_incoming->senderName : QString(); }
    QString incomingFileName() const { return m_incoming ? m_incoming->fileName : QString(); }
    QString incomingCode() const { return m_incoming ? m_incoming->verificationCode : QString(); }
    QString incomingId() const { return m_incoming ? m_incoming->id.toString(QUuid::WithoutBraces) : QString(); }
    // "<sender> wants to send you “<file>”."
    QString incomingMessage() const;
    const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    bool hasStatus() const { return m_statusMessage.has_value(); }
    QString statusText() const { return m_statusMessage.value_or(QString()); }
    QString discoveryStatus() const;
    const std::optional<SendingActivity> &sendingActivity() const { return m_sendingActivity; }
    bool isRunning() const { return m_advertiser != nullptr; }
    bool isBrowsing() const { return m_browser != nullptr; }
    std::optional<PeerId> myPeer() const;

    // The name this copy advertises and sends under. A teacher's computer (the only one that sends) goes by
    // the name it hosts a class under (ClassroomHost::teacherName), never empty; another receives only under
    // "shareDisplayName" trimmed, absent reading as empty.
    static QString shareName();
    // "libraryMode" is exactly "teacher".
    static bool isTeacherMode();
    static bool isAllowedExtension(const QString &extension);

    // What an invitation says about its file: {"sender", "file"}, every value text. Anything else (not an
    // object, a value that is not text) reads as nothing said: the sender goes by its advertised name and
    // the file is "a quiz".
    struct Offer
    {
        std::optional<QString> sender;
        QString file = QStringLiteral("a quiz");
        bool operator==(const Offer &) const = default;
    };
    static Offer decodeOffer(const QByteArray &context);
    static QByteArray encodeOffer(const Offer &offer);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void scheduleRestart();
    Q_INVOKABLE void startBrowsing();
    Q_INVOKABLE void stopBrowsing();
    void send(const QString &filePath, const PeerId &peer);
    // The peer at that row of nearbyPeers.
    Q_INVOKABLE void sendToRow(const QString &filePath, int row);

    // Answers the shown offer and clears it.
    Q_INVOKABLE void respondToOffer(bool accept);
    // The screen presented a frame with the offer's alert (its code included): a second later the sender learns
    // the code too. Before it, only accepting tells the sender.
    Q_INVOKABLE void offerPresented();
    // The offer cannot be shown now (a quiz runs): the sender hears this device is busy, and the offer is cleared.
    Q_INVOKABLE void turnAwayOffer();
    Q_INVOKABLE void clearStatus();

    // The library folder received files go to; empty means the library root.
    void setDestinationFolder(const QString &folder) { m_destinationFolder = folder; }

    // The session's resource-finished handler: keeps the first file of the accepted peer.
    void saveReceivedFile(const QString &resourceName, const PeerId &peer, const QString &localPath,
                          const QString &error);
    // For the tests: as if the user had accepted this peer's offer.
    void setAcceptedPeerForTesting(const PeerId &peer) { m_acceptedPeer = peer; }

signals:
    void incomingChanged();
    void statusMessageChanged();
    void shareNameChanged();
    void runningChanged();
    // The shell shows it in the activity banner.
    void sendingActivityChanged();

private:
    void setStatus(const QString &text);
    void setSendingActivity(const QString &text, std::optional<double> progress);
    void clearSendingActivity();
    void inviteTimedOut(const PeerId &peer);
    void finishSend();
    void sendPendingFile(const PeerId &peer, PeerSession::State state);
    void sendCompleted(const QString &error, const PeerId &peer);
    void handleInvitation(const PeerInvitation &invitation);
    void answerInvitation(quint64 invitationId, const PeerId &peer, bool accept, const QString &fileName);
    void invitationWithdrawn(quint64 invitationId);
    void postFilesChanged();
    void dropBrowser();
    // The path the file now has in folder, or why it could not be moved there.
    Result<QString> moveIntoLibrary(const QString &localPath, const QString &folder, const QString &name);

    NearbyPeerModel m_nearbyPeers;
    std::optional<IncomingShareRequest> m_incoming;
    quint64 m_incomingInvitation = 0;
    QPointer<PeerAdvertiser> m_incomingAdvertiser;
    std::optional<QString> m_statusMessage;
    std::optional<SendingActivity> m_sendingActivity;
    std::optional<PeerId> m_myPeer;
    QPointer<PeerSession> m_session;
    QPointer<PeerAdvertiser> m_advertiser;
    QPointer<PeerBrowser> m_browser;
    std::optional<QString> m_runningName;
    std::optional<QString> m_pendingFile;
    std::optional<PeerId> m_pendingPeer;
    std::optional<PeerId> m_acceptedPeer;
    QPointer<QTimer> m_timeoutWork;
    QTimer *m_restartWork = nullptr;
    QPointer<PeerTransfer> m_transfer;
    QString m_destinationFolder;
};
