#pragma once

#include "ClassroomHostParts.h"
#include "ClassroomPlayerModel.h"
#include "ClassroomProtocol.h"
#include "PeerTransport.h"
#include "ScreenAwake.h"
#include "WorkFolder.h"

#include <QHash>
#include <QMetaEnum>
#include <QObject>
#include <QSet>
#include <QStringListModel>
#include <QTimer>

#include <optional>

class Preferences;

// The teacher's side of a live classroom game: finds students, invites them (at most seven to a session),
// runs the timed questions, grades, keeps the scores and writes the results. Students are known by their
// device: two devices under one display name are two students, told apart by their verification codes.
// Everything runs on the GUI thread.
class ClassroomHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // A question is on screen or being revealed: leaving now would end the class.
    Q_PROPERTY(bool running READ running NOTIFY phaseChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY phaseChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int questionCount READ questionCount CONSTANT)
    Q_PROPERTY(QStringList nearby READ nearby NOTIFY nearbyChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY questionChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_PROPERTY(int answeredCount READ answeredCount NOTIFY answeredCountChanged)
    // What the host screen and the projector view show.
    Q_PROPERTY(int playerCount READ playerCount NOTIFY playersChanged)
    // The lobby's line under the title: waiting for the first student, then ready to start.
    Q_PROPERTY(QString lobbyHeadline READ lobbyHeadline NOTIFY playersChanged)
    // The players still connected: the ones a question waits for.
    Q_PROPERTY(int answeringCount READ answeringCount NOTIFY playersChanged)
    Q_PROPERTY(ClassroomPlayerModel *joined READ joinedModel CONSTANT)
    Q_PROPERTY(ClassroomPlayerModel *topFive READ topFiveModel CONSTANT)
    Q_PROPERTY(ClassroomPlayerModel *topTen READ topTenModel CONSTANT)
    // Declared by its base class, the one QML has a type for.
    Q_PROPERTY(QAbstractItemModel *nearbyLabels READ nearbyLabelsModel CONSTANT)
    // Beside each nearby label: the connection's verification code once the student's screen shows the
    // invitation (before the student joins), else empty.
    Q_PROPERTY(QStringList nearbyCodes READ nearbyCodes NOTIFY nearbyCodesChanged)
    // Beside each code: "new device" while a device under the name of one confirmed before has not had its own
    // code confirmed (confirmCodeAt), else empty.
    Q_PROPERTY(QStringList nearbyNotes READ nearbyNotes NOTIFY nearbyCodesChanged)
    // Why the last invitation could not reach its student (a key that does not match, a device busy); empty when
    // none failed since the last invitation.
    Q_PROPERTY(QString inviteError READ inviteError NOTIFY inviteErrorChanged)
    Q_PROPERTY(QString phaseButtonText READ phaseButtonText NOTIFY phaseButtonChanged)
    Q_PROPERTY(bool phaseButtonEnabled READ phaseButtonEnabled NOTIFY phaseButtonChanged)
    // Why the last "Export results (CSV)" wrote nothing; empty after one that worked.
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportErrorChanged)
    // Why the quiz too big for the end message could not be handed out to the students to keep.
    Q_PROPERTY(QString handOutError READ handOutError NOTIFY handOutErrorChanged)
    Q_PROPERTY(ClassroomShownQuestion *question READ shownQuestion CONSTANT)
    Q_PROPERTY(ClassroomGameSettings *settings READ settings CONSTANT)
    // Under the nearby students: empty unless only this computer can be searched.
    Q_PROPERTY(QString discoveryStatus READ discoveryStatus CONSTANT)

