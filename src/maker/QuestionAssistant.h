#pragma once

#include "LanguageModel.h"
#include "QuestionCountStepper.h"
#include "QuestionAssistantSchema.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <functional>

// One entry of the assistant's conversation; suggestions only on the answer to a question request.
struct AssistantMessage
{
    QUuid id;
    bool isUser = false;
    QString text;
    QList<AIQuestionSuggestion> suggestions;
};

// The conversation as a list for the screen. Entries are only ever appended.
class QuestionAssistantMessages : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsUserRole,
        TextRole,
        SuggestionsRole, // list of maps (AIQuestionSuggestion::toVariant)
        HasSuggestionsRole,
        AddedRole,
        AddButtonTextRole,
    };

    explicit QuestionAssistantMessages(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AssistantMessage> &messages() const { return m_messages; }
    void append(const AssistantMessage &message);
    bool isAdded(const QUuid &id) const { return m_added.contains(id); }
    void markAdded(const QUuid &id);

private:
    QList<AssistantMessage> m_messages;
    QSet<QUuid> m_added;
};

// The question assistant sheet's state: notes in, drafted questions out as cards, handed to the quiz
// editor a batch at a time; in teacher mode also a chat about writing the quiz. It never changes the quiz
// itself: it only hands suggestions on. Everything runs on the GUI thread; one request at a time.
class QuestionAssistant : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Inputs from the opener.
    Q_PROPERTY(QString scannedText READ scannedText WRITE setScannedText NOTIFY scannedTextChanged)
    Q_PROPERTY(bool teacherMode READ teacherMode WRITE setTeacherMode NOTIFY teacherModeChanged)
    Q_PROPERTY(QStringList presetQuestions READ presetQuestions WRITE setPresetQuestions NOTIFY presetQuestionsChanged)

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QuestionAssistantMessages *messages READ messageModel CONSTANT)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY messageCountChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QuestionCountStepper *counter READ counter CONSTANT)
    Q_PROPERTY(bool working READ isWorking NOTIFY workingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool presetsDismissed READ presetsDismissed NOTIFY presetsDismissedChanged)
    Q_PROPERTY(bool showsPresets READ showsPresets NOTIFY presetsShownChanged)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY modeChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(bool modelAvailable READ modelAvailable NOTIFY modelAvailableChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT)
    Q_PROPERTY(QString hintText READ hintText NOTIFY modeChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY modeChanged)

public:
    enum Mode { Questions, Chat };
    Q_ENUM(Mode)

    // model: the on-device model to ask; one made by QML takes its engine's as it
    // begins (which must have one).
    explicit QuestionAssistant(QObject *parent = nullptr, LanguageModel *model = nullptr);
    void setLanguageModel(LanguageModel *model);
    void classBegin() override;
    void componentComplete() override {}

    QString scannedText() const { return m_scannedText; }
    void setScannedText(const QString &text);
    bool teacherMode() const { return m_teacherMode; }
    void setTeacherMode(bool on);
    QStringList presetQuestions() const { return m_presetQuestions; }
    void setPresetQuestions(const QStringList &presets);

    Mode mode() const { return m_mode; }
    // Only teacher mode offers the chat; elsewhere the mode stays Questions.
    void setMode(Mode mode);
    static QStringList modeLabels() { return {QStringLiteral("Make Questions"), QStringLiteral("Chat")}; }

    QuestionAssistantMessages *messageModel() const { return m_messages; }
    const QList<AssistantMessage> &messages() const { return m_messages->messages(); }
    int messageCount() const { return int(m_messages->messages().size()); }

    QString input() const { return m_input; }
    void setInput(const QString &text);
    QuestionCountStepper *counter() const { return m_counter; }
    int count() const { return m_counter->count(); }
    void setCount(int count) { m_counter->setCount(count); }
    QString countLabel() const { return m_counter->countLabel(); }

    bool isWorking() const { return m_working; }
    QString errorMessage() const { return m_errorMessage; }
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    bool presetsDismissed() const { return m_presetsDismissed; }
    bool showsPresets() const { return m_mode == Chat && !m_presetsDismissed; }
    bool showsCount() const { return m_mode == Questions; }
    bool canSend() const;
    bool modelAvailable() const;
    static QString unavailableText() { return QuestionAssistantTexts::unavailableText(); }
    QString hintText() const;
    QString placeholderText() const;

    // The chat's conversation so far (successful exchanges only).
    const QList<LanguageModel::Turn> &chatHistory() const { return m_chatHistory; }

    // Receives the suggestions the user adds, besides suggestionsAdded.
    void setOnAdd(std::function<void(const QList<AIQuestionSuggestion> &)> onAdd) { m_onAdd = std::move(onAdd); }

    Q_INVOKABLE void send();
    Q_INVOKABLE void sendPreset(const QString &preset);
    // Hands the message's whole suggestion list on, once; then the message counts as added.
    Q_INVOKABLE void addSuggestions(int messageIndex);
    Q_INVOKABLE void dismissError();
    // The clipboard's text, or empty text when it holds none.
    Q_INVOKABLE void pasteFromClipboard();
    Q_INVOKABLE void useScannedText();
    // Asks the model server again whether it answers (when the sheet opens).
    Q_INVOKABLE void refreshAvailability();

signals:
    void scannedTextChanged();
    void teacherModeChanged();
    void presetQuestionsChanged();
    void modeChanged();
    void messageCountChanged();
    void inputChanged();
    void workingChanged();
    void errorMessageChanged();
    void presetsDismissedChanged();
    void presetsShownChanged();
    void canSendChanged();
    void modelAvailableChanged();
    // The added suggestions as maps (AIQuestionSuggestion::toVariant), for the editor screen.
    void suggestionsAdded(const QVariantList &suggestions);

private:
    void runRequest(Mode mode, const QString &text, int count);
    void finishRequest(const Result<QJsonObject> &answer, Mode mode, const QString &text);
    void append(const AssistantMessage &message);
    void setWorking(bool working);
    void setErrorMessage(const QString &message);
    void dismissPresets();

    QPointer<LanguageModel> m_model;
    QuestionAssistantMessages *m_messages;
    QString m_scannedText;
    bool m_teacherMode = false;
    QStringList m_presetQuestions;
    Mode m_mode = Questions;
    QString m_input;
    QuestionCountStepper *m_counter;
    bool m_working = false;
    QString m_errorMessage;
    bool m_presetsDismissed = false;
    QList<LanguageModel::Turn> m_chatHistory;
    std::function<void(const QList<AIQuestionSuggestion> &)> m_onAdd;
};
