#include "QuizShareService.h"

#include "AppNotifications.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "Diagnostics.h"
#include "DiscoveryStatus.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "PreferenceKeys.h"
#include "QuizFileLoader.h"
#include "Preferences.h"
#include "SafeFileName.h"
#include "TeachingKeys.h"
#include "TrustedDevices.h"
#include "WorkFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

QVariant NearbyPeerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_peers.size())
        return {};
    if (role == DisplayNameRole || role == Qt::DisplayRole)
        return m_peers.at(index.row()).displayName();
    if (role == VerificationCodeRole) {
        const PeerId &peer = m_peers.at(index.row());
        const QString code = m_codes.value(peer.instanceId());
        if (!code.isEmpty())
            return code;
        return TrustedDevices::shared().isNewDeviceOfKnownName(peer.displayName(), peer.publicKey())
            ? tr("new device")
            : QString();
    }
    return {};
}

QHash<int, QByteArray> NearbyPeerModel::roleNames() const
{
    return {{DisplayNameRole, "displayName"}, {VerificationCodeRole, "verificationCode"}};
}

void NearbyPeerModel::setCode(const PeerId &peer, const QString &code)
{
    m_codes.insert(peer.instanceId(), code);
    for (qsizetype i = 0; i < m_peers.size(); ++i) {
        if (m_peers.at(i) == peer)
            emit dataChanged(index(int(i)), index(int(i)), {VerificationCodeRole});
    }
}

void NearbyPeerModel::add(const PeerId &peer)
{
    if (m_peers.contains(peer))
        return;
    beginInsertRows({}, int(m_peers.size()), int(m_peers.size()));
    m_peers.append(peer);
    endInsertRows();
    emit countChanged();
}

void NearbyPeerModel::remove(const PeerId &peer)
{
    for (qsizetype i = m_peers.size() - 1; i >= 0; --i) {
        if (m_peers.at(i) == peer) {
            beginRemoveRows({}, int(i), int(i));
            m_peers.removeAt(i);
            endRemoveRows();
            emit countChanged();
        }
    }
}

void NearbyPeerModel::clear()
{
    if (m_peers.isEmpty())
        return;
    beginResetModel();
    m_peers.clear();
    endResetModel();
    emit countChanged();
}

QuizShareService &QuizShareService::shared()
{
    // Never released: the windows come and go, the service stays.
    static QuizShareService *service = new QuizShareService;
    return *service;
}

QuizShareService::QuizShareService(QObject *parent) : QObject(parent)
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        // The keys the teacher's name and the library mode are read from.
        if (ClassroomClient::isDisplayNameKey(key))
            emit shareNameChanged();
    });
}

QuizShareService::~QuizShareService()
{
    stop();
}

std::optional<PeerId> QuizShareService::myPeer() const
{
    return m_myPeer;
}

QString QuizShareService::incomingMessage() const
{
    if (!m_incoming)
        return {};
    return m_incoming->senderName + QStringLiteral(" wants to send you \u201C") + m_incoming->fileName
         + QStringLiteral("\u201D.");
}

QString QuizShareService::shareName()
{
    const Preferences &prefs = Preferences::shared();
    if (isTeacherMode())
        return ClassroomHost::teacherName(prefs);
    return prefs.text(QLatin1String(TeachingKeys::ShareDisplayName)).trimmed();
}

bool QuizShareService::isTeacherMode()
{
    return storedLibraryMode(Preferences::shared()) == LibraryMode::teacher;
}

bool QuizShareService::isAllowedExtension(const QString &extension)
{
    static const QSet<QString> allowed{QStringLiteral("lumoret"),         QStringLiteral("lumoretn"),
                                       QStringLiteral("lumoretstudent"),  QStringLiteral("lumoretstudentn"),
                                       QStringLiteral("lumbun"),          QStringLiteral("apkg")};
    return allowed.contains(extension.toLower());
}

void QuizShareService::setStatus(const QString &text)
{
    m_statusMessage = text;
    emit statusMessageChanged();
}

void QuizShareService::clearStatus()
{
    if (!m_statusMessage)
        return;
    m_statusMessage.reset();
    emit statusMessageChanged();
}

