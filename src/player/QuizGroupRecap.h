#pragma once

#include "GroupRecap.h"
#include "MissedLineModel.h"

#include <QObject>
#include <QString>
#include <optional>

// The recap sheet over the next question once a group is through; it holds the keys until Continue.
// Its texts are empty and its list has no rows while none is shown.
class QuizGroupRecap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString scoreText READ scoreText NOTIFY changed)
    // "Perfect!" needs something graded: a group passed over has no verdict at all.
    Q_PROPERTY(bool perfect READ perfect NOTIFY changed)
    Q_PROPERTY(QString ungradedNote READ ungradedNote NOTIFY changed)
    Q_PROPERTY(MissedLineModel *missed READ missed CONSTANT)

public:
    explicit QuizGroupRecap(QObject *parent = nullptr);

    bool shown() const { return m_recap.has_value(); }
    QString name() const { return m_recap ? m_recap->name : QString(); }
    QString scoreText() const;
    bool perfect() const { return m_recap && m_recap->total > 0 && m_recap->missed.isEmpty(); }
    QString ungradedNote() const;
    MissedLineModel *missed() { return &m_missed; }
    std::optional<GroupRecap> recap() const { return m_recap; }
    void show(const GroupRecap &recap);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    std::optional<GroupRecap> m_recap;
    MissedLineModel m_missed;
};
