#pragma once

#include "QuizDocument.h"
#include "QuizSession.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>

// The graded answers of the run for the completion view's review, one row per result in answer order.
class VoiceResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { QuestionRole = Qt::UserRole + 1, UserAnswerRole, CorrectAnswersRole, IsCorrectRole };

    using QAbstractListModel::QAbstractListModel;
    void setResults(const QList<QuizResult> &results);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<QuizResult> m_results;
};

// The voice quiz's completion view: the score, its line and the review of every graded answer.
class VoiceQuizCompletion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(VoiceResultsModel *results READ results CONSTANT)
    Q_PROPERTY(int correctCount READ correctCount NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(double scoreFraction READ scoreFraction NOTIFY changed)
    Q_PROPERTY(int percentage READ percentage NOTIFY changed)
    Q_PROPERTY(QString correctLine READ correctLine NOTIFY changed)
    Q_PROPERTY(bool highScore READ highScore NOTIFY changed)

public:
    explicit VoiceQuizCompletion(QObject *parent = nullptr);

    // Also takes the run's results into the review.
    void setRun(QuizSession *run);
    void refreshResults();

    VoiceResultsModel *results() { return &m_results; }
    int correctCount() const;
    int resultCount() const;
    double scoreFraction() const;
    int percentage() const;
    QString correctLine() const;
    bool highScore() const { return scoreFraction() >= 0.8; }

signals:
    void changed();

private:
    VoiceResultsModel m_results;
    ViewModelBinding<QuizSession> m_run;
};
