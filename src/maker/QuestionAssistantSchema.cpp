/*
 * Builds the requests sent to the on-device model and turns the JSON it answers with into
 * suggestion cards. The fromContent functions read an answer through a Json::Reader and reject it
 * whole on the first misfit; AIQuestionSuggestion::fromGenerated then converts what was read, and
 * toVariant and fromVariant carry the cards through QML as maps. The property names are spelled
 * out separately in the schema, in readQuestion and in content(), so a renamed key has to change
 * in all three. Nothing here keeps state between calls.
 */
#include "QuestionAssistantSchema.h"
#include "DraftQuestion.h"
#include "MessageText.h"

#include <QCoreApplication>
#include <QJsonArray>

using Kind = LanguageModel::Property::Kind;

QList<LanguageModel::Property> GeneratedQuestion::schema()
{
    // The descriptions steer the model but enforce nothing. The ban on commas in wrong answers
    // matters later, because fromGenerated joins them with ", " into a single text.
    return {
        {QStringLiteral("prompt"), Kind::String, QStringLiteral("The question text. Leave empty for fill in the blank.")},
        {QStringLiteral("format"), Kind::String, QStringLiteral("The question format."),
         {QStringLiteral("typed"), QStringLiteral("multiple"), QStringLiteral("blank")}},
        {QStringLiteral("answer"), Kind::String,
         QStringLiteral("The correct answer. Short and exact. In a blank, this is the user answer")},
        {QStringLiteral("wrongAnswers"), Kind::StringList,
         QStringLiteral("For multiple choice only: 2 or 3 plausible wrong answers, none containing commas. Empty otherwise.")},
        {QStringLiteral("blankStart"), Kind::String,
         QStringLiteral("For fill in the blank only: the sentence text before the blank. Empty otherwise.")},
        {QStringLiteral("blankEnd"), Kind::String,
         QStringLiteral("For fill in the blank only: the sentence text after the blank. Empty otherwise.")},
    };
}

namespace {

// Wraps a reader's error for both fromContent functions. The sentence is translated before arg
// fills in the detail, so the lookup text stays constant.
Failure notFitting(const QString &detail)
{
    return Failure{QCoreApplication::translate("GeneratedQuestion", "The model's answer doesn't fit the question format: %1.")
                       .arg(MessageText::oneLine(detail, 140))};
}

// Shared by the single record and the set, so both follow the same rules. It doesn't check between
// fields, so after a failure q may be only partly filled; callers must test the reader before
// using it.
GeneratedQuestion readQuestion(Json::Reader &reader)
{
    GeneratedQuestion q;
    q.prompt = reader.requiredString(QStringLiteral("prompt"));
    q.format = reader.requiredString(QStringLiteral("format"));
    q.answer = reader.requiredString(QStringLiteral("answer"));
    q.wrongAnswers = reader.requiredStringList(QStringLiteral("wrongAnswers"));
    q.blankStart = reader.requiredString(QStringLiteral("blankStart"));
    q.blankEnd = reader.requiredString(QStringLiteral("blankEnd"));
    return q;
}

} // namespace

Result<GeneratedQuestion> GeneratedQuestion::fromContent(const QJsonObject &content)
{
    Json::Reader reader(content);
    const GeneratedQuestion q = readQuestion(reader);
    if (!reader.ok())
        return notFitting(reader.error());
    return q;
}

Json::Value GeneratedQuestion::content() const
{
    return Json::Value::object()
        .insert(QStringLiteral("prompt"), prompt)
        .insert(QStringLiteral("format"), format)
        .insert(QStringLiteral("answer"), answer)
        .insert(QStringLiteral("wrongAnswers"), wrongAnswers)
        .insert(QStringLiteral("blankStart"), blankStart)
        .insert(QStringLiteral("blankEnd"), blankEnd);
}

QList<LanguageModel::Property> GeneratedQuestionSet::schema()
{
    LanguageModel::Property questions{QStringLiteral("questions"), Kind::ObjectList, QString()};
    // Entries use the single question's schema, which is why readQuestion can read them too.
    questions.items = GeneratedQuestion::schema();
    return {questions};
}

