#include "NativeFormat.h"

#include "Json.h"
#include "TextOrder.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace Converter {

namespace {

const QString kInvalidFile = QStringLiteral("That doesn't look like a valid Lumoret quiz file.");
const QString kNoQuestions = QStringLiteral("No questions found in this file.");

struct NativeQuestion
{
    QStringList type;
    std::optional<QStringList> prompts, answers, checkanswers, wronganswers, start, blank, end, refrence;
};

QString first(const std::optional<QStringList> &list)
{
    return list && !list->isEmpty() ? list->first() : QString();
}

std::optional<NativeQuestion> decodeQuestion(Json::Reader &reader)
{
    NativeQuestion q;
    q.type = reader.requiredStringList(QStringLiteral("type"));
    q.prompts = reader.optionalStringList(QStringLiteral("prompts"));
    q.answers = reader.optionalStringList(QStringLiteral("answers"));
    q.checkanswers = reader.optionalStringList(QStringLiteral("checkanswers"));
    q.wronganswers = reader.optionalStringList(QStringLiteral("wronganswers"));
    q.start = reader.optionalStringList(QStringLiteral("start"));
    q.blank = reader.optionalStringList(QStringLiteral("blank"));
    q.end = reader.optionalStringList(QStringLiteral("end"));
    q.refrence = reader.optionalStringList(QStringLiteral("refrence"));
    if (!reader.ok())
        return std::nullopt;
    return q;
}

// Returns whether the question was turned from another kind into a plain typed-answer one.
bool fillQuestion(const QString &key, const NativeQuestion &source, CQuestion &out)
{
    const QString prompt = first(source.prompts);
    const QString base = prompt.isEmpty() ? key : prompt;
    const auto has = [&](const char *kind) { return source.type.contains(QLatin1String(kind)); };

    if (has("blank")) {
        QStringList parts;
        if (const QString before = first(source.start); !before.isEmpty())
            parts.append(before);
        parts.append(QStringLiteral("_____"));
        if (const QString after = first(source.end); !after.isEmpty())
            parts.append(after);
        out.text = parts.join(QLatin1Char(' '));
        out.answers = {first(source.blank)};
        return true;
    }
    if (has("html")) {
        out.text = base;
        out.answers = {first(source.refrence)};
        return true;
    }
    if (has("explain") || has("typed")) {
        out.text = base;
        out.answers = {first(source.answers)};
        return has("explain");
    }
    out.text = base;
    out.answers = {first(source.checkanswers)};
    for (const QString &piece : first(source.wronganswers).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = TextOrder::trimWhitespaceAndNewlines(piece);
        if (!trimmed.isEmpty())
            out.answers.append(trimmed);
    }
    return false;
}

} // namespace

ConvResult<ConvImport> readNative(const QByteArray &data, const QString &name)
{
    const auto root = Json::parseObject(data);
    if (!root)
        return ConvError{kInvalidFile};
    Json::Reader reader(*root);
    const std::optional<QString> title = reader.optionalString(QStringLiteral("title"));
    const QJsonObject questions = reader.requiredObject(QStringLiteral("questions"));
    if (!reader.ok())
        return ConvError{kInvalidFile};

    QList<std::pair<QString, NativeQuestion>> entries;
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        if (!it.value().isObject())
            return ConvError{kInvalidFile};
        Json::Reader questionReader(it.value().toObject(), it.key());
        auto question = decodeQuestion(questionReader);
        if (!question)
            return ConvError{kInvalidFile};
        entries.append({it.key(), std::move(*question)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return TextOrder::plainLess(a.first, b.first); });

    ConvImport result;
    qint64 converted = 0;
    for (const auto &[key, source] : entries) {
        CQuestion question;
        if (fillQuestion(key, source, question))
            ++converted;
        question.correct = {0};
        question.timeLimit = 20;
        result.quiz.questions.append(std::move(question));
    }
    if (result.quiz.questions.isEmpty())
        return ConvError{kNoQuestions};
    if (converted > 0) {
        result.notes.append(QString::number(converted)
                            + QStringLiteral(" fill-in-the-blank, HTML or explanation questions were turned into "
                                             "plain typed-answer questions."));
    }
    const QString fileTitle = TextOrder::trimWhitespaceAndNewlines(title.value_or(QString()));
    result.quiz.title = fileTitle.isEmpty() ? name : fileTitle;
    return result;
}

