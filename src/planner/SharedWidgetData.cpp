#include "SharedWidgetData.h"

#include "Json.h"
#include "Preferences.h"

#include <QMutex>

#include <algorithm>
#include <charconv>

namespace {

void store(const char *key, const QByteArray &bytes)
{
    Preferences::suite().setBytes(QString::fromLatin1(key), bytes);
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

namespace {

void appendInteger(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, qsizetype(end - digits));
}

} // namespace

// Written straight into the bytes, member order and layout as Json::Value's compact form: a large
// library's snapshot would otherwise build a value tree of tens of thousands of nodes first, or be
// copied once more from a buffer of another type.
QByteArray SharedWidgetData::toJson() const
{
    QByteArray out;
    qsizetype estimate = 32;
    for (const SharedQuizInfo &quiz : quizzes)
        estimate += 120 + quiz.fileName.size() + quiz.displayName.size();
    out.reserve(estimate);
    out += "{\"quizzes\":[";
    bool first = true;
    for (const SharedQuizInfo &quiz : quizzes) {
        out += first ? "{\"fileName\":" : ",{\"fileName\":";
        first = false;
        Json::appendString(out, quiz.fileName);
        out += ",\"displayName\":";
        Json::appendString(out, quiz.displayName);
        out += ",\"colorIndex\":";
        appendInteger(out, quiz.colorIndex);
        out += ",\"secondaryColorIndex\":";
        appendInteger(out, quiz.secondaryColorIndex);
        out += ",\"symbolIndex\":";
        appendInteger(out, quiz.symbolIndex);
        out += '}';
    }
    out += "],\"quizPoints\":";
    appendInteger(out, quizPoints);
    out += '}';
    return out;
}

void SharedWidgetData::writeToAppGroup() const
{
    store(Key, toJson());
}

void SharedWidgetData::writeToAppGroup(const QList<SharedQuizInfo> &quizzes, qint64 quizPoints)
{
    SharedWidgetData{quizzes, quizPoints}.writeToAppGroup();
}

Result<QByteArray> SharedExam::toJson(const QList<SharedExam> &exams)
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

Result<void> SharedExam::writeAllToAppGroup(const QList<SharedExam> &exams)
{
    const Result<QByteArray> bytes = toJson(exams);
    if (!bytes)
        return bytes.failure();
    store(Key, *bytes);
    return {};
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
