/*
 * Runs a live quiz from the teacher's computer, driven by a phase that goes from Lobby to Question
 * and Reveal, back to Question while questions remain, and ends in Finished. The browser's finds
 * fill m_nearby. An invitation enters the device in m_peers, and its connection then gives it a
 * seat in m_players and m_playerDevices, two lists that must keep the same order. Answers collect
 * in m_answers until reveal() scores them. Changes are announced by signals, several of which lead
 * to refreshLists(), where the models and lists for the screens are rebuilt.
 */
#include "ClassroomHost.h"

#include "AccountName.h"
#include "AnswerChecker.h"
#include "ClassroomClient.h"
#include "CsvText.h"
#include "DiscoveryStatus.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "SafeFileName.h"
#include "TextOrder.h"
#include "TrustedDevices.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

namespace {

// Students tell apart hosts without a class name by the person or the machine.
QString nameOrAccount(const QString &hostName)
{
    return hostName.isEmpty() ? AccountName::personOrMachine(ClassroomHost::tr("Teacher")) : hostName;
}

} // namespace

QString ClassroomHost::teacherName(const Preferences &prefs)
{
    // Trimming comes first, so a given name made only of spaces counts as empty and falls back to
    // the account or machine.
    return nameOrAccount(ClassroomClient::givenName(prefs).trimmed());
}

// The browser is built from m_myPeer, which works because m_myPeer is declared before m_browser in
// the class and so is initialised first.
ClassroomHost::ClassroomHost(const LoadedQuiz &quiz, const QString &hostName, QObject *parent)
    : QObject(parent),
      m_quiz(quiz),
      m_myPeer(nameOrAccount(hostName)),
      m_browser(new PeerBrowser(m_myPeer, QLatin1String(ClassroomWire::ServiceType), this))
{
    connect(m_browser, &PeerBrowser::peerFound, this, [this](const PeerId &peer) { peerFound(peer); });
    connect(m_browser, &PeerBrowser::peerLost, this, &ClassroomHost::peerLost);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ClassroomHost::timerTick);
    // Connected here, before other code can connect to this object, so refreshLists runs ahead of
    // later direct connections and they find the lists already up to date. The clock and the
    // answer count are left out because no list depends on them.
    for (auto changed : {&ClassroomHost::playersChanged, &ClassroomHost::nearbyChanged, &ClassroomHost::phaseChanged,
             &ClassroomHost::questionChanged})
        connect(this, changed, this, &ClassroomHost::refreshLists);
    // The index starts at 0, so the first question is set before the game starts. For a quiz
    // without questions currentQuestion() gives null.
    m_shown.show(currentQuestion());
}

// Rebuilds from m_players, m_nearby and the phase on each call and keeps no state of its own, so
// it may be called at any time on the GUI thread.
void ClassroomHost::refreshLists()
{
    m_joinedModel.setPlayers(m_players);
    const QList<ClassroomPlayer> ranked = rankedPlayers();
    m_topFiveModel.setPlayers(ranked, QString(), 5);
    m_topTenModel.setPlayers(ranked, QString(), 10);
    QStringList labels;
    QStringList codes;
    QStringList notes;
    for (int i = 0; i < m_nearby.size(); ++i) {
        labels.append(nearbyLabelAt(i));
        codes.append(verificationCodeAt(i));
        notes.append(deviceNoteAt(i));
    }
    // Setting the strings resets the model and makes views rebuild their rows, so it is done only
    // when a label really changed.
    if (labels != m_nearbyLabels.stringList())
        m_nearbyLabels.setStringList(labels);
    // Codes and notes share one signal, so both are stored before it is emitted and a reader never
    // sees a new code beside an old note.
    if (codes != m_nearbyCodes || notes != m_nearbyNotes) {
        m_nearbyCodes = codes;
        m_nearbyNotes = notes;
        emit nearbyCodesChanged();
    }
    emit phaseButtonChanged();
}

