#pragma once

#include "QuizSession.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QString>

class QuizLooks;

// The running quiz's countdown in the frame: shown while the timer runs (not in the simple look), amber in
// the last 30 seconds and pulsing in the last 10 with the engagement look.
class QuizCountdown : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY changed)

public:
    explicit QuizCountdown(const QuizLooks &looks, QObject *parent = nullptr);

    void setRun(QuizSession *run);

    bool shown() const;
    QString text() const;
    bool warning() const;
    bool pulsing() const;

signals:
    void changed();

private:
    const QuizLooks &m_looks;
    ViewModelBinding<QuizSession> m_run;
};
