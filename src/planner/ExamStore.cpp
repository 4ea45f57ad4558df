#include "ExamStore.h"
#include "MessageText.h"

#include "AppPaths.h"
#include "CalendarStore.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"
#include "QmlServices.h"
#include "Preferences.h"
#include "WriteError.h"

#include <QScopeGuard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {
// Another process changed the list since this one read it: its list, without the exams removed here,
// with the ones added or changed here. Nothing (this list wins) when either list can't be read whole.
std::optional<QByteArray> mergeExams(const std::optional<QByteArray> &base, const QByteArray &theirs,
                                     const QByteArray &mine)
{
    const Result<ExamCoding::Decoded> other = ExamCoding::decode(theirs);
    const Result<ExamCoding::Decoded> own = ExamCoding::decode(mine);
    if (!other || !other->skipped.isEmpty() || !own || !own->skipped.isEmpty())
        return std::nullopt;
    QHash<QUuid, Exam> before;
    if (base)
        for (const Exam &exam : ExamCoding::decode(*base).valueOr({}).exams)
            before.insert(exam.id, exam);
    QSet<QUuid> kept;
    for (const Exam &exam : own->exams)
        kept.insert(exam.id);

    QList<Exam> merged;
    QSet<QUuid> present;
    for (const Exam &exam : other->exams)
        if (!before.contains(exam.id) || kept.contains(exam.id)) {
            merged.append(exam);
            present.insert(exam.id);
        }
    for (const Exam &exam : own->exams) {
        const auto was = before.constFind(exam.id);
        const bool changedHere = was == before.constEnd() || !(*was == exam);
        if (!changedHere)
            continue; // as it was read: theirs stands, or they removed it
        if (present.contains(exam.id))
            std::replace_if(merged.begin(), merged.end(), [&](const Exam &e) { return e.id == exam.id; }, exam);
        else
            merged.append(exam);
    }
    ExamCoding::sortByDate(merged);
    const Result<QByteArray> bytes = ExamCoding::encode(merged);
    return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
}
} // namespace

ExamStore::ExamStore(QString storageKey, ReminderCenter &reminders, CalendarStore &calendar, QObject *parent)
    : QObject(parent), m_storageKey(std::move(storageKey)), m_reminders(reminders), m_calendar(calendar)
{
    // A second Lumoret saving exams at the same time keeps this one's, and this one keeps its.
    Preferences::shared().setMerge(m_storageKey, mergeExams);
    // Exams another process saved come in with whichever save reads them, not only this list's own: the
    // list follows, or its next save would take their absence for a removal and drop them.
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == m_storageKey && !m_saving)
            takeStored();
    });
}

ExamStore &ExamStore::providedFor(const QObject *madeByQml)
{
    return QmlServices::required<ExamStore>(madeByQml, "exam store",
                                            "it would show no exams and schedule no reminders");
}

void ExamStore::takeStored()
{
    const std::optional<QByteArray> stored = Preferences::shared().bytesValue(m_storageKey);
    if (!stored)
        return;
    Result<ExamCoding::Decoded> decoded = ExamCoding::decode(*stored);
    if (!decoded || !decoded->skipped.isEmpty())
        return;
    m_known = stored;
    ExamCoding::sortByDate(decoded->exams);
    if (decoded->exams == m_exams)
        return;
    m_exams = decoded->exams;
    emit examsChanged();
}

