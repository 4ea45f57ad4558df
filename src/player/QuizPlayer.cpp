#include "QuizPlayer.h"

#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "OptionOrder.h"
#include "PlayerKeys.h"
#include "PlayerTexts.h"
#include "Preferences.h"

#include <QRandomGenerator>

namespace {

const QString LibraryModeKey = QString::fromLatin1(CoreKeys::LibraryMode);
const QString EngagementKey = QString::fromLatin1(PlayerKeys::Engagement);
const QString TeacherShowAnswersKey = QString::fromLatin1(CoreKeys::TeacherShowAnswers);
const QString LibraryBackgroundKey = QString::fromLatin1(CoreKeys::LibraryBackground);
const QString QuizBackgroundFlagKey = QString::fromLatin1(CoreKeys::QuizLibraryBackground);

LibraryMode libraryMode()
{
    return storedLibraryMode(Preferences::shared());
}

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

bool needsTyping(QuestionKind kind)
{
    return kind != QuestionKind::Choice;
}

} // namespace

QuizPlayer::QuizPlayer(QObject *parent)
    : QObject(parent), m_seed(QRandomGenerator::system()->generate64())
{
    m_digitTimer.setSingleShot(true);
    m_digitTimer.setInterval(DigitWaitMs);
    connect(&m_digitTimer, &QTimer::timeout, this, [this] { setDigitBuffer(QString()); });
    m_burstTimer.setSingleShot(true);
    m_burstTimer.setInterval(BurstMs);
    connect(&m_burstTimer, &QTimer::timeout, this, [this] {
        m_showCorrectBurst = false;
        emit showCorrectBurstChanged();
    });
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == LibraryModeKey || key == EngagementKey || key == TeacherShowAnswersKey
            || key == LibraryBackgroundKey || key == QuizBackgroundFlagKey) {
            emit looksChanged();
            emit frameChanged();
            emit resultsChanged();
        }
    });
}

QuizPlayer::~QuizPlayer() = default;

void QuizPlayer::setViewModel(LumoretViewModel *vm)
{
    if (m_vm == vm)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_vm = vm;
    if (vm) {
        auto setup = [this] { emit setupChanged(); };
        auto frame = [this] { emit frameChanged(); };
        for (auto signal : {&LumoretViewModel::selectedFileChanged, &LumoretViewModel::questionsChanged})
            m_connections << connect(vm, signal, this, setup);
        for (auto signal : {&RunSetup::groupsChanged, &RunSetup::skippedGroupsChanged,
                            &RunSetup::customTimerMinutesChanged, &RunSetup::timerEnabledChanged,
                            &RunSetup::timerOptionChanged})
            m_connections << connect(vm->setup(), signal, this, setup);
        for (auto signal : {&LumoretViewModel::questionsChanged, &LumoretViewModel::currentIndexChanged})
            m_connections << connect(vm, signal, this, frame);
        for (auto signal : {&RunCountdown::activeChanged, &RunCountdown::timeRemainingChanged})
            m_connections << connect(vm->countdown(), signal, this, frame);
        m_connections << connect(vm, &LumoretViewModel::questionsChanged, this, &QuizPlayer::refreshQuestion);
        // The question says whether it can be graded, which follows the model's availability.
        m_connections << connect(vm, &LumoretViewModel::modelAvailabilityChanged, this, &QuizPlayer::refreshQuestion);
        m_connections << connect(vm, &LumoretViewModel::bundleFolderChanged, this, &QuizPlayer::refreshQuestion);
        m_connections << connect(vm, &LumoretViewModel::currentIndexChanged, this, &QuizPlayer::onIndexChanged);
        m_connections << connect(vm, &LumoretViewModel::resultsChanged, this, &QuizPlayer::resultsChanged);
        m_connections << connect(vm, &LumoretViewModel::quizFinishedChanged, this, &QuizPlayer::resultsChanged);
        m_connections << connect(vm, &LumoretViewModel::gradingPendingChanged, this, &QuizPlayer::canSubmitChanged);
        m_connections << connect(vm->countdown(), &RunCountdown::timedOutChanged, this, &QuizPlayer::canSubmitChanged);
        m_connections << connect(vm->countdown(), &RunCountdown::timedOutChanged, this, &QuizPlayer::resultsChanged);
        for (auto signal : {&LumoretViewModel::quizActiveChanged, &LumoretViewModel::resultsChanged,
                            &LumoretViewModel::userAnswerChanged})
            m_connections << connect(vm, signal, this, &QuizPlayer::leaveChanged);
        m_connections << connect(vm->setup(), &RunSetup::cramModeChanged, this, &QuizPlayer::leaveChanged);
        m_connections << connect(vm, &LumoretViewModel::quizStartedChanged, this, [this] {
            // The recap belongs to the running screen; a reset takes it away with the screen.
            if (m_vm && !m_vm->quizStarted())
                dismissGroupRecap();
        });
    }
    refreshQuestion();
    emit viewModelChanged();
    emit setupChanged();
    emit frameChanged();
    emit resultsChanged();
    emit canSubmitChanged();
    emit leaveChanged();
}

