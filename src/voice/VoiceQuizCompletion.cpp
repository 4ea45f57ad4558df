/*
 * Presents a run's results as list rows for the review and as score figures. VoiceQuizCompletion
 * reads counts straight from the bound run, while the rows are a copy that refreshResults must
 * renew. The changed signal is not emitted here; the owner has to raise it.
 */
#include "VoiceQuizCompletion.h"

#include <algorithm>

// ---- VoiceResultsModel -------------------------------------------------------------------------------

void VoiceResultsModel::setResults(const QList<QuizResult> &results)
{
    // Equal results skip the reset, which would make attached views rebuild their rows.
    if (results == m_results)
        return;
    beginResetModel();
    m_results = results;
    endResetModel();
}

int VoiceResultsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant VoiceResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const QuizResult &result = m_results.at(index.row());
    switch (role) {
    case QuestionRole: return result.question;
    case UserAnswerRole: return result.userAnswer;
    case CorrectAnswersRole: return result.correctAnswers.join(QStringLiteral(", "));
    case IsCorrectRole: return result.isCorrect;
    }
    return {};
}

QHash<int, QByteArray> VoiceResultsModel::roleNames() const
{
    // QML delegates reach the roles by these names, so renaming one breaks them.
    return {{QuestionRole, "question"},
            {UserAnswerRole, "userAnswer"},
            {CorrectAnswersRole, "correctAnswers"},
            {IsCorrectRole, "isCorrect"}};
}

// ---- VoiceQuizCompletion -----------------------------------------------------------------------------

VoiceQuizCompletion::VoiceQuizCompletion(QObject *parent)
    : QObject(parent), m_run({}, [this] { refreshResults(); })
{
}

void VoiceQuizCompletion::setRun(QuizSession *run)
{
    m_run.bind(run);
}

void VoiceQuizCompletion::refreshResults()
{
    // Without a run the rows last taken stay.
    if (m_run)
        m_results.setResults(m_run->results());
}

int VoiceQuizCompletion::correctCount() const
{
    if (!m_run)
        return 0;
    return int(std::count_if(m_run->results().cbegin(), m_run->results().cend(),
                             [](const QuizResult &r) { return r.isCorrect; }));
}

int VoiceQuizCompletion::resultCount() const
{
    return m_run ? int(m_run->results().size()) : 0;
}

double VoiceQuizCompletion::scoreFraction() const
{
    // The run's own score: the answers given.
    const qsizetype total = m_run ? m_run->scoredCount() : 0;
    // 4 correct of 5 scored gives 0.8, which just reaches highScore. A total of zero gives 0
    // instead of a division.
    return total > 0 ? double(correctCount()) / double(total) : 0.0;
}

int VoiceQuizCompletion::percentage() const
{
    return m_run ? int(m_run->runScore()) : 0;
}

QString VoiceQuizCompletion::correctLine() const
{
    return tr("%1 of %2 correct").arg(correctCount()).arg(resultCount());
}

#include "moc_VoiceQuizCompletion.cpp"