QString ClassroomHost::lobbyHeadline() const
{
    return m_players.isEmpty() ? tr("Waiting for students to accept their invite…")
                               : tr("Get ready: the quiz starts soon!");
}

QString ClassroomHost::phaseButtonText() const
{
    switch (m_phase) {
    case Phase::Lobby:
        return tr("Start (%1 joined)").arg(m_players.size());
    case Phase::Question:
        return tr("End question");
    case Phase::Reveal:
        // The same test as in next(). With 3 questions, index 1 gives 2 < 3 and "Next question",
        // while index 2 gives 3 < 3, which is false, and "Finish".
        return m_currentIndex + 1 < m_quiz.questions.size() ? tr("Next question") : tr("Finish");
    case Phase::Finished:
        return tr("Export results (CSV)");
    }
    return {};
}

void ClassroomHost::advance()
{
    switch (m_phase) {
    case Phase::Lobby:
        start();
        return;
    case Phase::Question:
        reveal();
        return;
    case Phase::Reveal:
        next();
        return;
    case Phase::Finished:
        return;
    }
}

bool ClassroomHost::phaseButtonEnabled() const
{
    return m_phase != Phase::Lobby || !m_players.isEmpty();
}

QString ClassroomHost::nearbyLabelAt(int nearbyIndex) const
{
    if (nearbyIndex < 0 || nearbyIndex >= m_nearby.size())
        return {};
    const PeerId &peer = m_nearby.at(nearbyIndex);
    // Joined must be tested before invited: a device stays in m_invited after it connects, so the
    // other order would show a joined student as still waiting.
    if (hasPlayer(peer.instanceId()))
        return QStringLiteral("\u2713 ") + peer.displayName();
    if (m_invited.contains(peer.instanceId()))
        return QStringLiteral("\u2026 ") + peer.displayName();
    return peer.displayName();
}

QString ClassroomHost::verificationCodeAt(int nearbyIndex) const
{
    if (nearbyIndex < 0 || nearbyIndex >= m_nearby.size())
        return {};
    const QString device = m_nearby.at(nearbyIndex).instanceId();
    // The entry exists from inviteDevice() on, so a device that was not invited has no code. The
    // session is asked on each call because the code becomes known only later.
    const auto it = m_peers.constFind(device);
    // Known once the student's screen shows the invitation, so the teacher compares it before the student joins.
    return it == m_peers.cend() ? QString() : it->session->verificationCode(it->peer);
}

QString ClassroomHost::deviceNoteAt(int nearbyIndex) const
{
    if (nearbyIndex < 0 || nearbyIndex >= m_nearby.size())
        return {};
    const PeerId &peer = m_nearby.at(nearbyIndex);
    return TrustedDevices::shared().isNewDeviceOfKnownName(peer.displayName(), peer.publicKey()) ? tr("new device")
                                                                                                 : QString();
}

bool ClassroomHost::canConfirmCodeAt(int nearbyIndex) const
{
    // An index out of range also gives an empty code, so this check is what makes the at() below
    // valid.
    if (verificationCodeAt(nearbyIndex).isEmpty())
        return false;
    return !TrustedDevices::shared().isKnown(m_nearby.at(nearbyIndex).publicKey());
}

bool ClassroomHost::confirmCodeAt(int nearbyIndex)
{
    if (!canConfirmCodeAt(nearbyIndex))
        return false;
    const PeerId &peer = m_nearby.at(nearbyIndex);
    TrustedDevices::shared().remember(peer.displayName(), peer.publicKey());
    // Remembering a device emits no signal of this class, so the lists are refreshed directly.
    // Otherwise a "new device" note would stay on screen after the confirmation.
    refreshLists();
    return true;
}

QString ClassroomHost::verificationCode(const QString &name) const
{
    // An unknown name gives -1, which verificationCodeAt() answers with an empty string.
    return verificationCodeAt(int(nearbyIndexOf(name)));
}

