#pragma once

#include "PlayerQuestion.h"
#include "QuizCountdown.h"
#include "QuizGroupRecap.h"
#include "QuizLeaving.h"
#include "QuizLooks.h"
#include "QuizResultsSummary.h"
#include "QuizSetupForm.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <cstdint>

#include "LumoretViewModel.h"

// The screen state of one quiz window's player: the current question as the screen draws it, the option
// order and keyboard, submit feedback and leaving; the setup form, countdown, results and group recap are
// its small models. The run itself stays in the view model; these only read it and call its operations.
class QuizPlayer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LumoretViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

    // A small model per part of the screens, each notifying on its own.
    Q_PROPERTY(QuizLooks *looks READ looks CONSTANT)
    Q_PROPERTY(QuizSetupForm *setup READ setup CONSTANT)
    Q_PROPERTY(QuizCountdown *countdown READ countdown CONSTANT)
    Q_PROPERTY(QuizResultsSummary *results READ results CONSTANT)
    Q_PROPERTY(QuizGroupRecap *recap READ recap CONSTANT)

    // Frame.
    Q_PROPERTY(bool showingResults READ showingResults NOTIFY frameChanged)
    Q_PROPERTY(int shownNumber READ shownNumber NOTIFY frameChanged)
    Q_PROPERTY(int total READ total NOTIFY frameChanged)
    Q_PROPERTY(double progress READ progress NOTIFY frameChanged)

    // Question screen.
    // The same object throughout; questionChanged says a new question (with its options and focus) is shown.
    Q_PROPERTY(PlayerQuestion *question READ question CONSTANT)
    Q_PROPERTY(QStringList currentOptions READ currentOptions NOTIFY questionChanged)
    Q_PROPERTY(QString focusTarget READ focusTarget NOTIFY questionChanged)
    Q_PROPERTY(QString digitBuffer READ digitBuffer NOTIFY digitBufferChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    // "Grade Again" while the answer on screen has a failed grade, else the look's own title.
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY submitTitleChanged)
    // Why the grader gave the answer on screen no verdict (the model's own sentence); empty otherwise.
    Q_PROPERTY(QString gradingError READ gradingError NOTIFY submitTitleChanged)
    Q_PROPERTY(bool showCorrectBurst READ showCorrectBurst NOTIFY showCorrectBurstChanged)

    // Leaving the run by Escape or Done: not under Exam Lock until it ends; asks first when answers go.
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY leaveChanged)
    Q_PROPERTY(bool leaveAsks READ leaveAsks NOTIFY leaveChanged)

public:
    explicit QuizPlayer(QObject *parent = nullptr);
    ~QuizPlayer() override;

    LumoretViewModel *viewModel() const { return m_vm.get(); }
    void setViewModel(LumoretViewModel *vm);

    QuizLooks *looks() const { return m_looks; }
    QuizSetupForm *setup() const { return m_setup; }
    QuizCountdown *countdown() const { return m_countdown; }
    QuizResultsSummary *results() const { return m_results; }
    QuizGroupRecap *recap() const { return m_recap; }

    bool showingResults() const;
    int shownNumber() const;
    int total() const;
    double progress() const;

    PlayerQuestion *question() const { return m_question; }
    QStringList currentOptions() const { return m_options; }
    QString focusTarget() const { return m_focusTarget; }
    QString digitBuffer() const { return m_digitBuffer; }
    bool canSubmit() const;
    QString submitTitle() const;
    QString gradingError() const { return m_vm ? m_vm->session().gradingError() : QString(); }
    // "Skip Question" after a failed grade: passes over the question without a result.
    Q_INVOKABLE void skipQuestion();
    bool showCorrectBurst() const { return m_showCorrectBurst; }

    // Makes an option the answer (a click or a number key).
    Q_INVOKABLE void animateSelection(const QString &option);
    // A key-down on the running quiz; true when the quiz used it. modifiers are Qt::KeyboardModifiers.
    Q_INVOKABLE bool handleQuizKey(bool isReturn, const QString &text, int modifiers);
    // Submit: grades through the view model and plays the feedback for a new result.
    Q_INVOKABLE void answerFeedback();

    bool canLeave() const { return QuizLeaving::allowed(m_vm ? m_vm->run() : nullptr); }
    bool leaveAsks() const { return QuizLeaving::losesAnswers(m_vm ? m_vm->run() : nullptr); }
    // Ends the run (an unfinished one counts as abandoned); the tab shows the setup again.
    Q_INVOKABLE void leave();

    // Shows the recap of the group just left when stepping to newIndex leaves one.
    void checkGroupRecap(int newIndex);

    std::uint64_t shuffleSeed() const { return m_seed; }
    void setShuffleSeed(std::uint64_t seed);
    // How long a digit that may still grow waits for the next one.
    static constexpr int DigitWaitMs = 700;
    static constexpr int BurstMs = 600;

signals:
    void viewModelChanged();
    void frameChanged();
    void questionChanged();
    void digitBufferChanged();
    void canSubmitChanged();
    void submitTitleChanged();
    void showCorrectBurstChanged();
    void leaveChanged();
    // With the engagement look: a light tap on selection, the shake of a wrong answer.
    void selectionTapped();
    void wrongAnswerShake();
    void correctAnswer();

private:
    void connectTo(LumoretViewModel &vm);
    // Everything the screen shows, read again from the view model bound now.
    void refresh();
    void refreshQuestion();
    void onIndexChanged();
    void setDigitBuffer(const QString &buffer);

    std::uint64_t m_seed;
    PlayerQuestion *m_question;
    QStringList m_options;
    QString m_focusTarget = QStringLiteral("quiz");
    QString m_digitBuffer;
    QTimer m_digitTimer;
    QTimer m_burstTimer;
    bool m_showCorrectBurst = false;
    QuizLooks *m_looks;
    QuizSetupForm *m_setup;
    QuizCountdown *m_countdown;
    QuizResultsSummary *m_results;
    QuizGroupRecap *m_recap;
    ViewModelBinding<LumoretViewModel> m_vm{[this](LumoretViewModel &vm) { connectTo(vm); }, [this] { refresh(); }};
};
