/*
 * Runs a spoken quiz on the bound view model's session: it reads a question aloud, takes a typed
 * or heard answer, has it graded and moves on until the run ends with points. prepareOnAppear
 * checks the model, startVoiceQuiz opens the run, and submitAnswer leads through handleVerdict to
 * moveOn, which schedules the next reading. Readings and grades arrive later, so each remembers
 * the run token it was planned under and is dropped if newRunToken has raised it since. Most state
 * reaches the views through stateChanged, which also refreshes the intro and completion models.
 */
#include "VoiceQuiz.h"

#include "Percentage.h"
#include "QmlServices.h"
#include "SpeechEngines.h"

#include <QFileInfo>
#include <QUuid>

// ---- VoiceQuiz ---------------------------------------------------------------------------------------

VoiceQuiz::VoiceQuiz(QObject *parent) : QObject(parent)
{
    // The views' small models change with the rest of the screen's state.
    connect(this, &VoiceQuiz::stateChanged, &m_intro, &VoiceQuizIntro::changed);
    connect(this, &VoiceQuiz::stateChanged, &m_completion, &VoiceQuizCompletion::changed);
    m_readingTimer.setSingleShot(true);
    connect(&m_readingTimer, &QTimer::timeout, this, [this] {
        // Only for the screen still shown and the run the reading was planned in.
        if (m_shown && m_readingToken == m_runToken)
            speakCurrentQuestion();
    });
    // The transcript feeds the answer only while listening. Clearing it before a reading therefore
    // leaves a typed answer alone when the microphone is off.
    connect(&m_speech, &VoiceQuizSpeechRecognizer::transcriptChanged, this, [this] {
        if (m_speech.isListening())
            setAnswerText(m_speech.transcript());
    });
    connect(&m_speech, &VoiceQuizSpeechRecognizer::authorizationDeniedChanged, this, &VoiceQuiz::stateChanged);
    connect(&m_speech, &VoiceQuizSpeechRecognizer::errorMessageChanged, this, &VoiceQuiz::stateChanged);
}

VoiceQuiz::~VoiceQuiz()
{
    // Runs while the members still exist, so the timer, recognizer and speaker can be stopped
    // through them.
    stopOnDisappear();
}

void VoiceQuiz::classBegin()
{
    // A store handed in before QML begins the object is kept; only a missing one is looked up.
    if (!m_stats)
        setStatsStore(&QmlServices::required<StatsStore>(this, "statistics store", "it would record no statistics"));
    // The machine's engines unless the engine was handed others.
    m_speaker.setEngines(QmlServices::providedFor<SpeechEngines>(this));
}

void VoiceQuiz::setViewModel(LumoretViewModel *vm)
{
    if (m_vm.bind(vm))
        emit viewModelChanged();
}

void VoiceQuiz::connectTo(LumoretViewModel &vm)
{
    for (auto signal : {&QuizSession::questionsChanged, &QuizSession::currentIndexChanged,
                        &QuizSession::quizFinishedChanged})
        m_vm.follow(vm.run(), signal, this, &VoiceQuiz::stateChanged);
    // The review rows are refreshed first, because stateChanged makes the completion view read
    // again.
    m_vm.follow(vm.run(), &QuizSession::resultsChanged, this, [this] {
        m_completion.refreshResults();
        emit stateChanged();
    });
    m_vm.follow(vm.run(), &QuizSession::quizActiveChanged, this, [this] {
        // A reset, a timeout or the end: grades and readings still on their way belong to the old run.
        if (!m_vm->session().quizActive())
            newRunToken();
        emit stateChanged();
    });
}

void VoiceQuiz::refresh()
{
    // Both small models get the new run, or null, before stateChanged tells their views to read
    // it.
    m_intro.setRun(m_vm ? m_vm->run() : nullptr);
    m_completion.setRun(m_vm ? m_vm->run() : nullptr);
    emit stateChanged();
}

VoiceQuiz::View VoiceQuiz::view() const
{
    // The order is a ranking. m_hasStarted stays set after the run ends, so the finished state
    // must be tested before falling through to Question.
    if (m_aiUnavailable)
        return View::Unavailable;
    if (m_vm && m_vm->session().quizFinished())
        return View::Completion;
    if (!m_hasStarted)
        return View::Intro;
    return View::Question;
}

bool VoiceQuiz::losesAnswers() const
{
    if (!m_hasStarted || !m_vm || !m_vm->session().quizActive() || m_vm->session().quizFinished())
        return false;
    // Spaces alone do not count as an answer that could be lost.
    return m_vm->session().resultCount() > 0 || !m_answerText.trimmed().isEmpty();
}

