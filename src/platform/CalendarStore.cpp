/*
 * Keeps calendar events in one iCalendar file. A change reads the file into a list, alters the
 * list and writes the whole file back through write(). toICalendar() and fromICalendar() must stay
 * mirror images, in escaping, line folding and all-day dates, or an event would alter each time
 * another one is saved. Times are written in UTC, while all-day events are written as local
 * calendar days.
 */
#include "CalendarStore.h"

#include "AppPaths.h"
#include "Clock.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "WriteError.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

// The Z is literal text here and converts nothing, so a time has to be in UTC before it is
// formatted.
const QString stampFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

QString escaped(QString text)
{
    // Backslashes go first: done after the semicolon, "a;b" would become "a\;b" and then "a\\;b",
    // which reads back as a backslash and a bare semicolon.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u',', QStringLiteral("\\,"));
    // The pair goes before its single characters, else one Windows line break would become two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\n"));
    return text;
}

QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A bare carriage return (only CR LF ends a line) is a line break to the writer, so it is one here too:
        // kept as read, it would come back from a save as a line feed.
        if (c == u'\r') {
            out += u'\n';
            continue;
        }
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // The character after a backslash is consumed with it, so an escaped backslash followed by
        // n gives a backslash and an n, not a line break. Chained replacements could not tell the
        // two apart.
        const QChar next = text[++i];
        out += (next == u'n' || next == u'N' || next == u'\r') ? QChar(u'\n') : next;
    }
    return out;
}

// Content lines longer than 75 octets are folded (CRLF and a space), never inside a UTF-8 sequence.
void appendLine(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = 75;
    while (bytes.size() - start > limit) {
        // The loop condition keeps this index inside the array, as more than limit bytes remain.
        qsizetype cut = start + limit;
        // Steps back over UTF-8 continuation bytes. When a two-byte letter fills bytes 74 and 75
        // (counted from 0), the cut moves from 75 to 74 and the whole letter goes to the next
        // line.
        while (cut > start && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74; // the leading space counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

QString stamp(const QDateTime &time)
{
    return time.toUTC().toString(stampFormat);
}

const QString dateFormat = QStringLiteral("yyyyMMdd");

QString dateStamp(const QDate &day)
{
    return day.toString(dateFormat);
}

// A DATE value is a day in no time zone: it is read as the start of that day here.
QDateTime fromDateStamp(const QString &value)
{
    const QDate day = QDate::fromString(value, dateFormat);
    // Midnight local time held as UTC: 20250310 becomes 22:00 UTC on 9 March in a zone two hours
    // ahead, and toLocalTime() gives the 10th again. An unreadable day gives an invalid time,
    // which the reader uses to leave the event out.
    return day.isValid() ? day.startOfDay(Qt::LocalTime).toUTC() : QDateTime();
}

bool isDateValue(const QString &nameAndParameters)
{
    // The first part is the property name. The rest are compared whole, so
    // "DTSTART;VALUE=DATE-TIME" is not taken for a date.
    const QStringList parameters = nameAndParameters.split(u';').mid(1);
    return parameters.contains(QStringLiteral("VALUE=DATE"), Qt::CaseInsensitive);
}

QDateTime fromStamp(QString value)
{
    // A trailing Z marks UTC; without it the digits are read as this computer's local time.
    const bool utc = value.endsWith(u'Z');
    if (utc)
        value.chop(1);
    QDateTime time = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!time.isValid())
        return {};
    // This relabels the parsed digits without shifting them; the conversion on the next line does
    // the shifting. In the other order the hour would be wrong.
    time.setTimeSpec(utc ? Qt::UTC : Qt::LocalTime);
    return time.toUTC();
}

} // namespace

CalendarStore &CalendarStore::shared()
{
    static CalendarStore store(AppPaths::dataFolder() + QStringLiteral("/exams.ics"));
    return store;
}

CalendarStore::CalendarStore(QString filePath) : m_path(std::move(filePath)) {}

void CalendarStore::requestAccess(QObject *context, std::function<void(bool)> done) const
{
    // The answer is always yes, and comes from the event loop after this call has returned. If
    // context is destroyed first, done is not called.
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context, [guard, done = std::move(done)] {
        if (guard)
            done(true);
    });
}

