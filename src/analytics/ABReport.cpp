/*
 * Decodes the service's report and formats its numbers for display. decode() reads the sections in
 * a fixed order through Json::Reader, with readList() handling each array and calling itself
 * through the experiments for their rows. Failures are collected in the readers and checked once
 * at the end, so a partly filled report is not handed out. The three format functions work on
 * single values and share the dash for anything that cannot be shown as a number.
 */
#include "ABReport.h"

#include "Json.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QString dash = QStringLiteral("\u2013");

// Reads a required array of objects, turning each element into a T with readOne. The loop stops at
// the first failure; what was appended by then does not matter, because decode() discards the
// report.
template <typename T, typename ReadOne>
QList<T> readList(Json::Reader &reader, const QString &key, ReadOne readOne)
{
    QList<T> list;
    const QJsonArray array = reader.requiredArray(key);
    for (qsizetype i = 0; i < array.size() && reader.ok(); ++i) {
        // Gives the failure text a position, such as "dau[3]" for the fourth element.
        const QString path = key + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        if (!array[i].isObject()) {
            reader.fail(path + QStringLiteral(": expected an object"));
            break;
        }
        Json::Reader item = reader.child(path, array[i].toObject());
        list.append(readOne(item));
    }
    return list;
}

// Shared by formatLift() and formatPercent(), so both round alike: 0.125 becomes 12.5 and then 13,
// and -0.125 becomes -13.
std::optional<qint64> roundedPercent(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return std::llround(*value * 100.0); // halves away from zero
}

} // namespace

Result<ABReport> ABReport::decode(const QByteArray &body)
{
    const auto unreadable = [](const QString &why) {
        return QCoreApplication::translate("ABReport", "The report could not be read: %1.").arg(why);
    };
    const auto object = Json::parseObject(body, {}, unreadable);
    if (!object.ok())
        return object.failure();
    Json::Reader r(object.value());
    ABReport report;
    Json::Reader totals = r.child(QStringLiteral("totals"), r.requiredObject(QStringLiteral("totals")));
    report.totals.users = totals.requiredInt(QStringLiteral("users"));
    report.totals.events = totals.requiredInt(QStringLiteral("events"));
    // A braced list is evaluated from left to right, so "day" is read before "users" and the first
    // failure is predictable.
    report.dau = readList<Day>(r, QStringLiteral("dau"), [](Json::Reader &item) {
        return Day{item.requiredString(QStringLiteral("day")), item.requiredInt(QStringLiteral("users"))};
    });
    report.topEvents7d = readList<EventCount>(r, QStringLiteral("top_events_7d"), [](Json::Reader &item) {
        return EventCount{item.requiredString(QStringLiteral("name")), item.requiredInt(QStringLiteral("n"))};
    });
    // The mode may be absent or null; ModeCount::id() then supplies "unknown".
    report.usersByMode = readList<ModeCount>(r, QStringLiteral("users_by_mode"), [](Json::Reader &item) {
        return ModeCount{item.optionalString(QStringLiteral("mode")), item.requiredInt(QStringLiteral("users"))};
    });
    report.experiments = readList<Experiment>(r, QStringLiteral("experiments"), [](Json::Reader &item) {
        Experiment e;
        e.name = item.requiredString(QStringLiteral("name"));
        // Reads from the experiment's own reader, not from r, so "rows" is looked up inside that
        // experiment.
        e.rows = readList<Row>(item, QStringLiteral("rows"), [](Json::Reader &row) {
            Row x;
            x.variant = row.requiredString(QStringLiteral("variant"));
            x.users = row.requiredInt(QStringLiteral("users"));
            x.sessionsPerUser = row.optionalDouble(QStringLiteral("sessions_per_user"));
            x.activeDaysPerUser = row.optionalDouble(QStringLiteral("active_days_per_user"));
            x.quizzesPerUser = row.optionalDouble(QStringLiteral("quizzes_per_user"));
            x.completionRate = row.optionalDouble(QStringLiteral("completion_rate"));
            x.abandonRate = row.optionalDouble(QStringLiteral("abandon_rate"));
            x.avgScore = row.optionalDouble(QStringLiteral("avg_score"));
            x.avgStintSec = row.optionalDouble(QStringLiteral("avg_stint_sec"));
            return x;
        });
        // The object itself is required but its three members are not: an empty "lift" is accepted
        // and each value shows as a dash.
        Json::Reader lift = item.child(QStringLiteral("lift"), item.requiredObject(QStringLiteral("lift")));
        e.lift.sessions = lift.optionalDouble(QStringLiteral("sessions"));
        e.lift.days = lift.optionalDouble(QStringLiteral("days"));
        e.lift.quizzes = lift.optionalDouble(QStringLiteral("quizzes"));
        return e;
    });
    // The one check for everything read above; no field of the report may be relied on before it.
    if (!r.ok())
        return Failure{unreadable(r.error())};
    return report;
}

QString ABReport::formatLift(std::optional<double> value)
{
    const auto p = roundedPercent(value);
    if (!p)
        return dash;
    // The sign is taken from the rounded number, which brings its own minus when negative. Zero
    // gets a plus, even if it was rounded up from a small negative value.
    return (*p < 0 ? QString() : QStringLiteral("+")) + QString::number(*p) + QLatin1Char('%');
}

QString ABReport::formatPercent(std::optional<double> value)
{
    const auto p = roundedPercent(value);
    return p ? QString::number(*p) + QLatin1Char('%') : dash;
}

QString ABReport::formatDecimal(std::optional<double> value, int places)
{
    if (!value || !std::isfinite(*value))
        return dash;
    // As printf's "%.*f" rounds, with "." whatever the locale.
    char buffer[400];
    // The largest double has 309 digits before the point, so with a sign, the point and 17
    // decimals it fits the buffer. An exact half goes to the even digit, unlike in
    // roundedPercent(): (0.125, 2) gives "0.12".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed,
                                      std::clamp(places, 0, 17));
    if (result.ec != std::errc())
        return dash;
    // to_chars writes no terminating zero, so the length has to be passed.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
