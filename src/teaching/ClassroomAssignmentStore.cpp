#include "ClassroomAssignmentStore.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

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
    load();
}

ClassroomAssignmentStore &ClassroomAssignmentStore::shared()
{
    static ClassroomAssignmentStore store(AppPaths::dataFolder() + QStringLiteral("/classroom-assignments.json"));
    return store;
}

void ClassroomAssignmentStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        // A broken store starts empty; the next save replaces it.
        m_loadError = error.errorString();
        return;
    }
    const QJsonObject root = document.object();
    for (const QJsonValue &value : root.value(QLatin1String("contexts")).toArray()) {
        const QJsonObject object = value.toObject();
        ClassKitContext context;
        context.identifierPath = toStringList(object.value(QLatin1String("path")));
        context.title = object.value(QLatin1String("title")).toString();
        context.assignable = object.value(QLatin1String("assignable")).toBool(true);
        if (object.contains(QLatin1String("displayOrder")))
            context.displayOrder = object.value(QLatin1String("displayOrder")).toInt();
        if (!context.identifierPath.isEmpty())
            m_contexts.insert(context.identifierPath, context);
    }
    for (const QJsonValue &value : root.value(QLatin1String("activities")).toArray()) {
        const QJsonObject object = value.toObject();
        ClassroomActivity activity;
        activity.contextPath = toStringList(object.value(QLatin1String("context")));
        for (const QJsonValue &range : object.value(QLatin1String("progress")).toArray())
            activity.progressRanges.append({range.toArray().at(0).toDouble(), range.toArray().at(1).toDouble()});
        if (object.contains(QLatin1String("score"))) {
            activity.score = object.value(QLatin1String("score")).toDouble();
            activity.maxScore = object.value(QLatin1String("maxScore")).toDouble();
        }
        activity.goalsMet = toStringList(object.value(QLatin1String("goalsMet")));
        m_activities.append(activity); // a run that was under way when the app ended is not running now
    }
}

Result<ClassKitContext> ClassroomAssignmentStore::descendantMatchingIdentifierPath(const QStringList &path)
{
    if (path.isEmpty())
        return Failure{QStringLiteral("no identifier path")};
    for (qsizetype length = 1; length <= path.size(); ++length) {
        const QStringList prefix = path.first(length);
        if (m_contexts.contains(prefix))
            continue;
        const std::optional<ClassKitContext> made =
            m_delegate ? m_delegate(prefix.last(), path.first(length - 1)) : std::nullopt;
        if (!made)
            return Failure{QStringLiteral("no context for %1").arg(prefix.join(u'/'))};
        ClassKitContext context = *made;
        context.identifierPath = prefix;
        m_contexts.insert(prefix, context);
    }
    return m_contexts.value(path);
}

std::optional<ClassKitContext> ClassroomAssignmentStore::context(const QStringList &path) const
{
    const auto it = m_contexts.constFind(path);
    return it == m_contexts.constEnd() ? std::nullopt : std::optional<ClassKitContext>(*it);
}

int ClassroomAssignmentStore::startActivity(const QStringList &contextPath)
{
    ClassroomActivity activity;
    activity.contextPath = contextPath;
    activity.running = true;
    m_activities.append(activity);
    return int(m_activities.size() - 1);
}

void ClassroomAssignmentStore::addProgressRange(int activity, double start, double end)
{
    if (activity >= 0 && activity < m_activities.size())
        m_activities[activity].progressRanges.append({start, end});
}

void ClassroomAssignmentStore::setScore(int activity, double score, double maxScore)
{
    if (activity < 0 || activity >= m_activities.size())
        return;
    m_activities[activity].score = score;
    m_activities[activity].maxScore = maxScore;
}

void ClassroomAssignmentStore::addGoalMet(int activity, const QString &title)
{
    if (activity >= 0 && activity < m_activities.size())
        m_activities[activity].goalsMet.append(title);
}

void ClassroomAssignmentStore::stopActivity(int activity)
{
    if (activity >= 0 && activity < m_activities.size())
        m_activities[activity].running = false;
}

Result<void> ClassroomAssignmentStore::save()
{
    QJsonArray contexts;
    for (const ClassKitContext &context : std::as_const(m_contexts)) {
        QJsonObject object{{QStringLiteral("path"), toArray(context.identifierPath)},
                           {QStringLiteral("title"), context.title},
                           {QStringLiteral("assignable"), context.assignable},
                           {QStringLiteral("topic"), QStringLiteral("literacyAndWriting")}};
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
        return Failure{QStringLiteral("Could not create the folder of %1").arg(m_filePath)};
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure{file.errorString()};
    return {};
}