QList<CalendarEvent> CalendarStore::events() const
{
    // Exams are a few hundred bytes each.
    constexpr qint64 MaxFileBytes = 16LL * 1024 * 1024;
    const Result<QByteArray> bytes = FilePaths::readRegular(m_path, MaxFileBytes);
    if (!bytes)
        return {};
    return fromICalendar(*bytes);
}

std::optional<CalendarEvent> CalendarStore::event(const QString &identifier) const
{
    // An event that was never saved has an empty identifier and matches nothing, without reading
    // the file.
    if (identifier.isEmpty())
        return std::nullopt;
    for (const CalendarEvent &event : events())
        if (event.identifier == identifier)
            return event;
    return std::nullopt;
}

Result<QString> CalendarStore::save(CalendarEvent event)
{
    // Both at once: a title holding "%2" stays as it is.
    const auto adding = [title = MessageText::quoted(event.title)](const QString &why) {
        return QObject::tr("Couldn't add \"%1\" to the calendar: %2.").arg(title, why);
    };
    // Refused here because fromICalendar() drops events without valid dates: the event would be
    // written and then vanish at the next read.
    if (!event.start.isValid() || !event.end.isValid())
        return Failure{adding(QObject::tr("the event has no valid date"))};
    // A new event gets its identifier here, and the caller has to keep the returned text to find,
    // replace or remove the event later. An identifier is also what the reader requires.
    if (event.identifier.isEmpty())
        event.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QList<CalendarEvent> list = events();
    bool replaced = false;
    for (CalendarEvent &existing : list)
        if (existing.identifier == event.identifier) {
            // Overwritten in place, so the event keeps its position in the file. An identifier
            // that is set but not found, as after the event was removed elsewhere, is added again
            // under that same identifier.
            existing = event;
            replaced = true;
        }
    if (!replaced)
        list.append(event);
    if (Result<void> written = write(list, adding); !written)
        return written.failure();
    return event.identifier;
}

Result<void> CalendarStore::remove(const QString &identifier)
{
    QList<CalendarEvent> list = events();
    const qsizetype removed = list.removeIf([&](const CalendarEvent &e) { return e.identifier == identifier; });
    // With nothing removed the file is not rewritten, and the caller is told.
    if (removed == 0)
        return Failure{QObject::tr("The event no longer exists.")};
    return write(list, [](const QString &why) { return QObject::tr("The event couldn't be removed from the calendar: %1.").arg(why); });
}

Result<void> CalendarStore::ensureFile()
{
    // An existing file is left alone whatever it holds; a missing one becomes a calendar with no
    // events.
    if (QFile::exists(m_path))
        return {};
    return write({}, [](const QString &why) { return QObject::tr("The calendar file could not be saved: %1.").arg(why); });
}

Result<void> CalendarStore::write(const QList<CalendarEvent> &events, const std::function<QString(const QString &)> &sentence)
{
    if (const Result<QString> cleared = FilePaths::clearForWrite(m_path); !cleared)
        return cleared.failure();
    // QSaveFile writes to a temporary file and replaces the target on commit, so a write that
    // fails midway leaves the earlier calendar in place.
    QSaveFile file(m_path);
    const QByteArray bytes = toICalendar(events);
    // The order matters: each step runs only if the one before it worked, and errorString() then
    // tells of the step that failed. The caller's sentence wraps that reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file))
        return Failure{sentence(MessageText::oneLine(file.errorString(), 100))};
    return {};
}