void VoiceQuiz::setAnswerText(const QString &text)
{
    if (m_answerText == text)
        return;
    m_answerText = text;
    emit answerTextChanged();
    // canSubmit and losesAnswers depend on the text but notify through stateChanged, so both
    // signals are needed.
    emit stateChanged();
}

void VoiceQuiz::setGrading(bool on)
{
    if (m_isGrading == on)
        return;
    m_isGrading = on;
    emit stateChanged();
}

// Raising the token makes verdicts still on their way stale. handleVerdict drops those without
// touching the grading flag, so it has to be cleared here or submitting would stay blocked.
void VoiceQuiz::newRunToken()
{
    ++m_runToken;
    m_readingTimer.stop();
    setGrading(false);
    setGradingError(QString());
}

void VoiceQuiz::setGradingError(const QString &message)
{
    if (m_gradingError == message)
        return;
    m_gradingError = message;
    emit stateChanged();
}

QString VoiceQuiz::progressText() const
{
    const int count = m_vm ? m_vm->session().questionCount() : 0;
    // The index is zero-based and can reach the count after the last answer. With 10 questions,
    // index 9 and index 10 both show 10.
    const int shown = m_vm ? std::min(m_vm->session().currentIndex() + 1, count) : 0;
    return tr("Question %1 of %2").arg(shown).arg(count);
}

double VoiceQuiz::progressFraction() const
{
    const int count = m_vm ? m_vm->session().questionCount() : 0;
    // Counts the questions already passed: index 3 of 10 gives 0.3. A count above zero also proves
    // that m_vm is set.
    return count > 0 ? double(m_vm->session().currentIndex()) / double(count) : 0.0;
}

bool VoiceQuiz::hasCurrentQuestion() const
{
    if (!m_vm)
        return false;
    const QuizSession &run = m_vm->session();
    return run.currentIndex() >= 0 && run.currentIndex() < run.questionCount();
}

QString VoiceQuiz::currentQuestionText() const
{
    if (!hasCurrentQuestion())
        return {};
    const QuestionEntry &entry = m_vm->session().questions().at(m_vm->session().currentIndex());
    return questionText(entry.second, entry.first);
}

bool VoiceQuiz::canSubmit() const
{
    return !m_isGrading && !m_answerText.trimmed().isEmpty();
}

QString VoiceQuiz::submitLabel() const
{
    if (m_isGrading)
        return QStringLiteral("Grading...");
    return m_gradingError.isEmpty() ? tr("Submit Answer") : tr("Grade Again");
}

qint64 VoiceQuiz::pointsFor(qsizetype correct, qsizetype total)
{
    if (total <= 0)
        return 0;
    // A run with results earns something even when all are wrong: 0 of 5 is 0 percent and gives 1
    // point, while 1 of 2 gives 50.
    return std::max<qint64>(Percentage::of(correct, total), 1);
}

void VoiceQuiz::prepareOnAppear()
{
    m_shown = true;
    m_speech.requestPermissions();
    LanguageModel *model = m_vm ? m_vm->checker().languageModel() : nullptr;
    // Without a model or a server address there is nothing to ask, so the screen turns unavailable
    // without a health check.
    if (!model || model->baseUrl().isEmpty()) {
        m_aiUnavailable = true;
        m_unavailableReason = LanguageModel::unavailableReason(model);
        emit stateChanged();
        return;
    }
    // A server that was up at start-up may be gone: its answer now decides, before a run can start.
    m_intro.setCheckingModel(true);
    // Appearing again replaces the earlier handler, so one health answer is not handled twice.
    disconnect(m_healthAnswer);
    m_healthAnswer = connect(model, &LanguageModel::healthChecked, this, [this, model] {
        disconnect(m_healthAnswer);
        m_intro.setCheckingModel(false);
        // A run that has already started is not taken away by a late negative answer.
        if (!model->isAvailable() && !m_hasStarted) {
            m_aiUnavailable = true;
            m_unavailableReason = LanguageModel::unavailableReason(model);
        }
        emit stateChanged();
    });
    emit stateChanged();
    // Asked last, so that the handler is connected before any answer can come.
    model->checkHealth();
}

void VoiceQuiz::startVoiceQuiz()
{
    if (!m_vm || !m_intro.canStart())
        return;
    m_vm->session().resetQuiz();
    m_vm->session().startQuiz();
    // Must come before scheduleReading: it stops the timer and raises the token that the reading
    // then remembers.
    newRunToken();
    m_hasStarted = true;
    emit stateChanged();
    scheduleReading(m_firstDelayMs);
}

void VoiceQuiz::scheduleReading(int delayMs)
{
    m_readingToken = m_runToken;
    // Starting a running timer restarts it, so at most one reading is pending.
    m_readingTimer.start(delayMs);
}

