#include "QuizDocument.h"

#include "TextOrder.h"

#include <QFileInfo>
#include <QJsonValue>
#include <algorithm>

// ---- QuizError ----------------------------------------------------------------------------------------

QString QuizError::description() const
{
    if (kind != Kind::Coded)
        return message;
    const QString coded = QStringLiteral("%1 error %2").arg(domain).arg(code);
    return message.isEmpty() ? coded : QStringLiteral("%1 (%2)").arg(message, coded);
}

QString QuizError::userMessage() const
{
    if (!message.isEmpty())
        return message;
    if (is(LibraryDomain, LibraryNoBundle))
        return noBundle().message;
    if (is(LibraryDomain, LibraryUnknownKind))
        return QStringLiteral("This kind of file is not a quiz.");
    if (is(LibraryDomain, LibraryNoCollection))
        return anki(AnkiNoCollection).message;
    return QStringLiteral("This file could not be opened as a quiz.");
}

QuizError QuizError::anki(AnkiCode code)
{
    QString message;
    switch (code) {
    case AnkiOpenFailed:
        message = QStringLiteral("Could not open Anki database.");
        break;
    case AnkiReadFailed:
        message = QStringLiteral("Could not read Anki notes.");
        break;
    case AnkiNoCollection:
        message = QStringLiteral("This APKG does not contain an Anki collection.");
        break;
    case AnkiNoNotes:
        message = QStringLiteral("This Anki package contains no notes.");
        break;
    case AnkiNoUsableCards:
        message = QStringLiteral("No usable Anki cards were found.");
        break;
    }
    return {Kind::Coded, QString::fromLatin1(AnkiDomain), code, message};
}

QuizError QuizError::library(LibraryCode code)
{
    // These codes carry no text of their own; userMessage() words them for the window.
    return {Kind::Coded, QString::fromLatin1(LibraryDomain), code, QString()};
}

QuizError QuizError::file(const QString &path, const QString &reason)
{
    return {Kind::File, QString(), 0,
            QStringLiteral("Could not read \u201c%1\u201d: %2.").arg(QFileInfo(path).fileName(), reason)};
}

QuizError QuizError::decode(const QString &what, const QString &detail)
{
    return {Kind::Decode, QString(), 0,
            QStringLiteral("This %1 is damaged or in an unknown format (%2).").arg(what, detail)};
}

QuizError QuizError::archive(const QString &reason)
{
    return {Kind::Archive, QString(), 0, reason};
}

QuizError QuizError::noBundle()
{
    return {Kind::NoBundle, QString(), 0, QStringLiteral("This archive contains no quiz bundle.")};
}

QuizError QuizError::unsafePath(const QString &name)
{
    return {Kind::UnsafePath, QString(), 0,
            QStringLiteral("The quiz names a file outside its own folder: \u201c%1\u201d.").arg(name)};
}

// ---- Decoding -----------------------------------------------------------------------------------------

namespace {

const QString QuizFileWhat = QStringLiteral("quiz file");

Question readQuestion(Json::Reader &r)
{
    Question q;
    q.type = r.requiredStringList(QStringLiteral("type"));
    q.prompts = r.requiredStringList(QStringLiteral("prompts"));
    q.bun = r.optionalStringList(QStringLiteral("bun"));
    q.answers = r.optionalStringList(QStringLiteral("answers"));
    q.checkanswers = r.optionalStringList(QStringLiteral("checkanswers"));
    q.wronganswers = r.optionalStringList(QStringLiteral("wronganswers"));
    q.start = r.optionalStringList(QStringLiteral("start"));
    q.blank = r.optionalStringList(QStringLiteral("blank"));
    q.end = r.optionalStringList(QStringLiteral("end"));
    q.refrence = r.optionalStringList(QStringLiteral("refrence"));
    if (const auto media = r.optionalObject(QStringLiteral("media"))) {
        Json::Reader m = r.child(QStringLiteral("media"), *media);
        QuestionMedia value;
        value.kind = m.requiredString(QStringLiteral("kind"));
        value.ext = m.requiredString(QStringLiteral("ext"));
        value.data = m.requiredString(QStringLiteral("data"));
        r.absorb(m);
        q.media = value;
    }
    q.group = r.optionalString(QStringLiteral("group"));
    q.order = r.optionalInt(QStringLiteral("order"));
    return q;
}

} // namespace

namespace QuizDocument {

std::variant<LumoretData, QuizError> decode(const QByteArray &bytes)
{
    QString parseError;
    const auto root = Json::parseObject(bytes, &parseError);
    if (!root)
        return QuizError::decode(QuizFileWhat, parseError);

    Json::Reader r(*root);
    const QJsonObject questions = r.requiredObject(QStringLiteral("questions"));
    if (!r.ok())
        return QuizError::decode(QuizFileWhat, r.error());

    Json::Reader questionsReader = r.child(QStringLiteral("questions"), questions);
    LumoretData data;
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        if (!it.value().isObject())
            return QuizError::decode(QuizFileWhat,
                                     QStringLiteral("questions.%1: expected an object").arg(it.key()));
        Json::Reader qr = questionsReader.child(it.key(), it.value().toObject());
        Question q = readQuestion(qr);
        if (!qr.ok())
            return QuizError::decode(QuizFileWhat, qr.error());
        data.questions.insert(it.key(), std::move(q));
    }
    return data;
}

