/*
 * Turns options into the comma-separated entries of a quiz file and back. Writing replaces commas
 * inside an option before joining; reading splits first and restores them last, and this opposite
 * order keeps such an option whole.
 */
#include "ChoiceOptions.h"

#include "MessageText.h"
#include "TextOrder.h"

namespace ChoiceOptions {

QString stored(const QString &option)
{
    return QString(option).replace(QLatin1Char(','), QChar(unsplitComma));
}

QString shown(const QString &option)
{
    return QString(option).replace(QChar(unsplitComma), QLatin1Char(','));
}

QString commaNote(const QString &label, const QStringList &options)
{
    QStringList quoted;
    for (const QString &option : options)
        quoted.append(QLatin1Char('"') + MessageText::quoted(option) + QLatin1Char('"'));
    return label + QStringLiteral(": in ") + MessageText::listed(quoted)
        + QStringLiteral(" each comma became \"\u201A\" (a look-alike), because .lumoretn splits choices at commas.");
}

Stored storedOptions(const QStringList &options, const QList<qint64> &right)
{
    Stored out;
    // Runs once for each option, as an option is either right or wrong, so withCommas lists none
    // twice; the right ones come first.
    const auto store = [&out](const QString &option) {
        if (option.contains(QLatin1Char(',')))
            out.withCommas.append(option);
        return stored(option);
    };
    QList<qint64> rightAt;
    for (const qint64 r : right) {
        // With options a, b, c and right 2, 7, 2, only the first 2 counts: right is "c" and wrong
        // becomes "a, b".
        if (r >= 0 && r < options.size() && !rightAt.contains(r)) {
            rightAt.append(r);
            out.right.append(store(options.at(r)));
        }
    }
    QStringList wrong;
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (!rightAt.contains(i))
            wrong.append(store(options.at(i)));
    }
    if (!wrong.isEmpty())
        out.wrong = QStringList{wrong.join(QStringLiteral(", "))};
    return out;
}

QStringList pieces(const QStringList &entries, BlankPieces blanks)
{
    QStringList out;
    for (const QString &entry : entries) {
        // Empty parts go in either mode, so Keep matters only for white space: "a, ,b" then gives
        // "a", "", "b", but "a,,b" gives "a", "b".
        for (const QString &piece : entry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = shown(TextOrder::trimWhitespaceAndNewlines(piece));
            if (!trimmed.isEmpty() || blanks == BlankPieces::Keep)
                out.append(trimmed);
        }
    }
    return out;
}

QStringList pieces(const std::optional<QStringList> &entries, BlankPieces blanks)
{
    return entries ? pieces(*entries, blanks) : QStringList();
}

QStringList correct(const Question &question) { return pieces(question.checkanswers); }

QStringList wrong(const Question &question) { return pieces(question.wronganswers); }

QStringList all(const Question &question) { return correct(question) + wrong(question); }

} // namespace ChoiceOptions