void ExamStore::load()
{
    const std::optional<QByteArray> stored = Preferences::shared().bytesValue(m_storageKey);
    if (!stored)
        return;
    Result<ExamCoding::Decoded> decoded = ExamCoding::decode(*stored);
    if (!decoded || !decoded->skipped.isEmpty()) {
        const QStringList errors = decoded ? decoded->skipped : QStringList{decoded.error()};
        for (const QString &error : errors)
            Diagnostics::print(Diagnostics::planner(), QStringLiteral("Planner: skipped an exam:"), error);
        const QString lost = decoded ? MessageText::counted(errors.size(),
                                                            tr("1 exam could not be read and is left out"),
                                                            tr("%1 exams could not be read and are left out"))
                                     : tr("The stored exams could not be read");
        // Why no copy could be kept goes to the log: the sentence says what the user lost.
        const std::optional<QString> aside = setAside(*stored);
        setFailure(MessageText::oneLine(aside ? tr("%1; a copy was kept in \"%2\".").arg(lost, MessageText::quoted(*aside))
                                              : tr("%1; no copy could be kept.").arg(lost)));
    }
    if (!decoded)
        return;
    m_known = stored;
    ExamCoding::sortByDate(decoded->exams);
    m_exams = decoded->exams;
    emit examsChanged();
}

std::optional<QString> ExamStore::setAside(const QByteArray &bytes)
{
    // Named after the content, so loading the same broken value again makes no second copy.
    const QString name = QStringLiteral("/planner-exams-unreadable-%1.json")
                             .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)
                                                          .toHex()
                                                          .left(12)));
    const QString path = AppPaths::dataFolder() + name;
    if (const QFileInfo kept(path); kept.isFile() && !kept.isSymLink())
        return path;
    if (const Result<QString> cleared = FilePaths::clearForWrite(path); !cleared) {
        Diagnostics::print(Diagnostics::planner(), QStringLiteral("Planner: could not keep the unreadable exam list:"), cleared.error());
        return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file)) {
        Diagnostics::print(Diagnostics::planner(), QStringLiteral("Planner: could not keep the unreadable exam list:"), file.errorString());
        return std::nullopt;
    }
    Diagnostics::print(Diagnostics::planner(), QStringLiteral("Planner: the unreadable exam list was kept in"), path);
    return path;
}

// Each exam's record is encoded once and kept while the exam stays the same, so adding exams one after
// another does not re-encode the whole list each time; the list is the records joined, as the encoder
// writes it.
Result<void> ExamStore::save()
{
    ExamCoding::sortByDate(m_exams);
    emit examsChanged();
    QByteArray bytes;
    bytes.reserve(m_exams.size() * 256 + 2);
    bytes += '[';
    QHash<QUuid, EncodedExam> kept;
    kept.reserve(m_exams.size());
    for (const Exam &exam : std::as_const(m_exams)) {
        auto it = m_encoded.constFind(exam.id);
        EncodedExam encoded;
        if (it != m_encoded.cend() && it->exam == exam) {
            encoded = *it;
        } else {
            const Result<QByteArray> one = ExamCoding::encode({exam});
            if (!one)
                return one.failure();
            encoded = {exam, one->mid(1, one->size() - 2)};
        }
        if (bytes.size() > 1)
            bytes += ',';
        bytes += encoded.bytes;
        kept.insert(exam.id, std::move(encoded));
    }
    bytes += ']';
    m_encoded = std::move(kept);
    // Written at once, so a full disk is told on the screen that saved, not found at the next start.
    Preferences &prefs = Preferences::shared();
    const QByteArray own = bytes;
    m_saving = true;
    const auto saved = qScopeGuard([this] { m_saving = false; });
    // A save on a worker may take in another process's exams at any moment, before this list was made or
    // while it is joined, and the news of it may still be on its way here: they are joined in, and the list
    // is set only over the value it was joined with, or this write would drop them.
    std::optional<QByteArray> before;
    do {
        before = prefs.bytesValue(m_storageKey);
        bytes = own;
        if (before && before != m_known) {
            if (const std::optional<QByteArray> joined = mergeExams(m_known, *before, own))
                bytes = *joined;
        }
    } while (!prefs.replaceBytes(m_storageKey, before, bytes));
    if (const Result<void> flushed = prefs.flush([](const QString &why) { return tr("Couldn't save the exams: %1.").arg(why); });
        !flushed) {
        if (before)
            prefs.setBytes(m_storageKey, *before);
        else
            prefs.remove(m_storageKey);
        return flushed.failure();
    }
    // Exams another process saved meanwhile were joined in: show them too.
    m_known = prefs.bytesValue(m_storageKey);
    if (const std::optional<QByteArray> stored = m_known; stored && *stored != own) {
        Result<ExamCoding::Decoded> joined = ExamCoding::decode(*stored);
        if (joined && joined->skipped.isEmpty()) {
            ExamCoding::sortByDate(joined->exams);
            m_exams = joined->exams;
            emit examsChanged();
        }
    }
    return {};
}

