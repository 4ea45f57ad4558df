#include "SharedWidgetData.h"

#include "Json.h"
#include "Preferences.h"

#include <QMutex>

namespace {

void store(const char *key, const std::optional<QByteArray> &bytes)
{
    if (bytes)
        Preferences::suite().setBytes(QString::fromLatin1(key), *bytes);
}

QMutex reloadMutex;
int reloadCount = 0;
QString reloadKind;

void recordReload(const QString &kind)
{
    Preferences::suite().flush();
    QMutexLocker lock(&reloadMutex);
    ++reloadCount;
    reloadKind = kind;
}

} // namespace

std::optional<QByteArray> SharedWidgetData::toJson() const
{
    Json::Value list = Json::Value::array();
    for (const SharedQuizInfo &quiz : quizzes) {
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("fileName"), quiz.fileName);
        entry.insert(QStringLiteral("displayName"), quiz.displayName);
        entry.insert(QStringLiteral("colorIndex"), quiz.colorIndex);
        entry.insert(QStringLiteral("secondaryColorIndex"), quiz.secondaryColorIndex);
        entry.insert(QStringLiteral("symbolIndex"), quiz.symbolIndex);
        list.append(entry);
    }
    Json::Value snapshot = Json::Value::object();
    snapshot.insert(QStringLiteral("quizzes"), list);
    snapshot.insert(QStringLiteral("quizPoints"), quizPoints);
    return snapshot.compact();
}

void SharedWidgetData::writeToAppGroup() const
{
    store(Key, toJson());
}

void SharedWidgetData::writeToAppGroup(const QList<SharedQuizInfo> &quizzes, qint64 quizPoints)
{
    SharedWidgetData{quizzes, quizPoints}.writeToAppGroup();
}

std::optional<QByteArray> SharedExam::toJson(const QList<SharedExam> &exams)
{
    Json::Value list = Json::Value::array();
    for (const SharedExam &exam : exams) {
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("id"), Json::Value::uuid(exam.id));
        entry.insert(QStringLiteral("title"), exam.title);
        entry.insert(QStringLiteral("examDate"), Json::Value::date(exam.examDate));
        entry.insertOptional(QStringLiteral("quizFileName"), exam.quizFileName);
        list.append(entry);
    }
    return list.compact();
}

void SharedExam::writeAllToAppGroup(const QList<SharedExam> &exams)
{
    store(Key, toJson(exams));
}

void WidgetCenter::reloadTimelines(const QString &kind)
{
    recordReload(kind);
}

void WidgetCenter::reloadAllTimelines()
{
    recordReload(QString());
}

int WidgetCenter::reloadRequestCount()
{
    QMutexLocker lock(&reloadMutex);
    return reloadCount;
}

QString WidgetCenter::lastReloadedKind()
{
    QMutexLocker lock(&reloadMutex);
    return reloadKind;
}

void WidgetCenter::resetReloadRequests()
{
    QMutexLocker lock(&reloadMutex);
    reloadCount = 0;
    reloadKind.clear();
}
