#pragma once

#include "PlannerKeys.h"
#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the home-screen widgets show, written as JSON into the preferences suite shared with them.
// The application never reads it back. Only the exam list is kept: no program reads a snapshot of the
// library's quizzes on Linux, so none is written.

// One planned exam, stored as a list under "sharedExams".
struct SharedExam
{
    static constexpr const char *Key = PlannerKeys::Exams;

    QUuid id;
    QString title;
    QDateTime examDate;
    std::optional<QString> quizFileName; // the exam's: its path inside the library; left out of the JSON when absent

    friend bool operator==(const SharedExam &, const SharedExam &) = default;

    // Fails when an exam's date is unset, which JSON can't hold.
    static Result<QByteArray> toJson(const QList<SharedExam> &exams);
    // Replaces the stored list; on a failure the stored one is kept and the failure says why.
    static Result<void> writeAllToAppGroup(const QList<SharedExam> &exams);
};

// There is no widget host on this platform: a reload request writes the shared suite out and is counted,
// so callers can be checked.
class WidgetCenter
{
public:
    static void reloadTimelines(const QString &kind);

    static int reloadRequestCount();
    // The kind of the latest request.
    static QString lastReloadedKind();
    static void resetReloadRequests();
};
