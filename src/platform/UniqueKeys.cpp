#include "UniqueKeys.h"

#include <algorithm>

QString UniqueKeys::take(const QString &base)
{
    // Composing never reaches across " (": the suffix can be added to the composed base.
    const QString compared = m_compare == Compare::Composed ? base.normalized(QString::NormalizationForm_C) : base;
    if (!m_taken.contains(compared)) {
        m_taken.insert(compared);
        return base;
    }
    // Every suffix below next was taken when it was last looked at, and keys are never given back.
    qint64 &next = m_next[compared];
    for (next = std::max<qint64>(next, 2);; ++next) {
        const QString suffix = QStringLiteral(" (") + QString::number(next) + QLatin1Char(')');
        const QString key = compared + suffix;
        if (!m_taken.contains(key)) {
            m_taken.insert(key);
            ++next;
            return base + suffix;
        }
    }
}
