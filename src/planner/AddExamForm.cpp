/*
 * Collects the fields of a new exam and hands them to the planner together when save() is called.
 * The date starts at tomorrow and is kept as the UTC moment at which the local day begins. Setters
 * drop unchanged or out-of-range values, and the exam fields share one changed signal. The quiz
 * picker is a list model filled through setQuizFiles, with a first row for no quiz. A planner has
 * to be in place before save(), from the constructor or from classBegin.
 */
#include "AddExamForm.h"

#include "Clock.h"
#include "ExamStore.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QLocale>

#include <algorithm>

void QuizFileChoiceModel::setFiles(const QStringList &libraryPaths)
{
    beginResetModel();
    m_choices.clear();
    for (QString path : libraryPaths) {
        while (path.endsWith(u'/')) // a bundle folder's path may end in "/"
            path.chop(1);
        const Result<QStringList> parts = SafeFileName::relativePath(path);
        if (!parts)
            continue;
        // "history/rome.json" gives the name "rome.json", the folder "history" and the label "rome
        // — history"; a quiz at the top level is labelled just "rome".
        const QString name = parts->last();
        const QString folder = parts->mid(0, parts->size() - 1).join(u'/');
        // Only the last extension is cut, and a dot in first place doesn't start one: "a.b.json"
        // is shown as "a.b", while ".json" stays whole.
        const qsizetype dot = name.lastIndexOf(u'.');
        QString label = dot > 0 ? name.left(dot) : name;
        if (!folder.isEmpty())
            label += QStringLiteral(" \u2014 ") + folder;
        m_choices.append({path, name, folder, label});
    }
    // The library shows its quizzes by name, and so does the picker; one name's quizzes by folder.
    std::stable_sort(m_choices.begin(), m_choices.end(), [](const Choice &a, const Choice &b) {
        const int byName = TextOrder::localizedCaseInsensitiveCompare(a.name, b.name);
        return byName != 0 ? byName < 0 : TextOrder::localizedCaseInsensitiveLess(a.folder, b.folder);
    });
    endResetModel();
}

int QuizFileChoiceModel::rowCount(const QModelIndex &parent) const
{
    // One row more than there are quizzes, for "None" at row 0, so row 1 is m_choices.at(0).
    return parent.isValid() ? 0 : int(m_choices.size()) + 1;
}

QVariant QuizFileChoiceModel::data(const QModelIndex &index, int role) const
{
    // A row equal to the size is allowed, because the last quiz sits there.
    if (!index.isValid() || index.row() > m_choices.size())
        return {};
    if (index.row() == 0) {
        // "None" has a label and an empty path, and nothing for the roles it doesn't list.
        if (role == LabelRole)
            return tr("None");
        return role == PathRole ? QVariant(QString()) : QVariant();
    }
    const Choice &choice = m_choices.at(index.row() - 1);
    if (role == PathRole)
        return choice.path;
    if (role == LabelRole)
        return choice.label;
    return {};
}

QHash<int, QByteArray> QuizFileChoiceModel::roleNames() const
{
    return {{LabelRole, "label"}, {PathRole, "path"}};
}

QString QuizFileChoiceModel::pathAt(int row) const
{
    return row > 0 && row <= m_choices.size() ? m_choices.at(row - 1).path : QString();
}

AddExamForm::AddExamForm(ExamStore &planner, QObject *parent) : AddExamForm(parent)
{
    m_planner = &planner;
}

AddExamForm::AddExamForm(QObject *parent)
    : QObject(parent), m_examDate(startOfDay(Clock::current().now().addSecs(86400).toLocalTime().date())), m_choices(this)
{
    m_choices.setFiles({});
}

void AddExamForm::classBegin()
{
    // A planner given to the constructor is kept.
    if (!m_planner)
        m_planner = &ExamStore::providedFor(this);
}

void AddExamForm::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

int AddExamForm::examYear() const
{
    return m_examDate.toLocalTime().date().year();
}

int AddExamForm::examMonth() const
{
    // Months count from 0 here, January being 0; setExamDay adds the 1 back.
    return m_examDate.toLocalTime().date().month() - 1;
}

int AddExamForm::examDay() const
{
    return m_examDate.toLocalTime().date().day();
}

QString AddExamForm::examDateText() const
{
    return QLocale().toString(m_examDate.toLocalTime().date(), QStringLiteral("dddd d MMMM yyyy"));
}

QDateTime AddExamForm::startOfDay(const QDate &day)
{
    // QDate::startOfDay gives the day's first existing moment, even where a clock change skips
    // midnight.
    return day.startOfDay(Qt::LocalTime).toUTC();
}

void AddExamForm::setExamDay(int year, int month, int day)
{
    const QDate date(year, month + 1, day);
    // An impossible day leaves the date as it was: 2025, 1, 30 means 30 February and is dropped.
    if (!date.isValid())
        return;
    const QDateTime start = startOfDay(date);
    if (!start.isValid() || start == m_examDate)
        return;
    m_examDate = start;
    emit changed();
}

void AddExamForm::setNotificationHour(int hour)
{
    if (hour == m_hour || hour < 0 || hour > 23)
        return;
    m_hour = hour;
    emit changed();
}

void AddExamForm::setNotificationMinute(int minute)
{
    if (minute == m_minute || minute < 0 || minute > 59)
        return;
    m_minute = minute;
    emit changed();
}

void AddExamForm::setRemindersEnabled(bool on)
{
    if (on == m_remindersEnabled)
        return;
    m_remindersEnabled = on;
    emit changed();
}

void AddExamForm::setAddToCalendar(bool on)
{
    if (on == m_addToCalendar)
        return;
    m_addToCalendar = on;
    emit changed();
}

void AddExamForm::setSelectedFileName(const QString &libraryPath)
{
    if (libraryPath == m_selectedFileName)
        return;
    m_selectedFileName = libraryPath;
    emit changed();
}

void AddExamForm::setQuizFiles(const QStringList &libraryPaths)
{
    if (libraryPaths == m_quizFiles)
        return;
    m_quizFiles = libraryPaths;
    m_choices.setFiles(libraryPaths);
    emit quizFilesChanged();
}

bool AddExamForm::titleIsBlank(const QString &title)
{
    // A tab is a control character, not a space separator, so it is named separately. A line break
    // is neither and makes a title count as filled. all_of is true for an empty title, which is
    // therefore blank.
    const auto trimmable = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    return std::all_of(title.cbegin(), title.cend(), trimmable);
}

bool AddExamForm::canSave() const
{
    return !titleIsBlank(m_title);
}

bool AddExamForm::save()
{
    if (!canSave())
        return false;
    Exam exam;
    exam.title = m_title;
    exam.examDate = m_examDate;
    // Without a chosen quiz the exam's file name is left untouched rather than set to an empty
    // string.
    if (!m_selectedFileName.isEmpty())
        exam.quizFileName = m_selectedFileName;
    exam.notificationHour = m_hour;
    exam.notificationMinute = m_minute;
    exam.remindersEnabled = m_remindersEnabled;
    exam.addedToCalendar = m_addToCalendar;
    const Result<void> added = m_planner->addExam(exam, m_addToCalendar);
    m_failureMessage = added ? QString() : added.error();
    // Sent after a failure as well, so that the message shows; a success empties the previous one.
    // The fields keep their values either way.
    emit changed();
    return added.ok();
}

#include "moc_AddExamForm.cpp"
