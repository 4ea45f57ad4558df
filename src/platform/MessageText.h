#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Outside text (a question key, an archive entry, a file name) quoted inside a failure message. Messages are
// one line of about 200 characters at most, whatever the input holds.
namespace MessageText {

// The text with its control characters shown escaped ("\n", "\t", "\u001F"), shortened to at most maxChars
// characters with a trailing "…". Surrogate pairs are never split.
QString quoted(QStringView text, qsizetype maxChars = 60);

// A whole message as one line: line breaks and other control characters escaped, then shortened with "…" to
// at most maxChars characters. For messages that carry text from elsewhere (a parser's own description).
QString oneLine(QStringView message, qsizetype maxChars = 200);

// A count in words, the one rule wherever counts are shown: one for exactly 1 ("1 day left"), else many
// with the number for %1 ("0 days left", "3 days left").
QString counted(qint64 count, const QString &one, const QString &many);

// Parts as a sentence lists them: "a", "a and b", "a, b and c".
QString listed(const QStringList &parts);

} // namespace MessageText
