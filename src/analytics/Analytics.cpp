#include "Analytics.h"

#include "Clock.h"
#include "Json.h"

#include <QLocale>
#include <QUuid>

#include <cmath>

namespace {

QString newID()
{
    return Json::uuidText(QUuid::createUuid());
}

// Shortest text that reads back to the same double: plain decimals in the everyday range, exponent form
// for the very large and very small, "inf"/"nan" as such.
QString floatingText(double d)
{
    if (!std::isfinite(d))
        return std::isnan(d) ? QStringLiteral("nan") : (d < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    const double magnitude = std::fabs(d);
    if (d != 0 && (magnitude < 1e-4 || magnitude > 0x1.0p54))
        return QString::number(d, 'e', QLocale::FloatingPointShortest);
    QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

Analytics &Analytics::shared()
{
    static Analytics instance;
    return instance;
}

Analytics::Analytics() : m_sessionID(newID()) {}

QString Analytics::text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return floatingText(value.toDouble());
    case QMetaType::QString:
        return value.toString();
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName() ? value.typeName() : "nil");
}

void Analytics::track(const QString &name, const QVariantMap &props)
{
    // Turned to text on the caller's thread, so nothing of the caller's is shared with the recorder.
    QMap<QString, QString> texts;
    for (auto it = props.constBegin(); it != props.constEnd(); ++it)
        texts.insert(it.key(), text(it.value()));
    record(name, texts);
}

void Analytics::record(const QString &name, const QMap<QString, QString> &props)
{
    Event event{newID(), name, Clock::current().now(), QString(), props};
    QMutexLocker lock(&m_mutex);
    event.session = m_sessionID;
    // The queue keeps the newest events only.
    if (m_pending.size() >= MaxPending)
        m_pending.remove(0, m_pending.size() - MaxPending + 1);
    m_pending.append(std::move(event));
}

QString Analytics::sessionID() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessionID;
}

QList<Analytics::Event> Analytics::recordedEvents() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

void Analytics::clearRecordedEvents()
{
    QMutexLocker lock(&m_mutex);
    m_pending.clear();
}
