#pragma once

#include "QuizDocument.h"

#include <QColor>
#include <QObject>
#include <QString>

// What the player's screen shows of the current question, field by field.
struct PlayerQuestionFields
{
    QString key;
    int index = -1;
    // The screen's kind word (QuestionKinds); empty with no question on screen.
    QString kind;
    // A fill-in-the-blank prompt: drawn from blankStart and blankEnd with the marker between.
    bool isBlankPrompt = false;
    QString prompt;
    QString blankStart;
    QString blankEnd;
    QString placeholder;
    QString imageUrl;
    bool hasMedia = false;
    // Empty without a clip.
    QuestionMedia media;
    QString teacherAnswer;
    bool teacherAnswerIsCode = false;
    QString teacherWrongOptions;
    QString teacherQuestion;
    QString gradingUnavailableNote;
    QString graderInstructions;

    bool operator==(const PlayerQuestionFields &) const = default;
};

// The question on the player's screen. QML reads it by typed properties, so a misspelt name is an error
// that qmllint reports rather than an empty label.
class PlayerQuestion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(bool isBlankPrompt READ isBlankPrompt NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QString blankStart READ blankStart NOTIFY changed)
    Q_PROPERTY(QString blankEnd READ blankEnd NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY changed)
    Q_PROPERTY(QuestionMedia media READ media NOTIFY changed)
    Q_PROPERTY(QString teacherAnswer READ teacherAnswer NOTIFY changed)
    Q_PROPERTY(bool teacherAnswerIsCode READ teacherAnswerIsCode NOTIFY changed)
    Q_PROPERTY(QString teacherWrongOptions READ teacherWrongOptions NOTIFY changed)
    Q_PROPERTY(QString teacherQuestion READ teacherQuestion NOTIFY changed)
    Q_PROPERTY(QString gradingUnavailableNote READ gradingUnavailableNote NOTIFY changed)
    Q_PROPERTY(QString graderInstructions READ graderInstructions NOTIFY changed)

public:
    using QObject::QObject;

    const PlayerQuestionFields &fields() const { return m_fields; }
    // Emits changed only when something differs.
    void show(const PlayerQuestionFields &fields);

    QString key() const { return m_fields.key; }
    int index() const { return m_fields.index; }
    QString kind() const { return m_fields.kind; }
    bool isBlankPrompt() const { return m_fields.isBlankPrompt; }
    QString prompt() const { return m_fields.prompt; }
    QString blankStart() const { return m_fields.blankStart; }
    QString blankEnd() const { return m_fields.blankEnd; }
    QString placeholder() const { return m_fields.placeholder; }
    QString imageUrl() const { return m_fields.imageUrl; }
    bool hasMedia() const { return m_fields.hasMedia; }
    QuestionMedia media() const { return m_fields.media; }
    QString teacherAnswer() const { return m_fields.teacherAnswer; }
    bool teacherAnswerIsCode() const { return m_fields.teacherAnswerIsCode; }
    QString teacherWrongOptions() const { return m_fields.teacherWrongOptions; }
    QString teacherQuestion() const { return m_fields.teacherQuestion; }
    QString gradingUnavailableNote() const { return m_fields.gradingUnavailableNote; }
    QString graderInstructions() const { return m_fields.graderInstructions; }

    // The blank prompt as rich text with the marker in accent; the question's own text is escaped.
    Q_INVOKABLE QString blankPromptMarkup(const QColor &accent) const;

signals:
    void changed();

private:
    PlayerQuestionFields m_fields;
};