void QuizShareService::setSendingActivity(const QString &text, std::optional<double> progress)
{
    const SendingActivity activity{text, progress};
    if (m_sendingActivity == activity)
        return;
    m_sendingActivity = activity;
    emit sendingActivityChanged();
}

void QuizShareService::clearSendingActivity()
{
    if (!m_sendingActivity)
        return;
    m_sendingActivity.reset();
    emit sendingActivityChanged();
}

void QuizShareService::start()
{
    const QString name = shareName();
    if (name.isEmpty()) {
        stop();
        return;
    }
    if (m_runningName == name && m_advertiser)
        return;
    stop();
    const PeerId me(name);
    auto *session = new PeerSession(me, this);
    connect(session, &PeerSession::peerStateChanged, this, &QuizShareService::sendPendingFile);
    connect(session, &PeerSession::verificationCodeKnown, this, [this](const PeerId &peer, const QString &code) {
        m_nearbyPeers.setCode(peer, code);
        // The send sheet closed when the name was picked: the sender reads the code to compare here, until the
        // receiver answers.
        if (m_pendingPeer && *m_pendingPeer == peer && !m_transfer)
            setStatus(tr("Waiting for ") + peer.displayName() + QStringLiteral(" to accept\u2026 ")
                + peer.displayName() + QStringLiteral("\u2019s screen shows the code ") + code + u'.');
    });
    // A device that cannot prove the key it advertised is not sent to; the sender learns why at once.
    connect(session, &PeerSession::invitationFailed, this, [this](const PeerId &peer, const QString &reason) {
        if (m_pendingPeer && *m_pendingPeer == peer)
            sendCompleted(reason, peer);
    });
    connect(session, &PeerSession::resourceFinished, this,
            [this](const QString &name, const PeerId &peer, const QString &path, const QString &error) {
                saveReceivedFile(name, peer, path, error);
            });
    auto *advertiser = new PeerAdvertiser(me, {}, QString::fromLatin1(ServiceType), this);
    advertiser->setKnownKeys(TrustedDevices::shared().keys());
    connect(advertiser, &PeerAdvertiser::invitationReceived, this, &QuizShareService::handleInvitation);
    connect(advertiser, &PeerAdvertiser::invitationWithdrawn, this, &QuizShareService::invitationWithdrawn);
    connect(advertiser, &PeerAdvertiser::startFailed, this, [this](const QString &error) {
        Diagnostics::print(Diagnostics::share(), QStringLiteral("Lumoret share advertise failed: ") + error);
        setStatus(tr("Nearby devices can't see this one: ") + error);
    });
    advertiser->start();
    m_myPeer = me;
    m_session = session;
    m_advertiser = advertiser;
    m_runningName = name;
    emit runningChanged();
}

void QuizShareService::stop()
{
    m_transfer = nullptr;
    clearSendingActivity();
    const bool wasRunning = m_advertiser != nullptr;
    if (m_advertiser)
        m_advertiser->stop();
    if (m_browser)
        m_browser->stop();
    if (m_session)
        m_session->disconnectPeers();
    // stop() may run inside one of their signals: they go once that returns, and say nothing more here.
    for (QObject *object : {static_cast<QObject *>(m_advertiser.data()), static_cast<QObject *>(m_browser.data()),
                            static_cast<QObject *>(m_session.data())}) {
        if (object) {
            disconnect(object, nullptr, this, nullptr);
            object->deleteLater();
        }
    }
    m_advertiser = nullptr;
    m_browser = nullptr;
    m_session = nullptr;
    m_myPeer.reset();
    m_runningName.reset();
    m_pendingFile.reset();
    m_pendingPeer.reset();
    m_acceptedPeer.reset();
    m_nearbyPeers.clear();
    if (wasRunning)
        emit runningChanged();
}

void QuizShareService::scheduleRestart()
{
    delete m_restartWork;
    m_restartWork = new QTimer(this);
    m_restartWork->setSingleShot(true);
    connect(m_restartWork, &QTimer::timeout, this, [this] {
        m_restartWork->deleteLater();
        m_restartWork = nullptr;
        start();
    });
    m_restartWork->start(RestartDelayMs);
}