void QuizPlayer::leave()
{
    if (m_vm && canLeave())
        m_vm->resetQuiz();
}

// ---- Looks ------------------------------------------------------------------------------------------

bool QuizPlayer::simpleMode() const { return libraryMode() == LibraryMode::simple; }

bool QuizPlayer::engagement() const { return Preferences::shared().boolOr(EngagementKey, false); }

bool QuizPlayer::showTeacherAnswers() const
{
    return libraryMode() == LibraryMode::teacher && Preferences::shared().boolOr(TeacherShowAnswersKey, true);
}

bool QuizPlayer::showLibraryBackground() const
{
    const Preferences &prefs = Preferences::shared();
    return prefs.textOr(LibraryBackgroundKey, QStringLiteral("none")) != QLatin1String("none")
           && prefs.boolOr(QuizBackgroundFlagKey, false);
}

// ---- Setup -------------------------------------------------------------------------------------------

QString QuizPlayer::title() const
{
    return PlayerTexts::quizTitle(m_vm ? m_vm->selectedFile() : QString());
}

QString QuizPlayer::allQuestionsText() const
{
    return PlayerTexts::questionCount(m_vm ? m_vm->questionCount() : 0);
}

QString QuizPlayer::activeQuestionsText() const
{
    return PlayerTexts::questionCount(m_vm ? m_vm->activeQuestionCount() : 0);
}

QVariantList QuizPlayer::groupRows() const
{
    QVariantList rows;
    if (!m_vm || !m_vm->hasGroups())
        return rows;
    const QSet<QString> &skipped = m_vm->skippedGroupSet();
    for (const QString &name : m_vm->groupNames()) {
        rows.append(QVariantMap{{QStringLiteral("name"), name},
                                {QStringLiteral("label"), name.isEmpty() ? QStringLiteral("Ungrouped") : name},
                                {QStringLiteral("count"), m_vm->groupQuestionCount(name)},
                                {QStringLiteral("on"), !skipped.contains(name)}});
    }
    return rows;
}

QString QuizPlayer::customMinutesText() const
{
    return PlayerTexts::minuteCount(m_vm ? m_vm->customTimerMinutes() : 0);
}

bool QuizPlayer::showsCustomMinutes() const
{
    return m_vm && m_vm->timerEnabled() && m_vm->timerOption() == LumoretViewModel::TimerOption::Custom;
}

void QuizPlayer::setGroupOn(const QString &name, bool on)
{
    if (!m_vm)
        return;
    QSet<QString> skipped = m_vm->skippedGroupSet();
    if (on)
        skipped.remove(name);
    else
        skipped.insert(name);
    m_vm->setSkippedGroups(skipped);
}

void QuizPlayer::selectAllGroups()
{
    if (m_vm)
        m_vm->setSkippedGroups({});
}

