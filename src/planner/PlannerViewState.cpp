/*
 * Shows the exam store as a list model without keeping rows of its own: counts and cells are read
 * from the store at each call, and examsChanged resets the whole model. A store has to be
 * attached, by the constructor or by classBegin(), before the other methods are used, as they go
 * straight to m_planner. Failures come from two places, this screen's own requests and the store's
 * background work, and share one property and one signal.
 */
#include "PlannerViewState.h"

#include "CalendarStore.h"
#include "DesktopFolder.h"
#include "ExamStore.h"
#include "Json.h"
#include "ReminderCenter.h"
#include "SharedWidgetData.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

PlannerViewState::PlannerViewState(QObject *parent) : QAbstractListModel(parent) {}

PlannerViewState::PlannerViewState(ExamStore &planner, QObject *parent) : QAbstractListModel(parent)
{
    attach(planner);
}

void PlannerViewState::classBegin()
{
    // QML calls this before it sets the object's properties, so bindings find the store in place.
    // A model constructed with a store keeps that one.
    if (!m_planner)
        attach(ExamStore::providedFor(this));
}

void PlannerViewState::attach(ExamStore &planner)
{
    m_planner = &planner;
    // Taken now so that the first change is compared with the real starting state. Left at its
    // default of true, a list of one exam whose first change deletes it would never report that it
    // became empty.
    m_wasEmpty = planner.count() == 0;
    // The store announces every save; the list is small, so the rows are simply read again.
    connect(m_planner, &ExamStore::examsChanged, this, [this] {
        beginResetModel();
        endResetModel();
        // emptyChanged goes out when the list crosses between none and some, not on every save:
        // going from 1 exam to 2 emits nothing.
        if (m_wasEmpty != empty()) {
            m_wasEmpty = empty();
            emit emptyChanged();
        }
    });
    connect(&m_planner->reminderCenter(), &ReminderCenter::availableChanged, this,
            &PlannerViewState::notificationsOffChanged);
    connect(m_planner, &ExamStore::failureMessageChanged, this, &PlannerViewState::failureMessageChanged);
}

QString PlannerViewState::failureMessage() const
{
    // This screen's own message hides the store's; the store's shows again once the own one is
    // cleared.
    return m_failureMessage.isEmpty() ? m_planner->failureMessage() : m_failureMessage;
}

void PlannerViewState::setFailure(const QString &message)
{
    if (m_failureMessage == message)
        return;
    m_failureMessage = message;
    emit failureMessageChanged();
}

void PlannerViewState::dismissFailure()
{
    // Both are cleared, else dismissing this screen's message would uncover the store's at once.
    setFailure(QString());
    m_planner->clearFailure();
}

int PlannerViewState::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_planner->count();
}

QVariant PlannerViewState::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_planner->count())
        return {};
    const Exam &exam = m_planner->exams().at(index.row());
    switch (role) {
    case ExamIdRole: return Json::uuidText(exam.id);
    case TitleRole: return exam.title;
    case DateTextRole: return dateText(exam.examDate);
    case QuizFileNameRole: return exam.quizFileName.value_or(QString());
    case RemindersOnRole: return exam.remindersEnabled;
    default: return {};
    }
}

QHash<int, QByteArray> PlannerViewState::roleNames() const
{
    return {{ExamIdRole, "examId"},
            {TitleRole, "title"},
            {DateTextRole, "dateText"},
            {QuizFileNameRole, "quizFileName"},
            {RemindersOnRole, "remindersOn"}};
}

bool PlannerViewState::empty() const
{
    return m_planner->count() == 0;
}

bool PlannerViewState::notificationsOff() const
{
    return !m_planner->reminderCenter().available();
}

QString PlannerViewState::subscribeInCalendar() const
{
    // The file is made first, so that the folder, once shown, has something to subscribe to.
    const Result<void> made = m_planner->calendar().ensureFile();
    if (!made)
        return made.error();
    if (!DesktopFolder::show(QFileInfo(m_planner->calendar().filePath()).absolutePath()))
        return calendarFolderNotOpened();
    return QString();
}

QString PlannerViewState::calendarFolderNotOpened() const
{
    return tr("No program could open the calendar folder. To subscribe, add this file to your calendar program:\n%1")
        .arg(QDir::toNativeSeparators(m_planner->calendar().filePath()));
}

QString PlannerViewState::dateText(const QDateTime &date)
{
    // The day is taken after converting to local time: 22:00 UTC on 9 March is shown as 10 March
    // two hours east of Greenwich.
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

void PlannerViewState::appear()
{
    // A failed refresh is only noted; the widget list is still written below.
    if (const Result<void> refreshed = m_planner->refreshReminders(); !refreshed)
        setFailure(refreshed.error());
    syncWidget();
}

void PlannerViewState::deleteExams(const QList<int> &rows)
{
    // The exams are copied before the first deletion, because each deletion moves later rows up:
    // for rows 0 and 1, deleting row 0 would turn the old row 2 into row 1. Rows out of range are
    // passed over.
    QList<Exam> doomed;
    for (int row : rows)
        if (row >= 0 && row < m_planner->count())
            doomed.append(m_planner->exams().at(row));
    // One failure does not stop the remaining deletions; when several fail, the last message is
    // the one shown.
    for (const Exam &exam : std::as_const(doomed))
        if (const Result<void> deleted = m_planner->deleteExam(exam); !deleted)
            setFailure(deleted.error());
    syncWidget();
}

void PlannerViewState::syncWidget() const
{
    QList<SharedExam> shared;
    for (const Exam &exam : m_planner->exams())
        shared.append({exam.id, exam.title, exam.examDate, exam.quizFileName});
    // No Linux program reads the widget's copy: a list that can't be encoded leaves the last one there.
    (void)SharedExam::writeAllToAppGroup(shared);
    // Requested after the list is stored, because the request is also what flushes the suite to
    // disk.
    WidgetCenter::reloadTimelines(QStringLiteral("UpcomingExamsWidget"));
}

#include "moc_PlannerViewState.cpp"
