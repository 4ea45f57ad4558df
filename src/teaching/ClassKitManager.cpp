/*
 * Turns library quizzes into assignable contexts, one for a file and one for each goal beneath it,
 * and tracks how far a student has got with each opened goal. Publishing looks the contexts up on
 * the store's thread and then posts a save. A deep link creates a record without progress; taking
 * the quiz starts activities, records a result and ends them. Those steps are queued on the
 * manager's thread, so they run in call order and share the live activities without a lock.
 * Progress is kept in the preferences, contexts and activities in the store's file.
 */
#include "ClassKitManager.h"

#include "AppNotifications.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace {

// Ties a goal to its stored text and its display title. The text goes into record keys and
// identifier paths, so changing it would leave saved records with a goal that fromText() no longer
// knows.
struct GoalInfo
{
    ClassKitGoal goal;
    const char *text;
    const char *title;
};

// The rows must stand in the order of the enum, because text() and title() index this table with
// the enum's value: Times10 is 2 and reads the third row.
constexpr GoalInfo goals[] = {
    {ClassKitGoal::Once, "once", "Complete once"},
    {ClassKitGoal::Times5, "times5", "Complete 5 times"},
    {ClassKitGoal::Times10, "times10", "Complete 10 times"},
    {ClassKitGoal::Strong80, "strong80", "Get strong (80%+, 2 in a row)"},
    {ClassKitGoal::Strong90, "strong90", "Get strong (90%+, 3 in a row)"},
};

QString assignmentsKey()
{
    return QString::fromLatin1(ClassKitManager::AssignmentsKey);
}

// All or nothing: one entry that is not an object, or lacks a field, makes the whole value
// undecodable. saveAssignments() relies on this to set the original aside instead of writing back
// only the records that could be read.
std::optional<QMap<QString, AssignmentProgress>> decodeAssignments(const QByteArray &bytes)
{
    const Result<QJsonObject> object = Json::parseObject(bytes);
    if (!object)
        return std::nullopt;
    QMap<QString, AssignmentProgress> records;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        Json::Reader reader(it.value().toObject(), it.key());
        AssignmentProgress record;
        record.deck = reader.requiredString(QStringLiteral("deck"));
        record.goalID = reader.requiredString(QStringLiteral("goalID"));
        record.runs = reader.requiredInt(QStringLiteral("runs"));
        record.streak = reader.requiredInt(QStringLiteral("streak"));
        record.fraction = reader.requiredDouble(QStringLiteral("fraction"));
        record.done = reader.requiredBool(QStringLiteral("done"));
        // One check covers all the reads above, so a half-filled record never gets into the map.
        if (!reader.ok())
            return std::nullopt;
        records.insert(it.key(), record);
    }
    return records;
}

// Stays at the largest value instead of passing it, since signed overflow is undefined in C++.
qint64 increment(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// One recorded run moves a goal on. Count goals count runs; streak goals count results at the threshold
// in a row and never lower the progress already shown.
void advance(AssignmentProgress &record, ClassKitGoal goal, double ratio)
{
    // Runs are counted for streak goals too, although their fraction depends on the streak alone.
    record.runs = increment(record.runs);
    double fraction = record.fraction;
    // For Strong80 the ratios 0.85, 0.7, 0.9 and 0.8 give the streaks 1, 0, 1, 2 and the fractions
    // 0.5, 0.5, 0.5, 1.0. The miss resets the streak, but the maximum keeps the half already
    // reached.
    auto streakGoal = [&](double threshold, int needed) {
        record.streak = ratio >= threshold ? increment(record.streak) : 0;
        fraction = std::max(record.fraction, std::min(double(record.streak) / needed, 1.0));
    };
    switch (goal) {
    case ClassKitGoal::Once:
        fraction = std::min(double(record.runs) / 1, 1.0);
        break;
    case ClassKitGoal::Times5:
        // The third run gives 3.0 / 5 = 0.6. Without the conversion to double, integer division
        // would show 0 until the fifth run.
        fraction = std::min(double(record.runs) / 5, 1.0);
        break;
    case ClassKitGoal::Times10:
        fraction = std::min(double(record.runs) / 10, 1.0);
        break;
    case ClassKitGoal::Strong80:
        streakGoal(0.8, 2);
        break;
    case ClassKitGoal::Strong90:
        streakGoal(0.9, 3);
        break;
    }
    record.fraction = fraction;
    // The last run needed divides to exactly 1.0, so no tolerance is needed. Once this is set,
    // beginActivities() and recordResult() pass over the record.
    record.done = fraction >= 1;
}

} // namespace