void ExamStore::setFailure(const QString &message)
{
    if (m_failureMessage == message)
        return;
    m_failureMessage = message;
    emit failureMessageChanged();
}

void ExamStore::clearFailure()
{
    setFailure(QString());
}

Result<void> ExamStore::addExam(Exam exam, bool addToCalendar)
{
    const Exam copy = exam;
    m_exams.append(exam);
    if (const Result<void> saved = save(); !saved) {
        // Kept only in memory it would vanish at the next start: the user sees it was not added.
        m_exams.removeIf([&](const Exam &e) { return e.id == copy.id; });
        emit examsChanged();
        return saved;
    }
    // The exam is kept: a reminder failure is a notice on the planner screen, not a reason to drop it.
    if (exam.remindersEnabled) {
        if (const Result<void> scheduled = scheduleReminders(exam); !scheduled)
            setFailure(scheduled.error());
    }
    if (addToCalendar)
        m_calendar.requestAccess(this, [this, copy](bool granted) {
            if (granted)
                addCalendarEvent(copy);
        });
    return {};
}

void ExamStore::addCalendarEvent(Exam copy)
{
    // An exam deleted while access was asked for gets no event: it would be linked to nothing.
    const auto exists = [&] {
        return std::any_of(m_exams.cbegin(), m_exams.cend(), [&](const Exam &e) { return e.id == copy.id; });
    };
    if (!exists())
        return;
    // The form picks a day, not a time: the event takes the exam's whole day.
    const QDate day = copy.examDate.toLocalTime().date();
    const Result<QString> saved = m_calendar.save({QString(), copy.title, day.startOfDay(Qt::LocalTime),
                                                   day.addDays(1).startOfDay(Qt::LocalTime),
                                                   tr("Added from Lumoret"), true});
    if (!saved) {
        Diagnostics::print(Diagnostics::planner(), QStringLiteral("Calendar save failed:"), saved.failure().message);
        setFailure(saved.error());
        return;
    }
    copy.calendarEventID = *saved;
    for (Exam &exam : m_exams)
        if (exam.id == copy.id) {
            exam = copy;
            // No screen waits for the event: a list that can't be saved with it is a notice.
            if (const Result<void> saved = save(); !saved)
                setFailure(saved.error());
            return;
        }
}

void ExamStore::removeCalendarEvent(const Exam &exam)
{
    if (exam.calendarEventID && m_calendar.event(*exam.calendarEventID))
        (void)m_calendar.remove(*exam.calendarEventID); // a failed removal is not the user's concern here
}

Result<void> ExamStore::deleteExam(const Exam &exam)
{
    // Reminders left behind are a notice on the planner screen; the exam goes all the same.
    if (const Result<void> removed = removePendingReminders(m_reminders.pendingIdentifiers(reminderPrefix(exam.id)), exam.id);
        !removed)
        setFailure(removed.error());
    removeCalendarEvent(exam);
    const QList<Exam> kept = m_exams;
    m_exams.removeIf([&](const Exam &e) { return e.id == exam.id; });
    const Result<void> saved = save();
    if (!saved) {
        // Still in the stored list, so it stays on the screen too.
        m_exams = kept;
        emit examsChanged();
    }
    return saved;
}

QString ExamStore::reminderPrefix(const QUuid &examId)
{
    return QStringLiteral("exam-") + Json::uuidText(examId) + u'-';
}

QString ExamStore::reminderBody(qint64 daysLeft)
{
    if (daysLeft <= 0)
        return tr("Exam is today!");
    return MessageText::counted(daysLeft, QStringLiteral("1 day until your exam."),
                                tr("%1 days until your exam."));
}

