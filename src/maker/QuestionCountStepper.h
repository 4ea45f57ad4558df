/*
 * Holds a bounded number for QML and C++ to share. Changes go through setCount, which signals only
 * when the stored value really changes, and the label follows the same signal. The bounds are
 * constant properties, so the screen can read its limits from here.
 */
#pragma once

#include <QObject>
#include <QString>

// How many questions the assistant drafts at a time, as its stepper shows it: kept within 1...10.
class QuestionCountStepper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int minimumCount READ minimumCount CONSTANT)
    Q_PROPERTY(int maximumCount READ maximumCount CONSTANT)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY countChanged)

public:
    static constexpr int MinimumCount = 1;
    static constexpr int MaximumCount = 10;
    static constexpr int DefaultCount = 5;

    using QObject::QObject;

    int count() const { return m_count; }
    void setCount(int count)
    {
        // Clamped before the comparison: at 10, setting 11 gives 10 again and emits nothing.
        count = qBound(MinimumCount, count, MaximumCount);
        if (count == m_count)
            return;
        m_count = count;
        emit countChanged();
    }
    static int minimumCount() { return MinimumCount; }
    static int maximumCount() { return MaximumCount; }
    QString countLabel() const { return QStringLiteral("Questions: ") + QString::number(m_count); }

signals:
    void countChanged();

private:
    int m_count = DefaultCount;
};
