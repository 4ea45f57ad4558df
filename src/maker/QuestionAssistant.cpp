/*
 * Runs a conversation between a user and a language model and exposes it to QML as a list. send()
 * turns the input into a user message, runRequest() asks the model, and finishRequest() adds
 * either a chat reply or a message carrying question suggestions, or sets the error text. The
 * working flag spans a request and keeps a second one from starting. Whether a message's
 * suggestions were added is kept by id beside the messages, which are not edited after being
 * appended.
 */
#include "QuestionAssistant.h"

#include "QmlServices.h"
#include "TextOrder.h"

#include <QClipboard>
#include <QGuiApplication>

QuestionAssistantMessages::QuestionAssistantMessages(QObject *parent) : QAbstractListModel(parent) {}

int QuestionAssistantMessages::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant QuestionAssistantMessages::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_messages.size())
        return {};
    const AssistantMessage &m = m_messages.at(index.row());
    switch (role) {
    case IdRole:
        return m.id.toString(QUuid::WithoutBraces);
    case IsUserRole:
        return m.isUser;
    case Qt::DisplayRole:
    case TextRole:
        return m.text;
    case SuggestionsRole: {
        QVariantList list;
        for (const AIQuestionSuggestion &s : m.suggestions)
            list.append(s.toVariant());
        return list;
    }
    case HasSuggestionsRole:
        return !m.suggestions.isEmpty();
    case AddedRole:
        // Looked up in the set that markAdded() fills, so this role can change while the message
        // itself stays as it was.
        return m_added.contains(m.id);
    case AddButtonTextRole:
        return QuestionAssistantTexts::addButtonText(m.suggestions.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuestionAssistantMessages::roleNames() const
{
    return {{IdRole, "messageId"},          {IsUserRole, "isUser"},           {TextRole, "text"},
            {SuggestionsRole, "suggestions"}, {HasSuggestionsRole, "hasSuggestions"}, {AddedRole, "added"},
            {AddButtonTextRole, "addButtonText"}};
}

void QuestionAssistantMessages::append(const AssistantMessage &message)
{
    const int row = int(m_messages.size());
    // Views must hear of the new row before and after the list grows, so the append stays between
    // the two calls; the row equals the old size.
    beginInsertRows(QModelIndex(), row, row);
    m_messages.append(message);
    endInsertRows();
}

void QuestionAssistantMessages::markAdded(const QUuid &id)
{
    if (m_added.contains(id))
        return;
    m_added.insert(id);
    for (int row = 0; row < m_messages.size(); ++row) {
        // Names just the one role that changed, so a view needn't refresh the text and suggestions
        // of that row.
        if (m_messages.at(row).id == id)
            emit dataChanged(index(row), index(row), {AddedRole});
    }
}

QuestionAssistant::QuestionAssistant(QObject *parent, LanguageModel *model)
    : QObject(parent), m_messages(new QuestionAssistantMessages(this)), m_counter(new QuestionCountStepper(this))
{
    setLanguageModel(model);
}

void QuestionAssistant::setLanguageModel(LanguageModel *model)
{
    LanguageModel::follow(this, m_model, model, &QuestionAssistant::modelAvailableChanged);
}

void QuestionAssistant::classBegin()
{
    // A model handed over earlier, by the constructor or the setter, is kept; the shared service
    // is looked up only when there is none.
    if (!m_model)
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
}

void QuestionAssistant::setScannedText(const QString &text)
{
    if (text == m_scannedText)
        return;
    m_scannedText = text;
    emit scannedTextChanged();
}

void QuestionAssistant::setTeacherMode(bool on)
{
    if (on != m_teacherMode) {
        m_teacherMode = on;
        emit teacherModeChanged();
    }
    // Chat exists only in teacher mode, so switching that off while in Chat falls back to
    // Questions. The check stands outside the block above, so it holds even when the flag itself
    // did not change.
    if (!on && m_mode != Questions) {
        m_mode = Questions;
        emit modeChanged();
        emit presetsShownChanged();
    }
}

void QuestionAssistant::setPresetQuestions(const QStringList &presets)
{
    if (presets == m_presetQuestions)
        return;
    m_presetQuestions = presets;
    emit presetQuestionsChanged();
}

void QuestionAssistant::setMode(Mode mode)
{
    // Outside teacher mode a request for Chat is ignored without a signal, which keeps the rule
    // that setTeacherMode() enforces.
    if (mode == m_mode || (!m_teacherMode && mode != Questions))
        return;
    m_mode = mode;
    emit modeChanged();
    emit presetsShownChanged();
}

void QuestionAssistant::setInput(const QString &text)
{
    if (text == m_input)
        return;
    // canSend is derived, so its value is compared before and after the change: going from "" to
    // "a" emits both signals, from "a" to "ab" only inputChanged.
    const bool could = canSend();
    m_input = text;
    emit inputChanged();
    if (could != canSend())
        emit canSendChanged();
    // Typing in the chat means the presets have served their purpose.
    if (m_mode == Chat && !text.isEmpty())
        dismissPresets();
}

bool QuestionAssistant::canSend() const
{
    // Input of nothing but spaces or newlines counts as empty, as it does in send().
    return !m_working && !TextOrder::trimWhitespaceAndNewlines(m_input).isEmpty();
}

bool QuestionAssistant::modelAvailable() const
{
    return LanguageModel::availableIn(m_model);
}

QString QuestionAssistant::hintText() const
{
    return m_mode == Chat ? QuestionAssistantTexts::chatHint() : QuestionAssistantTexts::questionsHint();
}

QString QuestionAssistant::placeholderText() const
{
    return m_mode == Chat ? QuestionAssistantTexts::chatPlaceholder() : QuestionAssistantTexts::questionsPlaceholder();
}

void QuestionAssistant::send()
{
    const QString text = TextOrder::trimWhitespaceAndNewlines(m_input);
    if (text.isEmpty() || m_working)
        return;
    append({QUuid::createUuid(), true, text, {}});
    // The trimmed text is already a separate copy, so clearing the input here does not touch what
    // is sent.
    setInput(QString());
    // Must come before runRequest(), whose callback lowers the flag; raised afterwards, it would
    // stay set if the answer had already arrived.
    setWorking(true);
    runRequest(m_teacherMode ? m_mode : Questions, text, count());
}

void QuestionAssistant::sendPreset(const QString &preset)
{
    // Dismissed explicitly because setInput() does so only in Chat mode. If a request is running,
    // send() returns early and the preset stays in the input.
    dismissPresets();
    setInput(preset);
    send();
}

void QuestionAssistant::runRequest(Mode mode, const QString &text, int count)
{
    // The history holds completed exchanges only, so the current text is passed beside it rather
    // than being in it already.
    const LanguageModel::Request request = mode == Chat ? QuestionAssistantTexts::chatRequest(text, m_chatHistory)
                                                        : QuestionAssistantTexts::questionRequest(count, text);
    // Mode and text are captured by value: the user may switch mode or type something new while
    // waiting, and the answer must be handled as the question was asked. The flag is lowered here
    // rather than in finishRequest(), so its early returns on failure can't leave the assistant
    // working.
    LanguageModel::ask(m_model, request, this, [this, mode, text](const Result<QJsonObject> &answer) {
        finishRequest(answer, mode, text);
        setWorking(false);
    });
}

void QuestionAssistant::finishRequest(const Result<QJsonObject> &answer, Mode mode, const QString &text)
{
    // After a failure the user's message stays in the list, but no exchange enters the chat
    // history.
    if (!answer) {
        setErrorMessage(QuestionAssistantTexts::friendlyErrorText(answer.failure()));
        return;
    }
    if (mode == Chat) {
        const QString reply = answer->value(QLatin1String(LanguageModel::TextKey)).toString();
        m_chatHistory.append({text, reply});
        append({QUuid::createUuid(), false, reply, {}});
        return;
    }
    // A successful answer can still fail to form a question set; that failure is reported the same
    // way as a failed request.
    const Result<GeneratedQuestionSet> set = GeneratedQuestionSet::fromContent(*answer);
    if (!set) {
        setErrorMessage(QuestionAssistantTexts::friendlyErrorText(set.failure()));
        return;
    }
    const QList<AIQuestionSuggestion> suggestions = AIQuestionSuggestion::fromGenerated(*set);
    append({QUuid::createUuid(), false, QuestionAssistantTexts::answerText(suggestions.size()), suggestions});
}

void QuestionAssistant::addSuggestions(int messageIndex)
{
    if (messageIndex < 0 || messageIndex >= messages().size())
        return;
    const AssistantMessage &message = messages().at(messageIndex);
    // Suggestions can be added once per message; a second call for the same one does nothing.
    if (message.suggestions.isEmpty() || m_messages->isAdded(message.id))
        return;
    // Copies, not references into the list: the callback and the signal's receivers run outside
    // code, and a message appended there could move the storage that message refers to.
    const QUuid id = message.id;
    const QList<AIQuestionSuggestion> suggestions = message.suggestions;
    if (m_onAdd)
        m_onAdd(suggestions);
    QVariantList maps;
    for (const AIQuestionSuggestion &s : suggestions)
        maps.append(s.toVariant());
    emit suggestionsAdded(maps);
    m_messages->markAdded(id);
}

void QuestionAssistant::dismissError()
{
    setErrorMessage(QString());
}

void QuestionAssistant::pasteFromClipboard()
{
    // Without a GUI application there is no clipboard to read.
    const QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    // With no clipboard or no text on it, this clears the input. It replaces what was typed rather
    // than inserting into it.
    setInput(clipboard ? clipboard->text() : QString());
}

void QuestionAssistant::useScannedText()
{
    setInput(m_scannedText);
}

void QuestionAssistant::refreshAvailability()
{
    if (m_model)
        m_model->checkHealth();
}

void QuestionAssistant::append(const AssistantMessage &message)
{
    m_messages->append(message);
    emit messageCountChanged();
}

void QuestionAssistant::setWorking(bool working)
{
    if (working == m_working)
        return;
    // The same before-and-after comparison as in setInput(): with blank input canSend is false
    // either way, so only workingChanged goes out.
    const bool could = canSend();
    m_working = working;
    emit workingChanged();
    if (could != canSend())
        emit canSendChanged();
}

void QuestionAssistant::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void QuestionAssistant::dismissPresets()
{
    if (m_presetsDismissed)
        return;
    m_presetsDismissed = true;
    // Whether presets are shown depends on this flag as well as on the mode, so both signals are
    // needed.
    emit presetsDismissedChanged();
    emit presetsShownChanged();
}

#include "moc_QuestionAssistant.cpp"
