#include "ClassroomClient.h"

#include "AccountName.h"
#include "CoreKeys.h"
#include "DiscoveryStatus.h"
#include "LibraryStorage.h"
#include "QuizFileLoader.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "TeachingKeys.h"
#include "TrustedDevices.h"

ClassroomClient &ClassroomClient::shared()
{
    // Never released: windows and sections come and go, the student stays findable.
    static ClassroomClient *client = new ClassroomClient;
    return *client;
}

ClassroomClient::ClassroomClient(QObject *parent) : QObject(parent)
{
    m_joinTimeout.setSingleShot(true);
    m_joinTimeout.setInterval(JoinTimeoutMs);
    connect(&m_joinTimeout, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Joining)
            reset();
    });
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ClassroomClient::timerTick);
    connect(this, &ClassroomClient::gameChanged, this, [this] {
        m_lobbyModel.setPlayers(m_lobbyPlayers);
        const QStringList choices = questionChoices();
        if (choices != m_choicesModel.stringList())
            m_choicesModel.setStringList(choices);
    });
    connect(this, &ClassroomClient::leaderboardChanged, this,
        [this] { m_leaderboardModel.setPlayers(m_leaderboard, m_myName); });
}

ClassroomClient::~ClassroomClient()
{
    dropSession();
}

QStringList ClassroomClient::lobbyNames() const
{
    QStringList names;
    for (const ClassroomPlayer &player : m_lobbyPlayers)
        names.append(player.name);
    return names;
}

void ClassroomClient::startAdvertising(const QString &displayName)
{
    if (m_advertiser ? m_myName == displayName : displayName.isEmpty())
        return;
    // The pending invitation is answered through the advertiser, so the game ends before it goes.
    reset();
    delete m_advertiser;
    m_advertiser = nullptr;
    m_myName = displayName;
    if (displayName.isEmpty()) {
        // A name taken away hides the student again.
        emit advertisingChanged();
        return;
    }
    m_advertiser = new PeerAdvertiser(PeerId(displayName), {}, QLatin1String(ClassroomWire::ServiceType), this);
    if (!m_identity.isNull())
        m_advertiser->setIdentity(m_identity);
    m_advertiser->setKnownKeys(TrustedDevices::shared().keys());
    connect(m_advertiser, &PeerAdvertiser::invitationReceived, this, &ClassroomClient::receiveInvitation);
    connect(m_advertiser, &PeerAdvertiser::invitationWithdrawn, this, [this](quint64 id) {
        if (m_invitation.invitation() && m_invitation.invitation()->id == id)
            m_invitation.clear();
    });
    m_advertiser->start();
    emit advertisingChanged();
}

void ClassroomClient::receiveInvitation(const PeerInvitation &invitation)
{
    // Nobody said no to it: the teacher may try again once the screen is free.
    if (m_phase != Phase::Idle || m_invitation.isPending()) {
        m_advertiser->answerBusy(invitation.id);
        return;
    }
    m_invitation.set(invitation);
}

void ClassroomClient::invitationPresented()
{
    // The host learns the code only once the student could read it beside the teacher's name.
    if (m_invitation.isPending() && m_advertiser)
        m_advertiser->showInvitation(m_invitation.invitation()->id);
}

