#pragma once

#include "Result.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A context of the classroom-assignment store: a quiz file or one of its goals.
struct ClassKitContext
{
    QStringList identifierPath; // [file name] or [file name, goal text]
    QString title;
    bool assignable = true;
    std::optional<int> displayOrder; // goals only
};

// One activity on a context: progress ranges, the latest score and goal-met items.
struct ClassroomActivity
{
    QStringList contextPath;
    bool running = false;
    QList<QPair<double, double>> progressRanges;
    std::optional<double> score;
    std::optional<double> maxScore;
    QStringList goalsMet; // titles of the pass/fail items marked passed
};

// The classroom-assignment store on this machine: the contexts the library publishes and the activities
// a student's runs leave, kept as one JSON file (written with QSaveFile) under the app data folder.
// Contexts that are looked up and missing are made by the delegate, the way the platform store asks its
// delegate. Lives on the main thread.
class ClassroomAssignmentStore
{
public:
    using Delegate = std::function<std::optional<ClassKitContext>(const QString &identifier, const QStringList &parentPath)>;

    explicit ClassroomAssignmentStore(const QString &filePath);
    static ClassroomAssignmentStore &shared();

    const QString &filePath() const { return m_filePath; }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // The context at the path, making missing ones (the parents first) through the delegate.
    Result<ClassKitContext> descendantMatchingIdentifierPath(const QStringList &path);
    std::optional<ClassKitContext> context(const QStringList &path) const;

    // Activities: an index into activities().
    int startActivity(const QStringList &contextPath);
    void addProgressRange(int activity, double start, double end);
    void setScore(int activity, double score, double maxScore);
    void addGoalMet(int activity, const QString &title);
    void stopActivity(int activity);
    const QList<ClassroomActivity> &activities() const { return m_activities; }

    Result<void> save();
    // The problem met while reading the file, empty when it read fine or did not exist.
    const QString &loadError() const { return m_loadError; }

private:
    void load();

    QString m_filePath;
    Delegate m_delegate;
    QMap<QStringList, ClassKitContext> m_contexts;
    QList<ClassroomActivity> m_activities;
    QString m_loadError;
};