void QuizShareService::startBrowsing()
{
    start();
    if (!m_myPeer || m_browser)
        return;
    auto *browser = new PeerBrowser(*m_myPeer, QString::fromLatin1(ServiceType), this);
    connect(browser, &PeerBrowser::peerFound, this, [this](const PeerId &peer) { m_nearbyPeers.add(peer); });
    connect(browser, &PeerBrowser::peerLost, this, [this](const PeerId &peer) { m_nearbyPeers.remove(peer); });
    connect(browser, &PeerBrowser::startFailed, this, [this](const QString &) {
        setStatus(tr("Couldn't search for devices. Check Local Network permission."));
    });
    m_browser = browser;
    browser->start();
}

void QuizShareService::stopBrowsing()
{
    if (m_pendingPeer)
        return; // the invitation just sent goes on after the sheet closed
    dropBrowser();
    m_nearbyPeers.clear();
}

void QuizShareService::dropBrowser()
{
    if (!m_browser)
        return;
    m_browser->stop();
    disconnect(m_browser, nullptr, this, nullptr);
    m_browser->deleteLater();
    m_browser = nullptr;
}

void QuizShareService::sendToRow(const QString &filePath, int row)
{
    if (row < 0 || row >= m_nearbyPeers.peers().size())
        return;
    send(filePath, m_nearbyPeers.peers().at(row));
}

void QuizShareService::send(const QString &filePath, const PeerId &peer)
{
    if (!isTeacherMode())
        return;
    if (!m_session || !m_browser)
        return;
    m_pendingFile = filePath;
    m_pendingPeer = peer;
    m_transfer = nullptr;
    const QByteArray context = encodeOffer({shareName(), QFileInfo(filePath).fileName()});
    // A receiver admits one file per acceptance, so a peer still connected from an earlier send is asked
    // again rather than left alone by the session.
    if (m_session->state(peer) == PeerSession::State::Connected)
        m_session->disconnectPeers();
    m_browser->invitePeer(peer, m_session, context,
                          std::chrono::milliseconds(InvitationTimeoutMs));
    setStatus(tr("Waiting for ") + peer.displayName() + QStringLiteral(" to accept\u2026"));
    setSendingActivity(tr("Waiting for ") + peer.displayName() + QStringLiteral("\u2026"), std::nullopt);
    // An earlier give-up timer still fires, and acts only if the pending peer is still its own.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, peer] {
        timer->deleteLater();
        inviteTimedOut(peer);
    });
    m_timeoutWork = timer;
    timer->start(GiveUpMs);
}

void QuizShareService::inviteTimedOut(const PeerId &peer)
{
    if (!m_pendingPeer || !(*m_pendingPeer == peer))
        return;
    setStatus(peer.displayName() + QStringLiteral(" didn't accept."));
    finishSend();
}

void QuizShareService::sendPendingFile(const PeerId &peer, PeerSession::State state)
{
    if (state != PeerSession::State::Connected || !m_pendingPeer || !(*m_pendingPeer == peer) || !m_pendingFile)
        return;
    if (m_timeoutWork)
        m_timeoutWork->stop();
    setStatus(tr("Sending to ") + peer.displayName() + QStringLiteral("\u2026"));
    const Result<PeerTransfer *> transfer =
        m_session->sendResource(*m_pendingFile, QFileInfo(*m_pendingFile).fileName(), peer);
    if (!transfer) {
        sendCompleted(transfer.error(), peer);
        return;
    }
    QPointer<PeerTransfer> watched = *transfer;
    connect(*transfer, &PeerTransfer::finished, this,
            [this, peer](const QString &error) { sendCompleted(error, peer); });
    setSendingActivity(tr("Sending to ") + peer.displayName() + QStringLiteral("\u2026"), 0.0);
    connect(*transfer, &PeerTransfer::progressChanged, this, [this, watched, peer](double fraction) {
        if (m_transfer == watched)
            setSendingActivity(tr("Sending to ") + peer.displayName() + QStringLiteral("\u2026"),
                               fraction);
    });
    m_transfer = watched;
}

