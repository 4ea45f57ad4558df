/*
 * Keeps the form fields of a one-screen quiz maker and turns them into questions of one quiz
 * record, which it saves and loads in a single folder. Text flows from the fields through
 * splitPieces into m_quiz in addQuestion, and back out as joined text in editQuestion. The title
 * alone decides the file name, so saving and loading meet at the same file. A save that would
 * replace a file not in m_ownFiles stops with replaceFileName set and waits for confirmReplace or
 * cancelReplace. Both saving paths end in write, which updates the flags and messages before it
 * announces the end.
 */
#include "ClassicMaker.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "MakerQuizFile.h"
#include "QuizDocument.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Classic files hold no media, so anything this big is not one.
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

} // namespace

namespace ClassicMakerFile {

QStringList splitPieces(const QString &text)
{
    // "a,,b" gives "a" and "b", but "a, ,b" gives "a", "" and "b", because the blank piece is not
    // yet empty when the split drops empty ones.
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

// Each setter returns early on equal text, so a field bound both ways to its input doesn't signal
// in a loop.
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
    // questionTypeIndex counts in this order, and a type outside the list has index -1. The words
    // are the ones addQuestion and editQuestion compare with.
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

    // Only the fields of the chosen type are filled; the others stay unset, so text typed for
    // another type doesn't reach the record.
    QuizMakerQuestion q;
    q.type = m_questionType;
    q.prompts = prompts;
    if (m_questionType == QLatin1String("typed")) {
        q.answers = answers;
    } else if (m_questionType == QLatin1String("2choice")) {
        q.checkanswers = answers;
        q.wronganswers = wrong;
    } else if (m_questionType == QLatin1String("truefalse")) {
        // Only the first piece counts, in any case: "TRUE" is true, while "yes" or an empty field
        // is false.
        q.correctBool = !answers.isEmpty() && answers.first().toLower() == QLatin1String("true");
    } else if (showsResult()) {
        if (!answers.isEmpty())
            q.expression = answers.first();
        // The result is taken whole, neither split nor trimmed, so commas in it survive.
        q.result = m_result;
    } else {
        return; // a type this maker doesn't write: keep the fields as typed
    }

    // Every term gets its own copy of the question: "cat, dog" stores it under two keys.
    for (const QString &term : terms)
        m_quiz.put(term, q);
    if (!terms.isEmpty()) {
        setUnsaved(true);
        emit questionsChanged();
    }
    clearFields();
}

void ClassicMaker::editQuestion(const QString &key)
{
    const QuizMakerQuestion *found = m_quiz.find(key);
    if (!found)
        return;
    // Copied because the setters below emit signals: a handler that changed m_quiz could leave the
    // pointer dangling.
    const QuizMakerQuestion q = *found;
    // splitPieces trims the space after each comma again, so the joined text splits back into the
    // same pieces.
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

// The title and the question type stay, so the next question of the same type can be typed
// straight away.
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
    // The record gets the fallback name too, so an untitled quiz loads back with that name as its
    // title.
    m_quiz.title = name();
    setStatusMessage(QString());
    // The same title always names the same file, so Load brings back the latest Save; a quiz of that
    // name that came from elsewhere is another one's work.
    const QString file = fileName();
    if (!m_ownFiles.contains(file) && QFileInfo::exists(QDir(m_folder).filePath(file))) {
        // No saveEnded yet: the save stays open until confirmReplace writes or cancelReplace gives
        // up.
        setReplaceFileName(file);
        return false;
    }
    return write(file);
}

bool ClassicMaker::confirmReplace()
{
    // Copied before the member is emptied. The file written is the one that was asked about, even
    // if the title has changed since.
    const QString file = m_replaceFileName;
    if (file.isEmpty())
        return false;
    setReplaceFileName(QString());
    return write(file);
}

void ClassicMaker::cancelReplace()
{
    if (m_replaceFileName.isEmpty())
        return;
    setReplaceFileName(QString());
    emit saveEnded(false);
}

bool ClassicMaker::write(const QString &file)
{
    const Result<void> saved = !QDir().mkpath(m_folder)
        ? Failure{tr("The folder %1 can't be created.").arg(QDir::toNativeSeparators(m_folder))}
        : MakerQuizFile::writeReplacing(m_folder, file, ClassicMakerFile::encode(m_quiz));
    if (!saved) {
        Diagnostics::print(Diagnostics::maker(), saved.error());
        setErrorMessage(saved.error());
        emit saveEnded(false);
        return false;
    }
    // Reached only after a successful write; a failed one leaves the quiz marked as it was and the
    // file still in need of a question.
    m_ownFiles.insert(file);
    setUnsaved(false);
    setErrorMessage(QString());
    setStatusMessage(tr("Saved as ") + file + QLatin1Char('.'));
    emit saveEnded(true);
    return true;
}

bool ClassicMaker::loadQuiz()
{
    const QString file = fileName();
    // The file is read and decoded in full before any member changes, so a failed load leaves the
    // current quiz and title in place.
    const Result<QByteArray> bytes = FilePaths::readRegular(QDir(m_folder).filePath(file), MaxFileSize);
    const Result<QuizMakerData> data = bytes ? ClassicMakerFile::decode(*bytes)
        : bytes.is(FilePaths::ReadCode::OverCap) ? QuizError::tooLarge()
                                                 : bytes.failure();
    if (!data) {
        Diagnostics::print(Diagnostics::maker(), data.error());
        setErrorMessage(data.error());
        return false;
    }
    m_quiz = *data;
    // Entered under the name it was loaded by. If the title inside the file differs, setTitle
    // below moves the next save to another file name, which may ask first.
    m_ownFiles.insert(file);
    setUnsaved(false);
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

void ClassicMaker::setUnsaved(bool unsaved)
{
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    emit hasUnsavedChangesChanged();
}

void ClassicMaker::setReplaceFileName(const QString &name)
{
    if (name == m_replaceFileName)
        return;
    m_replaceFileName = name;
    emit replaceFileNameChanged();
}

void ClassicMaker::setStatusMessage(const QString &message)
{
    if (message == m_statusMessage)
        return;
    m_statusMessage = message;
    emit statusMessageChanged();
}

#include "moc_ClassicMaker.cpp"
