#pragma once

#include "GroupRecap.h"

#include <QObject>
#include <QVariantMap>
#include <optional>

// The recap sheet over the next question once a group is through; it holds the keys until Continue.
class QuizGroupRecap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // {name, correct, total, missed}; empty while none is shown.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)

public:
    using QObject::QObject;

    bool shown() const { return m_recap.has_value(); }
    QVariantMap summary() const { return m_recap ? m_recap->toVariant() : QVariantMap(); }
    std::optional<GroupRecap> recap() const { return m_recap; }
    void show(const GroupRecap &recap);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    std::optional<GroupRecap> m_recap;
};
