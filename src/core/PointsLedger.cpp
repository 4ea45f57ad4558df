// Lifetime points and the trophies that follow from them.

#include "PointsLedger.h"

#include "Json.h"
#include "Preferences.h"

#include <limits>

namespace {

// Adds without wrapping: a sum outside the 64-bit range becomes the nearest limit.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Overflow needs two operands of the same sign, so the sign of b alone tells which end was
    // passed: the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// How the preferences store reads a stored value as a Boolean.
bool storedAsBool(const Preferences &prefs, const QString &key)
{
    // The typed readings are tried in turn and the first that yields a value decides, so text is
    // parsed only when the store gives no Boolean or number for the key.
    if (const std::optional<bool> flag = prefs.boolValue(key))
        return *flag;
    if (const std::optional<qint64> number = prefs.intValue(key))
        return *number != 0;
    if (const std::optional<double> number = prefs.doubleValue(key))
        return *number != 0;
    if (const std::optional<QString> stored = prefs.textValue(key)) {
        const QString text = stored->trimmed().toLower();
        // toLongLong gives 0 for text that is not a whole number, so "YES" and " 2 " count as
        // true, while "no", "1.5" and empty text count as false.
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return false;
}

} // namespace

PointsLedger::PointsLedger(QObject *parent)
    : QObject(parent)
{
    // Set directly rather than through setPointsValue, so construction emits no signal.
    m_points = Preferences::shared().integer(QString::fromLatin1(PointsKey));
    // Other windows add points and set overrides too; every ledger follows the stored values.
    connect(&Preferences::shared(), &Preferences::valueChanged, this, &PointsLedger::onPreferenceChanged);
}

void PointsLedger::setPointsValue(qint64 points)
{
    // A total written here can come back through onPreferenceChanged; whichever call is second
    // finds the value already equal, so one change gives one pointsChanged.
    if (m_points == points)
        return;
    m_points = points;
    emit pointsChanged();
}

void PointsLedger::addPoints(qint64 points)
{
    // Another window may have added points since this one last looked: add to what is stored.
    Preferences &prefs = Preferences::shared();
    // With 100 held here, 150 stored and 20 to add, the new total is 170, not 120. A negative
    // amount subtracts, with no floor at zero.
    const qint64 total = saturatingAdd(prefs.integer(QString::fromLatin1(PointsKey)), points);
    prefs.setInt(QString::fromLatin1(PointsKey), total);
    setPointsValue(total);
}

void PointsLedger::setPoints(qint64 points)
{
    Preferences::shared().setInt(QString::fromLatin1(PointsKey), points);
    setPointsValue(points);
}

void PointsLedger::onPreferenceChanged(const QString &key)
{
    if (key == QLatin1String(PointsKey))
        setPointsValue(Preferences::shared().integer(key));
    else if (key.startsWith(QLatin1String(TrophyOverridePrefix)) && !m_settingOverride)
        emit trophiesChanged();
}

void PointsLedger::setTrophyOverride(const QString &title, bool earned)
{
    // While this is set, onPreferenceChanged ignores override keys, so a notification arriving
    // during setBool doesn't emit trophiesChanged a second time.
    m_settingOverride = true; // announced once, below
    Preferences::shared().setBool(QString::fromLatin1(TrophyOverridePrefix) + title, earned);
    m_settingOverride = false;
    emit trophiesChanged();
}

const QList<TrophyDefinition> &PointsLedger::trophyDefinitions()
{
    const QString green = QStringLiteral("#34c759");
    const QString purple = QStringLiteral("#af52de");
    const QString yellow = QStringLiteral("#ffcc00");
    // Titles are also the tail of the override keys: renaming one detaches it from overrides
    // already stored. earnedTrophies keeps this order.
    static const QList<TrophyDefinition> table{
        {QStringLiteral("Start the grind!"), QStringLiteral("Do your first quiz."), green, 1},
        {QStringLiteral("10 Day course"), QStringLiteral("Reach 1,000 quiz points."), green, 1000},
        {QStringLiteral("Memory of a goldfish."), QStringLiteral("Reach 20,000 quiz points."), purple, 20000},
        {QStringLiteral("Master of the class!"), QStringLiteral("Reach 100,000 quiz points."), purple, 100000},
        {QStringLiteral("Too much!!"), QStringLiteral("Reach 100,000,000 quiz points."), yellow, 100000000},
    };
    return table;
}

std::optional<Trophy> PointsLedger::earnedTrophy(const TrophyDefinition &definition) const
{
    const Preferences &prefs = Preferences::shared();
    const QString key = QString::fromLatin1(TrophyOverridePrefix) + definition.title;
    // A stored override wins in both directions: false withholds a trophy however high the points.
    // Without one the threshold is inclusive, so 1000 points earn the second trophy and 999 don't.
    const bool earned = prefs.contains(key) ? storedAsBool(prefs, key) : m_points >= definition.threshold;
    if (!earned)
        return std::nullopt;
    // The id is new on every call, so it can't identify the same trophy across two calls; the
    // title can.
    return Trophy{QUuid::createUuid(), definition.title, definition.subtitle, definition.color};
}

QList<Trophy> PointsLedger::earnedTrophies() const
{
    QList<Trophy> earned;
    for (const TrophyDefinition &definition : trophyDefinitions()) {
        if (std::optional<Trophy> trophy = earnedTrophy(definition))
            earned.append(*trophy);
    }
    return earned;
}

QVariantList PointsLedger::earnedTrophyList() const
{
    QVariantList list;
    for (const Trophy &trophy : earnedTrophies()) {
        list.append(QVariantMap{{QStringLiteral("id"), Json::uuidText(trophy.id)},
                                {QStringLiteral("title"), trophy.title},
                                {QStringLiteral("subtitle"), trophy.subtitle},
                                {QStringLiteral("color"), trophy.color}});
    }
    return list;
}

#include "moc_PointsLedger.cpp"
