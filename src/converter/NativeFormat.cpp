#include "NativeFormat.h"
#include "MessageText.h"

#include "Json.h"
#include "QuizDocument.h"
#include "TextOrder.h"
#include "UniqueKeys.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "FastJson.h"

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

// The lists read from a question; "bun" and the other members are ignored.
struct ListKey
{
    QLatin1String key;
    std::optional<QStringList> NativeQuestion::*member;
};
constexpr std::array<ListKey, 8> kListKeys{{
    {QuestionKeys::prompts, &NativeQuestion::prompts},
    {QuestionKeys::answers, &NativeQuestion::answers},
    {QuestionKeys::checkanswers, &NativeQuestion::checkanswers},
    {QuestionKeys::wronganswers, &NativeQuestion::wronganswers},
    {QuestionKeys::start, &NativeQuestion::start},
    {QuestionKeys::blank, &NativeQuestion::blank},
    {QuestionKeys::end, &NativeQuestion::end},
    {QuestionKeys::refrence, &NativeQuestion::refrence},
}};

std::optional<NativeQuestion> decodeQuestion(Json::Reader &reader)
{
    NativeQuestion q;
    q.type = reader.requiredStringList(QuestionKeys::type);
    for (const ListKey &list : kListKeys)
        q.*list.member = reader.optionalStringList(list.key);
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

// Questions already in play order to the import: each with correct [0] and 20 seconds, plus the note.
Result<ConvImport> assemble(const QList<std::pair<QString, NativeQuestion>> &entries,
                                const std::optional<QString> &title, const QString &name)
{
    ConvImport result;
    result.quiz.questions.reserve(entries.size());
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
        return Failure{kNoQuestions};
    if (converted > 0) {
        result.notes.append(QString::number(converted)
                            + QStringLiteral(" fill-in-the-blank, HTML or explanation questions were turned into "
                                             "plain typed-answer questions."));
    }
    const QString fileTitle = TextOrder::trimWhitespaceAndNewlines(title.value_or(QString()));
    result.quiz.title = fileTitle.isEmpty() ? name : fileTitle;
    return result;
}

// ---- Straight from the bytes
// Takes only documents the Qt-based reading takes as they are; anything else (a parse error, a wrong
// type, a key order the two could see differently) is left to that reading, which has the last word.

namespace dom = FastJson::dom;
using FastJson::fromUtf8;
constexpr size_t kFastMaxDepth = FastJson::MaxDepth;

bool fastStringList(dom::element value, QStringList &into)
{
    return FastJson::stringList(value, into);
}

// Type lists repeat across a quiz's questions: equal ones share one copy.
class RepeatedTypes
{
public:
    bool read(dom::element value, QStringList &into) { return FastJson::stringList(value, into, m_repeats); }

private:
    FastJson::Repeats<QStringList> m_repeats;
};

// As the keyed reads see the object: the last member of a name counts, and null counts as absent.
bool fastQuestion(dom::object object, NativeQuestion &q, RepeatedTypes &types)
{
    bool haveType = false;
    for (dom::key_value_pair member : object) {
        const std::string_view key = member.key;
        const dom::element value = member.value;
        std::optional<QStringList> *list = nullptr;
        for (const ListKey &named : kListKeys) {
            if (QuestionKeys::matches(key, named.key)) {
                list = &(q.*named.member);
                break;
            }
        }
        if (QuestionKeys::matches(key, QuestionKeys::type)) {
            haveType = !value.is_null() && types.read(value, q.type);
            if (!haveType && !value.is_null())
                return false;
        } else if (list) {
            QStringList read;
            if (value.is_null())
                list->reset();
            else if (fastStringList(value, read))
                *list = std::move(read);
            else
                return false;
        }
    }
    return haveType;
}

std::optional<QList<std::pair<QString, NativeQuestion>>> fastEntries(dom::object questions)
{
    // A std::map orders keys by UTF-16 units, as the Qt object does, and keeps the last of a repeated key.
    std::map<QString, NativeQuestion> map;
    RepeatedTypes types;
    for (dom::key_value_pair member : questions) {
        dom::object object;
        NativeQuestion q;
        if (member.value.get(object) != simdjson::SUCCESS || !fastQuestion(object, q, types))
            return std::nullopt;
        map.insert_or_assign(map.end(), fromUtf8(member.key), std::move(q));
    }

    // Plain order. Each key is normalised once; when they all are already, and no surrogate can make
    // UTF-16 order differ from code point order, the map's order is that order.
    std::vector<QString> normalized;
    normalized.reserve(map.size());
    bool mapOrderIsPlainOrder = true;
    for (const auto &entry : map) {
        QString key = entry.first.normalized(QString::NormalizationForm_C);
        if (mapOrderIsPlainOrder
            && (key != entry.first
                || std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0xD800; })))
            mapOrderIsPlainOrder = false;
        normalized.push_back(std::move(key));
    }
    std::vector<std::map<QString, NativeQuestion>::iterator> order;
    order.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        order.push_back(it);
    if (!mapOrderIsPlainOrder) {
        std::vector<size_t> indices(order.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        std::stable_sort(indices.begin(), indices.end(), [&normalized](size_t a, size_t b) {
            return TextOrder::plainLess(normalized[a], normalized[b]);
        });
        // Keys that differ but read the same keep the Qt object's order among them: left to that path.
        for (size_t i = 1; i < indices.size(); ++i) {
            if (normalized[indices[i - 1]] == normalized[indices[i]])
                return std::nullopt;
        }
        std::vector<std::map<QString, NativeQuestion>::iterator> sorted;
        sorted.reserve(order.size());
        for (const size_t i : indices)
            sorted.push_back(order[i]);
        order = std::move(sorted);
    }

    QList<std::pair<QString, NativeQuestion>> entries;
    entries.reserve(qsizetype(order.size()));
    for (const auto &it : order)
        entries.append({it->first, std::move(it->second)});
    return entries;
}

} // namespace

