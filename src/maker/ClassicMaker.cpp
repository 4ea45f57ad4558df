#include "ClassicMaker.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "Json.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Plain order; texts that only normalise alike still get a fixed order, as they are distinct keys.
bool keyLess(const QString &a, const QString &b)
{
    const int c = TextOrder::plainCompare(a, b);
    return c != 0 ? c < 0 : a.toUcs4() < b.toUcs4();
}

// Classic files hold no media, so anything this big is not one.
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

} // namespace

const QuizMakerQuestion *QuizMakerData::find(const QString &key) const
{
    for (const auto &entry : questions) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void QuizMakerData::put(const QString &key, const QuizMakerQuestion &question)
{
    for (auto &entry : questions) {
        if (entry.first == key) {
            entry.second = question;
            return;
        }
    }
    const auto at = std::upper_bound(questions.begin(), questions.end(), key,
                                     [](const QString &k, const auto &entry) { return keyLess(k, entry.first); });
    questions.insert(at, {key, question});
}

QStringList QuizMakerData::keys() const
{
    QStringList list;
    list.reserve(questions.size());
    for (const auto &entry : questions)
        list.append(entry.first);
    return list;
}

namespace ClassicMakerFile {

QByteArray encode(const QuizMakerData &data)
{
    Json::Value questions = Json::Value::object();
    for (const auto &[key, q] : data.questions) {
        Json::Value o = Json::Value::object();
        o.insert(QStringLiteral("type"), q.type);
        o.insert(QStringLiteral("prompts"), q.prompts);
        o.insertOptional(QStringLiteral("answers"), q.answers);
        o.insertOptional(QStringLiteral("checkanswers"), q.checkanswers);
        o.insertOptional(QStringLiteral("wronganswers"), q.wronganswers);
        o.insertOptional(QStringLiteral("correctBool"), q.correctBool);
        o.insertOptional(QStringLiteral("expression"), q.expression);
        o.insertOptional(QStringLiteral("result"), q.result);
        questions.insert(key, o);
    }
    Json::Value root = Json::Value::object();
    root.insert(QStringLiteral("title"), data.title);
    root.insert(QStringLiteral("questions"), questions);
    return root.compact().value_or(QByteArray()); // only texts and booleans: always encodable
}

std::optional<QuizMakerData> decode(const QByteArray &bytes, QString *error)
{
    QString parseError;
    const std::optional<QJsonObject> root = Json::parseObject(bytes, &parseError);
    if (!root) {
        if (error)
            *error = QStringLiteral("not a JSON object: ") + parseError;
        return std::nullopt;
    }
    Json::Reader reader(*root);
    QuizMakerData data;
    data.title = reader.requiredString(QStringLiteral("title"));
    const QJsonObject questions = reader.requiredObject(QStringLiteral("questions"));
    const Json::Reader entries = reader.child(QStringLiteral("questions"), questions);
    for (auto it = questions.begin(); reader.ok() && it != questions.end(); ++it) {
        if (!it.value().isObject()) {
            reader.fail(QStringLiteral("questions: \"%1\" is not an object").arg(it.key()));
            break;
        }
        Json::Reader q = entries.child(it.key(), it.value().toObject());
        QuizMakerQuestion question;
        question.type = q.requiredString(QStringLiteral("type"));
        question.prompts = q.requiredStringList(QStringLiteral("prompts"));
        question.answers = q.optionalStringList(QStringLiteral("answers"));
        question.checkanswers = q.optionalStringList(QStringLiteral("checkanswers"));
        question.wronganswers = q.optionalStringList(QStringLiteral("wronganswers"));
        question.correctBool = q.optionalBool(QStringLiteral("correctBool"));
        question.expression = q.optionalString(QStringLiteral("expression"));
        question.result = q.optionalString(QStringLiteral("result"));
        data.put(it.key(), question);
    }
    if (!reader.ok()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return data;
}

QStringList splitPieces(const QString &text)
{
    QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &piece : pieces)
        piece = TextOrder::trimSpacesAndTabs(piece);
    return pieces;
}

} // namespace ClassicMakerFile

ClassicMaker::ClassicMaker(QObject *parent, const QString &folder)
    : QObject(parent), m_folder(folder.isEmpty() ? AppPaths::documentsLibrary() : folder)
{
}

#define CLASSIC_SETTER(setter, member, signal) \
    void ClassicMaker::setter(const QString &text) \
    { \
        if (text == member) \
            return; \
        member = text; \
        emit signal(); \
    }

CLASSIC_SETTER(setTitle, m_title, titleChanged)
CLASSIC_SETTER(setQuestionType, m_questionType, questionTypeChanged)
CLASSIC_SETTER(setTerms, m_terms, termsChanged)
CLASSIC_SETTER(setPrompts, m_prompts, promptsChanged)
CLASSIC_SETTER(setAnswers, m_answers, answersChanged)
CLASSIC_SETTER(setWrongAnswers, m_wrongAnswers, wrongAnswersChanged)
CLASSIC_SETTER(setResult, m_result, resultChanged)

#undef CLASSIC_SETTER

QStringList ClassicMaker::types()
{
    return {QStringLiteral("typed"), QStringLiteral("2choice"), QStringLiteral("truefalse"), QStringLiteral("algebra"),
            QStringLiteral("math")};
}

void ClassicMaker::addQuestion()
{
    using ClassicMakerFile::splitPieces;
    const QStringList terms = splitPieces(m_terms);
    const QStringList prompts = splitPieces(m_prompts);
    const QStringList answers = splitPieces(m_answers);
    const QStringList wrong = splitPieces(m_wrongAnswers);

    QuizMakerQuestion q;
    q.type = m_questionType;
    q.prompts = prompts;
    if (m_questionType == QLatin1String("typed")) {
        q.answers = answers;
    } else if (m_questionType == QLatin1String("2choice")) {
        q.checkanswers = answers;
        q.wronganswers = wrong;
    } else if (m_questionType == QLatin1String("truefalse")) {
        q.correctBool = !answers.isEmpty() && answers.first().toLower() == QLatin1String("true");
    } else if (showsResult()) {
        if (!answers.isEmpty())
            q.expression = answers.first();
        q.result = m_result;
    } else {
        return; // a type this maker doesn't write: keep the fields as typed
    }

    for (const QString &term : terms)
        m_quiz.put(term, q);
    if (!terms.isEmpty())
        emit questionsChanged();
    clearFields();
}

void ClassicMaker::editQuestion(const QString &key)
{
    const QuizMakerQuestion *found = m_quiz.find(key);
    if (!found)
        return;
    const QuizMakerQuestion q = *found;
    const QString separator = QStringLiteral(", ");
    setTerms(key);
    setPrompts(q.prompts.join(separator));
    setQuestionType(q.type);
    QString answers;
    QString wrong;
    QString result;
    if (q.type == QLatin1String("typed")) {
        answers = q.answers.value_or(QStringList()).join(separator);
    } else if (q.type == QLatin1String("2choice")) {
        answers = q.checkanswers.value_or(QStringList()).join(separator);
        wrong = q.wronganswers.value_or(QStringList()).join(separator);
    } else if (q.type == QLatin1String("truefalse")) {
        answers = q.correctBool.value_or(false) ? QStringLiteral("True") : QStringLiteral("False");
    } else if (q.type == QLatin1String("algebra") || q.type == QLatin1String("math")) {
        answers = q.expression.value_or(QString());
        result = q.result.value_or(QString());
    }
    setAnswers(answers);
    setWrongAnswers(wrong);
    setResult(result);
}

void ClassicMaker::clearFields()
{
    setTerms(QString());
    setPrompts(QString());
    setAnswers(QString());
    setWrongAnswers(QString());
    setResult(QString());
}

QString ClassicMaker::name() const
{
    return m_title.isEmpty() ? QString::fromLatin1(UntitledName) : m_title;
}

QString ClassicMaker::fileName() const
{
    // The title becomes one safe name in the folder, never a path into another one.
    return SafeFileName::fromTitle(name(), SafeFileName::Target::Library) + QLatin1Char('.')
           + QLatin1String(ClassicMakerFile::Extension);
}

bool ClassicMaker::saveQuiz()
{
    m_quiz.title = name();
    setStatusMessage(QString());
    QString error;
    std::optional<QString> path;
    if (!QDir().mkpath(m_folder))
        error = QStringLiteral("The folder %1 can't be created.").arg(QDir::toNativeSeparators(m_folder));
    else
        path = SafeFileName::createUnique(m_folder, SafeFileName::fromTitle(m_quiz.title, SafeFileName::Target::Library),
                                          QString::fromLatin1(ClassicMakerFile::Extension),
                                          ClassicMakerFile::encode(m_quiz), &error);
    if (!path) {
        Diagnostics::print(error);
        setErrorMessage(QStringLiteral("Couldn't save the quiz: ") + error);
        return false;
    }
    setErrorMessage(QString());
    setStatusMessage(QStringLiteral("Saved as ") + QFileInfo(*path).fileName() + QLatin1Char('.'));
    return true;
}

bool ClassicMaker::loadQuiz()
{
    const QString file = fileName();
    QString error;
    std::optional<QuizMakerData> data;
    QFile in(QDir(m_folder).filePath(file));
    if (!in.open(QIODevice::ReadOnly))
        error = in.errorString();
    else if (in.size() > MaxFileSize)
        error = QStringLiteral("the file is too large to be a quiz");
    else
        data = ClassicMakerFile::decode(in.readAll(), &error);
    if (!data) {
        Diagnostics::print(error);
        setErrorMessage(QStringLiteral("Couldn't load \"%1\": %2").arg(file, error));
        return false;
    }
    m_quiz = *data;
    emit questionsChanged();
    setTitle(m_quiz.title);
    setErrorMessage(QString());
    setStatusMessage(QString());
    return true;
}

void ClassicMaker::dismissError()
{
    setErrorMessage(QString());
}

void ClassicMaker::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void ClassicMaker::setStatusMessage(const QString &message)
{
    if (message == m_statusMessage)
        return;
    m_statusMessage = message;
    emit statusMessageChanged();
}
