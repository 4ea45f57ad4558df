/*
 * Holds the classroom contexts and activities in memory and keeps them in one JSON file between
 * launches. The file is read on first use, missing contexts are made through the delegate, and
 * save() writes everything back when something has changed. Calls that touch this state take the
 * same mutex, so the main thread and the background thread can both use the store. An activity is
 * known by its index in a list that only grows, so the index stays valid as long as the store
 * lives.
 */
#include "ClassroomAssignmentStore.h"

#include "AppPaths.h"
#include "Clock.h"
#include "FilePaths.h"
#include "SafeFileName.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Reads leniently: a value that is not an array gives an empty list, and an item that is not a
// string becomes an empty string.
QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

ClassroomAssignmentStore::ClassroomAssignmentStore(const QString &filePath) : m_filePath(filePath)
{
    // One thread keeps the background work in the order it was given.
    m_background.setMaxThreadCount(1);
}

// Queued work may still use this store, so it has to finish before the members are destroyed.
ClassroomAssignmentStore::~ClassroomAssignmentStore()
{
    m_background.waitForDone();
}

namespace {
// The exit routine is a plain function without captures, so it needs this pointer to reach the
// store.
ClassroomAssignmentStore *sharedStore = nullptr;
}

ClassroomAssignmentStore &ClassroomAssignmentStore::shared()
{
    // Lives for the process: tearing down a large library's contexts at exit is time for nothing.
    static ClassroomAssignmentStore *store =
        new ClassroomAssignmentStore(AppPaths::dataFolder() + QStringLiteral("/classroom-assignments.json"));
    sharedStore = store;
    return *store;
}

void ClassroomAssignmentStore::setDelegate(Delegate delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = std::move(delegate);
}

void ClassroomAssignmentStore::runInBackground(std::function<void()> work)
{
    // Background work may post back to the main thread: it finishes before the application goes away.
    static bool routineAdded = false;
    // Only the shared store needs the routine, as it is not destroyed; other stores wait in their
    // destructor. While there is no application object the flag stays false, and a later call
    // tries again.
    if (this == sharedStore && !routineAdded && QCoreApplication::instance()) {
        routineAdded = true;
        qAddPostRoutine([] { sharedStore->waitForBackground(); });
    }
    m_background.start(std::move(work));
}

void ClassroomAssignmentStore::waitForBackground()
{
    m_background.waitForDone();
}

// The caller must hold the mutex. The cast lets const readers trigger the one load.
void ClassroomAssignmentStore::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<ClassroomAssignmentStore *>(this)->load();
}