std::optional<ConvImport> readNativeDirect(const QByteArray &data, const QString &name)
{
    dom::parser parser;
    dom::element root;
    dom::object top;
    const simdjson::error_code allocated = parser.allocate(size_t(data.size()), kFastMaxDepth);
    // Qt's reading would need more memory still, and can't report running out: the import's guard says so.
    if (allocated == simdjson::MEMALLOC)
        throw std::bad_alloc();
    if (allocated != simdjson::SUCCESS
        || parser.parse(data.constData(), size_t(data.size())).get(root) != simdjson::SUCCESS
        || root.get(top) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<dom::element> titleValue, questionsValue;
    for (dom::key_value_pair member : top) {
        if (member.key == "title")
            titleValue = member.value;
        else if (member.key == "questions")
            questionsValue = member.value;
    }
    std::optional<QString> title;
    if (titleValue && !titleValue->is_null()) {
        std::string_view text;
        if (titleValue->get(text) != simdjson::SUCCESS)
            return std::nullopt;
        title = fromUtf8(text);
    }
    dom::object questions;
    if (!questionsValue || questionsValue->get(questions) != simdjson::SUCCESS)
        return std::nullopt;
    auto entries = fastEntries(questions);
    if (!entries)
        return std::nullopt;
    auto result = assemble(*entries, title, name);
    if (!result)
        return std::nullopt;
    return std::move(result).value();
}

Result<ConvImport> readNativeWithQt(const QByteArray &data, const QString &name)
{
    const auto root = Json::parseObject(data);
    if (!root)
        return Failure{kInvalidFile};
    Json::Reader reader(*root);
    const std::optional<QString> title = reader.optionalString(QStringLiteral("title"));
    const QJsonObject questions = reader.requiredObject(QStringLiteral("questions"));
    if (!reader.ok())
        return Failure{kInvalidFile};

    QList<std::pair<QString, NativeQuestion>> entries;
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        if (!it.value().isObject())
            return Failure{kInvalidFile};
        Json::Reader questionReader(it.value().toObject(), it.key());
        auto question = decodeQuestion(questionReader);
        if (!question)
            return Failure{kInvalidFile};
        entries.append({it.key(), std::move(*question)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return TextOrder::plainLess(a.first, b.first); });
    return assemble(entries, title, name);
}

Result<ConvImport> readNative(const QByteArray &data, const QString &name)
{
    if (std::optional<ConvImport> result = readNativeDirect(data, name))
        return std::move(*result);
    return readNativeWithQt(data, name);
}

Result<ConvExport> writeNative(const CQuiz &quiz)
{
    ConvExport result;
    Json::Value entries = Json::Value::object();
    // Keys are compared in composed form: two spellings of the same text would otherwise become two keys
    // that other readers (and people) take for one.
    UniqueKeys keys(UniqueKeys::Compare::Composed);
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
        const QString key = keys.take(base);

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
            entry.insert(QuestionKeys::type, QStringList{QStringLiteral("typed")})
                .insert(QuestionKeys::prompts, QStringList{base})
                .insert(QuestionKeys::answers, QStringList{correctAnswer});
        } else {
            if (hadComma)
                ++withCommas;
            entry.insert(QuestionKeys::type, QStringList{QStringLiteral("2choice")})
                .insert(QuestionKeys::prompts, QStringList{base})
                .insert(QuestionKeys::checkanswers, QStringList{correctAnswer})
                .insert(QuestionKeys::wronganswers, QStringList{wrong.join(QStringLiteral(", "))});
        }
        entries.insert(key, std::move(entry));
    }

    if (severalCorrect > 0) {
        result.notes.append(MessageText::counted(
            severalCorrect,
            QStringLiteral("1 question had several correct answers; Lumoret supports one, so only the first was kept."),
            QStringLiteral("%1 questions had several correct answers; Lumoret supports one, so only the first was "
                           "kept.")));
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
        return Failure{QStringLiteral("Couldn't encode the quiz file.")};
    result.bytes = *bytes;
    return result;
}

} // namespace Converter