public:
    enum class Phase { Lobby, Question, Reveal, Finished };
    Q_ENUM(Phase)

    static constexpr int SessionCapacity = 7;

    // An empty host name becomes the account's full name, else the machine's name, else "Teacher" (a name of
    // spaces is kept). Does not browse yet.
    ClassroomHost(const LoadedQuiz &quiz, const QString &hostName, QObject *parent = nullptr);
    ~ClassroomHost() override;

    // The name the teacher goes by, hosting a class or sending a quiz nearby: the name given
    // (ClassroomClient::givenName, trimmed), else as for an empty host name.
    static QString teacherName(const Preferences &prefs);

    Phase phase() const { return m_phase; }
    bool running() const { return m_phase == Phase::Question || m_phase == Phase::Reveal; }
    bool finished() const { return m_phase == Phase::Finished; }
    QString title() const { return m_quiz.title; }
    int questionCount() const { return int(m_quiz.questions.size()); }
    const LoadedQuiz &quiz() const { return m_quiz; }
    const PeerId &myPeer() const { return m_myPeer; }
    // The key pair proven to students; this install's unless set (before beginHosting). A student
    // advertised under the same key is this very device and is never listed.
    void setIdentity(const PeerIdentity &identity) { m_identity = identity; }
    const PeerIdentity &identity() const;
    // The found students' names, one per device in the order found (a name may appear twice).
    QStringList nearby() const;
    QStringList invitedNames() const;
    const QList<ClassroomPlayer> &players() const { return m_players; }
    QStringList playerNames() const;
    int currentIndex() const { return int(m_currentIndex); }
    int secondsLeft() const { return int(m_secondsLeft); }
    // Answers of the players still connected.
    int answeredCount() const;
    // What the player at seat (the order of players()) sent for the current question, if anything came.
    std::optional<QString> answerAt(int seat) const;
    ClassroomGameSettings *settings() { return &m_settings; }
    // The question being played (or last played).
    const ClassroomQuestion *currentQuestion() const;
    int sessionCount() const { return int(m_sessions.size()); }
    int playerCount() const { return int(m_players.size()); }
    int answeringCount() const { return int(m_players.size() - m_gone.size()); }
    ClassroomPlayerModel *joinedModel() { return &m_joinedModel; }
    ClassroomPlayerModel *topFiveModel() { return &m_topFiveModel; }
    ClassroomPlayerModel *topTenModel() { return &m_topTenModel; }
    QStringListModel *nearbyLabelsModel() { return &m_nearbyLabels; }
    ClassroomShownQuestion *shownQuestion() { return &m_shown; }
    QString phaseButtonText() const;
    QString lobbyHeadline() const;
    QString discoveryStatus() const;
    bool phaseButtonEnabled() const;

    // A nearby student's button: "✓ name" once joined, "… name" while invited, else the name.
    QString nearbyLabelAt(int nearbyIndex) const;
    // The code of the joined student's key and ours, the same the student's screen shows; else empty.
    QString verificationCodeAt(int nearbyIndex) const;
    // The same for the first nearby device with that name.
    QString nearbyLabel(const QString &name) const { return nearbyLabelAt(int(nearbyIndexOf(name))); }
    Q_INVOKABLE QString verificationCode(const QString &name) const;
    QString deviceNoteAt(int nearbyIndex) const;
    QStringList nearbyCodes() const { return m_nearbyCodes; }
    QStringList nearbyNotes() const { return m_nearbyNotes; }
    // The device's code is known and the teacher has not yet said it matches the student's screen.
    Q_INVOKABLE bool canConfirmCodeAt(int nearbyIndex) const;
    // The teacher compared the code with the student's screen and they match: the device is remembered under its
    // name, so it is no new device at the next class. Only then; inviting or letting a student in is no
    // comparison. False when there is no code to confirm.
    Q_INVOKABLE bool confirmCodeAt(int nearbyIndex);
    QString inviteError() const { return m_inviteError; }
    Q_INVOKABLE void inviteAt(int nearbyIndex);

    // Starts finding students (the host screen calls it when it appears) and keeps the screen awake until
    // stop().
    Q_INVOKABLE void beginHosting();
    // Invites the first nearby device with that name that is neither invited nor joined.
    Q_INVOKABLE void invite(const QString &name);
    Q_INVOKABLE void inviteAll();
    Q_INVOKABLE void start();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void next();
    // The phase button's game step: start from the lobby, reveal the question, go on to the next one.
    // Nothing once finished: the button exports then, which the screen does (exportCSV) to share the file.
    Q_INVOKABLE void advance();
    // The teacher ends a running class: the question on screen is dropped unscored, the scores so far are
    // the final results, and the students are told the teacher ended it.
    Q_INVOKABLE void endClass();
    // The results as CSV in the private work folder: its URL, or empty with exportError saying why.
    Q_INVOKABLE QString exportCSV();
    // The results file's path.
    Result<QString> writeResults() const;
    QString exportError() const { return m_exportError; }
    QString handOutError() const { return m_handOutError; }
    Q_INVOKABLE void stop();

    // Highest score first; equal scores keep their connection order.
    QList<ClassroomPlayer> rankedPlayers() const;
    // 500 plus up to 500 more for speed.
    static qint64 points(qint64 secondsLeft, qint64 secondsPerQuestion);
    // The results file's text.
    static QString resultsCsv(const QList<ClassroomPlayer> &ranked);