ConvResult<ConvExport> writeNative(const CQuiz &quiz)
{
    ConvExport result;
    Json::Value entries = Json::Value::object();
    // Keys are compared in composed form: two spellings of the same text would otherwise become two keys
    // that other readers (and people) take for one.
    QSet<QString> usedKeys;
    qint64 severalCorrect = 0;
    qint64 withCommas = 0;
    qint64 withExplanation = 0;

    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const CQuestion &question = quiz.questions.at(i);
        const QString label = QStringLiteral("Q") + QString::number(i + 1);
        if (question.correct.isEmpty() || question.correct.first() < 0
            || question.correct.first() >= question.answers.size()) {
            result.notes.append(label + QStringLiteral(": no correct answer, skipped."));
            continue;
        }
        if (question.correct.size() > 1)
            ++severalCorrect;
        if (!question.explanation.isEmpty())
            ++withExplanation;

        QString base = TextOrder::trimWhitespaceAndNewlines(question.text);
        if (base.isEmpty())
            base = QStringLiteral("Question ") + QString::number(i + 1);
        QString key = base;
        for (qint64 n = 2; usedKeys.contains(key.normalized(QString::NormalizationForm_C)); ++n)
            key = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        usedKeys.insert(key.normalized(QString::NormalizationForm_C));

        const qsizetype correctAt = static_cast<qsizetype>(question.correct.first());
        const QString correctAnswer = question.answers.at(correctAt);
        QStringList wrong;
        bool hadComma = false;
        for (qsizetype a = 0; a < question.answers.size(); ++a) {
            if (a == correctAt)
                continue;
            QString answer = question.answers.at(a);
            hadComma = hadComma || answer.contains(QLatin1Char(','));
            answer.replace(QLatin1Char(','), QLatin1Char(';'));
            wrong.append(answer);
        }

        Json::Value entry = Json::Value::object();
        if (wrong.isEmpty()) {
            entry.insert(QStringLiteral("type"), QStringList{QStringLiteral("typed")})
                .insert(QStringLiteral("prompts"), QStringList{base})
                .insert(QStringLiteral("answers"), QStringList{correctAnswer});
        } else {
            if (hadComma)
                ++withCommas;
            entry.insert(QStringLiteral("type"), QStringList{QStringLiteral("2choice")})
                .insert(QStringLiteral("prompts"), QStringList{base})
                .insert(QStringLiteral("checkanswers"), QStringList{correctAnswer})
                .insert(QStringLiteral("wronganswers"), QStringList{wrong.join(QStringLiteral(", "))});
        }
        entries.insert(key, std::move(entry));
    }

    if (severalCorrect > 0) {
        result.notes.append(QString::number(severalCorrect)
                            + QStringLiteral(" questions had several correct answers; Lumoret supports one, so "
                                             "only the first was kept."));
    }
    if (withCommas > 0) {
        result.notes.append(QStringLiteral("Commas in wrong answers were replaced with semicolons, because "
                                           ".lumoretn splits wrong answers on commas."));
    }
    if (withExplanation > 0)
        result.notes.append(QStringLiteral("Explanations aren't stored in .lumoretn files."));

    const Json::Value document = Json::Value::object()
                                     .insert(QStringLiteral("title"), quiz.title)
                                     .insert(QStringLiteral("questions"), std::move(entries));
    const auto bytes = document.pretty();
    if (!bytes)
        return ConvError{QStringLiteral("Couldn't encode the quiz file.")};
    result.bytes = *bytes;
    return result;
}

} // namespace Converter
