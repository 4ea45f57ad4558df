#include "VoiceQuizCompletion.h"

#include "LumoretViewModel.h"

#include <algorithm>

// ---- VoiceResultsModel -------------------------------------------------------------------------------

void VoiceResultsModel::setResults(const QList<QuizResult> &results)
{
    if (results == m_results)
        return;
    beginResetModel();
    m_results = results;
    endResetModel();
}

int VoiceResultsModel::rowCount(const QModelIndex &parent) const
{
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
    return {{QuestionRole, "question"},
            {UserAnswerRole, "userAnswer"},
            {CorrectAnswersRole, "correctAnswers"},
            {IsCorrectRole, "isCorrect"}};
}

// ---- VoiceQuizCompletion -----------------------------------------------------------------------------

void VoiceQuizCompletion::setViewModel(LumoretViewModel *vm)
{
    m_vm = vm;
    refreshResults();
}

void VoiceQuizCompletion::refreshResults()
{
    if (m_vm)
        m_results.setResults(m_vm->results());
}

int VoiceQuizCompletion::correctCount() const
{
    if (!m_vm)
        return 0;
    return int(std::count_if(m_vm->results().cbegin(), m_vm->results().cend(),
                             [](const QuizResult &r) { return r.isCorrect; }));
}

int VoiceQuizCompletion::resultCount() const
{
    return m_vm ? m_vm->resultCount() : 0;
}

double VoiceQuizCompletion::scoreFraction() const
{
    // A countdown that cut the run off left questions that count as wrong.
    const qsizetype total = m_vm ? m_vm->scoredCount() : 0;
    return total > 0 ? double(correctCount()) / double(total) : 0.0;
}

int VoiceQuizCompletion::percentage() const
{
    return m_vm ? int(m_vm->runScore()) : 0;
}

QString VoiceQuizCompletion::correctLine() const
{
    return QStringLiteral("%1 of %2 correct").arg(correctCount()).arg(resultCount());
}

#include "moc_VoiceQuizCompletion.cpp"
