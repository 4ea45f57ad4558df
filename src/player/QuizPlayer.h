#pragma once

#include "GroupRecap.h"
#include "QuizLeaving.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "LumoretViewModel.h"

// The screen state of one quiz window's player: the setup form's group actions, the current question as
// the screen draws it, the option order and keyboard, submit feedback, group recaps and the results.
// The run itself stays in the view model; this only reads it and calls its operations.
class QuizPlayer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LumoretViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

    // Looks from the preferences.
    Q_PROPERTY(bool simpleMode READ simpleMode NOTIFY looksChanged)
    Q_PROPERTY(bool engagement READ engagement NOTIFY looksChanged)
    Q_PROPERTY(bool showTeacherAnswers READ showTeacherAnswers NOTIFY looksChanged)
    Q_PROPERTY(bool showLibraryBackground READ showLibraryBackground NOTIFY looksChanged)

    // Setup form and start card.
    Q_PROPERTY(QString title READ title NOTIFY setupChanged)
    Q_PROPERTY(QString allQuestionsText READ allQuestionsText NOTIFY setupChanged)
    Q_PROPERTY(QString activeQuestionsText READ activeQuestionsText NOTIFY setupChanged)
    Q_PROPERTY(QVariantList groupRows READ groupRows NOTIFY setupChanged)
    Q_PROPERTY(QString customMinutesText READ customMinutesText NOTIFY setupChanged)
    // The minutes stepper shows while the timer is on with its custom duration.
    Q_PROPERTY(bool showsCustomMinutes READ showsCustomMinutes NOTIFY setupChanged)

    // Frame.
    Q_PROPERTY(bool showingResults READ showingResults NOTIFY frameChanged)
    Q_PROPERTY(int shownNumber READ shownNumber NOTIFY frameChanged)
    Q_PROPERTY(int total READ total NOTIFY frameChanged)
    Q_PROPERTY(double progress READ progress NOTIFY frameChanged)
    Q_PROPERTY(bool showCountdown READ showCountdown NOTIFY frameChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY frameChanged)
    Q_PROPERTY(bool countdownWarning READ countdownWarning NOTIFY frameChanged)
    Q_PROPERTY(bool countdownPulsing READ countdownPulsing NOTIFY frameChanged)

    // Question screen.
    Q_PROPERTY(QVariantMap question READ question NOTIFY questionChanged)
    Q_PROPERTY(QStringList currentOptions READ currentOptions NOTIFY questionChanged)
    Q_PROPERTY(QString focusTarget READ focusTarget NOTIFY questionChanged)
    Q_PROPERTY(QString digitBuffer READ digitBuffer NOTIFY digitBufferChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY looksChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(bool showCorrectBurst READ showCorrectBurst NOTIFY showCorrectBurstChanged)

    // Results.
    Q_PROPERTY(QVariantList reviewCards READ reviewCards NOTIFY resultsChanged)
    Q_PROPERTY(double scoreFraction READ scoreFraction NOTIFY resultsChanged)
    Q_PROPERTY(int scorePercent READ scorePercent NOTIFY resultsChanged)
    Q_PROPERTY(int missedCount READ missedCount NOTIFY resultsChanged)
    Q_PROPERTY(QString resultsTitle READ resultsTitle NOTIFY resultsChanged)
    // Empty unless the countdown ended the run.
    Q_PROPERTY(QString timeUpText READ timeUpText NOTIFY resultsChanged)

    // Leaving the run by Escape or Done: not under Exam Lock until it ends; asks first when answers go.
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY leaveChanged)
    Q_PROPERTY(bool leaveAsks READ leaveAsks NOTIFY leaveChanged)

    // Group recap.
    Q_PROPERTY(bool hasGroupRecap READ hasGroupRecap NOTIFY groupRecapChanged)
    Q_PROPERTY(QVariantMap groupRecap READ groupRecapValue NOTIFY groupRecapChanged)