void QuizShareService::sendCompleted(const QString &error, const PeerId &peer)
{
    if (!error.isEmpty())
        setStatus(tr("Send failed: ") + error);
    else
        setStatus(tr("Sent to ") + peer.displayName() + QStringLiteral("."));
    finishSend();
}

void QuizShareService::finishSend()
{
    m_transfer = nullptr;
    clearSendingActivity();
    if (m_timeoutWork)
        m_timeoutWork->stop();
    m_pendingFile.reset();
    m_pendingPeer.reset();
    dropBrowser();
    m_nearbyPeers.clear();
}

QuizShareService::Offer QuizShareService::decodeOffer(const QByteArray &context)
{
    const Result<QJsonObject> object = Json::parseObject(context);
    if (!object)
        return {};
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        if (!it.value().isString())
            return {};
    }
    Offer offer;
    if (object->contains(QStringLiteral("sender")))
        offer.sender = object->value(QStringLiteral("sender")).toString();
    if (object->contains(QStringLiteral("file")))
        offer.file = object->value(QStringLiteral("file")).toString();
    return offer;
}

QByteArray QuizShareService::encodeOffer(const Offer &offer)
{
    Json::Value object = Json::Value::object();
    object.insertOptional(QStringLiteral("sender"), offer.sender);
    object.insert(QStringLiteral("file"), offer.file);
    // Only text goes in, and text always serialises.
    return object.compact().valueOr(QByteArray());
}

void QuizShareService::handleInvitation(const PeerInvitation &invitation)
{
    const Offer offer = invitation.context ? decodeOffer(*invitation.context) : Offer{};
    // The name drawn is the one compared: nothing invisible, and never blank.
    const QString offered = TrustedDevices::nameAsShown(offer.sender.value_or(QString()));
    const QString sender = offered.isEmpty() ? invitation.peer.displayName() : offered;
    const QString file = offer.file;

    if (m_incoming) {
        // One offer at a time: a second sender hears at once that this device is busy.
        if (m_advertiser)
            m_advertiser->answerBusy(invitation.id);
        return;
    }
    const quint64 id = invitation.id;
    const PeerId peer = invitation.peer;
    QPointer<QuizShareService> self = this;
    // Invitation ids are per advertiser: an answer after a restart must not reach a newer invitation.
    QPointer<PeerAdvertiser> advertiser = m_advertiser;
    // The file accepted is the one offered: an offer naming none admits one file under any name.
    const QString offeredName = offer.file;
    m_incoming = IncomingShareRequest{QUuid::createUuid(), sender, file,
        [self, advertiser, id, peer, offeredName](bool accept) {
            if (self && advertiser && advertiser == self->m_advertiser)
                self->answerInvitation(id, peer, accept, offeredName);
        },
        invitation.verificationCode};
    m_incomingInvitation = id;
    m_incomingAdvertiser = m_advertiser;
    emit incomingChanged();
}

void QuizShareService::offerPresented()
{
    // The sender learns the code only once the receiver could read it beside the sender's name.
    if (m_incoming && m_advertiser && m_incomingAdvertiser == m_advertiser)
        m_advertiser->showInvitation(m_incomingInvitation);
}

void QuizShareService::turnAwayOffer()
{
    if (!m_incoming)
        return;
    m_incoming.reset();
    if (m_advertiser && m_incomingAdvertiser == m_advertiser)
        m_advertiser->answerBusy(m_incomingInvitation);
    emit incomingChanged();
}

void QuizShareService::answerInvitation(quint64 invitationId, const PeerId &peer, bool accept,
                                         const QString &fileName)
{
    if (!m_advertiser)
        return; // stopped meanwhile: the invitation went with the advertiser
    if (accept && m_session) {
        // Accepting after the offer showed the code is the user's confirmation of the sender's device.
        TrustedDevices::shared().remember(peer.displayName(), peer.publicKey());
        m_advertiser->setKnownKeys(TrustedDevices::shared().keys());
        m_acceptedPeer = peer;
        m_session->cancelExpectedResources(peer);
        // Files over the limit are refused from their announced size, not after they filled the disk.
        m_session->expectResource(peer, MaxReceivedBytes, fileName);
        m_advertiser->answerInvitation(invitationId, m_session);
    } else {
        m_advertiser->answerInvitation(invitationId, nullptr);
    }
}