qsizetype ClassroomHost::nearbyIndexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_nearby.size(); ++i) {
        if (m_nearby.at(i).displayName() == name)
            return i;
    }
    return -1;
}

void ClassroomHost::inviteAt(int nearbyIndex)
{
    if (nearbyIndex >= 0 && nearbyIndex < m_nearby.size())
        inviteDevice(m_nearby.at(nearbyIndex));
}

QStringList ClassroomHost::nearby() const
{
    QStringList names;
    for (const PeerId &peer : m_nearby)
        names.append(peer.displayName());
    return names;
}

ClassroomHost::~ClassroomHost()
{
    // The browser and the sessions are child objects, which QObject deletes only after this
    // class's own members are gone. They are stopped here, while the members their signals lead to
    // still exist.
    stop();
}

QStringList ClassroomHost::invitedNames() const
{
    QStringList names;
    for (const PeerId &peer : m_nearby) {
        if (m_invited.contains(peer.instanceId()))
            names.append(peer.displayName());
    }
    return names;
}

QStringList ClassroomHost::playerNames() const
{
    QStringList names;
    for (const ClassroomPlayer &player : m_players)
        names.append(player.name);
    return names;
}

const ClassroomQuestion *ClassroomHost::currentQuestion() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_quiz.questions.size())
        return nullptr;
    return &m_quiz.questions.at(m_currentIndex);
}

void ClassroomHost::beginHosting()
{
    // Invitations go out only in the lobby, so searching later would serve nothing. The screen is
    // kept awake in any phase.
    if (m_phase == Phase::Lobby)
        m_browser->start();
    m_awake.hold();
}

QString ClassroomHost::discoveryStatus() const
{
    return DiscoveryStatus::text();
}

bool ClassroomHost::hasPlayer(const QString &device) const
{
    return m_playerDevices.contains(device);
}

const PeerIdentity &ClassroomHost::identity() const
{
    return m_identity.isNull() ? PeerIdentity::forThisInstall() : m_identity;
}

void ClassroomHost::peerFound(const PeerId &peer)
{
    // This computer's own student (its advertised key is ours) would be invited to its own class. Known by
    // the key alone: another person may go by the teacher's name.
    if (peer.publicKey() == identity().publicKey())
        return;
    // The instance id decides whether this is a new row, so two devices with the same name get two
    // rows. A known row takes the newer details only while the device is not invited. After that
    // it stays the record that inviteDevice() copied into m_peers.
    const auto same = std::find_if(m_nearby.begin(), m_nearby.end(),
        [&](const PeerId &known) { return known.instanceId() == peer.instanceId(); });
    if (same == m_nearby.end()) {
        m_nearby.append(peer);
        emit nearbyChanged();
    } else if (!m_invited.contains(peer.instanceId())) {
        *same = peer; // found again, perhaps at another address
    }
}

void ClassroomHost::peerLost(const PeerId &peer)
{
    const qsizetype index = m_nearby.indexOf(peer);
    // A joined student keeps the row even when the browser no longer sees the device, because the
    // seat depends on the connection and not on being found.
    if (index < 0 || hasPlayer(peer.instanceId()))
        return;
    m_nearby.removeAt(index);
    m_invited.remove(peer.instanceId());
    emit nearbyChanged();
}

void ClassroomHost::invite(const QString &name)
{
    // Skipping invited and joined devices lets repeated calls work through students who share a
    // name: with two called Ana, the first call invites one and the second call the other.
    for (const PeerId &peer : std::as_const(m_nearby)) {
        if (peer.displayName() == name && !m_invited.contains(peer.instanceId()) && !hasPlayer(peer.instanceId()))
            return inviteDevice(peer);
    }
}

