#pragma once

#include "Result.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

// A context of the classroom-assignment store: a quiz file or one of its goals.
struct ClassKitContext
{
    QStringList identifierPath; // [file name] or [file name, goal text]
    QString title;
    bool assignable = true;
    std::optional<int> displayOrder; // goals only

    friend bool operator==(const ClassKitContext &, const ClassKitContext &) = default;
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
// delegate. Like the platform store it answers some requests on a thread of its own (runInBackground),
// so every operation is thread-safe. The file is read on first use, not on construction, and written
// only when something in it changed.
class ClassroomAssignmentStore
{
public:
    using Delegate = std::function<std::optional<ClassKitContext>(const QString &identifier, const QStringList &parentPath)>;

    explicit ClassroomAssignmentStore(const QString &filePath);
    ~ClassroomAssignmentStore();
    ClassroomAssignmentStore(const ClassroomAssignmentStore &) = delete;
    ClassroomAssignmentStore &operator=(const ClassroomAssignmentStore &) = delete;
    static ClassroomAssignmentStore &shared();

    const QString &filePath() const { return m_filePath; }
    void setDelegate(Delegate delegate);

    // The context at the path, making missing ones (the parents first) through the delegate.
    Result<ClassKitContext> descendantMatchingIdentifierPath(const QStringList &path);
    std::optional<ClassKitContext> context(const QStringList &path) const;

    // Activities: an index into activities().
    int startActivity(const QStringList &contextPath);
    void addProgressRange(int activity, double start, double end);
    void setScore(int activity, double score, double maxScore);
    void addGoalMet(int activity, const QString &title);
    void stopActivity(int activity);
    QList<ClassroomActivity> activities() const;

    // Writes the file when something changed since it was read or last written; otherwise succeeds
    // without touching it.
    Result<void> save();
    // The largest file read; a larger one is damaged and kept aside like one that does not decode.
    static constexpr qint64 MaxFileBytes = 16LL * 1024 * 1024;
    // The problem met while reading the file, empty when it read fine or did not exist. A file that does
    // not decode is renamed "<name>.bad-<seconds>" and the store starts empty.
    QString loadError() const;

    // Runs work on the store's own thread, one piece at a time in the order given.
    void runInBackground(std::function<void()> work);
    // Returns once everything given to runInBackground so far has run.
    void waitForBackground();

private:
    void ensureLoaded() const; // with m_mutex held
    void load();

    QString m_filePath;
    mutable QMutex m_mutex;
    Delegate m_delegate;
    bool m_loaded = false;
    bool m_dirty = false; // the file no longer matches what is held
    bool m_saveBlocked = false; // a file that could neither be read nor moved aside is never written over
    QHash<QStringList, ClassKitContext> m_contexts;
    QList<ClassroomActivity> m_activities;
    QString m_loadError;
    QThreadPool m_background;
};