void ClassroomAssignmentStore::load()
{
    // Set before reading, so a failed load is not repeated on each call; its outcome stays in
    // m_loadError and m_saveBlocked.
    m_loaded = true;
    if (!QFileInfo::exists(m_filePath)) {
        m_dirty = true; // the first save makes the file
        return;
    }
    // Only CannotRead leaves the file where it is and blocks saving. Any other read error leaves
    // the document empty and takes the path of a broken file below.
    const Result<QByteArray> read = FilePaths::readRegular(m_filePath, MaxFileBytes);
    if (read.is(FilePaths::ReadCode::CannotRead)) {
        // Unreadable for now: not ours to replace.
        m_loadError = read.error();
        m_saveBlocked = true;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = read ? QJsonDocument::fromJson(*read, &error) : QJsonDocument();
    if (!document.isObject()) {
        // A broken store starts empty once what was there is kept aside; the next save makes a new one.
        // A file that parses as JSON but holds no object has no parse error to tell.
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString()
                                                                        : QStringLiteral("the top level is not an object");
        m_loadError = read ? reason : read.error();
        const QFileInfo info(m_filePath);
        // The new name carries the time: at second 1000, "classroom-assignments.json" becomes
        // "classroom-assignments.json.bad-1000".
        const QString aside = SafeFileName::uniqueName(
            info.absolutePath(),
            QStringLiteral("%1.bad-%2").arg(info.fileName()).arg(Clock::current().now().toSecsSinceEpoch()), QString());
        // Saving stays possible only if the old file was moved away; otherwise the next save would
        // replace the very content that was to be kept.
        if (SafeFileName::renameNoReplace(m_filePath, FilePaths::joined(info.absolutePath(), aside)))
            m_dirty = true;
        else
            m_saveBlocked = true;
        return;
    }
    const QJsonObject root = document.object();
    const QJsonArray contexts = root.value(QLatin1String("contexts")).toArray();
    m_contexts.reserve(contexts.size());
    for (const QJsonValue &value : contexts) {
        const QJsonObject object = value.toObject();
        ClassKitContext context;
        context.identifierPath = toStringList(object.value(QLatin1String("path")));
        context.title = object.value(QLatin1String("title")).toString();
        // A missing value, or one that is not a boolean, counts as assignable.
        context.assignable = object.value(QLatin1String("assignable")).toBool(true);
        if (object.contains(QLatin1String("displayOrder")))
            context.displayOrder = object.value(QLatin1String("displayOrder")).toInt();
        // The path is the key, so an entry without one could not be looked up and is dropped. Of
        // two entries with the same path the later one stays.
        if (!context.identifierPath.isEmpty())
            m_contexts.insert(context.identifierPath, context);
    }
    for (const QJsonValue &value : root.value(QLatin1String("activities")).toArray()) {
        const QJsonObject object = value.toObject();
        ClassroomActivity activity;
        activity.contextPath = toStringList(object.value(QLatin1String("context")));
        // A number missing from a range reads as 0.
        for (const QJsonValue &range : object.value(QLatin1String("progress")).toArray())
            activity.progressRanges.append({range.toArray().at(0).toDouble(), range.toArray().at(1).toDouble()});
        // Without a score both fields stay unset, which keeps an unscored run apart from a score
        // of 0.
        if (object.contains(QLatin1String("score"))) {
            activity.score = object.value(QLatin1String("score")).toDouble();
            activity.maxScore = object.value(QLatin1String("maxScore")).toDouble();
        }
        activity.goalsMet = toStringList(object.value(QLatin1String("goalsMet")));
        m_activities.append(activity); // a run that was under way when the app ended is not running now
    }
}

// Finds a context or makes it, parents first: for [deck, once] it goes through [deck] and then
// [deck, once]. If the delegate refuses one, the call fails, and contexts made before that stay in
// the store.
Result<ClassKitContext> ClassroomAssignmentStore::descendantMatchingIdentifierPath(const QStringList &path)
{
    if (path.isEmpty())
        return Failure{QStringLiteral("no identifier path")};
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    // An existing context is returned as it is, the way the platform store does: a library published
    // again finds everything in place and changes nothing.
    if (const auto it = m_contexts.constFind(path); it != m_contexts.constEnd())
        return *it;
    for (qsizetype length = 1; length <= path.size(); ++length) {
        const QStringList prefix = path.first(length);
        if (m_contexts.contains(prefix))
            continue;
        // The delegate gets the last element and the path above it, here "once" and [deck]. It
        // runs with the mutex held.
        const std::optional<ClassKitContext> made =
            m_delegate ? m_delegate(prefix.last(), path.first(length - 1)) : std::nullopt;
        if (!made)
            return Failure{QStringLiteral("no context for %1").arg(prefix.join(u'/'))};
        ClassKitContext context = *made;
        // The path asked for replaces whatever the delegate filled in, so that a context and its
        // key agree.
        context.identifierPath = prefix;
        m_contexts.insert(prefix, context);
        m_dirty = true;
    }
    return m_contexts.value(path);
}

// Only looks; unlike descendantMatchingIdentifierPath() it makes nothing.
std::optional<ClassKitContext> ClassroomAssignmentStore::context(const QStringList &path) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    const auto it = m_contexts.constFind(path);
    return it == m_contexts.constEnd() ? std::nullopt : std::optional<ClassKitContext>(*it);
}

// Returns the position in the list, which is why the file must be loaded first: after three stored
// activities the first new one is 3. The context is not checked here; beginActivities() looks it
// up beforehand.
int ClassroomAssignmentStore::startActivity(const QStringList &contextPath)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    m_dirty = true;
    ClassroomActivity activity;
    activity.contextPath = contextPath;
    activity.running = true;
    m_activities.append(activity);
    return int(m_activities.size() - 1);
}

