#pragma once

#include "QuizSession.h"
#include "ReviewCardModel.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QString>

class QuizLooks;

// The results screen of a run: the score ring, the title, the time-up note, a card per answered or
// cut-off question, and "Redo Missed". Reads the run's results.
class QuizResultsSummary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ReviewCardModel *reviewCards READ reviewCards CONSTANT)
    Q_PROPERTY(double scoreFraction READ scoreFraction NOTIFY changed)
    Q_PROPERTY(int scorePercent READ scorePercent NOTIFY changed)
    Q_PROPERTY(int missedCount READ missedCount NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Empty unless the countdown ended the run.
    Q_PROPERTY(QString timeUpText READ timeUpText NOTIFY changed)

public:
    explicit QuizResultsSummary(const QuizLooks &looks, QObject *parent = nullptr);

    void setRun(QuizSession *run);

    // Follows the run.
    ReviewCardModel *reviewCards() { return &m_reviewCards; }
    double scoreFraction() const;
    int scorePercent() const;
    int missedCount() const;
    QString title() const;
    QString timeUpText() const;
    // Retries the wrong answers, then the questions the countdown cut off.
    Q_INVOKABLE void redoMissed();

signals:
    void changed();

private:
    const Question *questionFor(const QString &key) const;
    QList<ReviewCard> runCards() const;

    const QuizLooks &m_looks;
    ReviewCardModel m_reviewCards;
    ViewModelBinding<QuizSession> m_run;
};