Result<GeneratedQuestionSet> GeneratedQuestionSet::fromContent(const QJsonObject &content)
{
    Json::Reader reader(content);
    const QJsonArray list = reader.requiredArray(QStringLiteral("questions"));
    GeneratedQuestionSet set;
    // The loop doesn't compare the list's length with the number of questions asked for: fewer or
    // more entries are taken as they come, and an empty list gives an empty set.
    for (qsizetype i = 0; reader.ok() && i < list.size(); ++i) {
        const QString where = QStringLiteral("questions[%1]").arg(i);
        // Checked first because toObject() turns a non-object into an empty object, which would be
        // reported as a missing property instead of a wrong entry.
        if (!list.at(i).isObject()) {
            reader.fail(where + QStringLiteral(": not an object"));
            break;
        }
        // The position goes along so an error can name its entry, counted from zero: the third
        // question is "questions[2]". The check below asks reader and not entry, so it relies on a
        // child's failure reaching its parent.
        Json::Reader entry = reader.child(where, list.at(i).toObject());
        const GeneratedQuestion q = readQuestion(entry);
        if (!reader.ok())
            break;
        set.questions.append(q);
    }
    // No partial result: if the fourth of five questions is bad, the three already read are
    // dropped as well.
    if (!reader.ok())
        return notFitting(reader.error());
    return set;
}

Json::Value GeneratedQuestionSet::content() const
{
    Json::Value list = Json::Value::array();
    for (const GeneratedQuestion &q : questions)
        list.append(q.content());
    return Json::Value::object().insert(QStringLiteral("questions"), list);
}

// Maps the model's format to the editor's type. The comparison is exact and everything unknown
// falls back to "typed", so "Multiple" with a capital becomes a typed question. "multiple" becomes
// "2choice" whether two or three wrong answers came with it.
AIQuestionSuggestion AIQuestionSuggestion::fromGenerated(const GeneratedQuestion &generated)
{
    AIQuestionSuggestion s;
    s.id = QUuid::createUuid();
    s.prompt = generated.prompt;
    if (generated.format == QLatin1String("multiple"))
        s.type = QStringLiteral("2choice");
    else if (generated.format == QLatin1String("blank"))
        s.type = QStringLiteral("blank");
    else
        s.type = QStringLiteral("typed");
    s.answer = generated.answer;
    // {"Rome", "Oslo"} becomes "Rome, Oslo". A wrong answer with a comma of its own can't be told
    // apart from two answers after this.
    s.wrongAnswers = generated.wrongAnswers.join(QStringLiteral(", "));
    s.blankStart = generated.blankStart;
    s.blankEnd = generated.blankEnd;
    return s;
}

QList<AIQuestionSuggestion> AIQuestionSuggestion::fromGenerated(const GeneratedQuestionSet &set)
{
    QList<AIQuestionSuggestion> list;
    list.reserve(set.questions.size());
    for (const GeneratedQuestion &q : set.questions)
        list.append(fromGenerated(q));
    return list;
}

// A blank's prompt is requested empty, so its title is built from the sentence: "Water boils at"
// and "degrees" give "Water boils at ____ degrees". The spaces around the gap are added even when
// one side is empty.
QString AIQuestionSuggestion::cardTitle() const
{
    if (DraftQuestionTypes::fromText(type) == DraftQuestionType::blank)
        return blankStart + QStringLiteral(" ____ ") + blankEnd;
    return prompt;
}

QString AIQuestionSuggestion::answerLine() const
{
    return QStringLiteral("Answer: ") + answer;
}

// Wrong answers the model sent for another format stay in wrongAnswers but aren't shown on the
// card.
QString AIQuestionSuggestion::wrongLine() const
{
    return DraftQuestionTypes::fromText(type) == DraftQuestionType::twoChoice ? QStringLiteral("Wrong: ") + wrongAnswers : QString();
}

// The last three entries are derived for display. fromVariant ignores them, so a change made to
// "title" in QML is lost on the way back.
QVariantMap AIQuestionSuggestion::toVariant() const
{
    return {
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("type"), type},
        {QStringLiteral("answer"), answer},
        {QStringLiteral("wrongAnswers"), wrongAnswers},
        {QStringLiteral("blankStart"), blankStart},
        {QStringLiteral("blankEnd"), blankEnd},
        {QStringLiteral("title"), cardTitle()},
        {QStringLiteral("answerLine"), answerLine()},
        {QStringLiteral("wrongLine"), wrongLine()},
    };
}

