#include "ChoiceOptions.h"

#include "TextOrder.h"

namespace ChoiceOptions {

QStringList pieces(const QStringList &entries, BlankPieces blanks)
{
    QStringList out;
    for (const QString &entry : entries) {
        for (const QString &piece : entry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = TextOrder::trimWhitespaceAndNewlines(piece);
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
