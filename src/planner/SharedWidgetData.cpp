/*
 * Encodes the exam list as JSON, puts it in the shared preferences suite and counts reload
 * requests. Data takes two steps: writeAllToAppGroup() sets the value in the suite, and a later
 * reloadTimelines() flushes it, so callers write first and reload after. The count and the latest
 * kind are guarded by one mutex.
 */
#include "SharedWidgetData.h"

#include "Json.h"
#include "Preferences.h"

#include <QMutex>

namespace {

void store(const char *key, const QByteArray &bytes)
{
    Preferences &suite = Preferences::suite();
    // A snapshot of every quiz that earlier versions kept here: nothing reads it, and the file is written whole.
    suite.remove(QString::fromLatin1(PlannerKeys::WidgetData));
    suite.setBytes(QString::fromLatin1(key), bytes);
}

QMutex reloadMutex;
int reloadCount = 0;
QString reloadKind;

void recordReload(const QString &kind)
{
    (void)Preferences::suite().flush(); // a failed write is printed by Preferences::save; no screen asked
    // Taken after the flush, so that nobody reading the count waits for a file write.
    QMutexLocker lock(&reloadMutex);
    ++reloadCount;
    reloadKind = kind;
}

} // namespace

Result<QByteArray> SharedExam::toJson(const QList<SharedExam> &exams)
{
    Json::Value list = Json::Value::array();
    for (const SharedExam &exam : exams) {
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("id"), Json::Value::uuid(exam.id));
        entry.insert(QStringLiteral("title"), exam.title);
        entry.insert(QStringLiteral("examDate"), Json::Value::date(exam.examDate));
        // The key is left out when the exam has no quiz, rather than written as null or empty
        // text.
        entry.insertOptional(QStringLiteral("quizFileName"), exam.quizFileName);
        list.append(entry);
    }
    return list.compact();
}

Result<void> SharedExam::writeAllToAppGroup(const QList<SharedExam> &exams)
{
    // Encoding finishes before the suite is touched, which is how a failure leaves the earlier
    // list in place.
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
