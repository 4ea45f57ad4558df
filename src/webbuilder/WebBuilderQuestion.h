#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One question of a web page, as the page's script receives it.
struct WebBuilderQuestion
{
    QString prompt;
    // "typed", "2choice", "blank", "html", "explain" or whatever a quiz file carries (played as typed).
    QString type;
    // For a choice question the first entry is the right option shown.
    QStringList answers;
    // Any wrong option makes the page play it as a choice question.
    QStringList wrong;
    QString start;
    QString end;
    QString explanation;
    QString html;

    QJsonObject jsonObject() const;
    // A choice whose options are all right has no wrong ones, but is still a choice.
    bool isChoice() const { return !wrong.isEmpty() || (type == QLatin1String("2choice") && answers.size() > 1); }
    bool operator==(const WebBuilderQuestion &) const = default;
};