QList<ClassKitGoal> ClassKitGoals::all()
{
    QList<ClassKitGoal> list;
    for (const GoalInfo &info : goals)
        list.append(info.goal);
    return list;
}

QString ClassKitGoals::text(ClassKitGoal goal)
{
    return QString::fromLatin1(goals[position(goal)].text);
}

// The match is exact, case included: "once" is a goal, "Once" is not. Goal texts from links and
// from stored records both go through here before they are used.
std::optional<ClassKitGoal> ClassKitGoals::fromText(const QString &text)
{
    for (const GoalInfo &info : goals) {
        if (text == QLatin1String(info.text))
            return info.goal;
    }
    return std::nullopt;
}

QString ClassKitGoals::title(ClassKitGoal goal)
{
    return QString::fromLatin1(goals[position(goal)].title);
}

// The enum's value serves both as the index into the table and as the display order of a goal's
// context, from 0 for Once to 4 for Strong90.
int ClassKitGoals::position(ClassKitGoal goal)
{
    return static_cast<int>(goal);
}

ClassKitManager &ClassKitManager::shared()
{
    static ClassKitManager *manager = new ClassKitManager; // lives for the process
    return *manager;
}

// A QObject belongs to the thread that creates it, and queued calls to it run there. The move
// matters when the first shared() call comes from another thread.
ClassKitManager::ClassKitManager()
{
    // Its work is posted to the main thread's event loop, wherever it was first asked for.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    // A static function, so the store can call it on its background thread without reaching into
    // the manager's state.
    ClassroomAssignmentStore::shared().setDelegate(&ClassKitManager::makeContext);
}

QString ClassKitManager::displayTitle(const QString &fileName)
{
    QString title = fileName;
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "Unit 1.v2.lumoret" becomes "Unit 1.v2". A dot at position 0
    // is kept, so that ".lumoret" does not become an empty title; -1 means there is no dot.
    if (dot > 0)
        title.truncate(dot);
    title.remove(QChar(0x3164));
    return TextOrder::trimSpacesAndTabs(title);
}

// The deck "Unit 1.lumoret" with the goal "once" gives "Unit 1.lumoret#once". The key is not split
// again, since the record has both parts as fields, so a file name may contain a # itself.
QString ClassKitManager::recordKey(const QString &deck, const QString &goalID)
{
    return deck + QLatin1Char('#') + goalID;
}

// The depth of the path decides what is made. ["Unit 1.lumoret"] gets the title "Unit 1" and no
// display order; with "times5" after it the title is "Unit 1 – Complete 5 times" and the order 1.
// It works from its arguments alone, because the store calls it with its mutex held.
std::optional<ClassKitContext> ClassKitManager::makeContext(const QString &identifier, const QStringList &parentPath)
{
    const QStringList path = parentPath + QStringList{identifier};
    if (path.size() == 1)
        return ClassKitContext{path, displayTitle(identifier), true, std::nullopt};
    if (path.size() == 2) {
        const std::optional<ClassKitGoal> goal = ClassKitGoals::fromText(identifier);
        if (!goal)
            return std::nullopt;
        return ClassKitContext{path, displayTitle(path.first()) + QStringLiteral(" \u2013 ") + ClassKitGoals::title(*goal),
                               true, ClassKitGoals::position(*goal)};
    }
    return std::nullopt;
}

// A missing value and an unreadable one look the same to the caller. saveAssignments() decodes the
// stored bytes again to tell them apart.
QMap<QString, AssignmentProgress> ClassKitManager::loadAssignments() const
{
    const std::optional<QByteArray> bytes = Preferences::shared().bytesValue(assignmentsKey());
    if (!bytes)
        return {};
    return decodeAssignments(*bytes).value_or(QMap<QString, AssignmentProgress>());
}

