#include "SharedWidgetData.h"

#include "Json.h"
#include "Preferences.h"

#include <QMutex>

#include <algorithm>
#include <charconv>
#include <cstring>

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
    (void)Preferences::suite().flush(); // a failed write is printed by Preferences::save; no screen asked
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
SharedWidgetData::Writer::Writer(qsizetype expectedQuizzes, qsizetype expectedTextSize)
{
    m_out.reserve(32 + expectedQuizzes * 120 + expectedTextSize);
    m_out += "{\"quizzes\":[";
}

namespace {

template <qsizetype N>
char *put(char *to, const char (&text)[N])
{
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}

char *putInteger(char *to, qint64 value)
{
    return std::to_chars(to, to + 20, value).ptr;
}

} // namespace

void SharedWidgetData::Writer::addQuiz(QStringView fileName, QStringView displayName, qint64 colorIndex,
                                       qint64 secondaryColorIndex, qint64 symbolIndex)
{
    // The usual name needs no escaping: the entry is written in place, without an append per piece.
    const qsizetype start = m_out.size();
    const qsizetype room = 160 + fileName.size() + displayName.size();
    if (m_out.capacity() - start < room)
        m_out.reserve(std::max(2 * m_out.capacity(), start + room));
    m_out.resize(start + room);
    char *to = m_out.data() + start;
    if (!m_first)
        *to++ = ',';
    to = put(to, "{\"fileName\":");
    to = Json::writePlainString(to, fileName);
    if (to) {
        to = put(to, ",\"displayName\":");
        to = Json::writePlainString(to, displayName);
    }
    if (!to) {
        m_out.truncate(start);
        addEscapedQuiz(fileName, displayName);
        const qsizetype at = m_out.size();
        m_out.resize(at + 128); // the three integers and their keys
        to = m_out.data() + at;
    }
    m_first = false;
    to = put(to, ",\"colorIndex\":");
    to = putInteger(to, colorIndex);
    to = put(to, ",\"secondaryColorIndex\":");
    to = putInteger(to, secondaryColorIndex);
    to = put(to, ",\"symbolIndex\":");
    to = putInteger(to, symbolIndex);
    *to++ = '}';
    m_out.truncate(to - m_out.constData());
}

void SharedWidgetData::Writer::addEscapedQuiz(QStringView fileName, QStringView displayName)
{
    m_out += m_first ? "{\"fileName\":" : ",{\"fileName\":";
    Json::appendString(m_out, fileName);
    m_out += ",\"displayName\":";
    Json::appendString(m_out, displayName);
}

QByteArray SharedWidgetData::Writer::finish(qint64 quizPoints) &&
{
    m_out += "],\"quizPoints\":";
    appendInteger(m_out, quizPoints);
    m_out += '}';
    return std::move(m_out);
}

void SharedWidgetData::Writer::writeToAppGroup(qint64 quizPoints) &&
{
    store(Key, std::move(*this).finish(quizPoints));
}

QByteArray SharedWidgetData::toJson() const
{
    qsizetype text = 0;
    for (const SharedQuizInfo &quiz : quizzes)
        text += quiz.fileName.size() + quiz.displayName.size();
    Writer writer(quizzes.size(), text);
    for (const SharedQuizInfo &quiz : quizzes)
        writer.addQuiz(quiz.fileName, quiz.displayName, quiz.colorIndex, quiz.secondaryColorIndex, quiz.symbolIndex);
    return std::move(writer).finish(quizPoints);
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