void ClassroomHost::inviteDevice(const PeerId &peer)
{
    const QString device = peer.instanceId();
    if (m_phase != Phase::Lobby || hasPlayer(device))
        return;
    PeerSession *session = sessionWithRoom();
    if (!m_inviteError.isEmpty()) {
        m_inviteError.clear();
        emit inviteErrorChanged();
    }
    // Entered before the invitation goes out, because peerStateChanged() and receiveData() ignore
    // a device without an entry, and because the entry takes a place in its session. Inviting a
    // device again replaces the entry, so if it went to another session, reports from the earlier
    // one no longer count.
    m_peers.insert(device, Invitee{peer, session});
    m_invited.insert(device);
    emit nearbyChanged();
    m_browser->invitePeer(peer, session, m_quiz.title.toUtf8(),
        std::chrono::milliseconds(ClassroomWire::InvitationTimeoutMs));
}

void ClassroomHost::inviteAll()
{
    // Loops over a copy, since inviteDevice() emits nearbyChanged and a slot could change m_nearby
    // during the loop. The copy shares its data until one side changes.
    const QList<PeerId> devices = m_nearby;
    for (const PeerId &peer : devices) {
        if (!m_invited.contains(peer.instanceId()))
            inviteDevice(peer);
    }
}

// Places are counted from m_peers, so students who have not answered their invitation count too.
// The first seven invitees share one session, the eighth opens a second and the fifteenth a third.
// A student who leaves in the lobby frees the place for the next invitation.
PeerSession *ClassroomHost::sessionWithRoom()
{
    for (PeerSession *session : std::as_const(m_sessions)) {
        const auto count = std::count_if(m_peers.cbegin(), m_peers.cend(),
            [session](const Invitee &invitee) { return invitee.session == session; });
        if (count < SessionCapacity)
            return session;
    }
    auto *session = new PeerSession(m_myPeer, this);
    session->setIdentity(identity());
    // The signal does not say which session sent it, so the lambda adds the session for the check
    // in peerStateChanged().
    connect(session, &PeerSession::peerStateChanged, this,
        [this, session](const PeerId &peer, PeerSession::State state) { peerStateChanged(session, peer, state); });
    connect(session, &PeerSession::dataReceived, this, &ClassroomHost::receiveData);
    // The code arrives some time after the invitation, with no other change to the lists, so its
    // arrival has to refresh them.
    connect(session, &PeerSession::verificationCodeKnown, this, &ClassroomHost::refreshLists);
    connect(session, &PeerSession::invitationFailed, this, [this](const PeerId &peer, const QString &reason) {
        // Busy is no answer of the student's: the invitation never reached the screen.
        m_inviteError = reason == PeerSession::busyAnswer()
            ? tr("%1 could not be invited. The student's device is busy. Try again in a moment.").arg(peer.displayName())
            : tr("%1 could not be invited. %2").arg(peer.displayName(), reason);
        emit inviteErrorChanged();
    });
    // A student dropped for what their device sent: the lobby says who and why. One who left is simply gone.
    connect(session, &PeerSession::connectionLost, this, [this](const PeerId &peer, const QString &reason) {
        if (m_phase != Phase::Lobby || reason == PeerSession::closedByPeer())
            return;
        m_inviteError = tr("%1 was disconnected. %2").arg(peer.displayName(), reason);
        emit inviteErrorChanged();
    });
    m_sessions.append(session);
    return session;
}

