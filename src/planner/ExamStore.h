#pragma once

#include "Exam.h"
#include "ReminderCenter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class CalendarStore;

// The planner's exams: loaded from one preferences blob, kept sorted by date (stable), saved whole after
// every change. Adding an exam schedules its study reminders and, when asked, a calendar event; deleting
// removes both. The application makes one store (AppServices) and hands it to every planner screen model, so
// a save in one window never drops an exam added in another.
//
// Reminders: one a day at the exam's reminder time, from today to the exam day, offsets 0..89 counted from
// the day of scheduling ("exam-<UUID>-<offset>"). Re-scheduling every exam at start-up and when a planner
// screen appears (refreshReminders) moves that window along, so far exams still get their last days. It never
// drops a request that fell due without being shown (no notification service yet): that one is shown later.
class ExamStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY examsChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY failureMessageChanged)

public:
    static constexpr int MaxReminderDays = 90;
    // The reminder's user info that names the exam's quiz file, which a click on it opens.
    static constexpr const char *ReminderQuizFileKey = "quizFileName";

    // The application's store keeps its exams under PlannerKeys::PlannerExams.
    ExamStore(QString storageKey, ReminderCenter &reminders, CalendarStore &calendar, QObject *parent = nullptr);

    // The store given to the engine that made a planner screen model (the application gives it to each of its
    // engines). None is a wiring fault that would leave the screen empty and schedule nothing: it stops the
    // program.
    static ExamStore &providedFor(const QObject *madeByQml);

    ReminderCenter &reminderCenter() const { return m_reminders; }
    CalendarStore &calendar() const { return m_calendar; }
    const QList<Exam> &exams() const { return m_exams; }
    int count() const { return int(m_exams.size()); }
    QString storageKey() const { return m_storageKey; }

    // Replaces the list with the stored one (a value that is no array at all changes nothing). Unreadable
    // records are skipped, logged and said in failureMessage; the stored value is then first copied aside (the
    // app data folder's "planner-exams-unreadable-*.json"), as the next save overwrites it.
    void load();
    // An exam that cannot be stored is not kept (the failure says why); its reminders and calendar event are
    // not made.
    Result<void> addExam(Exam exam, bool addToCalendar);
    // Uses only the exam's id and calendarEventID. Fails, the exam kept, when the list can't be saved.
    Result<void> deleteExam(const Exam &exam);

    // The last failure of work no screen waits for, as the planner screen shows it; empty when none: the
    // records load() skipped, the reminders of an exam added or deleted, its calendar event. A failure a call
    // returns is the caller's to show, and is not repeated here.
    QString failureMessage() const { return m_failureMessage; }
    void clearFailure();

    // A change the reminder centre could not keep fails as "Couldn't …: why.".
    Result<void> scheduleReminders(const Exam &exam);
    // Re-schedules every exam that asks for reminders.
    Result<void> refreshReminders();
    // Removes the exam's among the given pending identifiers.
    Result<void> removePendingReminders(const QStringList &pendingIdentifiers, const QUuid &examId);

    // The requests scheduleReminders makes for now (Clock::current()); the exam's reminder time is local.
    static QList<ReminderRequest> reminderRequests(const Exam &exam, const QDateTime &now);
    static QString reminderPrefix(const QUuid &examId);
    static QString reminderBody(qint64 daysLeft);

signals:
    void examsChanged();
    void failureMessageChanged();

private:
    Result<void> save();
    void setFailure(const QString &message);
    void addCalendarEvent(Exam copy);
    void removeCalendarEvent(const Exam &exam);
    // Where the copy is; nothing when none could be kept (the log says why).
    std::optional<QString> setAside(const QByteArray &bytes);
    void collectReminders(const Exam &exam, const QDateTime &now, QStringList &removed,
                          QList<ReminderRequest> &added) const;

    QString m_storageKey;
    ReminderCenter &m_reminders;
    CalendarStore &m_calendar;
    QList<Exam> m_exams;
    QString m_failureMessage;
    struct EncodedExam
    {
        Exam exam;
        QByteArray bytes;
    };
    QHash<QUuid, EncodedExam> m_encoded; // each exam's stored record, as last saved
    bool m_saving = false;               // its own save sets the stored list, and tells what came of it
    std::optional<QByteArray> m_known;   // the stored list the exams here were last made from
    void takeStored();
};
