#pragma once

#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Calendar events kept as one iCalendar file (RFC 5545) that calendar programs can import or subscribe to:
// "exams.ics" in the app data folder. One VEVENT per event with UID (the event's identifier), SUMMARY,
// DTSTART and DTEND (in UTC, or as dates for an all-day event) and DESCRIPTION. The file is this store's own:
// it is read before every change and rewritten whole through QSaveFile; VEVENTs it can't read are dropped on
// the next write. Access needs no consent here, so requestAccess always grants, from the event loop as an
// access answer would come.
struct CalendarEvent
{
    QString identifier; // empty: save() makes one
    QString title;
    QDateTime start;
    QDateTime end;
    QString notes;
    // start and end count only as local days: the first day and the day after the last, as iCalendar's
    // DTEND;VALUE=DATE does. An end not after the start's day means that one day.
    bool allDay = false;

    friend bool operator==(const CalendarEvent &, const CalendarEvent &) = default;
};

class CalendarStore
{
public:
    static CalendarStore &shared();
    explicit CalendarStore(QString filePath);

    QString filePath() const { return m_path; }

    // Calls done(granted) on a later turn of the event loop; context gone by then: not called.
    void requestAccess(QObject *context, std::function<void(bool granted)> done) const;

    // The saved event's identifier (a new one when the event had none; an existing one is replaced).
    Result<QString> save(CalendarEvent event);
    std::optional<CalendarEvent> event(const QString &identifier) const;
    Result<void> remove(const QString &identifier);
    QList<CalendarEvent> events() const;
    // Writes an empty calendar when there is no file yet, so there is something to subscribe to.
    Result<void> ensureFile();

    // The iCalendar text of the events, and back (unreadable events are left out).
    static QByteArray toICalendar(const QList<CalendarEvent> &events);
    static QList<CalendarEvent> fromICalendar(const QByteArray &text);

private:
    // A failed write is told in the sentence made from why; a name taken by a folder in its own.
    Result<void> write(const QList<CalendarEvent> &events, const std::function<QString(const QString &why)> &sentence);

    QString m_path;
};
