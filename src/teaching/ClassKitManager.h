#pragma once

#include "ClassroomAssignmentStore.h"
#include "TeachingKeys.h"

#include <QList>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The five goals a teacher can assign for a quiz file, in publishing and display order.
enum class ClassKitGoal { Once, Times5, Times10, Strong80, Strong90 };

namespace ClassKitGoals {
QList<ClassKitGoal> all();
QString text(ClassKitGoal goal);                          // "once", "times5", …
std::optional<ClassKitGoal> fromText(const QString &text); // any other text is no goal
QString title(ClassKitGoal goal);                          // "Complete once", …
int position(ClassKitGoal goal);
} // namespace ClassKitGoals

// A student's progress on one goal opened on this device.
struct AssignmentProgress
{
    QString deck;   // quiz file name with extension
    QString goalID; // the goal's text
    qint64 runs = 0;
    qint64 streak = 0;
    double fraction = 0;
    bool done = false;

    friend bool operator==(const AssignmentProgress &, const AssignmentProgress &) = default;
};


// Publishes library quizzes as assignable contexts in teacher mode, keeps the progress of opened goals
// in the preferences ("classKitAssignments") and reports the runs of the quiz being taken as activities
// of the classroom-assignment store (ClassroomAssignmentStore). Lives on the main thread.
class ClassKitManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *AssignmentsKey = TeachingKeys::ClassKitAssignments;

    static ClassKitManager &shared();

    // Publishes each file (paths; the file name is the deck) not yet published in this run. Only in
    // the "teacher" library mode. The lookups, their lines and the save that follows run on the store's
    // thread; the names count as published at once.
    void publish(const QStringList &filePaths);
    // A deep link from the store: [deck] or [deck, goal text]. Opens the quiz 0.6 s later. A deck that is
    // not one plain file name inside the library root is ignored.
    void handleDeepLink(const QStringList &identifierPath);
    // The deck is one path component naming something inside root (it need not exist yet).
    static bool isLibraryFileName(const QString &deck, const QString &root);
    // "lumoret://assignment?deck=NAME[&goal=GOAL]" as the shell receives it on the command line or from
    // another launch: the identifier path, or nullopt for anything else.
    static std::optional<QStringList> identifierPathFromLink(const QString &link);
    // Fire-and-forget: run on the event loop after the caller's current work, in call order.
    void beginActivities(const QString &deck);
    void endActivities();
    void recordResult(const QString &deck, qint64 score, qint64 maxScore);

    // The store's request for a missing context. nullopt for an unknown goal or a path of 3+ elements.
    static std::optional<ClassKitContext> makeContext(const QString &identifier, const QStringList &parentPath);
    // "Unit 1.lumoret" -> "Unit 1": last extension dropped, U+3164 removed, spaces and tabs trimmed.
    static QString displayTitle(const QString &fileName);
    static QString recordKey(const QString &deck, const QString &goalID); // deck + "#" + goal

    // Missing or undecodable: no records.
    QMap<QString, AssignmentProgress> loadAssignments() const;
    // An undecodable stored value is kept under another key before it is replaced.
    void saveAssignments(const QMap<QString, AssignmentProgress> &records);

    QStringList liveActivities() const; // record keys of the activities now running
    bool wasPublished(const QString &fileName) const;

signals:
    // The assignment store could not be written: the sentence for the screen. On the main thread.
    void saveFailed(const QString &message);

private:
    ClassKitManager();
    void stopAllActivities();
    void saveAfterPublish(const QString &first);
    // From any thread: saveFailed() on the main thread with the store's error.
    void reportSaveFailure(const QString &error);

    QStringList m_live;                // record keys, in the order started
    QHash<QString, int> m_liveActivity; // record key -> the store's activity
    QSet<QString> m_publishedThisLaunch;
};