QByteArray CalendarStore::toICalendar(const QList<CalendarEvent> &events)
{
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Lumoret//Exam Planner//EN"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    appendLine(out, QStringLiteral("X-WR-CALNAME:Lumoret Exams"));
    // Read once, so that all events of one write carry the same stamp.
    const QString now = stamp(Clock::current().now());
    for (const CalendarEvent &event : events) {
        appendLine(out, QStringLiteral("BEGIN:VEVENT"));
        appendLine(out, QStringLiteral("UID:") + escaped(event.identifier));
        appendLine(out, QStringLiteral("DTSTAMP:") + now);
        appendLine(out, QStringLiteral("SUMMARY:") + escaped(event.title));
        if (event.allDay) {
            const QDate first = event.start.toLocalTime().date();
            // The end day is exclusive, so an event has to end at least one day after it starts:
            // start and end both on 10 March are written as the 10th to the 11th. A later end is
            // kept.
            const QDate after = std::max(event.end.toLocalTime().date(), first.addDays(1));
            appendLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + dateStamp(first));
            appendLine(out, QStringLiteral("DTEND;VALUE=DATE:") + dateStamp(after));
        } else {
            appendLine(out, QStringLiteral("DTSTART:") + stamp(event.start));
            appendLine(out, QStringLiteral("DTEND:") + stamp(event.end));
        }
        appendLine(out, QStringLiteral("DESCRIPTION:") + escaped(event.notes));
        appendLine(out, QStringLiteral("END:VEVENT"));
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

QList<CalendarEvent> CalendarStore::fromICalendar(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Line ends are made uniform first, so the two unfolding replacements match files written with
    // either kind. Unfolding has to come before the split, else the rest of a long title would be
    // read as a line of its own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n "), QString());
    text.replace(QStringLiteral("\n\t"), QString());
    QList<CalendarEvent> events;
    std::optional<CalendarEvent> current;
    for (const QString &line : text.split(u'\n')) {
        // The first colon separates name from value, so "SUMMARY:Unit 2: Cells" keeps "Unit 2:
        // Cells" whole. Lines without a colon are skipped.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString nameAndParameters = line.left(colon);
        const QString name = nameAndParameters.section(u';', 0, 0).toUpper();
        const QString value = line.mid(colon + 1);
        const bool date = isDateValue(nameAndParameters);
        if (name == u"BEGIN" && value == u"VEVENT") {
            // Starts afresh, so an event that was never closed is dropped rather than mixed with
            // this one.
            current = CalendarEvent{};
        } else if (name == u"END" && value == u"VEVENT") {
            // An event needs an identifier and both dates to be kept; title and notes may be
            // missing.
            if (current && !current->identifier.isEmpty() && current->start.isValid() && current->end.isValid()) {
                // An all-day event lasts at least its first day, as it is written: read that way at once, a
                // save does not change it.
                if (current->allDay) {
                    const QDate first = current->start.toLocalTime().date();
                    const QDate after = std::max(current->end.toLocalTime().date(), first.addDays(1));
                    // Passed through the same text form the writer uses, so the end becomes the
                    // local midnight that a later read would give.
                    current->end = fromDateStamp(dateStamp(after));
                }
                // A day the writer could not put back (past the year 9999) is left out now rather than then.
                if (current->end.isValid())
                    events.append(*current);
            }
            // Until the next BEGIN:VEVENT, properties belong to the calendar itself and are
            // ignored.
            current.reset();
        } else if (current) {
            if (name == u"UID")
                current->identifier = unescaped(value);
            else if (name == u"SUMMARY")
                current->title = unescaped(value);
            else if (name == u"DESCRIPTION")
                current->notes = unescaped(value);
            else if (name == u"DTSTART") {
                current->start = date ? fromDateStamp(value) : fromStamp(value);
                // The start alone decides whether the event is all-day; the form of the end
                // affects only how the end is read.
                current->allDay = date;
            } else if (name == u"DTEND") {
                current->end = date ? fromDateStamp(value) : fromStamp(value);
            }
        }
    }
    return events;
}