void VoiceQuiz::speakCurrentQuestion()
{
    if (!hasCurrentQuestion())
        return;
    m_speech.setTranscript(QString());
    m_speaker.speak(VoiceGrading::spokenText(currentQuestionText()));
}

void VoiceQuiz::stopOnDisappear()
{
    m_shown = false;
    newRunToken();
    m_speech.stopListening();
    m_speaker.stop();
}

void VoiceQuiz::toggleListening()
{
    if (m_speech.isListening()) {
        m_speech.stopListening();
        // When nothing was heard, the text already in the answer stays.
        if (!m_speech.transcript().isEmpty())
            setAnswerText(m_speech.transcript());
        return;
    }
    // The speaker goes quiet first, or the microphone could pick up the question being read.
    m_speaker.stop();
    emit answerFocusReleased();
    m_speech.startListening();
}

void VoiceQuiz::submitAnswer()
{
    if (m_isGrading || !m_vm)
        return;
    const int index = m_vm->session().currentIndex();
    if (index < 0 || index >= m_vm->session().questionCount())
        return;
    m_speech.stopListening();
    m_speaker.stop();
    const QString answer = m_answerText.trimmed();
    if (answer.isEmpty())
        return;
    setGradingError(QString());
    setGrading(true);
    // Copied, not referenced, because the callback needs the entry after this method has returned
    // and the session may have changed.
    const QuestionEntry entry = m_vm->session().questions().at(index);
    const QString text = questionText(entry.second, entry.first);
    const QStringList answers = acceptableAnswers(entry.second);
    const VoiceQuestionStyle style = VoiceGrading::style(entry.second->type);
    const QString file = m_vm->selectedFile();
    // Statistics go by the bare file name: "decks/bio.json" counts as "bio.json".
    const QString deck = file.isEmpty() ? QStringLiteral("unknown") : QFileInfo(file).fileName();
    const quint64 token = m_runToken;
    VoiceGrading::gradeAnswer(m_vm->checker().languageModel(), this, text, answers, answer, style,
                              [this, token, index, entry, text, answers, answer, deck](const Result<bool> &verdict) {
                                  handleVerdict(token, index, entry.first, entry.second, text, answers, answer, deck,
                                                verdict);
                              });
}

// A stale verdict is ignored, a failure keeps the answer and shows its reason, and a real verdict
// is recorded before the run moves on.
void VoiceQuiz::handleVerdict(quint64 token, int index, const QString &key, const Question &question,
                              const QString &questionText, const QStringList &answers, const QString &answer,
                              const QString &deck, const Result<bool> &verdict)
{
    // A grade for a run that was reset, left or finished since, or for another question, changes nothing.
    if (token != m_runToken || !m_vm || !m_vm->session().quizActive() || m_vm->session().currentIndex() != index)
        return;
    if (!verdict) {
        // The answer stays where it was typed or heard, to be graded again or passed over.
        setGrading(false);
        setGradingError(verdict.error());
        return;
    }
    if (m_stats)
        m_stats->recordAttempt(deck, key, questionText, question.type, *verdict);
    m_vm->session().recordOutsideResult(QuizResult{QUuid::createUuid(), key, answer, answers, *verdict, question.type});
    setAnswerText(QString());
    m_speech.setTranscript(QString());
    setGrading(false);
    moveOn();
}

void VoiceQuiz::moveOn()
{
    // Read after the result was recorded. Valid indexes end at count - 1, so an index equal to the
    // count means no question is left.
    if (m_vm->session().currentIndex() >= m_vm->session().questionCount()) {
        m_vm->session().endRunQuietly();
        awardPoints();
        return;
    }
    scheduleReading(m_nextDelayMs);
}

void VoiceQuiz::skipQuestion()
{
    // canSkip needs a grading error, so this must be tested before the error is cleared below. A
    // repeated call then does nothing.
    if (!canSkip() || !m_vm || !hasCurrentQuestion())
        return;
    m_speech.stopListening();
    m_speaker.stop();
    setGradingError(QString());
    setAnswerText(QString());
    m_speech.setTranscript(QString());
    // The view model's own pass-over would end the run with its end step at the last question.
    if (m_vm->session().currentIndex() + 1 < m_vm->session().questionCount()) {
        m_vm->session().advance();
        scheduleReading(m_nextDelayMs);
        return;
    }
    m_vm->session().endRunQuietly();
    awardPoints();
}

void VoiceQuiz::awardPoints()
{
    // A run in which every question was skipped has no results and earns nothing. Skipped
    // questions are not in the total either: 3 correct of 4 graded gives 75.
    if (!m_vm || m_vm->session().results().isEmpty())
        return;
    m_vm->ledger().addPoints(pointsFor(m_completion.correctCount(), m_completion.resultCount()));
}

#include "moc_VoiceQuiz.cpp"