void ClassroomAssignmentStore::addProgressRange(int activity, double start, double end)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    // An index outside the list, such as the -1 for an unknown key, is ignored and leaves the
    // store unchanged.
    if (activity >= 0 && activity < m_activities.size()) {
        m_activities[activity].progressRanges.append({start, end});
        m_dirty = true;
    }
}

void ClassroomAssignmentStore::setScore(int activity, double score, double maxScore)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    if (activity < 0 || activity >= m_activities.size())
        return;
    m_activities[activity].score = score;
    m_activities[activity].maxScore = maxScore;
    m_dirty = true;
}

void ClassroomAssignmentStore::addGoalMet(int activity, const QString &title)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    if (activity >= 0 && activity < m_activities.size()) {
        m_activities[activity].goalsMet.append(title);
        m_dirty = true;
    }
}

void ClassroomAssignmentStore::stopActivity(int activity)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    // Whether an activity runs is not kept in the file: stopping one changes nothing there.
    if (activity >= 0 && activity < m_activities.size())
        m_activities[activity].running = false;
}

QList<ClassroomActivity> ClassroomAssignmentStore::activities() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    // The caller gets its own copy and can go through it after the lock is released.
    return m_activities;
}

QString ClassroomAssignmentStore::loadError() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_loadError;
}

Result<void> ClassroomAssignmentStore::save()
{
    QMutexLocker lock(&m_mutex);
    // Before the first load nothing can have changed, so a save does not read the file just to
    // write it again. Both cases count as success.
    if (!m_loaded || !m_dirty)
        return {};
    // Tested after the dirty flag: a blocked store without changes still reports success.
    if (m_saveBlocked)
        return Failure{QCoreApplication::translate("ClassroomAssignmentStore", "The classroom assignments were not saved: their file could not be read or moved aside.")};
    // Sorted by path, so the same contexts always give the same file.
    QList<const ClassKitContext *> sorted;
    // Pointers spare copying the contexts. They stay valid because the mutex is held to the end
    // and nothing is inserted meanwhile.
    sorted.reserve(m_contexts.size());
    for (const ClassKitContext &context : std::as_const(m_contexts))
        sorted.append(&context);
    std::sort(sorted.begin(), sorted.end(),
              [](const ClassKitContext *a, const ClassKitContext *b) { return a->identifierPath < b->identifierPath; });
    QJsonArray contexts;
    for (const ClassKitContext *entry : std::as_const(sorted)) {
        const ClassKitContext &context = *entry;
        QJsonObject object{{QStringLiteral("path"), toArray(context.identifierPath)},
                           {QStringLiteral("title"), context.title},
                           {QStringLiteral("assignable"), context.assignable},
                           {QStringLiteral("topic"), QStringLiteral("literacyAndWriting")}};
        // An unset order is left out; written as 0, it would come back from load() as a real
        // position.
        if (context.displayOrder)
            object.insert(QStringLiteral("displayOrder"), *context.displayOrder);
        contexts.append(object);
    }
    QJsonArray activities;
    for (const ClassroomActivity &activity : std::as_const(m_activities)) {
        QJsonArray ranges;
        for (const auto &range : activity.progressRanges)
            ranges.append(QJsonArray{range.first, range.second});
        QJsonObject object{{QStringLiteral("context"), toArray(activity.contextPath)},
                           {QStringLiteral("progress"), ranges},
                           {QStringLiteral("goalsMet"), toArray(activity.goalsMet)}};
        if (activity.score) {
            object.insert(QStringLiteral("score"), *activity.score);
            object.insert(QStringLiteral("maxScore"), activity.maxScore.value_or(0));
        }
        activities.append(object);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("contexts"), contexts},
                                                       {QStringLiteral("activities"), activities}})
                                 .toJson(QJsonDocument::Compact);
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return Failure{QCoreApplication::translate("ClassroomAssignmentStore", "Could not create the folder of %1").arg(m_filePath)};
    if (const Result<QString> cleared = FilePaths::clearForWrite(m_filePath); !cleared)
        return cleared.failure();
    // QSaveFile writes to a temporary file and puts it in place on commit, so a short or failed
    // write does not leave half a file under the real name.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file))
        return Failure{WriteError::describe(m_filePath, bytes.size(), file.errorString())};
    // Cleared only once the file is in place. After any failure above the state stays dirty, and
    // the next save tries again.
    m_dirty = false;
    return {};
}
