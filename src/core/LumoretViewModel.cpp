/*
 * Holds the state of the open quiz and its play list, and tells QML about each change through
 * signals. Opening a quiz runs in a fixed order: the path is selected, the file is read, the
 * document and its work folder are swapped in, and only then is the play list rebuilt and the run
 * reset. A failed read stops before the swap, so the quiz loaded earlier stays playable. The work
 * folder belongs to this object, which deletes it when another one replaces it or when the object
 * is destroyed.
 */
#include "LumoretViewModel.h"

#include "Clock.h"
#include "Diagnostics.h"
#include "Preferences.h"
#include "QuizFileLoader.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <cmath>

LumoretViewModel::LumoretViewModel(QObject *parent)
    : QObject(parent)
{
    // Set directly rather than through the setters: no outside listener can be connected before
    // the constructor returns.
    m_currentFolder = libraryRootPath();
    m_quizPoints = Preferences::shared().intOr(QString::fromLatin1(PointsKey), 0);
    m_quizStartedAt = Clock::current().now();
    // Reuses the reading above, so the first question's time starts at exactly the same instant as
    // the quiz's.
    m_questionShownAt = m_quizStartedAt;

    m_countdown.setInterval(1000);
    // Qt's default coarse timer may be 5 % off, up to 50 ms on each one-second tick, which would
    // make a countdown visibly uneven.
    m_countdown.setTimerType(Qt::PreciseTimer);
    connect(&m_countdown, &QTimer::timeout, this, &LumoretViewModel::timerTick);
    // Other windows add points and set overrides too; every view model follows the stored values.
    connect(&Preferences::shared(), &Preferences::valueChanged, this, &LumoretViewModel::onPreferenceChanged);

    loadFiles();
}

LumoretViewModel::~LumoretViewModel()
{
    m_countdown.stop();
    removeWorkFolder();
}

// ---- State setters --------------------------------------------------------------------------------

#define LUMORET_SET(member, value, signal)                                                                 \
    do {                                                                                                   \
        if (member == (value))                                                                             \
            return;                                                                                        \
        member = (value);                                                                                  \
        emit signal();                                                                                     \
    } while (false)

// The macro returns from the setter itself when the value is unchanged, so a signal means a real
// change and two-way bindings settle. The member is written before the signal, so slots read the
// new value.
void LumoretViewModel::setFiles(const QStringList &files) { LUMORET_SET(m_files, files, filesChanged); }
void LumoretViewModel::setFolders(const QStringList &folders) { LUMORET_SET(m_folders, folders, foldersChanged); }
void LumoretViewModel::setCurrentFolder(const QString &folder) { LUMORET_SET(m_currentFolder, folder, currentFolderChanged); }
void LumoretViewModel::setBundleFolder(const QString &folder) { LUMORET_SET(m_bundleFolder, folder, bundleFolderChanged); }
void LumoretViewModel::setWlpMode(bool on) { LUMORET_SET(m_wlpMode, on, wlpModeChanged); }
void LumoretViewModel::setLoadError(const QString &message) { LUMORET_SET(m_loadError, message, loadErrorChanged); }
void LumoretViewModel::setErrorMessage(const QString &message) { LUMORET_SET(m_errorMessage, message, errorMessageChanged); }
void LumoretViewModel::setLibraryBusy(bool busy) { LUMORET_SET(m_libraryBusy, busy, libraryBusyChanged); }
void LumoretViewModel::setSelectedChoice(const QString &choice) { LUMORET_SET(m_selectedChoice, choice, selectedChoiceChanged); }
void LumoretViewModel::setCurrentIndex(int index) { LUMORET_SET(m_currentIndex, index, currentIndexChanged); }
void LumoretViewModel::setUserAnswer(const QString &answer) { LUMORET_SET(m_userAnswer, answer, userAnswerChanged); }
void LumoretViewModel::setQuizActive(bool on) { LUMORET_SET(m_quizActive, on, quizActiveChanged); }
void LumoretViewModel::setQuizFinished(bool on) { LUMORET_SET(m_quizFinished, on, quizFinishedChanged); }
void LumoretViewModel::setQuizStarted(bool on) { LUMORET_SET(m_quizStarted, on, quizStartedChanged); }
// Written out because m_unanswered must be ready before the signal. The current index must still
// be where time ran out: with 10 questions and index 7, questions 7, 8 and 9 are kept, the one on
// screen included. A second call with true keeps the first list.
void LumoretViewModel::setTimedOut(bool on)
{
    if (m_timedOut == on)
        return;
    m_timedOut = on;
    // The results list what the countdown cut off as missed, so "Redo Missed" brings it back.
    if (on && m_currentIndex >= 0 && m_currentIndex < m_questions.size())
        m_unanswered = m_questions.mid(m_currentIndex);
    else
        m_unanswered.clear();
    emit timedOutChanged();
}
void LumoretViewModel::setTimerActive(bool on) { LUMORET_SET(m_timerActive, on, timerActiveChanged); }
void LumoretViewModel::setTimeRemaining(int seconds) { LUMORET_SET(m_timeRemaining, seconds, timeRemainingChanged); }
void LumoretViewModel::setQuizPointsValue(qint64 points) { LUMORET_SET(m_quizPoints, points, quizPointsChanged); }
void LumoretViewModel::setCramMode(bool on) { LUMORET_SET(m_cramMode, on, cramModeChanged); }
void LumoretViewModel::setShuffleQuestions(bool on) { LUMORET_SET(m_shuffleQuestions, on, shuffleQuestionsChanged); }
void LumoretViewModel::setTimerEnabled(bool on) { LUMORET_SET(m_timerEnabled, on, timerEnabledChanged); }
void LumoretViewModel::setTimerOption(TimerOption option) { LUMORET_SET(m_timerOption, option, timerOptionChanged); }
void LumoretViewModel::setCustomTimerMinutes(int minutes) { LUMORET_SET(m_customTimerMinutes, minutes, customTimerMinutesChanged); }
void LumoretViewModel::setResultsPerGroup(bool on) { LUMORET_SET(m_resultsPerGroup, on, resultsPerGroupChanged); }

