#pragma once

#include "QuizDocument.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The classic quiz maker: a one-form screen that writes quizzes from comma-separated fields into a record
// of its own ("lumoretn" files in the Documents folder; the record itself lives with the quiz document,
// whose reader opens these files in the library too).

namespace ClassicMakerFile {

// Split at commas, empty pieces dropped before trimming spaces and tabs (so " " survives as "").
QStringList splitPieces(const QString &text);

} // namespace ClassicMakerFile

// The classic maker's screen state. Errors of saving and loading are shown in errorMessage (and printed).
class ClassicMaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The title, or "Untitled LumoretN" when it is empty: the name a save gives the quiz.
    Q_PROPERTY(QString name READ name NOTIFY titleChanged)
    Q_PROPERTY(QString questionType READ questionType WRITE setQuestionType NOTIFY questionTypeChanged)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY termsChanged)
    Q_PROPERTY(QString prompts READ prompts WRITE setPrompts NOTIFY promptsChanged)
    Q_PROPERTY(QString answers READ answers WRITE setAnswers NOTIFY answersChanged)
    Q_PROPERTY(QString wrongAnswers READ wrongAnswers WRITE setWrongAnswers NOTIFY wrongAnswersChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(QStringList types READ types CONSTANT)
    // The question type's place in types, for the type picker.
    Q_PROPERTY(int questionTypeIndex READ questionTypeIndex NOTIFY questionTypeChanged)
    Q_PROPERTY(bool showsWrongAnswers READ showsWrongAnswers NOTIFY questionTypeChanged)
    Q_PROPERTY(bool showsResult READ showsResult NOTIFY questionTypeChanged)
    Q_PROPERTY(QStringList questionKeys READ questionKeys NOTIFY questionsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    // Questions added or edited since the last save or load.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    // The file a save would replace, while the maker asks first; empty otherwise.
    Q_PROPERTY(QString replaceFileName READ replaceFileName NOTIFY replaceFileNameChanged)

public:
    static constexpr const char *UntitledName = "Untitled LumoretN";

    // folder: where files are saved and loaded; the Documents folder unless given.
    explicit ClassicMaker(QObject *parent = nullptr, const QString &folder = QString());

    QString title() const { return m_title; }
    void setTitle(const QString &text);
    QString name() const;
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
    int questionTypeIndex() const { return static_cast<int>(types().indexOf(m_questionType)); }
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
    bool hasUnsavedChanges() const { return m_unsaved; }
    QString replaceFileName() const { return m_replaceFileName; }

    // The file that Save writes first and Load reads for the current title.
    QString fileName() const;

    Q_INVOKABLE void addQuestion();
    Q_INVOKABLE void editQuestion(const QString &key);
    Q_INVOKABLE void clearFields();
    // Writes fileName() atomically, replacing the earlier save of the same title; the name is reported.
    // A file of that name this maker has not loaded or written itself (another quiz of the library) is
    // not replaced at once: replaceFileName asks, and confirmReplace or cancelReplace answers.
    Q_INVOKABLE bool saveQuiz();
    Q_INVOKABLE bool confirmReplace();
    Q_INVOKABLE void cancelReplace();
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
    void hasUnsavedChangesChanged();
    void replaceFileNameChanged();
    // A save asked for ended: written, failed or not replacing the file.
    void saveEnded(bool written);

private:
    void setErrorMessage(const QString &message);
    void setStatusMessage(const QString &message);
    void setUnsaved(bool unsaved);
    void setReplaceFileName(const QString &name);
    bool write(const QString &file);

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
    bool m_unsaved = false;
    QString m_replaceFileName;
    // The files this maker read or wrote: saving over them again needs no question.
    QSet<QString> m_ownFiles;
};
