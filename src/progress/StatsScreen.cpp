/*
 * Holds the state of the statistics screen: reload() turns the store's tallies into three row
 * lists, and runSubjectInsight() hands the recent attempts to SubjectInsights::analyze(), whose
 * outcome comes back through finish(). m_isAnalyzing bars a second analysis until finish() clears
 * it, while m_hasRunAnalysis stays set once the first has begun.
 */
#include "StatsScreen.h"

#include "LanguageModel.h"
#include "QmlServices.h"

StatsScreen::StatsScreen(QObject *parent, LanguageModel *model, StatsStore *stats)
    : QObject(parent), m_stats(stats)
{
    reload();
    setLanguageModel(model);
}

void StatsScreen::setStatsStore(StatsStore *stats)
{
    if (m_stats == stats)
        return;
    m_stats = stats;
    reload();
}

void StatsScreen::setLanguageModel(LanguageModel *model)
{
    if (!LanguageModel::follow(this, m_model, model, &StatsScreen::insightsOfferedChanged) || !model)
        return;
    model->checkHealth();
}

void StatsScreen::classBegin()
{
    if (!m_model)
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
    if (!m_stats)
        setStatsStore(&QmlServices::required<StatsStore>(this, "statistics store", "it would show no statistics"));
}

void StatsScreen::reload()
{
    const QMap<QString, QuizStatEntry> stats = m_stats ? m_stats->loadStats() : QMap<QString, QuizStatEntry>();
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
    // Read before m_hasRunAnalysis is set, since that flag alone makes insightsOffered() true;
    // afterwards the change from false to true could no longer be told.
    const bool offered = insightsOffered();
    m_hasRunAnalysis = true;
    // Must be set before analyze(), which calls finish() before returning when the log is empty;
    // set later, it would stay true and block every further run.
    m_isAnalyzing = true;
    m_insightFailure.clear();
    emit insightChanged();
    if (!offered)
        emit insightsOfferedChanged();
    if (!m_model) {
        finish(Failure{QString::fromLatin1(SubjectInsights::UnavailableText)});
        return;
    }
    SubjectInsights::analyze(*m_model, m_stats ? m_stats->recentAttempts(SubjectInsights::Days) : QList<QuizAttemptRecord>(),
                             this,
                             [this](Result<SubjectInsight> outcome) { finish(std::move(outcome)); });
}

void StatsScreen::finish(Result<SubjectInsight> outcome)
{
    m_isAnalyzing = false;
    if (outcome) {
        m_insight = *outcome;
        m_weakSubjects.setStringList(m_insight->weak);
        m_strongSubjects.setStringList(m_insight->strong);
    } else {
        // m_insight and both subject lists keep the last successful result, so a failed refresh
        // leaves the older findings beside the reason.
        m_insightFailure = outcome.error();
    }
    // Answers recorded meanwhile show with the new state, as when the screen is drawn again.
    reload();
    emit insightChanged();
}

#include "moc_StatsScreen.cpp"
