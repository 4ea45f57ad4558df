#pragma once

#include "ClassroomPlayerModel.h"
#include "ClassroomProtocol.h"
#include "ClassroomStudentParts.h"
#include "PeerTransport.h"
#include "ScreenAwake.h"

#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringListModel>
#include <QTimer>
#include <QVariantList>

#include <optional>

// The student side of the live classroom: advertised under the display name, an invitation to answer,
// then the host's messages while a game runs. Only the peer whose invitation was accepted is listened
// to and answered; it alone ends the game by leaving.
class Preferences;

class ClassroomClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY phaseChanged)
    Q_PROPERTY(bool advertising READ isAdvertising NOTIFY advertisingChanged)
    Q_PROPERTY(QString advertisedName READ advertisedName NOTIFY advertisingChanged)
    Q_PROPERTY(QString classTitle READ classTitle NOTIFY gameChanged)
    // The results came because the teacher ended the class early.
    Q_PROPERTY(bool endedByTeacher READ endedByTeacher NOTIFY gameChanged)
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY gameChanged)
    Q_PROPERTY(int questionIndex READ questionIndex NOTIFY gameChanged)
    Q_PROPERTY(int questionTotal READ questionTotal NOTIFY gameChanged)
    Q_PROPERTY(QString questionPrompt READ questionPrompt NOTIFY gameChanged)
    Q_PROPERTY(QString questionType READ questionType NOTIFY gameChanged)
    // Said with a question the class does not score, from the question to its reveal; empty otherwise.
    Q_PROPERTY(QString scoreNote READ scoreNote NOTIFY gameChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_PROPERTY(bool hasAnswered READ hasAnswered NOTIFY gameChanged)
    // The reveal's first line: the points won, "Not quite", or that the time ran out with no answer.
    Q_PROPERTY(QString verdictHeadline READ verdictHeadline NOTIFY gameChanged)
    // The code of this device's key and the teacher's, to compare with the one beside the name on the
    // teacher's screen; empty until an invitation is accepted.
    Q_PROPERTY(QString verificationCode READ verificationCode NOTIFY gameChanged)
    Q_PROPERTY(ClassroomPlayerModel *lobbyModel READ lobbyModel CONSTANT)
    Q_PROPERTY(ClassroomPlayerModel *leaderboardModel READ leaderboardModel CONSTANT)
    // Declared by its base class, the one QML has a type for.
    Q_PROPERTY(QAbstractItemModel *choicesModel READ choicesModel CONSTANT)
    Q_PROPERTY(ClassroomInvitation *invitation READ invitation CONSTANT)
    Q_PROPERTY(ClassroomVerdict *verdict READ verdict CONSTANT)
    Q_PROPERTY(ClassroomSharedQuiz *sharedQuiz READ sharedQuiz CONSTANT)
    // While waiting to be invited: empty unless only this computer can be searched.
    Q_PROPERTY(QString discoveryStatus READ discoveryStatus CONSTANT)

public:
    enum class Phase { Idle, Joining, Lobby, Question, Reveal, Finished };
    Q_ENUM(Phase)

    static constexpr int JoinTimeoutMs = 20000;

    // The student of this process, for its whole life: found by teachers whatever screen is open.
    static ClassroomClient &shared();
    explicit ClassroomClient(QObject *parent = nullptr);
    ~ClassroomClient() override;

    Phase phase() const { return m_phase; }
    bool isActive() const { return m_phase != Phase::Idle; }
    bool isJoining() const { return m_phase == Phase::Joining; }
    bool isAdvertising() const { return m_advertiser != nullptr; }
    // The key pair advertised and proven; this install's unless set (before startAdvertising).
    void setIdentity(const PeerIdentity &identity) { m_identity = identity; }
    const PeerIdentity &identity() const { return m_identity.isNull() ? PeerIdentity::forThisInstall() : m_identity; }
    QString advertisedName() const { return m_myName; }
    ClassroomInvitation *invitation() { return &m_invitation; }
    // The name the classroom goes by: "displayName", else the sharing name the welcome pages ask for, else
    // the account's full name (or the computer's), so no student is silently left out. Empty only on a
    // teacher's computer (library mode "teacher") without a class name: no teacher is offered as a student.
    // isDisplayNameKey: a key whose change may change that name.
    static QString displayName(const Preferences &prefs);
    // The name the user gave: the class name, else the welcome pages' name; empty when neither. A teacher
    // hosts and sends under it (ClassroomHost::teacherName).
    static QString givenName(const Preferences &prefs);
    static bool isDisplayNameKey(const QString &key);

    QString classTitle() const { return m_classTitle; }
    bool endedByTeacher() const { return m_endedByTeacher; }
    const std::optional<ClassroomQuestionPublic> &question() const { return m_question; }
    bool hasQuestion() const { return m_question.has_value(); }
    int questionIndex() const { return m_question ? int(m_question->index) : 0; }
    int questionTotal() const { return m_question ? int(m_question->total) : 0; }
    QString questionPrompt() const { return m_question ? m_question->prompt : QString(); }
    QString questionType() const { return m_question ? m_question->type : QString(); }
    QString scoreNote() const { return m_question ? classroomScoreNote(m_question->type) : QString(); }
    QStringList questionChoices() const { return m_question ? m_question->choices : QStringList(); }
    int secondsLeft() const { return int(m_secondsLeft); }
    bool hasAnswered() const { return m_hasAnswered; }
    QString verdictHeadline() const;
    ClassroomVerdict *verdict() { return &m_verdict; }
    const QList<ClassroomPlayer> &lobbyPlayers() const { return m_lobbyPlayers; }
    QStringList lobbyNames() const;
    const QList<ClassroomPlayer> &leaderboard() const { return m_leaderboard; }
    ClassroomSharedQuiz *sharedQuiz() { return &m_sharedQuiz; }
    QString discoveryStatus() const;
    ClassroomPlayerModel *lobbyModel() { return &m_lobbyModel; }
    // The student's own row is marked.
    ClassroomPlayerModel *leaderboardModel() { return &m_leaderboardModel; }
    QStringListModel *choicesModel() { return &m_choicesModel; }

    // The name already advertised changes nothing; another name starts over under it, and an empty one
    // leaves the game and stops advertising.
    Q_INVOKABLE void startAdvertising(const QString &displayName);
    // Joins; the screen stays awake from here until reset().
    QString verificationCode() const { return m_host.isNull() ? QString() : m_verificationCode; }
    Q_INVOKABLE void acceptInvite();
    // The screen presented a frame with the pending invitation's alert (its code included): a second later the
    // host learns the code too. Before it, only joining tells the host.
    Q_INVOKABLE void invitationPresented();
    Q_INVOKABLE void declineInvite();
    Q_INVOKABLE void submitAnswer(const QString &text);
    // Leaves the class; advertising goes on.
    Q_INVOKABLE void reset();

    // From the transport: an invitation (answered busy at once when a game runs or one is pending) and one
    // packet (only the host's count).
    void receiveInvitation(const PeerInvitation &invitation);
    void receiveData(const QByteArray &data, const PeerId &peer);

signals:
    void phaseChanged();
    void advertisingChanged();
    void gameChanged();
    void secondsLeftChanged();
    void leaderboardChanged();

private:
    void handleStateChange(const PeerId &peer, PeerSession::State state);
    void apply(const ClassroomMessage &message);
    void timerTick();
    void setPhase(Phase phase);
    void dropSession();
    void receiveResource(const QString &name, const PeerId &peer, const QString &localPath, const QString &error);

    Phase m_phase = Phase::Idle;
    QString m_myName;
    PeerIdentity m_identity;
    PeerAdvertiser *m_advertiser = nullptr;
    PeerSession *m_session = nullptr;
    PeerId m_host;
    QString m_verificationCode; // the peer whose invitation was accepted
    bool m_resourceAdmitted = false; // a class admits one handed-out quiz, however often "finished" comes
    QString m_classTitle;
    bool m_endedByTeacher = false;
    QList<ClassroomPlayer> m_lobbyPlayers;
    std::optional<ClassroomQuestionPublic> m_question;
    qint64 m_secondsLeft = 0;
    bool m_hasAnswered = false;
    QList<ClassroomPlayer> m_leaderboard;
    ClassroomInvitation m_invitation;
    ClassroomVerdict m_verdict;
    ClassroomSharedQuiz m_sharedQuiz;
    QTimer m_timer;
    QTimer m_joinTimeout;
    ClassroomPlayerModel m_lobbyModel;
    ClassroomPlayerModel m_leaderboardModel;
    QStringListModel m_choicesModel;
    ScreenAwakeHold m_awake{QStringLiteral("A live class is being played")};
};