void QuizPlayer::selectNoGroups()
{
    if (!m_vm)
        return;
    const QStringList names = m_vm->groupNames();
    m_vm->setSkippedGroups(QSet<QString>(names.begin(), names.end()));
}

void QuizPlayer::onlyThisGroup(const QString &name)
{
    if (!m_vm)
        return;
    QStringList names = m_vm->groupNames();
    names.removeAll(name);
    m_vm->setSkippedGroups(QSet<QString>(names.begin(), names.end()));
}

void QuizPlayer::startFromSimpleCard()
{
    if (!m_vm || m_vm->questionCount() == 0)
        return;
    m_vm->setShuffleQuestions(true);
    m_vm->setTimerEnabled(false);
    m_vm->startQuiz();
}

void QuizPlayer::startFromSetup()
{
    if (!m_vm || m_vm->activeQuestionCount() == 0)
        return;
    m_vm->startQuizWithGroups();
}

// ---- Frame -------------------------------------------------------------------------------------------

bool QuizPlayer::showingResults() const
{
    return !m_vm || m_vm->currentIndex() >= m_vm->questionCount();
}

int QuizPlayer::shownNumber() const
{
    return m_vm ? qMin(m_vm->currentIndex() + 1, m_vm->questionCount()) : 0;
}

int QuizPlayer::total() const { return m_vm ? m_vm->questionCount() : 0; }

double QuizPlayer::progress() const
{
    if (!m_vm || m_vm->questionCount() == 0)
        return 0;
    return qBound(0.0, double(m_vm->currentIndex()) / double(m_vm->questionCount()), 1.0);
}

bool QuizPlayer::showCountdown() const { return m_vm && m_vm->timerActive() && !simpleMode(); }

QString QuizPlayer::countdownText() const { return PlayerTexts::countdown(m_vm ? m_vm->timeRemaining() : 0); }

bool QuizPlayer::countdownWarning() const { return m_vm && m_vm->timeRemaining() <= 30; }

bool QuizPlayer::countdownPulsing() const { return engagement() && m_vm && m_vm->timeRemaining() <= 10; }

// ---- Question ----------------------------------------------------------------------------------------

void QuizPlayer::setShuffleSeed(std::uint64_t seed)
{
    m_seed = seed;
    refreshQuestion();
}

void QuizPlayer::onIndexChanged()
{
    refreshQuestion();
    if (m_vm)
        checkGroupRecap(m_vm->currentIndex());
}

void QuizPlayer::refreshQuestion()
{
    QVariantMap map;
    QStringList options;
    QString focus = QStringLiteral("quiz");
    if (m_vm && m_vm->currentIndex() >= 0 && m_vm->currentIndex() < m_vm->questionCount()) {
        const int index = m_vm->currentIndex();
        const QuestionEntry &entry = m_vm->questions().at(index);
        const Question &q = entry.second;
        const QuestionKind kind = screenKind(q);
        const bool modelAvailable = m_vm->modelAvailable();
        map.insert(QStringLiteral("key"), entry.first);
        map.insert(QStringLiteral("index"), index);
        map.insert(QStringLiteral("kind"), kindWord(kind));
        // The blank prompt follows the type list, not the input: ["typed", "blank"] asks with the blank.
        map.insert(QStringLiteral("isBlankPrompt"), namesKind(q, QuestionKind::Blank));
        map.insert(QStringLiteral("prompt"), q.prompts.value(0));
        map.insert(QStringLiteral("blankStart"), q.start ? q.start->value(0) : QString());
        map.insert(QStringLiteral("blankEnd"), q.end ? q.end->value(0) : QString());
        map.insert(QStringLiteral("placeholder"), kind == QuestionKind::Blank ? QStringLiteral("Fill in the blank")
                                                                              : QStringLiteral("Answer"));
        map.insert(QStringLiteral("imageUrl"), m_vm->currentQuestionImageUrl());
        map.insert(QStringLiteral("hasMedia"), q.media.has_value());
        if (q.media) {
            map.insert(QStringLiteral("media"), QVariantMap{{QStringLiteral("kind"), q.media->kind},
                                                            {QStringLiteral("ext"), q.media->ext},
                                                            {QStringLiteral("data"), QString::fromUtf8(q.media->data)}});
        }
        map.insert(QStringLiteral("teacherAnswer"), PlayerTexts::teacherAnswerText(q));
        map.insert(QStringLiteral("teacherAnswerIsCode"), namesKind(q, QuestionKind::Code));
        map.insert(QStringLiteral("teacherWrongOptions"), PlayerTexts::teacherWrongOptions(q).join(QStringLiteral(", ")));
        map.insert(QStringLiteral("teacherQuestion"), PlayerTexts::teacherQuestionText(q));
        map.insert(QStringLiteral("gradingUnavailableNote"),
                   (kind == QuestionKind::Explain || kind == QuestionKind::Code) && !modelAvailable
                       ? PlayerTexts::gradingUnavailableNote()
                       : QString());
        map.insert(QStringLiteral("graderInstructions"),
                   PlayerTexts::graderInstructions(q, modelAvailable).value_or(QString()));
        if (kind == QuestionKind::Choice)
            options = OptionOrder::displayedOptions(q, m_seed, index);
        if (needsTyping(kind))
            focus = QStringLiteral("answer");
    }
    m_question = map;
    m_options = options;
    m_focusTarget = focus;
    emit questionChanged();
}