void ClassroomHost::peerStateChanged(PeerSession *session, const PeerId &peer, PeerSession::State state)
{
    const QString device = peer.instanceId();
    auto it = m_peers.constFind(device);
    // Only the connection this host made to that device speaks for it.
    if (it == m_peers.cend() || !(it->peer == peer) || it->session != session)
        return;
    if (state == PeerSession::State::Connected) {
        // A first connection takes a seat with score 0. A player who comes back already has one,
        // so only the mark in m_gone is removed: the score stays, and the question waits for this
        // player again.
        if (!hasPlayer(device)) {
            // Letting a student in is no comparison of codes: the device is remembered only by confirmCodeAt.
            m_players.append(ClassroomPlayer{peer.displayName(), 0});
            // The device goes into the same position as the player just added, before the signal.
            // reveal() and answerAt() pair the two lists by index.
            m_playerDevices.append(device);
            emit playersChanged();
        } else if (m_gone.remove(device)) {
            emit playersChanged();
            emit answeredCountChanged();
        }
        broadcastLobby();
    } else if (state == PeerSession::State::NotConnected) {
        if (m_phase != Phase::Lobby) {
            // A student who left keeps the score, but the questions stop waiting for the answer.
            if (!hasPlayer(device) || m_gone.contains(device))
                return;
            m_gone.insert(device);
            emit playersChanged();
            emit answeredCountChanged();
            // One player fewer can complete the question. With three players and two answers, the
            // third one leaving makes it 2 >= 2 and the question is revealed. When the last player
            // leaves, 0 >= 0 holds as well.
            revealWhenAllAnswered();
            return;
        }
        // In the lobby no score is at stake, so the seat is given up, from both lists at the same
        // index. The index is -1 for a student who was invited but never joined, and then only the
        // invitation is cleared.
        if (const qsizetype seat = m_playerDevices.indexOf(device); seat >= 0) {
            m_players.removeAt(seat);
            m_playerDevices.removeAt(seat);
        }
        m_peers.remove(device);
        m_invited.remove(device);
        emit playersChanged();
        emit nearbyChanged();
        broadcastLobby();
    }
}

std::optional<QString> ClassroomHost::answerAt(int seat) const
{
    if (seat < 0 || seat >= m_playerDevices.size())
        return std::nullopt;
    const auto answer = m_answers.constFind(m_playerDevices.at(seat));
    // An empty text that was sent is still an answer. Only a missing entry gives nullopt.
    return answer == m_answers.cend() ? std::nullopt : std::optional<QString>(answer->text);
}

int ClassroomHost::answeredCount() const
{
    // Answers of players who have left are skipped so that this count compares with
    // answeringCount(), which leaves them out too. The answers themselves stay in m_answers and
    // are still scored by reveal().
    return int(std::count_if(m_answers.keyBegin(), m_answers.keyEnd(),
        [this](const QString &device) { return !m_gone.contains(device); }));
}

void ClassroomHost::revealWhenAllAnswered()
{
    if (m_phase == Phase::Question && answeredCount() >= answeringCount())
        reveal();
}

void ClassroomHost::broadcastLobby()
{
    broadcast(ClassroomMessages::Lobby{m_players, m_quiz.title});
}

void ClassroomHost::receiveData(const QByteArray &data, const PeerId &peer)
{
    auto answer = ClassroomWire::decodeAnswer(data);
    if (!answer)
        return;
    // Only an invited student's own connection speaks for that device.
    auto it = m_peers.constFind(peer.instanceId());
    if (it == m_peers.cend() || !(it->peer == peer) || !hasPlayer(peer.instanceId()))
        return;
    receiveAnswer(answer->index, answer->text, peer.instanceId());
}

void ClassroomHost::receiveAnswer(qint64 index, const QString &text, const QString &device)
{
    // One answer per device to the question being asked; anything else (another question, one that does
    // not exist, a second answer, one after the reveal) is not counted.
    if (m_phase != Phase::Question || index != m_currentIndex || m_answers.contains(device))
        return;
    // The time left is read from the host's own clock when the answer arrives, so the points do
    // not depend on a time reported by the student's device. A slow connection does cost the
    // student points.
    m_answers.insert(device, Answer{text, m_secondsLeft});
    emit answeredCountChanged();
    revealWhenAllAnswered();
}

void ClassroomHost::start()
{
    // showQuestion() reads the question at its position without a range check, so a quiz without
    // questions has to stop here.
    if (m_phase != Phase::Lobby || m_players.isEmpty() || m_quiz.questions.isEmpty())
        return;
    m_browser->stop();
    showQuestion(0);
}

