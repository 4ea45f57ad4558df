/*
 * Turns the state of a bound view model into what the quiz screen draws, and turns clicks and keys
 * back into calls on the run. The binding is given connectTo, which ties the run's signals to this
 * object, and refresh, which reads everything again. refreshQuestion rebuilds prompt, options and
 * focus as one snapshot; handleQuizKey later picks from those stored options, so a typed number
 * matches the order on screen. An answer goes through animateSelection into the session, and
 * answerFeedback submits it. Clicks and keys do nothing while no view model is bound.
 */
#include "QuizPlayer.h"

#include "LumoretViewModel.h"
#include "OptionOrder.h"
#include "PlayerTexts.h"
#include "Preferences.h"

#include <QRandomGenerator>

namespace {

// Choice leaves the switch to share the final return, so a value outside the enum also reads as
// "choice".
QString kindWord(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Explain: return QStringLiteral("explain");
    case QuestionKind::Typed: return QStringLiteral("typed");
    case QuestionKind::Blank: return QStringLiteral("blank");
    case QuestionKind::Code: return QStringLiteral("html");
    case QuestionKind::Choice: break;
    }
    return QStringLiteral("choice");
}

// Decides two things that must agree: for these kinds refreshQuestion puts the focus on the
// answer, and handleQuizKey leaves the keys alone.
bool needsTyping(QuestionKind kind)
{
    return kind != QuestionKind::Choice;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order here. m_looks
// must stay declared before m_countdown and m_results, because both are built from *m_looks.
QuizPlayer::QuizPlayer(QObject *parent)
    : QObject(parent),
      m_seed(QRandomGenerator::system()->generate64()),
      m_question(new PlayerQuestion(this)),
      m_looks(new QuizLooks(Preferences::shared(), this)),
      m_setup(new QuizSetupForm(this)),
      m_countdown(new QuizCountdown(*m_looks, this)),
      m_results(new QuizResultsSummary(*m_looks, this)),
      m_recap(new QuizGroupRecap(this))
{
    connect(m_looks, &QuizLooks::changed, this, &QuizPlayer::submitTitleChanged);
    m_digitTimer.setSingleShot(true);
    m_digitTimer.setInterval(DigitWaitMs);
    // When the wait runs out the typed number is complete, and the next digit starts a new one.
    connect(&m_digitTimer, &QTimer::timeout, this, [this] { setDigitBuffer(QString()); });
    m_burstTimer.setSingleShot(true);
    m_burstTimer.setInterval(BurstMs);
    connect(&m_burstTimer, &QTimer::timeout, this, [this] {
        m_showCorrectBurst = false;
        emit showCorrectBurstChanged();
    });
}

QuizPlayer::~QuizPlayer() = default;

void QuizPlayer::setViewModel(LumoretViewModel *vm)
{
    if (m_vm.bind(vm))
        emit viewModelChanged();
}

void QuizPlayer::connectTo(LumoretViewModel &vm)
{
    QuizSession *run = vm.run();
    // One loop can serve several signals only because they have the same member pointer type; a
    // signal with other arguments needs its own line.
    for (auto signal : {&QuizSession::questionsChanged, &QuizSession::currentIndexChanged})
        m_vm.follow(run, signal, this, &QuizPlayer::frameChanged);
    m_vm.follow(run, &QuizSession::questionsChanged, this, &QuizPlayer::refreshQuestion);
    // The question says whether it can be graded, which follows the model's availability.
    m_vm.follow(&vm.checker(), &AnswerChecker::modelAvailabilityChanged, this, &QuizPlayer::refreshQuestion);
    m_vm.follow(&vm, &LumoretViewModel::bundleFolderChanged, this, &QuizPlayer::refreshQuestion);
    // A step goes through onIndexChanged rather than straight to refreshQuestion, because it may
    // also leave a group.
    m_vm.follow(run, &QuizSession::currentIndexChanged, this, &QuizPlayer::onIndexChanged);
    m_vm.follow(run, &QuizSession::gradingPendingChanged, this, &QuizPlayer::canSubmitChanged);
    // submitTitle and gradingError share this notify signal, so a new error updates the button and
    // the message together.
    m_vm.follow(run, &QuizSession::gradingErrorChanged, this, &QuizPlayer::submitTitleChanged);
    m_vm.follow(vm.countdown(), &RunCountdown::timedOutChanged, this, &QuizPlayer::canSubmitChanged);
    for (auto signal : {&QuizSession::quizActiveChanged, &QuizSession::resultsChanged, &QuizSession::userAnswerChanged})
        m_vm.follow(run, signal, this, &QuizPlayer::leaveChanged);
    m_vm.follow(vm.setup(), &RunSetup::cramModeChanged, this, &QuizPlayer::leaveChanged);
    m_vm.follow(run, &QuizSession::quizStartedChanged, this, [this] {
        // The recap belongs to the running screen; a reset takes it away with the screen.
        if (m_vm && !m_vm->session().quizStarted())
            m_recap->dismiss();
    });
}

// Raises the signals itself, since the values can differ after a rebind though nothing changed
// inside the run. With no view model the small models get nullptr and refreshQuestion publishes an
// empty question.
void QuizPlayer::refresh()
{
    refreshQuestion();
    m_setup->setViewModel(m_vm.get());
    m_countdown->setRun(m_vm ? m_vm->run() : nullptr);
    m_results->setRun(m_vm ? m_vm->run() : nullptr);
    emit frameChanged();
    emit canSubmitChanged();
    emit submitTitleChanged();
    emit leaveChanged();
}

// Checks canLeave again, so a stray call cannot reset a run that may not be left yet. It does not
// look at leaveAsks: the caller asks first.
void QuizPlayer::leave()
{
    if (m_vm && canLeave())
        m_vm->session().resetQuiz();
}

// ---- Frame -------------------------------------------------------------------------------------------

bool QuizPlayer::showingResults() const
{
    // An index equal to the count means the last question has been passed. An empty quiz therefore
    // also counts as showing results (0 >= 0).
    return !m_vm || m_vm->session().currentIndex() >= m_vm->session().questionCount();
}

int QuizPlayer::shownNumber() const
{
    // Index 2 of 10 shows as 3; at index 10, on the results, qMin keeps it at 10.
    return m_vm ? qMin(m_vm->session().currentIndex() + 1, m_vm->session().questionCount()) : 0;
}

int QuizPlayer::total() const { return m_vm ? m_vm->session().questionCount() : 0; }

double QuizPlayer::progress() const
{
    if (!m_vm || m_vm->session().questionCount() == 0)
        return 0;
    // Counts the questions already passed: index 3 of 12 gives 0.25, the first question gives 0,
    // and 1 is reached only on the results.
    return qBound(0.0, double(m_vm->session().currentIndex()) / double(m_vm->session().questionCount()), 1.0);
}

// ---- Question ----------------------------------------------------------------------------------------

void QuizPlayer::setShuffleSeed(std::uint64_t seed)
{
    // The seed is kept between rebuilds, which also happen for reasons such as a change in the
    // model's availability; a fresh seed each time could reorder the options in front of the
    // reader.
    m_seed = seed;
    refreshQuestion();
}

void QuizPlayer::onIndexChanged()
{
    refreshQuestion();
    if (m_vm)
        checkGroupRecap(m_vm->session().currentIndex());
}

// Starts from blank fields, no options and the "quiz" focus. When there is no current question
// these defaults are what gets published, so nothing of the previous question stays behind.
void QuizPlayer::refreshQuestion()
{
    PlayerQuestionFields shown;
    QStringList options;
    QString focus = QStringLiteral("quiz");
    const QuizSession *run = m_vm ? m_vm->run() : nullptr;
    if (run && run->currentIndex() >= 0 && run->currentIndex() < run->questionCount()) {
        const int index = run->currentIndex();
        const QuestionEntry &entry = run->questions().at(index);
        const Question &q = entry.second;
        const QuestionKind kind = screenKind(q);
        const bool modelAvailable = m_vm->checker().modelAvailable();
        shown.key = entry.first;
        shown.index = index;
        shown.kind = kindWord(kind);
        // The blank prompt follows the type list, not the input: ["typed", "blank"] asks with the blank.
        shown.isBlankPrompt = namesKind(q, QuestionKind::Blank);
        // value(0) gives an empty string for an empty list, where at(0) would assert.
        shown.prompt = q.prompts.value(0);
        shown.blankStart = q.start ? q.start->value(0) : QString();
        shown.blankEnd = q.end ? q.end->value(0) : QString();
        shown.placeholder = kind == QuestionKind::Blank ? tr("Fill in the blank") : QStringLiteral("Answer");
        shown.imageUrl = m_vm->currentQuestionImageUrl();
        shown.hasMedia = q.media.has_value();
        if (q.media)
            shown.media = *q.media;
        shown.teacherAnswer = PlayerTexts::teacherAnswerText(q);
        shown.teacherAnswerIsCode = namesKind(q, QuestionKind::Code);
        shown.teacherWrongOptions = PlayerTexts::teacherWrongOptions(q).join(QStringLiteral(", "));
        shown.teacherQuestion = PlayerTexts::teacherQuestionText(q);
        shown.gradingUnavailableNote = (kind == QuestionKind::Explain || kind == QuestionKind::Code) && !modelAvailable
                                           ? PlayerTexts::gradingUnavailableNote()
                                           : QString();
        shown.graderInstructions = PlayerTexts::graderInstructions(q, modelAvailable).value_or(QString());
        if (kind == QuestionKind::Choice)
            options = OptionOrder::displayedOptions(q, m_seed, index);
        if (needsTyping(kind))
            focus = QStringLiteral("answer");
    }
    // Question, options and focus are all stored before questionChanged goes out, because its
    // listeners read them back at once and would otherwise mix old and new.
    m_question->show(shown);
    m_options = options;
    m_focusTarget = focus;
    emit questionChanged();
}

bool QuizPlayer::canSubmit() const
{
    // One grade at a time: the same answer is never sent to the grader twice.
    return m_vm && !m_vm->session().gradingPending();
}

QString QuizPlayer::submitTitle() const
{
    return gradingError().isEmpty() ? m_looks->submitTitle() : tr("Grade Again");
}

// Works only while a failed grade stands and no new one is running. It moves on with advance
// instead of submitAnswer.
void QuizPlayer::skipQuestion()
{
    if (m_vm && !m_vm->session().gradingPending() && !gradingError().isEmpty())
        m_vm->session().advance();
}

void QuizPlayer::animateSelection(const QString &option)
{
    if (!m_vm)
        return;
    // The answer is stored whatever the look; only the tap signal depends on engagement.
    m_vm->session().setUserAnswer(option);
    if (m_looks->engagement())
        emit selectionTapped();
}

void QuizPlayer::setDigitBuffer(const QString &buffer)
{
    if (m_digitBuffer == buffer)
        return;
    m_digitBuffer = buffer;
    emit digitBufferChanged();
}

// Typing kinds are turned away first, so Return and digits stay with the text input. Return is
// handled before the modifier test and therefore submits even with a modifier held; digits with
// Ctrl, Alt or Meta are left for shortcuts.
bool QuizPlayer::handleQuizKey(bool isReturn, const QString &text, int modifiers)
{
    const QuizSession *run = m_vm ? m_vm->run() : nullptr;
    if (!run || run->currentIndex() < 0 || run->currentIndex() >= run->questionCount())
        return false;
    if (needsTyping(screenKind(run->questions().at(run->currentIndex()).second)))
        return false;
    if (isReturn) {
        answerFeedback();
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (text.isEmpty())
        return false;
    const QChar digit = text.at(0);
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return false;
    if (m_options.isEmpty())
        return true;
    // Ends the wait for the previous digit; it begins again below only if the number can still
    // grow.
    m_digitTimer.stop();
    const qsizetype n = m_options.size();
    QString candidate = m_digitBuffer + digit;
    bool ok = false;
    qint64 value = candidate.toLongLong(&ok);
    // With 12 options, "1" then "2" makes 12 and stands, but "1" then "5" makes 15, which is too
    // high, so the 5 starts a new number. A leading zero is dropped the same way.
    if (candidate.startsWith(QLatin1Char('0')) || !ok || value > n)
        candidate = QString(digit);
    setDigitBuffer(candidate);
    value = candidate.toLongLong(&ok);
    // Reached by a lone 0 or a digit above the count, such as 7 with four options. The key still
    // counts as used and the selection stays as it was.
    if (!ok || value < 1 || value > n) {
        setDigitBuffer(QString());
        return true;
    }
    animateSelection(m_options.at(value - 1));
    // Another digit makes the value at least ten times larger. With 12 options, 1 waits because 10
    // still fits, while 2 is final because 20 does not. The option is selected either way, so
    // waiting delays nothing.
    if (value * 10 <= n)
        m_digitTimer.start();
    else
        setDigitBuffer(QString());
    return true;
}

void QuizPlayer::answerFeedback()
{
    if (!m_vm || !canSubmit())
        return;
    // The size tells whether submitAnswer added a result before returning. If the list has not
    // grown, there is no verdict to show and no feedback plays; if it has, last() below is sure to
    // exist.
    const qsizetype before = m_vm->session().results().size();
    m_vm->session().submitAnswer();
    if (!m_looks->engagement() || m_vm->session().results().size() <= before)
        return;
    if (m_vm->session().results().last().isCorrect) {
        emit correctAnswer();
        m_showCorrectBurst = true;
        emit showCorrectBurstChanged();
        // start() on a running timer begins the interval anew, so a second correct answer within
        // BurstMs prolongs the burst.
        m_burstTimer.start();
    } else {
        emit wrongAnswerShake();
    }
}

// ---- Group recap -------------------------------------------------------------------------------------

void QuizPlayer::checkGroupRecap(int newIndex)
{
    if (!m_vm || !m_vm->session().resultsPerGroup() || !m_vm->session().hasGroups() || m_vm->session().cramMode())
        return;
    if (!GroupRecaps::groupChangedAt(m_vm->session().questions(), newIndex))
        return;
    // newIndex is the first question after the step, so newIndex - 1 is the one just left:
    // stepping to 5 recaps the group of question 4.
    m_recap->show(GroupRecaps::make(m_vm->session().questions(), m_vm->session().results(), newIndex - 1));
}

#include "moc_QuizPlayer.cpp"
