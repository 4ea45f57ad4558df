// Answer checking, the on-device graders and the end of a run.

#include "LumoretViewModel.h"

#include "Clock.h"
#include "CoreEvents.h"
#include "Diagnostics.h"
#include "LanguageModel.h"
#include "QuizFileLoader.h"
#include "TextOrder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QUrl>
#include <cmath>

// Makes answers comparable: "  PARIS" and "paris" come out the same, and so do an é typed as one
// character and one typed as e plus an accent, thanks to form C.
QString LumoretViewModel::normalizedAnswer(const QString &text)
{
    return TextOrder::trimWhitespaceAndNewlines(text).toLower().normalized(QString::NormalizationForm_C);
}

// Both sides are normalized, so the accepted answers may be written in any case. An empty list
// matches nothing.
bool LumoretViewModel::matches(const QString &answer, const QStringList &accepted)
{
    const QString given = normalizedAnswer(answer);
    return std::any_of(accepted.begin(), accepted.end(),
                       [&given](const QString &candidate) { return normalizedAnswer(candidate) == given; });
}

QStringList LumoretViewModel::acceptedAnswers(const Question &question)
{
    // The kind decides which field of the question holds the answers; only Choice goes on to the
    // comma-separated list below.
    switch (checkingKind(question)) {
    case QuestionKind::Explain:
    case QuestionKind::Typed:
        return question.answers.value_or(QStringList());
    case QuestionKind::Code:
        return question.refrence.value_or(QStringList());
    case QuestionKind::Blank:
        return question.blank.value_or(QStringList());
    case QuestionKind::Choice:
        break;
    }
    // "A, B" in one entry lists two accepted answers. A piece that is blank after trimming is not an
    // answer: keeping it would accept an empty submission.
    QStringList pieces;
    // "Paris, , Lyon" gives "Paris" and "Lyon": SkipEmptyParts drops only truly empty pieces, so
    // the blank one is caught after trimming.
    for (const QString &entry : question.checkanswers.value_or(QStringList())) {
        for (const QString &piece : entry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = TextOrder::trimWhitespaceAndNewlines(piece);
            if (!trimmed.isEmpty())
                pieces.append(trimmed);
        }
    }
    return pieces;
}

// A percentage rounded to the nearest whole, halves upwards: 2 of 3 gives 67 and 1 of 8 gives 13.
// An empty total gives 0 instead of a division by zero.
qint64 LumoretViewModel::score(qsizetype correct, qsizetype total)
{
    if (total <= 0)
        return 0;
    return qint64(std::round(double(correct) / double(total) * 100.0));
}

QString LumoretViewModel::deckName() const
{
    return m_selectedFile.isEmpty() ? QStringLiteral("unknown") : QFileInfo(m_selectedFile).fileName();
}

// Takes one of two ways: Explain and Code answers go to the language model and are recorded when
// its reply arrives, while the other kinds are compared and recorded at once.
void LumoretViewModel::submitAnswer()
{
    // After a timeout the run is over, and one question is graded at a time.
    if (m_timedOut || m_pendingGrade)
        return;
    if (m_currentIndex < 0 || m_currentIndex >= m_questions.size())
        return;
    // Copies rather than references into m_questions, since recordVerdict may replace that list.
    const QString key = m_questions[m_currentIndex].first;
    const Question question = m_questions[m_currentIndex].second;
    const QuestionKind kind = checkingKind(question);

    if (kind == QuestionKind::Explain || kind == QuestionKind::Code) {
        // Without a model these questions can't be graded, so they are passed over.
        if (!LanguageModel::shared().isAvailable()) {
            advance();
            return;
        }
        const QString answer = TextOrder::trimWhitespaceAndNewlines(m_userAnswer);
        // A blank answer is not sent to the model; the question simply stays open.
        if (answer.isEmpty())
            return;
        setQuizActive(true);
        startGrading(key, question, answer, kind == QuestionKind::Code);
        return;
    }

    setQuizActive(true);
    const QStringList accepted = acceptedAnswers(question);
    recordVerdict(key, question, m_userAnswer, matches(m_userAnswer, accepted), accepted, false, deckName());
}