void ClassKitManager::saveAssignments(const QMap<QString, AssignmentProgress> &records)
{
    Json::Value object = Json::Value::object();
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        Json::Value record = Json::Value::object();
        record.insert(QStringLiteral("deck"), it->deck);
        record.insert(QStringLiteral("goalID"), it->goalID);
        record.insert(QStringLiteral("runs"), it->runs);
        record.insert(QStringLiteral("streak"), it->streak);
        record.insert(QStringLiteral("fraction"), it->fraction);
        record.insert(QStringLiteral("done"), it->done);
        object.insert(it.key(), record);
    }
    // Serialised before the preferences are touched: if this fails, the stored value stays as it
    // was.
    const Result<QByteArray> bytes = object.compact();
    if (!bytes)
        return;

    // Students' progress is not thrown away because its stored form can't be read: keep that value
    // under a free key of its own before writing the new one.
    Preferences &prefs = Preferences::shared();
    const QString key = assignmentsKey();
    if (prefs.contains(key)) {
        const std::optional<QByteArray> stored = prefs.bytesValue(key);
        // A value that exists but does not come back as bytes counts as unreadable too.
        if (!stored || !decodeAssignments(*stored)) {
            const QString aside = prefs.keepAside(key);
            Diagnostics::print(Diagnostics::classkit(), QStringLiteral("ClassKit: unreadable assignments set aside ->"), aside);
        }
    }
    prefs.setBytes(key, *bytes);
}

QStringList ClassKitManager::liveActivities() const
{
    return m_live;
}

bool ClassKitManager::wasPublished(const QString &fileName) const
{
    return m_publishedThisLaunch.contains(fileName);
}

// Call this on the manager's thread: the set of published names has no lock.
void ClassKitManager::publish(const QStringList &filePaths)
{
    ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
    store.setDelegate(&ClassKitManager::makeContext);
    // The mode is tested before any name is marked, so files passed over now can still be
    // published after a switch to Teacher mode.
    if (storedLibraryMode(Preferences::shared()) != LibraryMode::teacher) {
        Diagnostics::print(Diagnostics::classkit(), QStringLiteral("ClassKit: not in Teacher mode, skipping publish"));
        return;
    }
    QStringList names;
    for (const QString &path : filePaths) {
        const QString name = FilePaths::lastComponent(path);
        // The set check also drops repeats, without a quadratic search of `names`.
        if (!name.isEmpty() && !m_publishedThisLaunch.contains(name)) {
            // Marked before the lookups have run, so another scan in the meantime does not queue
            // the same file again.
            m_publishedThisLaunch.insert(name);
            names.append(name);
        }
    }
    if (names.isEmpty())
        return;
    // The lookups read the store's file on first use and make up to five contexts a file: they run on
    // the store's thread, so a large library's first scan does not hold up the window.
    store.runInBackground([this, names] {
        ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
        QStringList lines;
        lines.reserve(names.size() * ClassKitGoals::all().size());
        for (const QString &name : names) {
            for (const ClassKitGoal goal : ClassKitGoals::all()) {
                const QString goalText = ClassKitGoals::text(goal);
                const Result<ClassKitContext> context = store.descendantMatchingIdentifierPath({name, goalText});
                if (context)
                    lines.append(QStringLiteral("ClassKit: context ready -> ") + context->title
                                 + QStringLiteral(" | assignable: ") + flag(context->assignable));
                else
                    lines.append(QStringLiteral("ClassKit: FAILED for %1 %2 | %3").arg(name, goalText, context.error())); // a log line
            }
        }
        // One write for the whole publish: a line at a time costs a system call each.
        Diagnostics::printLines(Diagnostics::classkit(), lines);
        // Posted only after the lookups, so that the save finds the contexts they made. The list
        // is not empty here, as publish() returned early in that case, so first() is valid.
        QMetaObject::invokeMethod(this, [this, first = names.first()] { saveAfterPublish(first); }, Qt::QueuedConnection);
    });
}