QList<ReminderRequest> ExamStore::reminderRequests(const Exam &exam, const QDateTime &now)
{
    QList<ReminderRequest> requests;
    const QDate today = now.toLocalTime().date();
    const QDate examDay = exam.examDate.toLocalTime().date();
    if (!today.isValid() || !examDay.isValid() || today > examDay)
        return requests;
    const QVariantMap userInfo{{QStringLiteral("examID"), Json::uuidText(exam.id)},
                               {QString::fromLatin1(ReminderQuizFileKey), exam.quizFileName.value_or(QString())}};
    const bool validTime = exam.notificationHour >= 0 && exam.notificationHour < 24 && exam.notificationMinute >= 0
                           && exam.notificationMinute < 60;
    const QDateTime nowUtc = now.toUTC();
    QDate day = today;
    for (int offset = 0;; ++offset) {
        if (validTime) {
            // Turned into UTC at once: each use of a local time asks the C library for the time zone again.
            const QDateTime fire =
                QDateTime(day, QTime(int(exam.notificationHour), int(exam.notificationMinute)), Qt::LocalTime).toUTC();
            if (fire.isValid() && fire > nowUtc)
                requests.append({reminderPrefix(exam.id) + QString::number(offset),
                                 tr("Study for ") + exam.title, reminderBody(day.daysTo(examDay)),
                                 userInfo, fire});
        }
        day = day.addDays(1);
        if (day > examDay || offset == MaxReminderDays - 1)
            break;
    }
    return requests;
}

// Today's window replaces the exam's future requests. Those already due but not shown yet stay for a
// notification service to come; one whose identifier today's window takes is renamed by its own day, counted
// from today like the others (so it is negative).
void ExamStore::collectReminders(const Exam &exam, const QDateTime &now, QStringList &removed,
                                            QList<ReminderRequest> &added) const
{
    const QString prefix = reminderPrefix(exam.id);
    const QList<ReminderRequest> fresh = reminderRequests(exam, now);
    QSet<QString> taken;
    taken.reserve(fresh.size());
    for (const ReminderRequest &request : fresh)
        taken.insert(request.identifier);
    const QList<ReminderRequest> earlier = m_reminders.pendingRequests(prefix);
    const QDate today = now.toLocalTime().date();
    for (const ReminderRequest &request : earlier) {
        if (request.fireTime > now) {
            removed.append(request.identifier);
            continue;
        }
        if (!taken.contains(request.identifier)) {
            taken.insert(request.identifier);
            continue;
        }
        removed.append(request.identifier);
        ReminderRequest kept = request;
        kept.identifier = prefix + QString::number(today.daysTo(request.fireTime.toLocalTime().date()));
        if (taken.contains(kept.identifier))
            continue; // another due one of that day: shown as one anyway
        taken.insert(kept.identifier);
        added.append(kept);
    }
    added += fresh;
}

Result<void> ExamStore::scheduleReminders(const Exam &exam)
{
    // The exam's earlier requests go in the same step as the new ones, so none of the new ones is removed.
    QStringList removed;
    QList<ReminderRequest> added;
    collectReminders(exam, Clock::current().now(), removed, added);
    return m_reminders.replace(removed, added);
}

Result<void> ExamStore::refreshReminders()
{
    // All exams in one change, so the pending file is written once.
    QStringList removed;
    QList<ReminderRequest> added;
    const QDateTime now = Clock::current().now();
    for (const Exam &exam : std::as_const(m_exams))
        if (exam.remindersEnabled)
            collectReminders(exam, now, removed, added);
    return m_reminders.replace(removed, added);
}

Result<void> ExamStore::removePendingReminders(const QStringList &pendingIdentifiers, const QUuid &examId)
{
    const QString prefix = reminderPrefix(examId);
    QStringList identifiers;
    for (const QString &identifier : pendingIdentifiers)
        if (identifier.startsWith(prefix))
            identifiers.append(identifier);
    return m_reminders.removePending(identifiers);
}

#include "moc_ExamStore.cpp"