// The position must be valid. The index, the emptied answers and the full clock are all set before
// the first signal, so slots never read the new question with the old answers or time.
void ClassroomHost::showQuestion(qint64 position)
{
    m_currentIndex = position;
    m_shown.show(currentQuestion());
    m_answers.clear();
    m_secondsLeft = m_settings.secondsPerQuestion();
    setPhase(Phase::Question);
    emit questionChanged();
    emit answeredCountChanged();
    emit secondsLeftChanged();
    const ClassroomQuestion &q = m_quiz.questions.at(position);
    broadcast(ClassroomMessages::Question{ClassroomQuestionPublic{position, qint64(m_quiz.questions.size()), q.prompt,
        q.type(), q.choices, m_settings.secondsPerQuestion()}});
    // Started last, so the first tick comes a full second after the question was sent. Starting a
    // running timer would restart its interval.
    m_timer.start();
}

void ClassroomHost::timerTick()
{
    --m_secondsLeft;
    emit secondsLeftChanged();
    // With 20 seconds per question the twentieth tick reaches 0 and reveals at once.
    if (m_secondsLeft < 1)
        reveal();
}

qint64 ClassroomHost::points(qint64 secondsLeft, qint64 secondsPerQuestion)
{
    // Multiplied before dividing, since whole-number division of 7 by 30 would give 0. With 7 of
    // 30 seconds left, 3500 / 30 gives 116 and the answer earns 616; with all 30 left it earns
    // 1000. The max keeps a setting of 0 from dividing by zero.
    return 500 + (secondsLeft * 500) / std::max<qint64>(secondsPerQuestion, 1);
}

void ClassroomHost::reveal()
{
    // The timer, the last answer and the teacher's button can each end a question. This check lets
    // only the first of them through, so no answer is scored twice.
    if (m_phase != Phase::Question)
        return;
    m_timer.stop();
    const ClassroomQuestion &q = m_quiz.questions.at(m_currentIndex);
    // For an ungraded question every answer counts as not correct and earns 0, and scores stay as
    // they are.
    const bool graded = q.isGraded();
    for (qsizetype seat = 0; seat < m_players.size(); ++seat) {
        ClassroomPlayer &player = m_players[seat];
        const QString &device = m_playerDevices.at(seat);
        auto answer = m_answers.constFind(device);
        // The solo player's rule, so an answer is judged the same alone and in class.
        const bool correct = graded && answer != m_answers.cend() && AnswerChecker::matches(answer->text, q.accepted);
        const qint64 gained = correct ? points(answer->secondsLeft, m_settings.secondsPerQuestion()) : 0;
        player.score += gained;
        send(ClassroomMessages::Result{correct, gained, player.score}, device);
    }
    // Emitted before the phase changes, so the ranked lists already hold the new scores when a
    // screen switches to the reveal.
    emit playersChanged();
    setPhase(Phase::Reveal);
    broadcast(ClassroomMessages::Reveal{q.correctText(), q.explanation});
    broadcast(ClassroomMessages::Leaderboard{rankedPlayers()});
}

void ClassroomHost::next()
{
    if (m_phase != Phase::Reveal)
        return;
    if (m_currentIndex + 1 < m_quiz.questions.size())
        showQuestion(m_currentIndex + 1);
    else
        finish();
}

void ClassroomHost::endClass()
{
    if (m_phase != Phase::Question && m_phase != Phase::Reveal)
        return;
    // Without this the timer would keep counting m_secondsLeft down below zero after the class has
    // ended.
    m_timer.stop();
    finish(true);
}