// Only the type is required, and it isn't compared with the known ones. Other missing keys read as
// empty text.
std::optional<AIQuestionSuggestion> AIQuestionSuggestion::fromVariant(const QVariantMap &map)
{
    const QString type = map.value(QStringLiteral("type")).toString();
    if (type.isEmpty())
        return std::nullopt;
    AIQuestionSuggestion s;
    // A missing or malformed id parses to a null QUuid and is replaced with a fresh one; a valid
    // id survives the round trip, so the card keeps its identity.
    s.id = QUuid::fromString(map.value(QStringLiteral("id")).toString());
    if (s.id.isNull())
        s.id = QUuid::createUuid();
    s.prompt = map.value(QStringLiteral("prompt")).toString();
    s.type = type;
    s.answer = map.value(QStringLiteral("answer")).toString();
    s.wrongAnswers = map.value(QStringLiteral("wrongAnswers")).toString();
    s.blankStart = map.value(QStringLiteral("blankStart")).toString();
    s.blankEnd = map.value(QStringLiteral("blankEnd")).toString();
    return s;
}

namespace QuestionAssistantTexts {

QString chatInstructions()
{
    return QStringLiteral("You are a helpful assistant inside a quiz maker app. Help the user write clear quiz questions "
                          "and answers. Keep replies short.");
}

QString questionInstructions()
{
    return QStringLiteral("You write quiz questions strictly from the content the user gives you. Never invent facts "
                          "that aren't in the content. Keep questions and answers short and unambiguous.");
}

// The count is used as given; its range is kept by QuestionCountStepper. The notes are appended
// with + and not through arg, so a "%1" in them stays as typed.
QString questionPrompt(int count, const QString &text)
{
    return QStringLiteral("Write exactly ") + QString::number(count)
           + QStringLiteral(" quiz questions from this content. Mix the formats.\n\n") + text;
}

LanguageModel::Request questionRequest(int count, const QString &text)
{
    return {questionInstructions(), questionPrompt(count, text), GeneratedQuestionSet::schema()};
}

LanguageModel::Request chatRequest(const QString &text, const QList<LanguageModel::Turn> &history)
{
    // The empty braces fill the schema's place, so no properties are requested for a chat reply.
    // They can't be dropped, since history is the field after it.
    return {chatInstructions(), text, {}, history};
}

QString unavailableText()
{
    return QCoreApplication::translate("QuestionAssistantSchema", "On-device AI isn't available on this device right now.");
}

QString questionsHint()
{
    return QCoreApplication::translate("QuestionAssistantSchema", "Paste your notes, then click send. I'll turn them into questions you can add to your quiz.");
}

QString chatHint()
{
    return QCoreApplication::translate("QuestionAssistantSchema", "Ask me anything about writing your quiz.");
}

QString questionsPlaceholder()
{
    return QCoreApplication::translate("QuestionAssistantSchema", "Paste notes here…");
}

QString chatPlaceholder()
{
    return QCoreApplication::translate("QuestionAssistantSchema", "Ask something…");
}

// Both forms are passed as whole sentences, so a translation needn't be pieced together from
// parts.
QString answerText(qsizetype suggestions)
{
    return MessageText::counted(suggestions, QCoreApplication::translate("QuestionAssistantSchema", "Here is 1 question."), QCoreApplication::translate("QuestionAssistantSchema", "Here are %1 questions."));
}

QString addButtonText(qsizetype suggestions)
{
    return QStringLiteral("Add ") + QString::number(suggestions) + QStringLiteral(" to quiz");
}

QStringList editorPresetQuestions()
{
    return {QCoreApplication::translate("QuestionAssistantSchema", "How do I make my questions more concise?"), QCoreApplication::translate("QuestionAssistantSchema", "How can I make my questions harder?")};
}

// The first two cases return early because their texts already suggest a smaller chunk; the others
// get that hint after a blank line. An unavailable model shows the same text as the screen in
// place of the failure's own message, and any remaining failure shows its message unchanged.
QString friendlyErrorText(const Failure &failure)
{
    if (failure.is(LanguageModel::Code::ContextWindowExceeded))
        return QCoreApplication::translate("QuestionAssistantSchema", "That text is too long. Try pasting a smaller chunk.");
    if (failure.is(LanguageModel::Code::GuardrailViolation))
        return QStringLiteral("The on-device AI's safety filter blocked this. Try rewording your notes or pasting a "
                              "smaller chunk.");
    const QString description = failure.is(LanguageModel::Code::Unavailable) ? unavailableText() : failure.message;
    return description + QStringLiteral("\n\nIf your text is very long, try pasting a smaller chunk.");
}

} // namespace QuestionAssistantTexts