public:
    explicit QuizPlayer(QObject *parent = nullptr);
    ~QuizPlayer() override;

    LumoretViewModel *viewModel() const { return m_vm; }
    void setViewModel(LumoretViewModel *vm);

    bool simpleMode() const;
    bool engagement() const;
    bool showTeacherAnswers() const;
    bool showLibraryBackground() const;

    QString title() const;
    QString allQuestionsText() const;
    QString activeQuestionsText() const;
    // {name, label, count, on} per group in display order.
    QVariantList groupRows() const;
    QString customMinutesText() const;
    bool showsCustomMinutes() const;

    Q_INVOKABLE void setGroupOn(const QString &name, bool on);
    Q_INVOKABLE void selectAllGroups();
    Q_INVOKABLE void selectNoGroups();
    Q_INVOKABLE void onlyThisGroup(const QString &name);
    // Start card: a shuffled run over every question, no timer; groups and Exam Lock stay as they are.
    Q_INVOKABLE void startFromSimpleCard();
    // "Start Quiz": the run without the skipped groups.
    Q_INVOKABLE void startFromSetup();

    bool showingResults() const;
    int shownNumber() const;
    int total() const;
    double progress() const;
    bool showCountdown() const;
    QString countdownText() const;
    bool countdownWarning() const;
    bool countdownPulsing() const;

    QVariantMap question() const { return m_question; }
    QStringList currentOptions() const { return m_options; }
    QString focusTarget() const { return m_focusTarget; }
    QString digitBuffer() const { return m_digitBuffer; }
    QString submitTitle() const;
    bool canSubmit() const;
    // The fill-in-the-blank prompt of the question on screen, as rich text with the marker in accent.
    Q_INVOKABLE QString blankPromptMarkup(const QVariantMap &question, const QColor &accent) const;
    bool showCorrectBurst() const { return m_showCorrectBurst; }

    // Makes an option the answer (a click or a number key).
    Q_INVOKABLE void animateSelection(const QString &option);
    // A key-down on the running quiz; true when the quiz used it. modifiers are Qt::KeyboardModifiers.
    Q_INVOKABLE bool handleQuizKey(bool isReturn, const QString &text, int modifiers);
    // Submit: grades through the view model and plays the feedback for a new result.
    Q_INVOKABLE void answerFeedback();

    QVariantList reviewCards() const;
    double scoreFraction() const;
    int scorePercent() const;
    int missedCount() const;
    QString resultsTitle() const;
    QString timeUpText() const;
    // Retries the wrong answers, then the questions the countdown cut off.
    Q_INVOKABLE void redoMissed();

    bool canLeave() const { return QuizLeaving::allowed(m_vm); }
    bool leaveAsks() const { return QuizLeaving::losesAnswers(m_vm); }
    // Ends the run (an unfinished one counts as abandoned); the tab shows the setup again.
    Q_INVOKABLE void leave();

    bool hasGroupRecap() const { return m_groupRecap.has_value(); }
    QVariantMap groupRecapValue() const;
    std::optional<GroupRecap> groupRecap() const { return m_groupRecap; }
    void checkGroupRecap(int newIndex);
    Q_INVOKABLE void dismissGroupRecap();

    std::uint64_t shuffleSeed() const { return m_seed; }
    void setShuffleSeed(std::uint64_t seed);
    // How long a digit that may still grow waits for the next one.
    static constexpr int DigitWaitMs = 700;
    static constexpr int BurstMs = 600;

signals:
    void viewModelChanged();
    void looksChanged();
    void setupChanged();
    void frameChanged();
    void questionChanged();
    void digitBufferChanged();
    void canSubmitChanged();
    void showCorrectBurstChanged();
    void resultsChanged();
    void groupRecapChanged();
    void leaveChanged();
    // With the engagement look: a light tap on selection, the shake of a wrong answer.
    void selectionTapped();
    void wrongAnswerShake();
    void correctAnswer();

private:
    void refreshQuestion();
    void onIndexChanged();
    void setDigitBuffer(const QString &buffer);
    const Question *questionFor(const QString &key) const;

    QPointer<LumoretViewModel> m_vm;
    QList<QMetaObject::Connection> m_connections;
    std::uint64_t m_seed;
    QVariantMap m_question;
    QStringList m_options;
    QString m_focusTarget = QStringLiteral("quiz");
    QString m_digitBuffer;
    QTimer m_digitTimer;
    QTimer m_burstTimer;
    bool m_showCorrectBurst = false;
    std::optional<GroupRecap> m_groupRecap;
};
