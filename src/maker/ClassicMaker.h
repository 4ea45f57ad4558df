#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The classic quiz maker: a one-form screen that writes quizzes from comma-separated fields into a record
// of its own ("lumoretn" files in the Documents folder). Its "type" is one text, so the library reader
// (which wants a list) does not open these files.

struct QuizMakerQuestion
{
    QString type; // "typed", "2choice", "truefalse", "algebra", "math" (a loaded file may hold others)
    QStringList prompts;
    std::optional<QStringList> answers;      // typed
    std::optional<QStringList> checkanswers; // 2choice: the correct options
    std::optional<QStringList> wronganswers; // 2choice
    std::optional<bool> correctBool;         // truefalse
    std::optional<QString> expression;       // algebra, math
    std::optional<QString> result;           // algebra, math

    friend bool operator==(const QuizMakerQuestion &, const QuizMakerQuestion &) = default;
};

struct QuizMakerData
{
    QString title = QStringLiteral("New LumoretN");
    // Keyed by term, kept in plain (code point) order of the keys; keys are unique.
    QList<std::pair<QString, QuizMakerQuestion>> questions;

    const QuizMakerQuestion *find(const QString &key) const;
    // Replaces the entry with that exact key, or adds one in key order.
    void put(const QString &key, const QuizMakerQuestion &question);
    QStringList keys() const;
};

namespace ClassicMakerFile {

inline constexpr const char *Extension = "lumoretn";

// Compact JSON; question fields in declaration order, absent ones left out.
QByteArray encode(const QuizMakerData &data);
// Strict: "title" and "questions" required; "type" must be one text and "prompts" a list of texts; a
// value of the wrong kind anywhere fails the whole file. Other keys are ignored.
std::optional<QuizMakerData> decode(const QByteArray &bytes, QString *error = nullptr);

// Split at commas, empty pieces dropped before trimming spaces and tabs (so " " survives as "").
QStringList splitPieces(const QString &text);

} // namespace ClassicMakerFile

// The classic maker's screen state. Errors of saving and loading are shown in errorMessage (and printed).
class ClassicMaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString questionType READ questionType WRITE setQuestionType NOTIFY questionTypeChanged)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY termsChanged)
    Q_PROPERTY(QString prompts READ prompts WRITE setPrompts NOTIFY promptsChanged)
    Q_PROPERTY(QString answers READ answers WRITE setAnswers NOTIFY answersChanged)
    Q_PROPERTY(QString wrongAnswers READ wrongAnswers WRITE setWrongAnswers NOTIFY wrongAnswersChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(QStringList types READ types CONSTANT)
    Q_PROPERTY(bool showsWrongAnswers READ showsWrongAnswers NOTIFY questionTypeChanged)
    Q_PROPERTY(bool showsResult READ showsResult NOTIFY questionTypeChanged)
    Q_PROPERTY(QStringList questionKeys READ questionKeys NOTIFY questionsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    static constexpr const char *UntitledName = "Untitled LumoretN";

    // folder: where files are saved and loaded; the Documents folder unless given.
    explicit ClassicMaker(QObject *parent = nullptr, const QString &folder = QString());

    QString title() const { return m_title; }
    void setTitle(const QString &text);
    QString questionType() const { return m_questionType; }
    void setQuestionType(const QString &type);
    QString terms() const { return m_terms; }
    void setTerms(const QString &text);
    QString prompts() const { return m_prompts; }
    void setPrompts(const QString &text);
    QString answers() const { return m_answers; }
    void setAnswers(const QString &text);
    QString wrongAnswers() const { return m_wrongAnswers; }
    void setWrongAnswers(const QString &text);
    QString result() const { return m_result; }
    void setResult(const QString &text);

    static QStringList types();
    bool showsWrongAnswers() const { return m_questionType == QLatin1String("2choice"); }
    bool showsResult() const
    {
        return m_questionType == QLatin1String("algebra") || m_questionType == QLatin1String("math");
    }
    QStringList questionKeys() const { return m_quiz.keys(); }
    const QuizMakerData &quiz() const { return m_quiz; }
    QString folder() const { return m_folder; }

    QString errorMessage() const { return m_errorMessage; }
    QString statusMessage() const { return m_statusMessage; }

    // The file that Save writes first and Load reads for the current title.
    QString fileName() const;

    Q_INVOKABLE void addQuestion();
    Q_INVOKABLE void editQuestion(const QString &key);
    Q_INVOKABLE void clearFields();
    // Writes a new file, never replacing one: a taken name gets " 2", " 3"…; the name used is reported.
    Q_INVOKABLE bool saveQuiz();
    Q_INVOKABLE bool loadQuiz();
    Q_INVOKABLE void dismissError();

signals:
    void titleChanged();
    void questionTypeChanged();
    void termsChanged();
    void promptsChanged();
    void answersChanged();
    void wrongAnswersChanged();
    void resultChanged();
    void questionsChanged();
    void errorMessageChanged();
    void statusMessageChanged();

private:
    QString name() const; // the title, or "Untitled LumoretN" when it is empty
    void setErrorMessage(const QString &message);
    void setStatusMessage(const QString &message);

    QString m_folder;
    QuizMakerData m_quiz;
    QString m_title;
    QString m_questionType = QStringLiteral("typed");
    QString m_terms;
    QString m_prompts;
    QString m_answers;
    QString m_wrongAnswers;
    QString m_result;
    QString m_errorMessage;
    QString m_statusMessage;
};
