#pragma once

#include "SubjectInsights.h"
#include "SummaryListModel.h"

#include "LanguageModel.h"
#include "StatsStore.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringListModel>

// The stats screen's state: the quiz and question-kind sections from the tallies, and the subject
// insights of the last 30 days. The tallies are read afresh by reload(); nothing is kept beyond the rows.
class StatsScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY reloaded)
    Q_PROPERTY(SummaryListModel *strongest READ strongest CONSTANT)
    Q_PROPERTY(SummaryListModel *weakest READ weakest CONSTANT)
    Q_PROPERTY(SummaryListModel *byType READ byType CONSTANT)
    Q_PROPERTY(bool isAnalyzing READ isAnalyzing NOTIFY insightChanged)
    Q_PROPERTY(bool insightUnavailable READ insightUnavailable NOTIFY insightChanged)
    // Why the latest analysis gave nothing, as the model or its absence put it.
    Q_PROPERTY(QString insightFailure READ insightFailure NOTIFY insightChanged)
    Q_PROPERTY(bool hasInsight READ hasInsight NOTIFY insightChanged)
    Q_PROPERTY(bool hasRunAnalysis READ hasRunAnalysis NOTIFY insightChanged)
    Q_PROPERTY(QAbstractItemModel *weakSubjects READ weakSubjects CONSTANT)
    Q_PROPERTY(QAbstractItemModel *strongSubjects READ strongSubjects CONSTANT)
    // The subject sections exist while the on-device model answers, and stay once this screen has analysed:
    // a model gone since keeps what it found on screen, with the reason beside it.
    Q_PROPERTY(bool insightsOffered READ insightsOffered NOTIFY insightsOfferedChanged)

public:
    // model: the on-device model to ask, asked at once whether it answers; stats: the tallies shown. One
    // made by QML takes its engine's as it begins, which must have both.
    explicit StatsScreen(QObject *parent = nullptr, LanguageModel *model = nullptr, StatsStore *stats = nullptr);
    void setLanguageModel(LanguageModel *model);
    // Reads the new store's tallies.
    void setStatsStore(StatsStore *stats);
    void classBegin() override;
    void componentComplete() override {}

    bool isEmpty() const { return m_empty; }
    SummaryListModel *strongest() { return &m_strongest; }
    SummaryListModel *weakest() { return &m_weakest; }
    SummaryListModel *byType() { return &m_byType; }

    bool isAnalyzing() const { return m_isAnalyzing; }
    bool insightUnavailable() const { return !m_insightFailure.isEmpty(); }
    QString insightFailure() const { return m_insightFailure; }
    bool hasInsight() const { return m_insight.has_value(); }
    bool hasRunAnalysis() const { return m_hasRunAnalysis; }
    bool insightsOffered() const { return m_hasRunAnalysis || (m_model && m_model->isAvailable()); }
    const std::optional<SubjectInsight> &insight() const { return m_insight; }
    QStringListModel *weakSubjects() { return &m_weakSubjects; }
    QStringListModel *strongSubjects() { return &m_strongSubjects; }

    // Reads the tallies again and rebuilds the three sections.
    Q_INVOKABLE void reload();
    // The sections' own start: only once per screen.
    Q_INVOKABLE void analyzeOnce();
    // "Analyze Subjects" and "Refresh": always runs (the buttons are hidden while one runs).
    Q_INVOKABLE void runSubjectInsight();

signals:
    void reloaded();
    void insightChanged();
    void insightsOfferedChanged();

private:
    void finish(Result<SubjectInsight> outcome);

    QPointer<LanguageModel> m_model;
    QPointer<StatsStore> m_stats;
    bool m_empty = true;
    SummaryListModel m_strongest;
    SummaryListModel m_weakest;
    SummaryListModel m_byType;
    std::optional<SubjectInsight> m_insight;
    QString m_insightFailure;
    bool m_isAnalyzing = false;
    bool m_hasRunAnalysis = false;
    QStringListModel m_weakSubjects;
    QStringListModel m_strongSubjects;
};
