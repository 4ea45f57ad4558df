/*
 * Turns a list of exams into the JSON bytes the planner stores, reads such bytes back and orders
 * exams by date. No state is kept between calls. Writing and reading use the same key names, so a
 * key changed on one side has to change on the other. Reading keeps the stored order; ExamStore
 * sorts afterwards.
 */
#include "Exam.h"

#include "Json.h"
#include "MessageText.h"
#include "SafeFileName.h"

#include <QCoreApplication>

#include <algorithm>

namespace ExamCoding {

Result<QByteArray> encode(const QList<Exam> &exams)
{
    Json::Value list = Json::Value::array();
    for (const Exam &exam : exams) {
        // One undated exam fails the whole list: leaving it out would lose it from the stored
        // value unnoticed.
        if (!exam.examDate.isValid())
            return Failure{QCoreApplication::translate("ExamCoding", "Couldn't save the exams: the exam \"%1\" has no valid date.")
                               .arg(MessageText::quoted(exam.title))};
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("id"), Json::Value::uuid(exam.id));
        entry.insert(QStringLiteral("title"), exam.title);
        entry.insert(QStringLiteral("examDate"), Json::Value::date(exam.examDate));
        entry.insertOptional(QStringLiteral("quizFileName"), exam.quizFileName);
        entry.insert(QStringLiteral("notificationHour"), exam.notificationHour);
        entry.insert(QStringLiteral("notificationMinute"), exam.notificationMinute);
        entry.insert(QStringLiteral("remindersEnabled"), exam.remindersEnabled);
        entry.insert(QStringLiteral("addedToCalendar"), exam.addedToCalendar);
        entry.insertOptional(QStringLiteral("calendarEventID"), exam.calendarEventID);
        list.append(entry);
    }
    // ExamStore::save encodes exams singly, cuts off the first and last byte and joins the records
    // with commas, so nothing may stand outside the brackets.
    const Result<QByteArray> bytes = list.compact();
    if (!bytes)
        return Failure{QCoreApplication::translate("ExamCoding", "Couldn't save the exams: one of them holds a number that isn't finite.")};
    return *bytes;
}

Result<Decoded> decode(const QByteArray &bytes)
{
    const Result<QJsonArray> list = Json::parseArray(bytes);
    if (!list)
        return list.failure();
    Decoded decoded;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const QJsonValue value = list->at(i);
        if (!value.isObject()) {
            decoded.skipped.append(QStringLiteral("[%1]: not an object").arg(i));
            continue;
        }
        // The label is the position in the stored array, counted from 0 with skipped records
        // included.
        Json::Reader reader(value.toObject(), QStringLiteral("[%1]").arg(i));
        Exam exam;
        exam.id = reader.requiredUuid(QStringLiteral("id"));
        exam.title = reader.requiredString(QStringLiteral("title"));
        exam.examDate = reader.requiredDate(QStringLiteral("examDate"));
        exam.quizFileName = reader.optionalString(QStringLiteral("quizFileName"));
        // An empty name passes unchecked and stays distinct from an absent one when exams are
        // compared.
        if (exam.quizFileName && !exam.quizFileName->isEmpty()) {
            if (const Result<QStringList> path = SafeFileName::relativePath(*exam.quizFileName); !path)
                reader.fail(QStringLiteral("key \"quizFileName\": %1").arg(path.error())); // a log line: skipped exams are printed, only counted on screen
        }
        // No range is checked here: ExamStore::reminderRequests makes no requests for an hour
        // outside 0-23 or a minute outside 0-59.
        exam.notificationHour = reader.requiredInt(QStringLiteral("notificationHour"));
        exam.notificationMinute = reader.requiredInt(QStringLiteral("notificationMinute"));
        exam.remindersEnabled = reader.requiredBool(QStringLiteral("remindersEnabled"));
        exam.addedToCalendar = reader.requiredBool(QStringLiteral("addedToCalendar"));
        exam.calendarEventID = reader.optionalString(QStringLiteral("calendarEventID"));
        // Asked once, after all keys are read, so a partly filled exam never joins the list.
        if (reader.ok())
            decoded.exams.append(exam);
        else
            decoded.skipped.append(reader.error());
    }
    return decoded;
}

void sortByDate(QList<Exam> &exams)
{
    // Exams of equal date keep their order, so sorting a sorted list again changes nothing and
    // ExamStore::takeStored sees no false change.
    std::stable_sort(exams.begin(), exams.end(),
                     [](const Exam &a, const Exam &b) { return a.examDate < b.examDate; });
}

} // namespace ExamCoding
