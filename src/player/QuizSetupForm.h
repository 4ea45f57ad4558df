#pragma once

#include "SetupGroupModel.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QString>

class LumoretViewModel;

// The setup form and the simple start card: the quiz's name and counts, the group switches and the
// minutes stepper, and the two ways to start. Reads the view model's run settings and calls its operations.
class QuizSetupForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString allQuestionsText READ allQuestionsText NOTIFY changed)
    Q_PROPERTY(QString activeQuestionsText READ activeQuestionsText NOTIFY changed)
    Q_PROPERTY(SetupGroupModel *groupRows READ groupRows CONSTANT)
    Q_PROPERTY(QString customMinutesText READ customMinutesText NOTIFY changed)
    // The minutes stepper shows while the timer is on with its custom duration.
    Q_PROPERTY(bool showsCustomMinutes READ showsCustomMinutes NOTIFY changed)

public:
    explicit QuizSetupForm(QObject *parent = nullptr);

    void setViewModel(LumoretViewModel *vm);

    QString title() const;
    QString allQuestionsText() const;
    QString activeQuestionsText() const;
    // A row per group in display order; none when the quiz has no groups.
    SetupGroupModel *groupRows() { return &m_groupRows; }
    QString customMinutesText() const;
    bool showsCustomMinutes() const;

    Q_INVOKABLE void setGroupOn(const QString &name, bool on);
    Q_INVOKABLE void selectAllGroups();
    Q_INVOKABLE void selectNoGroups();
    Q_INVOKABLE void onlyThisGroup(const QString &name);
    // Start card: a shuffled run over every question, no timer; groups and Exam Lock stay as they are.
    Q_INVOKABLE void startFromSimpleCard();
    // "Start Quiz": the run without the skipped groups.
    Q_INVOKABLE void startFromSetup();

signals:
    void changed();

private:
    QList<SetupGroup> quizGroups() const;

    SetupGroupModel m_groupRows;
    ViewModelBinding<LumoretViewModel> m_vm;
};
