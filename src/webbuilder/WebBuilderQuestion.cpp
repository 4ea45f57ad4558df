/*
 * Turns one question into a JSON object in which every key is present: an empty text stays an
 * empty string and an empty list becomes an empty array.
 */
#include "WebBuilderQuestion.h"

#include <QJsonArray>

QJsonObject WebBuilderQuestion::jsonObject() const
{
    return QJsonObject{
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("type"), type},
        {QStringLiteral("answers"), QJsonArray::fromStringList(answers)},
        {QStringLiteral("wrong"), QJsonArray::fromStringList(wrong)},
        {QStringLiteral("start"), start},
        {QStringLiteral("end"), end},
        {QStringLiteral("explanation"), explanation},
        {QStringLiteral("html"), html},
    };
}