void QuizShareService::invitationWithdrawn(quint64 invitationId)
{
    // The sender gave up: its offer would only be answered into the void.
    if (m_incoming && m_incomingInvitation == invitationId && sender() == m_incomingAdvertiser.data()) {
        m_incoming.reset();
        emit incomingChanged();
    }
}

void QuizShareService::respondToOffer(bool accept)
{
    if (!m_incoming)
        return;
    const IncomingShareRequest offer = *m_incoming;
    m_incoming.reset();
    offer.handler(accept);
    emit incomingChanged();
}

void QuizShareService::saveReceivedFile(const QString &resourceName, const PeerId &peer, const QString &localPath,
                                        const QString &error)
{
    if (!m_acceptedPeer || !(*m_acceptedPeer == peer))
        return;
    // One acceptance admits one file.
    m_acceptedPeer.reset();
    const QString notSaved = tr("Couldn't save the received quiz.");
    const auto discard = [&] {
        if (!localPath.isEmpty())
            QFile::remove(localPath);
        setStatus(notSaved);
    };
    if (!error.isEmpty() || localPath.isEmpty()) {
        discard();
        return;
    }
    const std::optional<QString> name = SafeFileName::component(resourceName);
    const QFileInfo temporary(localPath);
    // A size that cannot be read counts as too big.
    const bool tooBig = !temporary.exists() || !temporary.isFile() || temporary.size() > MaxReceivedBytes;
    if (!name || tooBig || name->startsWith(u'.') || !isAllowedExtension(QFileInfo(*name).suffix())) {
        discard();
        return;
    }
    // An archive is opened once in a private work folder before it joins the library, so a zip bomb or an
    // entry reaching outside its folder is refused here, with the reader's reason, and never unpacked there.
    const QString suffix = QFileInfo(*name).suffix().toLower();
    if (suffix == u"lumbun" || suffix == u"apkg") {
        // The loader picks its reader by the name, so the check reads a copy named like the offer.
        const Result<WorkFolder> check = WorkFolder::make();
        if (!check) {
            QFile::remove(localPath);
            setStatus(check.error());
            return;
        }
        const QString named = check->filePath(*name);
        if (!QFile::copy(localPath, named)) {
            discard();
            return;
        }
        const auto opened = QuizFileLoader::load(named);
        if (!opened) {
            QFile::remove(localPath);
            setStatus(opened.error());
            return;
        }
        WorkFolder::removeFolder(opened->workFolder);
    }
    // The transport keeps its temporary files private; in the library the quiz is an ordinary file.
    QFile::setPermissions(localPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                         | QFile::ReadGroup | QFile::ReadOther);
    const QString folder = m_destinationFolder.isEmpty() ? LibraryRoot::root() : m_destinationFolder;
    const auto saved = moveIntoLibrary(localPath, folder, *name);
    if (!saved) {
        // The move's own sentence, so a full or unwritable library says so.
        setStatus(saved.error());
        return;
    }
    setStatus(tr("Received %1 from %2.").arg(QFileInfo(*saved).completeBaseName(), peer.displayName()));
    postFilesChanged();
}

Result<QString> QuizShareService::moveIntoLibrary(const QString &localPath, const QString &folder, const QString &name)
{
    const auto move = [&](const QString &path) { return SafeFileName::renameNoReplace(localPath, path); };
    return SafeFileName::placeUnderFreeName(folder, name, move, SafeFileName::StampedExtension::LowerCase);
}

void QuizShareService::postFilesChanged()
{
    QMetaObject::invokeMethod(
        this, [] { emit AppNotifications::shared().filesChanged(); },
        Qt::QueuedConnection);
}

QString QuizShareService::discoveryStatus() const
{
    return DiscoveryStatus::text();
}

#include "moc_QuizShareService.cpp"