QString QuizPlayer::submitTitle() const
{
    return simpleMode() ? QStringLiteral("Check! ✅") : QStringLiteral("Submit");
}

QString QuizPlayer::blankPromptMarkup(const QVariantMap &question, const QColor &accent) const
{
    return PlayerTexts::blankPromptMarkup(question.value(QStringLiteral("blankStart")).toString(),
                                          question.value(QStringLiteral("blankEnd")).toString(),
                                          accent.name(QColor::HexArgb));
}

bool QuizPlayer::canSubmit() const
{
    // One grade at a time: the same answer is never sent to the grader twice.
    return m_vm && !m_vm->gradingPending();
}

void QuizPlayer::animateSelection(const QString &option)
{
    if (!m_vm)
        return;
    m_vm->setUserAnswer(option);
    if (engagement())
        emit selectionTapped();
}

void QuizPlayer::setDigitBuffer(const QString &buffer)
{
    if (m_digitBuffer == buffer)
        return;
    m_digitBuffer = buffer;
    emit digitBufferChanged();
}

bool QuizPlayer::handleQuizKey(bool isReturn, const QString &text, int modifiers)
{
    if (!m_vm || m_vm->currentIndex() < 0 || m_vm->currentIndex() >= m_vm->questionCount())
        return false;
    if (needsTyping(screenKind(m_vm->questions().at(m_vm->currentIndex()).second)))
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
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return false;
    if (m_options.isEmpty())
        return true;
    m_digitTimer.stop();
    const qsizetype n = m_options.size();
    QString candidate = m_digitBuffer + digit;
    bool ok = false;
    qint64 value = candidate.toLongLong(&ok);
    if (candidate.startsWith(QLatin1Char('0')) || !ok || value > n)
        candidate = QString(digit);
    setDigitBuffer(candidate);
    value = candidate.toLongLong(&ok);
    if (!ok || value < 1 || value > n) {
        setDigitBuffer(QString());
        return true;
    }
    animateSelection(m_options.at(value - 1));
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
    const qsizetype before = m_vm->results().size();
    m_vm->submitAnswer();
    if (!engagement() || m_vm->results().size() <= before)
        return;
    if (m_vm->results().last().isCorrect) {
        emit correctAnswer();
        m_showCorrectBurst = true;
        emit showCorrectBurstChanged();
        m_burstTimer.start();
    } else {
        emit wrongAnswerShake();
    }
}

// ---- Results -----------------------------------------------------------------------------------------

