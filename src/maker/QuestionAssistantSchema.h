#pragma once

#include "Json.h"
#include "LanguageModel.h"
#include "Result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <optional>

// What the question assistant asks the on-device model for, the records the model answers in, and the
// suggestion cards made from them. Only texts, schemas and conversions live here; QuestionAssistant
// sends the requests.

// One question as the model writes it.
struct GeneratedQuestion
{
    QString prompt;
    QString format; // steered to "typed", "multiple" or "blank", but anything may come back
    QString answer;
    QStringList wrongAnswers;
    QString blankStart;
    QString blankEnd;

    // The six properties, in the order the model is asked to write them.
    static QList<LanguageModel::Property> schema();
    // Every property is required; the first one missing or of the wrong type fails the record.
    static Result<GeneratedQuestion> fromContent(const QJsonObject &content);
    Json::Value content() const; // properties in schema order
};

// The whole answer to one question request.
struct GeneratedQuestionSet
{
    QList<GeneratedQuestion> questions;

    static QList<LanguageModel::Property> schema();
    static Result<GeneratedQuestionSet> fromContent(const QJsonObject &content);
    Json::Value content() const;
};

// One drafted question offered to the quiz editor.
struct AIQuestionSuggestion
{
    QUuid id;
    QString prompt;
    QString type; // "2choice", "blank" or "typed"
    QString answer;
    QString wrongAnswers; // joined with ", "
    QString blankStart;
    QString blankEnd;

    // Nothing is validated or trimmed: every generated question becomes a suggestion with a fresh id.
    static AIQuestionSuggestion fromGenerated(const GeneratedQuestion &generated);
    static QList<AIQuestionSuggestion> fromGenerated(const GeneratedQuestionSet &set);

    // The card's lines.
    QString cardTitle() const;  // "start ____ end" for a blank, else the prompt
    QString answerLine() const; // "Answer: ..."
    QString wrongLine() const;  // "Wrong: ..." for "2choice", else empty

    // For QML: id, prompt, type, answer, wrongAnswers, blankStart, blankEnd, title, answerLine, wrongLine.
    QVariantMap toVariant() const;
    // Back from such a map (the editor takes the assistant's hand-off this way); nullopt without a type.
    static std::optional<AIQuestionSuggestion> fromVariant(const QVariantMap &map);
};

namespace QuestionAssistantTexts {

QString chatInstructions();
QString questionInstructions();
// "Write exactly <count> quiz questions from this content. Mix the formats.\n\n<text>"
QString questionPrompt(int count, const QString &text);

// A fresh conversation for every question request; the schema goes with it.
LanguageModel::Request questionRequest(int count, const QString &text);
// The chat continues its own conversation.
LanguageModel::Request chatRequest(const QString &text, const QList<LanguageModel::Turn> &history);

// The texts the screen shows.
QString unavailableText();
QString questionsHint();
QString chatHint();
QString questionsPlaceholder();
QString chatPlaceholder();
QString answerText(qsizetype suggestions); // "Here are N questions."
QString addButtonText(qsizetype suggestions); // "Add N to quiz"
QStringList editorPresetQuestions(); // what the quiz editor offers as chat presets

// The error card's text for a failed request.
QString friendlyErrorText(const Failure &failure);

} // namespace QuestionAssistantTexts