void ClassroomHost::finish(bool endedByTeacher)
{
    setPhase(Phase::Finished);
    ClassroomMessages::Finished message{rankedPlayers(), m_quiz.title, std::nullopt};
    message.endedByTeacher = endedByTeacher;
    if (m_settings.allowStudentSave())
        message.quizFile = m_quiz.raw;
    // The file travels as Base64, so a quiz whose encoding alone passes the cap follows without a trial
    // encoding of it (a quarter of a second on the GUI thread for 5 MiB).
    const bool tooBig = message.quizFile && 4 * ((m_quiz.raw.size() + 2) / 3) > PeerTransport::maxDataBytes();
    // The estimate above covers the quiz file alone: Base64 makes 4 characters of each started
    // group of 3 bytes, so 10 bytes become 4 * (12 / 3) = 16. The rest of the message can still
    // push it over the cap, so below the estimate the whole encoded message is measured. If
    // encoding fails, the message goes on to broadcast(), which sends nothing in that case.
    const Result<QByteArray> bytes = tooBig ? Result<QByteArray>(QByteArray()) : ClassroomWire::encode(message);
    if (tooBig || (bytes && bytes->size() > PeerTransport::maxDataBytes())) {
        // Too big for one message: the file follows every student as a resource after the message, sealed once
        // on a worker for the whole class. Students are told it follows only when it was sealed.
        message.quizFile.reset();
        // Returns before the students have been told. The end message goes out from handOut(),
        // once sealing has succeeded or failed.
        sealHandOut(message);
        return;
    }
    broadcast(message);
}

void ClassroomHost::sealHandOut(const ClassroomMessages::Finished &message)
{
    // Each failure here and below still leads to handOut(), because the students must get the end
    // message even when the file cannot follow.
    if (!m_handOutFolder)
        return handOut(message, m_handOutFolder.failure());
    const QString path = m_handOutFolder->filePath(QStringLiteral("quiz.sealed"));
    if (const Result<QString> cleared = FilePaths::clearForWrite(path); !cleared)
        return handOut(message, cleared.failure());
    QPointer<ClassroomHost> self(this);
    // The worker gets its own copies of the quiz, the path and the message and does not touch the
    // host, which may be deleted while the sealing runs.
    QThreadPool::globalInstance()->start([self, raw = m_quiz.raw, path, message] {
        QBuffer source;
        source.setData(raw);
        source.open(QIODevice::ReadOnly);
        Result<PeerSealedFile> sealed = PeerSealedFile::seal(source, path, [](const QString &why) {
            return tr("The quiz couldn’t be handed out to the students: %1.").arg(MessageText::oneLine(why, 120));
        });
        // Posted to the application object, which outlives the host, so the lambda runs on the GUI
        // thread. The host is also deleted there, so the pointer cannot become null between the
        // check and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, sealed = std::move(sealed), message] {
                if (self)
                    self->handOut(message, sealed);
            },
            Qt::QueuedConnection);
    });
}

void ClassroomHost::handOut(ClassroomMessages::Finished message, const Result<PeerSealedFile> &sealed)
{
    message.quizFileFollows = bool(sealed);
    if (!sealed) {
        m_handOutError = sealed.error();
        emit handOutErrorChanged();
    }
    // The message goes ahead of the file and already says whether one follows, so quizFileFollows
    // has to be set before this.
    broadcast(message);
    if (!sealed)
        return;
    // The same sealed bytes go to every student at once; each session carries only the content key.
    for (PeerSession *session : std::as_const(m_sessions)) {
        for (const PeerId &peer : session->connectedPeers())
            // A student who dropped meanwhile misses the file; the session reports the lost peer.
            (void)session->sendSealed(*sealed, QLatin1String(ClassroomWire::QuizResourceName), peer);
    }
}

QList<ClassroomPlayer> ClassroomHost::rankedPlayers() const
{
    // Sorts a copy. Sorting m_players itself would break its pairing with m_playerDevices, and
    // later points would go to the wrong students.
    QList<ClassroomPlayer> ranked = m_players;
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const ClassroomPlayer &a, const ClassroomPlayer &b) { return a.score > b.score; });
    return ranked;
}