void ClassKitManager::saveAfterPublish(const QString &first)
{
    // The store has a single worker thread, so this waits for the work queued before it, and the
    // file is not written on the manager's thread.
    ClassroomAssignmentStore::shared().runInBackground([first] {
        ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
        // Writes nothing when every context was already in the store's file.
        const Result<void> saved = store.save();
        if (!saved) {
            Diagnostics::print(Diagnostics::classkit(), QStringLiteral("ClassKit: save FAILED -> ") + saved.error());
            ClassKitManager::shared().reportSaveFailure(saved.error());
            return;
        }
        // Read back for the log only. When the context is already there the lookup adds nothing,
        // so the store does not become dirty again right after its save.
        const Result<ClassKitContext> back = store.descendantMatchingIdentifierPath({first, QStringLiteral("once")});
        const std::optional<ClassKitContext> parent = store.context({first});
        Diagnostics::printLines(Diagnostics::classkit(), {QStringLiteral("ClassKit: save OK"),
                                 QStringLiteral("ClassKit: read-back -> %1 | assignable: %2 | parent: %3 | err: %4")
                                     .arg(back ? back->title : QStringLiteral("none"),
                                          back ? flag(back->assignable) : QStringLiteral("none"),
                                          parent ? parent->title : QStringLiteral("none"),
                                          back ? QStringLiteral("none") : back.error())}); // log lines
    });
}

void ClassKitManager::handleDeepLink(const QStringList &identifierPath)
{
    if (identifierPath.isEmpty())
        return;
    const QString deck = identifierPath.first();
    if (!isLibraryFileName(deck, LibraryRoot::root())) {
        // Outside input: a name that is not one plain file of the library neither gets a record nor opens.
        Diagnostics::print(Diagnostics::classkit(), QStringLiteral("ClassKit: ignored a deep link to \u201C%1\u201D").arg(deck.left(200)));
        return;
    }
    // A second element that is not a known goal creates no record, but the quiz still opens.
    if (identifierPath.size() >= 2 && ClassKitGoals::fromText(identifierPath.at(1))) {
        const QString goalID = identifierPath.at(1);
        QMap<QString, AssignmentProgress> records = loadAssignments();
        const QString key = recordKey(deck, goalID);
        // Opening the same link again must not set the progress already made back to zero.
        if (!records.contains(key)) {
            records.insert(key, AssignmentProgress{deck, goalID, 0, 0, 0, false});
            saveAssignments(records);
        }
    }
    QTimer::singleShot(600, this, [deck] { emit AppNotifications::shared().openFileRequested(deck, QString()); });
}

void ClassKitManager::stopAllActivities()
{
    ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
    // A key without an activity gives -1, an index the store ignores.
    for (const QString &key : std::as_const(m_live))
        store.stopActivity(m_liveActivity.value(key, -1));
    m_live.clear();
    m_liveActivity.clear();
}

// Only queues the work. The deck is captured by value, because the caller's string may be gone
// when the lambda runs.
void ClassKitManager::beginActivities(const QString &deck)
{
    QMetaObject::invokeMethod(
        this,
        [this, deck] {
            // Activities left from an earlier start end first, so the live list holds nothing but
            // the goals of this deck.
            stopAllActivities();
            ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
            store.setDelegate(&ClassKitManager::makeContext);
            const QMap<QString, AssignmentProgress> records = loadAssignments();
            for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
                // Goals already met start no activity when the quiz is taken again.
                if (it->deck != deck || it->done)
                    continue;
                // A goal without a context starts nothing; its run still counts in the record.
                if (store.descendantMatchingIdentifierPath({deck, it->goalID})) {
                    // The list keeps the order of starting and the hash gives the store's index.
                    // Both are filled and emptied together.
                    m_live.append(it.key());
                    m_liveActivity.insert(it.key(), store.startActivity({deck, it->goalID}));
                }
            }
        },
        Qt::QueuedConnection);
}

// Ends a quiz that was left without a result. After recordResult() nothing is live any more, and
// this only saves what is still unsaved.
void ClassKitManager::endActivities()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            stopAllActivities();
            if (const Result<void> saved = ClassroomAssignmentStore::shared().save(); !saved)
                reportSaveFailure(saved.error());
        },
        Qt::QueuedConnection);
}