signals:
    void phaseChanged();
    void nearbyChanged();
    void playersChanged();
    void questionChanged();
    void secondsLeftChanged();
    void answeredCountChanged();
    void phaseButtonChanged();
    void exportErrorChanged();
    void handOutErrorChanged();
    void nearbyCodesChanged();
    void inviteErrorChanged();

private:
    struct Invitee
    {
        PeerId peer;
        PeerSession *session = nullptr;
    };
    struct Answer
    {
        QString text;
        qint64 secondsLeft = 0;
    };
    void peerFound(const PeerId &peer);
    void peerLost(const PeerId &peer);
    void peerStateChanged(PeerSession *session, const PeerId &peer, PeerSession::State state);
    void receiveData(const QByteArray &data, const PeerId &peer);
    void receiveAnswer(qint64 index, const QString &text, const QString &device);
    void inviteDevice(const PeerId &peer);
    void revealWhenAllAnswered();
    void showQuestion(qint64 position);
    void timerTick();
    void finish(bool endedByTeacher = false);
    // Seals the quiz once for every student on a worker, then hands it out.
    void sealHandOut(const ClassroomMessages::Finished &message);
    void handOut(ClassroomMessages::Finished message, const Result<PeerSealedFile> &sealed);
    void broadcast(const ClassroomMessage &message);
    void send(const ClassroomMessage &message, const QString &device);
    void broadcastLobby();
    PeerSession *sessionWithRoom();
    bool hasPlayer(const QString &device) const;
    qsizetype nearbyIndexOf(const QString &name) const;
    void setPhase(Phase phase);
    void refreshLists();

    LoadedQuiz m_quiz;
    PeerId m_myPeer;
    PeerIdentity m_identity;
    PeerBrowser *m_browser;
    Phase m_phase = Phase::Lobby;
    // Every set below is keyed by the device (its instance id), never by the name a student chose.
    QList<ClassroomPlayer> m_players;
    QStringList m_playerDevices; // beside m_players
    QList<PeerId> m_nearby;
    QSet<QString> m_invited;
    QList<PeerSession *> m_sessions;
    QHash<QString, Invitee> m_peers;
    QHash<QString, Answer> m_answers;
    // Players whose connection ended after the start: they keep their score but are no longer waited for.
    QSet<QString> m_gone;
    qint64 m_currentIndex = 0;
    qint64 m_secondsLeft = 0;
    ClassroomGameSettings m_settings;
    QTimer m_timer;
    Result<WorkFolder> m_handOutFolder = WorkFolder::make(QStringLiteral("class-"));
    ClassroomPlayerModel m_joinedModel;
    ClassroomPlayerModel m_topFiveModel;
    ClassroomPlayerModel m_topTenModel;
    QStringListModel m_nearbyLabels;
    QStringList m_nearbyCodes;
    QStringList m_nearbyNotes;
    QString m_inviteError;
    ClassroomShownQuestion m_shown;
    QString m_exportError;
    QString m_handOutError;
    ScreenAwakeHold m_awake{QStringLiteral("A live class is being hosted")};
};