const Question *QuizPlayer::questionFor(const QString &key) const
{
    if (!m_vm)
        return nullptr;
    for (const QuestionEntry &entry : m_vm->questions()) {
        if (entry.first == key)
            return &entry.second;
    }
    if (m_vm->data()) {
        const auto it = m_vm->data()->questions.constFind(key);
        if (it != m_vm->data()->questions.constEnd())
            return &it.value();
    }
    return nullptr;
}

QVariantList QuizPlayer::reviewCards() const
{
    QVariantList cards;
    if (!m_vm)
        return cards;
    int position = 0;
    for (const QuizResult &r : m_vm->results()) {
        cards.append(QVariantMap{{QStringLiteral("id"), r.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("position"), position++},
                                 {QStringLiteral("question"), PlayerTexts::displayQuestion(r.question, questionFor(r.question))},
                                 {QStringLiteral("userAnswer"), r.userAnswer},
                                 {QStringLiteral("correctAnswers"), r.correctAnswers.join(QStringLiteral(", "))},
                                 {QStringLiteral("isCorrect"), r.isCorrect},
                                 {QStringLiteral("unanswered"), false}});
    }
    for (const QuestionEntry &entry : m_vm->unansweredQuestions()) {
        cards.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("unanswered-%1").arg(position)},
                                 {QStringLiteral("position"), position++},
                                 {QStringLiteral("question"), PlayerTexts::displayQuestion(entry.first, &entry.second)},
                                 {QStringLiteral("userAnswer"), QString()},
                                 {QStringLiteral("correctAnswers"),
                                  LumoretViewModel::acceptedAnswers(entry.second).join(QStringLiteral(", "))},
                                 {QStringLiteral("isCorrect"), false},
                                 {QStringLiteral("unanswered"), true}});
    }
    return cards;
}

double QuizPlayer::scoreFraction() const
{
    // Questions the countdown cut off count as wrong, as in the score and the points.
    if (!m_vm || m_vm->scoredCount() == 0)
        return 0;
    return double(m_vm->correctCount()) / double(m_vm->scoredCount());
}

int QuizPlayer::scorePercent() const
{
    return m_vm ? int(m_vm->runScore()) : 0;
}

int QuizPlayer::missedCount() const
{
    if (!m_vm)
        return 0;
    return int(m_vm->results().size()) - m_vm->correctCount() + int(m_vm->unansweredQuestions().size());
}

QString QuizPlayer::resultsTitle() const
{
    if (simpleMode())
        return QStringLiteral("Great Job! 🎉");
    return m_vm && m_vm->quizFinished() ? QStringLiteral("Your Results") : QStringLiteral("Done!");
}

QString QuizPlayer::timeUpText() const
{
    if (!m_vm || !m_vm->timedOut())
        return QString();
    return PlayerTexts::timeUpNote(m_vm->unansweredQuestions().size());
}

void QuizPlayer::redoMissed()
{
    if (!m_vm)
        return;
    QStringList keys;
    for (const QuizResult &r : m_vm->results()) {
        if (!r.isCorrect)
            keys.append(r.question);
    }
    for (const QuestionEntry &entry : m_vm->unansweredQuestions())
        keys.append(entry.first);
    if (!keys.isEmpty())
        m_vm->retryQuiz(keys);
}

// ---- Group recap -------------------------------------------------------------------------------------

void QuizPlayer::checkGroupRecap(int newIndex)
{
    if (!m_vm || !m_vm->resultsPerGroup() || !m_vm->hasGroups() || m_vm->cramMode())
        return;
    if (!GroupRecaps::groupChangedAt(m_vm->questions(), newIndex))
        return;
    m_groupRecap = GroupRecaps::make(m_vm->questions(), m_vm->results(), newIndex - 1);
    emit groupRecapChanged();
}

QVariantMap QuizPlayer::groupRecapValue() const
{
    return m_groupRecap ? m_groupRecap->toVariant() : QVariantMap();
}

void QuizPlayer::dismissGroupRecap()
{
    if (!m_groupRecap)
        return;
    m_groupRecap.reset();
    emit groupRecapChanged();
}

#include "moc_QuizPlayer.cpp"