// Counts one run towards each unfinished goal of the deck. A goal without a live activity moves on
// in its record only; a live one also reports to the store.
void ClassKitManager::recordResult(const QString &deck, qint64 score, qint64 maxScore)
{
    // Without points there is no ratio to judge, and the division below would be by zero. Such a
    // run is not counted at all.
    if (maxScore < 1)
        return;
    const double ratio = double(score) / double(maxScore);
    QMetaObject::invokeMethod(
        this,
        [this, deck, ratio, score, maxScore] {
            ClassroomAssignmentStore &store = ClassroomAssignmentStore::shared();
            QMap<QString, AssignmentProgress> records = loadAssignments();
            for (auto it = records.begin(); it != records.end(); ++it) {
                if (it->deck != deck || it->done)
                    continue;
                const std::optional<ClassKitGoal> goal = ClassKitGoals::fromText(it->goalID);
                if (!goal)
                    continue;
                // Kept because advance() overwrites it, while the activity reports only the
                // stretch this run added: the third of five runs reports 0.4 to 0.6.
                const double before = it->fraction;
                advance(*it, *goal, ratio);
                if (!m_live.contains(it.key()))
                    continue;
                // The activity of this goal reports its run and ends here.
                const int activity = m_liveActivity.value(it.key(), -1);
                // A streak goal may stay where it was or keep its earlier maximum; then there is
                // no stretch to report, only the score.
                if (before < it->fraction)
                    store.addProgressRange(activity, before, it->fraction);
                store.setScore(activity, double(score), double(maxScore));
                if (it->done)
                    store.addGoalMet(activity, ClassKitGoals::title(*goal));
                store.stopActivity(activity);
                // The loop walks the records, not the live list, so entries can be removed from
                // the list here.
                m_live.removeAll(it.key());
                m_liveActivity.remove(it.key());
            }
            // The records go to the preferences before the store writes its file, so a failing
            // store does not hold back the student's progress.
            saveAssignments(records);
            stopAllActivities();
            if (const Result<void> saved = store.save(); !saved) {
                Diagnostics::print(Diagnostics::classkit(), QStringLiteral("ClassKit save failed: ") + saved.error());
                reportSaveFailure(saved.error());
            }
        },
        Qt::QueuedConnection);
}

void ClassKitManager::reportSaveFailure(const QString &error)
{
    // The store saves on its own thread; the screens hear of it on theirs.
    QMetaObject::invokeMethod(
        this, [this, error] { emit saveFailed(tr("Couldn't save the class assignments: %1.").arg(error)); },
        Qt::QueuedConnection);
}

bool ClassKitManager::isLibraryFileName(const QString &deck, const QString &root)
{
    // A name that component() would change is refused, not corrected, so a link cannot end up
    // opening a different file from the one it names.
    if (SafeFileName::component(deck) != deck || deck.contains(u'\\'))
        return false;
    // This category holds tabs, line breaks and the like, so "Unit" and "1" joined by a line break
    // are refused.
    for (const QChar c : deck) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    // Only whether the name resolves inside root counts here; the resolved path is not used.
    return SafeFileName::resolveInside(root, deck).has_value();
}

std::optional<QStringList> ClassKitManager::identifierPathFromLink(const QString &link)
{
    // QUrl lower-cases scheme and host, so the prefix is checked on the text itself.
    static const QString prefix = QStringLiteral("lumoret://assignment");
    const QChar next = link.size() > prefix.size() ? link.at(prefix.size()) : QChar();
    if (!link.startsWith(prefix) || !(next.isNull() || next == u'/' || next == u'?'))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QUrlQuery query(url);
    // Percent codes are decoded, so "?deck=Unit%201.lumoret&goal=once" yields "Unit 1.lumoret" and
    // "once".
    const QString deck = query.queryItemValue(QStringLiteral("deck"), QUrl::FullyDecoded);
    if (deck.isEmpty())
        return std::nullopt;
    QStringList path{deck};
    // The goal is passed on unchecked; handleDeepLink() compares it with the known ones.
    if (query.hasQueryItem(QStringLiteral("goal")))
        path.append(query.queryItemValue(QStringLiteral("goal"), QUrl::FullyDecoded));
    return path;
}

#include "moc_ClassKitManager.cpp"