#undef LUMORET_SET

// Emits even for an equal list, unlike the macro setters.
void LumoretViewModel::setQuestions(const PlayList &questions)
{
    m_questions = questions;
    emit questionsChanged();
    emit groupsChanged();
}

// Only empty to empty is silent; a non-empty list counts as a change without being compared.
// Clearing twice while opening a file therefore signals at most once.
void LumoretViewModel::setFullQuestions(const PlayList &questions)
{
    if (m_fullQuestions.isEmpty() && questions.isEmpty())
        return;
    m_fullQuestions = questions;
    emit groupsChanged();
}

void LumoretViewModel::setResults(const QList<QuizResult> &results)
{
    if (m_results.isEmpty() && results.isEmpty())
        return;
    m_results = results;
    emit resultsChanged();
}

void LumoretViewModel::setSkippedGroups(const QSet<QString> &groups)
{
    if (m_skippedGroups == groups)
        return;
    m_skippedGroups = groups;
    emit skippedGroupsChanged();
    emit groupsChanged();
}

QStringList LumoretViewModel::skippedGroupList() const
{
    // A QSet has no fixed order, so sorting gives equal sets equal lists. The order goes by
    // character code: "B" comes before "a".
    QStringList list(m_skippedGroups.begin(), m_skippedGroups.end());
    list.sort();
    return list;
}

void LumoretViewModel::setGroupSkipped(const QString &name, bool skipped)
{
    // Edits a copy, so setSkippedGroups can compare old with new; skipping a group twice emits
    // nothing.
    QSet<QString> groups = m_skippedGroups;
    if (skipped)
        groups.insert(name);
    else
        groups.remove(name);
    setSkippedGroups(groups);
}

// Signals only when a pending grade appears or goes away. Replacing one by another is silent.
void LumoretViewModel::setPendingGrade(std::optional<PendingGrade> pending)
{
    const bool was = m_pendingGrade.has_value();
    m_pendingGrade = pending;
    if (was != m_pendingGrade.has_value())
        emit gradingPendingChanged();
}

void LumoretViewModel::setSelectedFile(const QString &path)
{
    if (m_selectedFile != path) {
        m_selectedFile = path;
        emit selectedFileChanged();
    }
    // Opening a file always starts with no group filter.
    setFullQuestions({});
    // Runs even when the path did not change, so reopening the same file also drops the filter.
    setSkippedGroups({});
}

QString LumoretViewModel::timerOptionText(TimerOption option)
{
    switch (option) {
    case TimerOption::TenMinutes: return QStringLiteral("10 min");
    case TimerOption::TwentyMinutes: return QStringLiteral("20 min");
    case TimerOption::Custom: return QStringLiteral("Custom");
    }
    return QString();
}

// Matches the exact text, so "10 Min" gives nothing. A new option has to be added to this list and
// to timerOptionTexts as well.
std::optional<LumoretViewModel::TimerOption> LumoretViewModel::timerOptionFromText(const QString &text)
{
    for (TimerOption option : {TimerOption::TenMinutes, TimerOption::TwentyMinutes, TimerOption::Custom}) {
        if (timerOptionText(option) == text)
            return option;
    }
    return std::nullopt;
}

QStringList LumoretViewModel::timerOptionTexts()
{
    return {timerOptionText(TimerOption::TenMinutes), timerOptionText(TimerOption::TwentyMinutes),
            timerOptionText(TimerOption::Custom)};
}

void LumoretViewModel::setTimerOptionText(const QString &text)
{
    // An unknown text leaves the current option in place.
    if (const std::optional<TimerOption> option = timerOptionFromText(text))
        setTimerOption(*option);
}