std::variant<Question, QuizError> decodeQuestion(const QJsonObject &object)
{
    Json::Reader r(object);
    Question q = readQuestion(r);
    if (!r.ok())
        return QuizError::decode(QStringLiteral("question"), r.error());
    return q;
}

std::variant<BundleInfo, QuizError> decodeBundleInfo(const QByteArray &bytes)
{
    const QString what = QStringLiteral("bundle info file");
    QString parseError;
    const auto root = Json::parseObject(bytes, &parseError);
    if (!root)
        return QuizError::decode(what, parseError);
    Json::Reader r(*root);
    BundleInfo info;
    info.title = r.requiredString(QStringLiteral("title"));
    info.file = r.requiredString(QStringLiteral("file"));
    if (!r.ok())
        return QuizError::decode(what, r.error());
    return info;
}

std::variant<QuizResult, QuizError> decodeResult(const QJsonObject &object)
{
    Json::Reader r(object);
    QuizResult result;
    result.id = r.requiredUuid(QStringLiteral("id"));
    result.question = r.requiredString(QStringLiteral("question"));
    result.userAnswer = r.requiredString(QStringLiteral("userAnswer"));
    result.correctAnswers = r.requiredStringList(QStringLiteral("correctAnswers"));
    result.isCorrect = r.requiredBool(QStringLiteral("isCorrect"));
    result.type = r.requiredStringList(QStringLiteral("type"));
    if (!r.ok())
        return QuizError::decode(QStringLiteral("quiz result"), r.error());
    return result;
}

// ---- Encoding -----------------------------------------------------------------------------------------

Json::Value toJson(const QuestionMedia &media)
{
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("kind"), media.kind);
    v.insert(QStringLiteral("ext"), media.ext);
    v.insert(QStringLiteral("data"), media.data);
    return v;
}

Json::Value toJson(const Question &q)
{
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("type"), q.type);
    v.insert(QStringLiteral("prompts"), q.prompts);
    v.insertOptional(QStringLiteral("bun"), q.bun);
    v.insertOptional(QStringLiteral("answers"), q.answers);
    v.insertOptional(QStringLiteral("checkanswers"), q.checkanswers);
    v.insertOptional(QStringLiteral("wronganswers"), q.wronganswers);
    v.insertOptional(QStringLiteral("start"), q.start);
    v.insertOptional(QStringLiteral("blank"), q.blank);
    v.insertOptional(QStringLiteral("end"), q.end);
    v.insertOptional(QStringLiteral("refrence"), q.refrence);
    if (q.media)
        v.insert(QStringLiteral("media"), toJson(*q.media));
    v.insertOptional(QStringLiteral("group"), q.group);
    v.insertOptional(QStringLiteral("order"), q.order);
    return v;
}

Json::Value toJson(const LumoretData &data)
{
    Json::Value questions = Json::Value::object();
    for (auto it = data.questions.begin(); it != data.questions.end(); ++it)
        questions.insert(it.key(), toJson(it.value()));
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("questions"), std::move(questions));
    return v;
}

Json::Value toJson(const QuizResult &result)
{
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("id"), Json::Value::uuid(result.id));
    v.insert(QStringLiteral("question"), result.question);
    v.insert(QStringLiteral("userAnswer"), result.userAnswer);
    v.insert(QStringLiteral("correctAnswers"), result.correctAnswers);
    v.insert(QStringLiteral("isCorrect"), result.isCorrect);
    v.insert(QStringLiteral("type"), result.type);
    return v;
}

QByteArray encode(const LumoretData &data, Json::Value::Style style)
{
    // A document holds no floating-point numbers, so serialising cannot fail.
    return toJson(data).serialize({style, true}).value_or(QByteArray());
}

} // namespace QuizDocument

// ---- Kinds, groups, play order ------------------------------------------------------------------------

namespace {

QuestionKind firstKindIn(const QStringList &type, std::initializer_list<std::pair<const char *, QuestionKind>> order)
{
    for (const auto &[word, kind] : order) {
        if (type.contains(QLatin1String(word)))
            return kind;
    }
    return QuestionKind::Choice;
}

} // namespace

QuestionKind checkingKind(const QStringList &type)
{
    return firstKindIn(type, {{"explain", QuestionKind::Explain},
                              {"html", QuestionKind::Code},
                              {"typed", QuestionKind::Typed},
                              {"blank", QuestionKind::Blank}});
}

QuestionKind screenKind(const QStringList &type)
{
    return firstKindIn(type, {{"explain", QuestionKind::Explain},
                              {"typed", QuestionKind::Typed},
                              {"blank", QuestionKind::Blank},
                              {"html", QuestionKind::Code}});
}

QString groupName(const Question &question)
{
    return question.group ? TextOrder::trimWhitespaceAndNewlines(*question.group) : QString();
}

PlayList playOrder(const LumoretData &data)
{
    PlayList list;
    list.reserve(data.questions.size());
    for (auto it = data.questions.begin(); it != data.questions.end(); ++it)
        list.append({it.key(), it.value()});
    std::stable_sort(list.begin(), list.end(), [](const QuestionEntry &a, const QuestionEntry &b) {
        return TextOrder::plainLess(a.first, b.first);
    });
    return list;
}