void LumoretViewModel::startGrading(const QString &key, const Question &question, const QString &answer, bool code)
{
    // A new number for each submission lets the callback tell its own grade from a later one.
    const quint64 serial = ++m_gradeSerial;
    const int index = m_currentIndex;
    // Set before the request goes out, because the callback drops a reply that finds no pending
    // grade with its number.
    setPendingGrade(PendingGrade{serial, index});
    const QString text = question.prompts.value(0);
    const QStringList accepted = acceptedAnswers(question);
    const QString reference = accepted.value(0);
    const QString deck = deckName();
    auto done = [this, serial, index, key, question, answer, accepted, deck](std::optional<bool> verdict) {
        // A reset, another load, a skip or a timeout since the submission makes the grade stale.
        if (!m_pendingGrade || m_pendingGrade->serial != serial)
            return;
        // Cleared here because recordVerdict doesn't do it; left set, it would make submitAnswer
        // refuse the next answer.
        setPendingGrade(std::nullopt);
        if (m_currentIndex != index)
            return;
        // No verdict means the grading failed, not that the answer was wrong, so the question is
        // passed over without a result.
        if (!verdict) {
            advance();
            return;
        }
        recordVerdict(key, question, answer, *verdict, accepted, true, deck);
    };
    if (code)
        evaluateHTMLAnswer(text, reference, answer, done);
    else
        evaluateExplainAnswer(text, reference, answer, done);
}

// The common end of both ways of checking: reports the answer, stores it or queues the question
// again, then moves on.
void LumoretViewModel::recordVerdict(const QString &key, const Question &question, const QString &answer,
                                     bool isCorrect, const QStringList &accepted, bool graded, const QString &deck)
{
    // Without a prompt, a compared question is reported by its key, and a model-graded one with an
    // empty text.
    const QString prompt = !question.prompts.isEmpty() ? question.prompts.first() : graded ? QString() : key;
    emit CoreEvents::shared().answerChecked(deck, key, prompt, question.type, isCorrect, secondsSinceQuestionShown());

    // A miss in cram mode is only counted, not stored as a result. With three questions and one
    // missed once, the list grows to four, and the run ends with three results, all correct.
    if (m_cramMode && !isCorrect) {
        // Exam Lock: the question comes back after the others.
        m_cramWrongCounts[key] += 1;
        PlayList list = m_questions;
        list.append({key, question});
        setQuestions(list);
    } else {
        QList<QuizResult> results = m_results;
        results.append(QuizResult{QUuid::createUuid(), key, answer, accepted, isCorrect, question.type});
        setResults(results);
    }
    setUserAnswer(QString());
    setSelectedChoice(QString());
    setCurrentIndex(m_currentIndex + 1);
    // Comes after the index has moved, since the end of the run is recognized by the index
    // reaching the list's size.
    finishQuiz();
}

// Moves on without recording a result. Clearing the pending grade makes a reply still on its way
// stale.
void LumoretViewModel::advance()
{
    if (m_timedOut || m_currentIndex >= m_questions.size())
        return;
    setPendingGrade(std::nullopt);
    setUserAnswer(QString());
    setSelectedChoice(QString());
    setCurrentIndex(m_currentIndex + 1);
    // Passing over the last question still ends the run with the points of what was answered.
    finishQuiz();
}

// Called after each step and does nothing until the index has passed the last question.
void LumoretViewModel::finishQuiz()
{
    if (m_currentIndex < m_questions.size())
        return;
    // The run is over; a countdown left running would report a timeout that never happened.
    stopCountdown();
    setQuizActive(false);
    setQuizFinished(true);
    // If every question was passed over, the run is finished, but no completion, points or
    // assignment result is reported.
    if (m_results.isEmpty())
        return;
    const qsizetype correct = correctCount();
    const qsizetype total = m_results.size();
    const qint64 runScore = score(correct, total);
    // A completed run earns at least one point: 0 of 5 scores 0 but gives 1, while 3 of 4 gives
    // 75.
    const qint64 points = std::max<qint64>(runScore, 1);
    emit CoreEvents::shared().quizCompleted(runScore, correct, total, m_quizStartedAt.secsTo(Clock::current().now()),
                                            m_cramMode, m_wlpMode, points);
    addPoints(points);
    if (m_countsForClassKit && !m_wlpMode && !m_selectedFile.isEmpty()) {
        // Each miss in cram mode counts as a further attempt: three results and one question
        // missed twice make five.
        qint64 attempts = total;
        for (int wrong : std::as_const(m_cramWrongCounts))
            attempts += wrong;
        emit CoreEvents::shared().assignmentResult(deckName(), correct, attempts);
    }
}

