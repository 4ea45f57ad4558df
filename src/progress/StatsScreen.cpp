#include "StatsScreen.h"

#include "LanguageModel.h"

StatsScreen::StatsScreen(QObject *parent, LanguageModel *model)
    : QObject(parent)
    , m_model(model ? model : &LanguageModel::shared())
{
    reload();
    connect(m_model, &LanguageModel::availabilityChanged, this, &StatsScreen::insightsOfferedChanged);
    m_model->checkHealth();
}

void StatsScreen::reload()
{
    const QMap<QString, QuizStatEntry> stats = QuizStatsStore::loadStats();
    m_empty = stats.isEmpty();
    const QList<StatsSummaryRow> quizzes = StatsSummary::quizSummaries(stats);
    m_strongest.setRows(StatsSummary::strongest(quizzes));
    m_weakest.setRows(StatsSummary::weakest(quizzes));
    m_byType.setRows(StatsSummary::typeSummaries(stats));
    emit reloaded();
}

void StatsScreen::analyzeOnce()
{
    if (!m_hasRunAnalysis)
        runSubjectInsight();
}

void StatsScreen::runSubjectInsight()
{
    if (m_isAnalyzing)
        return;
    m_hasRunAnalysis = true;
    m_isAnalyzing = true;
    m_insightUnavailable = false;
    emit insightChanged();
    if (!m_model) {
        finish(std::nullopt);
        return;
    }
    SubjectInsights::analyze(*m_model, QuizStatsStore::recentAttempts(SubjectInsights::Days), this,
                             [this](std::optional<SubjectInsight> outcome) { finish(std::move(outcome)); });
}

void StatsScreen::finish(std::optional<SubjectInsight> outcome)
{
    m_isAnalyzing = false;
    if (outcome) {
        m_insight = std::move(outcome);
        m_weakSubjects.setStringList(m_insight->weak);
        m_strongSubjects.setStringList(m_insight->strong);
    } else {
        m_insightUnavailable = true;
    }
    // Answers recorded meanwhile show with the new state, as when the screen is drawn again.
    reload();
    emit insightChanged();
}

#include "moc_StatsScreen.cpp"
