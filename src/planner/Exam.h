#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One planned exam. Stored as one JSON object in the planner's list: "id" upper-case UUID text, "examDate"
// seconds since 2001, "quizFileName" and "calendarEventID" left out when absent. The quiz is kept by its path
// inside the library ("Unit 2/Quiz.lumoret"), so two quizzes of one name in two folders stay apart; a bare
// name, as exams stored before hold, is at the library's root.
struct Exam
{
    QUuid id = QUuid::createUuid();
    QString title;
    QDateTime examDate;
    std::optional<QString> quizFileName; // path inside the library, "/"-separated, with extension
    qint64 notificationHour = 18;
    qint64 notificationMinute = 0;
    bool remindersEnabled = true;
    bool addedToCalendar = false;
    std::optional<QString> calendarEventID;

    friend bool operator==(const Exam &, const Exam &) = default;
};

namespace ExamCoding {

// The stored list, or why it cannot be written (an exam without a valid date).
Result<QByteArray> encode(const QList<Exam> &exams);

struct Decoded
{
    QList<Exam> exams;
    QStringList skipped; // one line per record that could not be read and was left out
};
// The list, or why the value is no list at all. Records decode one by one: a bad one is skipped (and named
// in skipped), the others are kept. A quiz path that is not one inside the library (absolute, "..") makes
// its record a bad one.
Result<Decoded> decode(const QByteArray &bytes);

// Stable, by examDate ascending.
void sortByDate(QList<Exam> &exams);

} // namespace ExamCoding