std::optional<QImage> LumoretViewModel::currentQuestionImage() const
{
    const QString url = currentQuestionImageUrl();
    if (url.isEmpty())
        return std::nullopt;
    QImage image;
    // The URL was given out after canRead, which doesn't decode the whole picture, so loading can
    // still fail.
    if (!image.load(QUrl(url).toLocalFile()))
        return std::nullopt;
    return image;
}

// An empty text stands for no picture: no current question, no bundle folder, no image path, or a
// file Qt can't read.
QString LumoretViewModel::currentQuestionImageUrl() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_questions.size() || m_bundleFolder.isEmpty())
        return QString();
    const std::optional<QString> path = QuizFileLoader::questionImagePath(m_bundleFolder, m_questions[m_currentIndex].second);
    if (!path || !QImageReader(*path).canRead())
        return QString();
    return QUrl::fromLocalFile(*path).toString();
}

// ---- On-device requests ---------------------------------------------------------------------------

namespace {

// Sends the request and turns the reply into a verdict: true or false from the model, or nothing
// when there was no usable reply. startGrading's callback passes over the question in the last
// case.
void askForVerdict(LumoretViewModel *context, const LanguageModel::Request &request, const char *failure,
                   LumoretViewModel::GradeCallback done)
{
    const QString label = QString::fromLatin1(failure);
    LanguageModel::shared().respond(request, context, [label, done](const LanguageModel::Response &response) {
        if (!response.value) {
            // A model that is unavailable is an expected state, so only real errors are printed.
            if (!response.unavailable)
                Diagnostics::print(label, response.error);
            done(std::nullopt);
            return;
        }
        // A reply in which the field is missing or not a boolean reads as false, so it counts as a
        // wrong answer.
        done(response.value->value(QLatin1String(AnswerGrading::IsCorrect)).toBool());
    });
}

} // namespace

void LumoretViewModel::evaluateExplainAnswer(const QString &question, const QString &reference,
                                             const QString &answer, GradeCallback done)
{
    askForVerdict(this, AnswerGrading::explainRequest(question, reference, answer), AnswerGrading::ExplainFailure,
                  std::move(done));
}

void LumoretViewModel::evaluateHTMLAnswer(const QString &question, const QString &reference, const QString &code,
                                          GradeCallback done)
{
    askForVerdict(this, AnswerGrading::htmlRequest(question, reference, code), AnswerGrading::HtmlFailure,
                  std::move(done));
}

// Asks the model which of the candidates belong to the subject. The callback gets nothing when the
// request failed, and a list, possibly empty, when the model replied.
void LumoretViewModel::selectSubjectQuestions(const QString &subject, const QList<AnswerGrading::Candidate> &candidates,
                                              SelectionCallback done)
{
    LanguageModel::shared().respond(
        AnswerGrading::subjectRequest(subject, candidates), this, [done](const LanguageModel::Response &response) {
            if (!response.value) {
                if (!response.unavailable)
                    Diagnostics::print(QString::fromLatin1(AnswerGrading::SubjectFailure), response.error);
                done(std::nullopt);
                return;
            }
            QStringList keys;
            // A missing or malformed field reads as an empty array, and an entry that isn't a
            // string becomes an empty key.
            for (const QJsonValue &key : response.value->value(QLatin1String(AnswerGrading::SelectedKeys)).toArray())
                keys.append(key.toString());
            done(keys);
        });
}
