#pragma once

#include "PlannerKeys.h"
#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Snapshots for the home-screen widgets, written as JSON into the preferences suite shared with them.
// The application never reads them back.

// One quiz of the library as a widget shows it.
struct SharedQuizInfo
{
    QString fileName;    // with its extension
    QString displayName; // without it
    qint64 colorIndex = 0;
    qint64 secondaryColorIndex = 0;
    qint64 symbolIndex = 0;

    friend bool operator==(const SharedQuizInfo &, const SharedQuizInfo &) = default;
};

// The quiz snapshot, stored under "sharedWidgetData".
struct SharedWidgetData
{
    static constexpr const char *Key = PlannerKeys::WidgetData;

    QList<SharedQuizInfo> quizzes; // in library order
    qint64 quizPoints = 0;

    QByteArray toJson() const; // only texts and integers: always encodable
    // Replaces the stored snapshot. Reloading the widgets is the caller's job.
    void writeToAppGroup() const;
    static void writeToAppGroup(const QList<SharedQuizInfo> &quizzes, qint64 quizPoints);

    // The same JSON built one quiz at a time into one buffer, for a library of many thousands of files
    // whose names are cut from their paths: no record and no strings of its own per quiz.
    class Writer
    {
    public:
        explicit Writer(qsizetype expectedQuizzes = 0, qsizetype expectedTextSize = 0);
        void addQuiz(QStringView fileName, QStringView displayName, qint64 colorIndex, qint64 secondaryColorIndex,
                     qint64 symbolIndex);
        QByteArray finish(qint64 quizPoints) &&;
        // finish() stored as the snapshot.
        void writeToAppGroup(qint64 quizPoints) &&;

    private:
        void addEscapedQuiz(QStringView fileName, QStringView displayName);

        QByteArray m_out;
        bool m_first = true;
    };
};

// One planned exam, stored as a list under "sharedExams".
struct SharedExam
{
    static constexpr const char *Key = PlannerKeys::Exams;

    QUuid id;
    QString title;
    QDateTime examDate;
    std::optional<QString> quizFileName; // left out of the JSON when absent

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
    static void reloadAllTimelines();

    static int reloadRequestCount();
    // The kind of the latest request; empty when it asked for all kinds.
    static QString lastReloadedKind();
    static void resetReloadRequests();
};