void ClassroomClient::acceptInvite()
{
    if (!m_invitation.isPending() || !m_advertiser)
        return;
    const PeerInvitation invitation = *m_invitation.invitation();
    m_invitation.clear();
    dropSession();
    m_session = new PeerSession(m_advertiser->myPeer(), this);
    m_session->setIdentity(m_advertiser->identity());
    m_resourceAdmitted = false;
    m_host = invitation.peer;
    m_verificationCode = invitation.verificationCode;
    // Joining after the alert showed the code is the user's confirmation of this device.
    TrustedDevices::shared().remember(invitation.peer.displayName(), invitation.peer.publicKey());
    m_advertiser->setKnownKeys(TrustedDevices::shared().keys());
    m_invitation.setLostReason(QString());
    connect(m_session, &PeerSession::connectionLost, this, [this](const PeerId &peer, const QString &reason) {
        if (peer == m_host && m_phase != Phase::Idle && m_phase != Phase::Finished)
            m_invitation.setLostReason(reason);
    });
    connect(m_session, &PeerSession::peerStateChanged, this, &ClassroomClient::handleStateChange);
    connect(m_session, &PeerSession::dataReceived, this, &ClassroomClient::receiveData);
    connect(m_session, &PeerSession::resourceFinished, this, &ClassroomClient::receiveResource);
    setPhase(Phase::Joining);
    m_awake.hold();
    m_advertiser->answerInvitation(invitation.id, m_session);
    m_joinTimeout.start();
}

void ClassroomClient::declineInvite()
{
    if (m_invitation.isPending() && m_advertiser)
        m_advertiser->answerInvitation(m_invitation.invitation()->id, nullptr);
    m_invitation.clear();
}

void ClassroomClient::handleStateChange(const PeerId &peer, PeerSession::State state)
{
    if (!(peer == m_host))
        return;
    if (state == PeerSession::State::NotConnected) {
        if (m_phase != Phase::Idle && m_phase != Phase::Finished)
            reset();
    } else if (state == PeerSession::State::Connected && m_phase == Phase::Joining) {
        setPhase(Phase::Lobby);
    }
}

void ClassroomClient::receiveData(const QByteArray &data, const PeerId &peer)
{
    if (!m_session || !(peer == m_host))
        return;
    auto message = ClassroomWire::decodeMessage(data);
    if (message)
        apply(*message);
}

void ClassroomClient::apply(const ClassroomMessage &message)
{
    using namespace ClassroomMessages;
    if (const auto *lobby = std::get_if<Lobby>(&message)) {
        m_classTitle = lobby->title;
        m_lobbyPlayers = lobby->players;
        emit gameChanged();
        if (m_phase == Phase::Joining)
            setPhase(Phase::Lobby);
    } else if (const auto *q = std::get_if<ClassroomMessages::Question>(&message)) {
        m_question = q->question;
        m_hasAnswered = false;
        m_verdict.startQuestion();
        m_secondsLeft = q->question.seconds;
        m_timer.start();
        emit secondsLeftChanged();
        emit gameChanged();
        setPhase(Phase::Question);
    } else if (const auto *result = std::get_if<ClassroomMessages::Result>(&message)) {
        m_verdict.setResult(result->correct, result->gained, result->total);
        emit gameChanged();
    } else if (const auto *reveal = std::get_if<Reveal>(&message)) {
        m_timer.stop();
        m_verdict.setRevealed(reveal->correct, reveal->explanation);
        emit gameChanged();
        setPhase(Phase::Reveal);
    } else if (const auto *board = std::get_if<Leaderboard>(&message)) {
        m_leaderboard = board->players;
        emit leaderboardChanged();
    } else if (const auto *finished = std::get_if<Finished>(&message)) {
        m_timer.stop();
        m_leaderboard = finished->leaderboard;
        m_classTitle = finished->title;
        m_endedByTeacher = finished->endedByTeacher;
        m_sharedQuiz.setFinished(finished->title, finished->quizFile, finished->quizFileFollows);
        // The one resource this client ever takes: the quiz the host just said would follow, no larger
        // than a quiz the host could have loaded.
        if (m_sharedQuiz.isPending() && m_session && !m_resourceAdmitted) {
            m_resourceAdmitted = true;
            m_session->expectResource(m_host, QuizFileLoader::MaxQuizJsonBytes,
                QLatin1String(ClassroomWire::QuizResourceName));
        }
        setPhase(Phase::Finished);
        emit leaderboardChanged();
        emit gameChanged();
    }
}

