#pragma once

#include "WebBuilderQuestion.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class WebBuilderOptions;

// The one-file quiz page: its template (the resource page.html) filled from the options and questions.
namespace WebPage {

// "#RRGGBB" from 8-bit components (each truncated, not rounded; wide-gamut values clamped to 0..255).
QString hexString(const QColor &color);

// Compact JSON that can stand inside an inline script: every "<", ">" and "&" and the line and paragraph
// separators are written as \u escapes, so quiz text can neither close the script nor open a comment.
// A value that cannot be written gives "[]".
QString scriptSafeJSON(const QJsonObject &object);
QString scriptSafeJSON(const QJsonArray &array);
// One string as a script-safe JSON string literal, quotes included.
QString scriptSafeString(const QString &text);
// The questions' jsonObject()s as one script-safe JSON array, written straight from the records: the same
// text scriptSafeJSON would give (members in key order), without building JSON objects first.
QString questionDataJSON(const QList<WebBuilderQuestion> &questions);

// The page's configuration object (shuffleQ, expl, progress, timer, teacher, cs).
QJsonObject configuration(const WebBuilderOptions &options);

// The complete page. The title is the option pageTitle, or fallbackTitle when that is empty. The template
// is filled in one pass: text carried in by a value is never searched for placeholders.
QString buildHTML(const QString &fallbackTitle, const QList<WebBuilderQuestion> &questions, const WebBuilderOptions &options);

// The exported file's name: the title ("quiz" when empty) with "/", "\" and what no name can hold made
// "-", cut so that with ".html" it fits a file name.
QString exportFileName(const QString &title);

} // namespace WebPage