void ClassroomHost::broadcast(const ClassroomMessage &message)
{
    // Encoded once for the whole class. A message that cannot be encoded is sent to nobody, rather
    // than to some of the students.
    const auto bytes = ClassroomWire::encode(message);
    if (!bytes)
        return;
    for (PeerSession *session : std::as_const(m_sessions)) {
        const QList<PeerId> connected = session->connectedPeers();
        if (!connected.isEmpty())
            (void)session->send(*bytes, connected); // a peer lost meanwhile is the session's to report
    }
}

void ClassroomHost::send(const ClassroomMessage &message, const QString &device)
{
    auto it = m_peers.constFind(device);
    if (it == m_peers.cend())
        return;
    if (const auto bytes = ClassroomWire::encode(message))
        (void)it->session->send(*bytes, {it->peer}); // a peer lost meanwhile is the session's to report
}

// Writes the players in the order given, so the caller passes them already ranked. An empty list
// gives the heading line alone.
QString ClassroomHost::resultsCsv(const QList<ClassroomPlayer> &ranked)
{
    QStringList lines{QStringLiteral("Rank,Name,Score")};
    const QList<int> ranks = classroomRanks(ranked);
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const ClassroomPlayer &player = ranked.at(i);
        // A name a student chose must never run as a spreadsheet formula; rank and score stay numbers.
        // One pass over the pattern: a "%1" in a name stays text.
        lines.append(QStringLiteral("%1,%2,%3")
                         .arg(QString::number(ranks.at(i)), CSV::quoteField(player.name, CSV::Quotes::Always),
                             QString::number(player.score)));
    }
    return lines.join(QLatin1Char('\n'));
}

Result<QString> ClassroomHost::writeResults() const
{
    const QString folder = WorkFolder::root();
    if (folder.isEmpty())
        return Failure{tr("The results couldn’t be written: the private work folder can’t be made.")};
    // A long title gives way, so the name still ends in " results.csv" within a name's 255 bytes.
    const QString suffix = QStringLiteral(" results");
    // Of the 255 bytes, " results" takes 8 and ".csv" takes 4, which leaves 243 for the title.
    // size() counts UTF-16 units, which equal bytes here because the suffix is plain ASCII.
    const QString title = TextOrder::graphemePrefixUtf8(m_quiz.title, 255 - suffix.size() - 4);
    const QString name = SafeFileName::asTyped(title + suffix, QStringLiteral("csv"));
    const QByteArray bytes = resultsCsv(rankedPlayers()).toUtf8();
    // QSaveFile writes to a temporary file and takes the real name only on commit, so a write that
    // breaks off leaves no partial results under that name.
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (const Result<QString> cleared = FilePaths::clearForWrite(file.fileName()); !cleared)
        return cleared.failure();
    // Each step runs only if the one before it succeeded, and writing fewer bytes than asked
    // counts as a failure, so a shortened file is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file))
        return Failure{tr("The results couldn’t be written: %1")
                           .arg(MessageText::oneLine(WriteError::describe(file.fileName(), bytes.size(), file.errorString()), 120))};
    return file.fileName();
}

QString ClassroomHost::exportCSV()
{
    const auto written = writeResults();
    const QString error = written ? QString() : written.error();
    // A successful export compares as an empty error, so it also clears the message of an earlier
    // failure. The signal is emitted only when the text changes.
    if (error != m_exportError) {
        m_exportError = error;
        emit exportErrorChanged();
    }
    return written ? QUrl::fromLocalFile(*written).toString() : QString();
}

void ClassroomHost::stop()
{
    m_timer.stop();
    m_browser->stop();
    // The sessions are disconnected but not deleted: they stay in m_sessions and belong to this
    // object as its children.
    for (PeerSession *session : std::as_const(m_sessions))
        session->disconnectPeers();
    m_awake.release();
}

void ClassroomHost::setPhase(Phase phase)
{
    // Phase changes all pass through here, so phaseChanged is emitted once per real change, after
    // the new value is stored.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

#include "moc_ClassroomHost.cpp"