QStringList LumoretViewModel::questionKeys() const
{
    QStringList keys;
    keys.reserve(m_questions.size());
    for (const QuestionEntry &entry : m_questions)
        keys.append(entry.first);
    return keys;
}

int LumoretViewModel::correctCount() const
{
    return int(std::count_if(m_results.begin(), m_results.end(), [](const QuizResult &r) { return r.isCorrect; }));
}

// ---- Loading --------------------------------------------------------------------------------------

bool LumoretViewModel::openQuiz(const QString &path)
{
    // Selecting first clears the skipped groups even for the file already selected; calling
    // loadQuiz alone on that file keeps them.
    setSelectedFile(path);
    return loadQuiz(path);
}

bool LumoretViewModel::loadQuiz(const QString &path)
{
    // Read before any state is touched, so a failure has nothing to undo but the selected path.
    Result<LoadedQuizFile> loaded = QuizFileLoader::load(path);
    if (!loaded) {
        Diagnostics::print(QStringLiteral("Decode error:"), QuizError::description(loaded.failure()));
        setLoadError(loaded.error());
        // The previous quiz stays loaded, so selectedFile must keep naming it.
        if (m_selectedFile != m_loadedFile) {
            // Not done through setSelectedFile, which would also clear the group filter of the
            // quiz that stays.
            m_selectedFile = m_loadedFile;
            emit selectedFileChanged();
        }
        return false;
    }
    LoadedQuizFile &file = *loaded;
    if (m_selectedFile != path)
        setSelectedFile(path);
    else
        setFullQuestions({}); // a copy of the previous document's play list
    // Set before install, so slots of dataChanged already see the new path.
    m_loadedFile = path;
    install(std::move(file.data), file.bundleFolder, file.workFolder);
    setLoadError(QString());
    rebuildQuestions();
    resetQuiz();
    loadFiles();
    return true;
}

void LumoretViewModel::install(LumoretData data, const QString &bundleFolder, const QString &workFolder)
{
    // Loading from A to B deletes A before its path is overwritten and lost. When the new document
    // uses the same folder it must stay, as it now serves that document.
    if (m_workFolder != workFolder)
        removeWorkFolder();
    m_workFolder = workFolder;
    m_data = std::move(data);
    setBundleFolder(bundleFolder);
    setPendingGrade(std::nullopt);
    // Comes after document and folders are replaced, but loadQuiz rebuilds m_questions later, so
    // slots here still see the previous play list.
    emit dataChanged();
}

void LumoretViewModel::removeWorkFolder()
{
    if (m_workFolder.isEmpty())
        return;
    WorkFolder::removeFolder(m_workFolder);
    // Forgetting the path makes a repeated call do nothing.
    m_workFolder.clear();
}

void LumoretViewModel::rebuildQuestions()
{
    if (!m_data)
        return;
    m_retryPlayList = false;
    setQuestions(playOrder(*m_data));
}

// Each call restarts the measurement, so call it once per question; a second call right away gives
// about 0. Rounded to tenths: 12370 ms is 12.37 s, times 10 is 123.7, rounded 124, returned as
// 12.4.
double LumoretViewModel::secondsSinceQuestionShown()
{
    const QDateTime now = Clock::current().now();
    const double elapsed = double(m_questionShownAt.msecsTo(now)) / 1000.0;
    m_questionShownAt = now;
    return std::round(elapsed * 10.0) / 10.0;
}

// ---- QML views ----------------------------------------------------------------------------------

QVariantMap LumoretViewModel::questionAt(int index) const
{
    // A binding that still holds an index from a longer list gets an empty map instead of reading
    // out of range.
    if (index < 0 || index >= m_questions.size())
        return {};
    const QuestionEntry &entry = m_questions[index];
    // Goes through the quiz's JSON form, so QML sees the fields that form has. If writing it
    // fails, the empty bytes parse to an empty object and the map holds only "key".
    const QByteArray json = QuizDocument::toJson(entry.second).compact().value_or(QByteArray());
    QVariantMap map = QJsonDocument::fromJson(json).object().toVariantMap();
    // Inserted last, so it wins over a field of the same name in the question.
    map.insert(QStringLiteral("key"), entry.first);
    return map;
}

// Builds a copy on each call, so changes QML makes to it do not reach m_results. QUuid writes
// lower case; the ids here are upper case without braces, and text compared with them must match
// that.
QVariantList LumoretViewModel::resultList() const
{
    QVariantList list;
    for (const QuizResult &r : m_results) {
        list.append(QVariantMap{
            {QStringLiteral("id"), r.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("question"), r.question},
            {QStringLiteral("userAnswer"), r.userAnswer},
            {QStringLiteral("correctAnswers"), r.correctAnswers},
            {QStringLiteral("isCorrect"), r.isCorrect},
            {QStringLiteral("type"), r.type},
        });
    }
    return list;
}
