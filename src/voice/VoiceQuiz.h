#pragma once

#include "LumoretViewModel.h"
#include "StatsStore.h"
#include "VoiceGrading.h"
#include "VoiceQuizCompletion.h"
#include "VoiceQuizIntro.h"
#include "VoiceQuizSpeaker.h"
#include "VoiceQuizSpeechRecognizer.h"
#include "ViewModelBinding.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>

// The voice quiz screen's state: which of its four views shows (intro, question, completion,
// unavailable), the run it plays on the window's view model, reading questions aloud, listening,
// grading through the on-device model and the points; the intro and completion views have small models of
// their own. The QML screen only lays it out.
// Each screen makes its own; the delayed readings and late grades die with it or with its run.
class VoiceQuiz : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(LumoretViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(VoiceQuizSpeechRecognizer *speech READ speech CONSTANT)
    Q_PROPERTY(VoiceQuizSpeaker *speaker READ speaker CONSTANT)
    Q_PROPERTY(VoiceQuizIntro *intro READ intro CONSTANT)
    Q_PROPERTY(VoiceQuizCompletion *completion READ completion CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    Q_PROPERTY(QString answerText READ answerText WRITE setAnswerText NOTIFY answerTextChanged)
    Q_PROPERTY(bool isGrading READ isGrading NOTIFY stateChanged)
    Q_PROPERTY(bool aiUnavailable READ aiUnavailable NOTIFY stateChanged)
    // Why, as the settings' status line says it ("No server answers at …"); empty when no server was set up.
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY stateChanged)
    Q_PROPERTY(bool hasStarted READ hasStarted NOTIFY stateChanged)
    // Question
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY stateChanged)
    Q_PROPERTY(bool hasCurrentQuestion READ hasCurrentQuestion NOTIFY stateChanged)
    Q_PROPERTY(QString currentQuestionText READ currentQuestionText NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY stateChanged)
    // Why the last submitted answer got no grade; empty while there is none. The answer stays.
    Q_PROPERTY(QString gradingError READ gradingError NOTIFY stateChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY stateChanged)
    // Answers graded in this run, or one typed or heard, that quitting now would drop.
    Q_PROPERTY(bool losesAnswers READ losesAnswers NOTIFY stateChanged)

public:
    enum class View { Unavailable, Completion, Intro, Question };
    Q_ENUM(View)

    explicit VoiceQuiz(QObject *parent = nullptr);
    ~VoiceQuiz() override;

    LumoretViewModel *viewModel() const { return m_vm.get(); }
    void setViewModel(LumoretViewModel *vm);
    // Where graded answers are counted; one made by QML takes its engine's as it begins
    // (which must have one).
    void setStatsStore(StatsStore *stats) { m_stats = stats; }
    void classBegin() override;
    void componentComplete() override {}
    VoiceQuizSpeechRecognizer *speech() { return &m_speech; }
    VoiceQuizSpeaker *speaker() { return &m_speaker; }
    VoiceQuizIntro *intro() { return &m_intro; }
    VoiceQuizCompletion *completion() { return &m_completion; }

    View view() const;
    QString answerText() const { return m_answerText; }
    void setAnswerText(const QString &text);
    bool isGrading() const { return m_isGrading; }
    bool aiUnavailable() const { return m_aiUnavailable; }
    QString unavailableReason() const { return m_unavailableReason; }
    bool hasStarted() const { return m_hasStarted; }

    QString progressText() const;
    double progressFraction() const;
    bool hasCurrentQuestion() const;
    QString currentQuestionText() const;
    bool canSubmit() const;
    QString submitLabel() const;
    QString gradingError() const { return m_gradingError; }
    bool canSkip() const { return !m_gradingError.isEmpty() && !m_isGrading; }
    bool losesAnswers() const;

    static QString questionText(const Question &question, const QString &key)
    {
        return VoiceGrading::questionText(question, key);
    }
    static QStringList acceptableAnswers(const Question &question) { return VoiceGrading::acceptableAnswers(question); }
    // The points of a run: the rounded percentage, at least 1; none without results.
    static qint64 pointsFor(qsizetype correct, qsizetype total);

    // The screen came into view: permissions, then whether the model's server answers.
    Q_INVOKABLE void prepareOnAppear();
    Q_INVOKABLE void startVoiceQuiz();
    Q_INVOKABLE void speakCurrentQuestion();
    // The screen went: listening and speaking stop, pending readings and grades are dropped.
    Q_INVOKABLE void stopOnDisappear();
    Q_INVOKABLE void toggleListening();
    Q_INVOKABLE void submitAnswer();
    // Passes over a question whose answer could not be graded; nothing is recorded for it.
    Q_INVOKABLE void skipQuestion();
    void awardPoints();

    // The pauses before the first reading and before the next question's (tests shorten them).
    void setReadingDelays(int firstMs, int nextMs)
    {
        m_firstDelayMs = firstMs;
        m_nextDelayMs = nextMs;
    }

signals:
    void viewModelChanged();
    void stateChanged();
    void answerTextChanged();
    // Listening began: the typed answer field gives up the keyboard.
    void answerFocusReleased();

private:
    void connectTo(LumoretViewModel &vm);
    // The views read the view model bound now.
    void refresh();
    void setGrading(bool on);
    // A new run, a reset, a timeout or leaving the screen: what was pending for the old run is dropped.
    void newRunToken();
    void scheduleReading(int delayMs);
    void handleVerdict(quint64 token, int index, const QString &key, const Question &question,
                       const QString &questionText, const QStringList &answers, const QString &answer,
                       const QString &deck, const Result<bool> &verdict);
    void setGradingError(const QString &message);
    // The next question is read aloud, or after the last the run ends with its points.
    void moveOn();

    ViewModelBinding<LumoretViewModel> m_vm{[this](LumoretViewModel &vm) { connectTo(vm); }, [this] { refresh(); }};
    QPointer<StatsStore> m_stats;
    VoiceQuizSpeechRecognizer m_speech;
    VoiceQuizSpeaker m_speaker;
    VoiceQuizIntro m_intro{m_speech};
    VoiceQuizCompletion m_completion;
    QString m_answerText;
    bool m_isGrading = false;
    bool m_aiUnavailable = false;
    QString m_unavailableReason;
    bool m_hasStarted = false;
    bool m_shown = false;
    QString m_gradingError;
    QMetaObject::Connection m_healthAnswer;
    quint64 m_runToken = 0;
    quint64 m_readingToken = 0;
    QTimer m_readingTimer;
    int m_firstDelayMs = 400;
    int m_nextDelayMs = 350;
};