void ClassroomClient::receiveResource(const QString &name, const PeerId &peer, const QString &localPath,
    const QString &error)
{
    if (!(peer == m_host) || name != QLatin1String(ClassroomWire::QuizResourceName) || !m_sharedQuiz.isPending())
        return;
    m_sharedQuiz.receive(localPath, error, m_host.displayName());
    emit gameChanged();
}

void ClassroomClient::timerTick()
{
    if (m_secondsLeft < 1) {
        m_timer.stop();
        return;
    }
    --m_secondsLeft;
    emit secondsLeftChanged();
}

QString ClassroomClient::verdictHeadline() const
{
    if (m_verdict.wasCorrect() == true)
        return tr("Correct! +%1").arg(m_verdict.gained());
    // A student who sent nothing was not wrong: the question ended first.
    if (!m_hasAnswered)
        return tr("Time's up: no answer was given.");
    return tr("Not quite");
}

void ClassroomClient::submitAnswer(const QString &text)
{
    if (!m_question || m_phase != Phase::Question || m_hasAnswered || !m_session
        || m_session->state(m_host) != PeerSession::State::Connected)
        return;
    m_hasAnswered = true;
    const auto bytes = ClassroomWire::encode(ClassroomAnswer{m_question->index, text});
    // A send that did not go out must not read as "locked in": the student may try again.
    if (!bytes || !m_session->send(*bytes, {m_host}))
        m_hasAnswered = false;
    emit gameChanged();
}

void ClassroomClient::dropSession()
{
    if (!m_session)
        return;
    m_session->disconnectPeers();
    m_session->deleteLater();
    m_session->disconnect(this);
    m_session = nullptr;
    m_host = PeerId();
}

void ClassroomClient::reset()
{
    m_timer.stop();
    m_joinTimeout.stop();
    dropSession();
    declineInvite();
    m_question.reset();
    m_hasAnswered = false;
    m_endedByTeacher = false;
    m_verdict.clear();
    m_leaderboard.clear();
    m_lobbyPlayers.clear();
    m_sharedQuiz.clear();
    emit gameChanged();
    emit leaderboardChanged();
    setPhase(Phase::Idle);
    m_awake.release();
}

QString ClassroomClient::discoveryStatus() const
{
    return DiscoveryStatus::text();
}

void ClassroomClient::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    if (phase != Phase::Joining)
        m_joinTimeout.stop();
    emit phaseChanged();
}

QString ClassroomClient::givenName(const Preferences &prefs)
{
    // A student nobody told about the Live Class field still named themselves on the welcome pages.
    for (const char *key : {CoreKeys::DisplayName, TeachingKeys::ShareDisplayName}) {
        const QString name = prefs.text(QString::fromLatin1(key));
        if (!name.trimmed().isEmpty())
            return name;
    }
    return QString();
}

QString ClassroomClient::displayName(const Preferences &prefs)
{
    const QString own = prefs.text(QString::fromLatin1(CoreKeys::DisplayName));
    if (!own.trimmed().isEmpty())
        return own;
    // A teacher's computer is a student only under a class name given on purpose; another teacher would
    // otherwise find it in every lobby.
    if (storedLibraryMode(prefs) == LibraryMode::teacher)
        return QString();
    const QString given = givenName(prefs);
    if (!given.isEmpty())
        return given;
    // Before the welcome pages are passed the student may still type a name there: the account's name is
    // for one who left it empty, and a first window opens without nearby discovery.
    if (!prefs.flag(QLatin1String(PreferenceKeys::HasShownWelcome.text)))
        return QString();
    return AccountName::personOrMachine(tr("Student"));
}

bool ClassroomClient::isDisplayNameKey(const QString &key)
{
    return key == QLatin1String(CoreKeys::DisplayName) || key == QLatin1String(TeachingKeys::ShareDisplayName)
        || key == QLatin1String(CoreKeys::LibraryMode) || key == QLatin1String(PreferenceKeys::HasShownWelcome.text);
}

#include "moc_ClassroomClient.cpp"
