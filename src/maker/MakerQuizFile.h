#pragma once

#include "DraftQuestion.h"
#include "QuizDocument.h"
#include "SafeFileName.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The quiz maker's file ("lumoretn"): one pretty-printed JSON object with "title" and "questions". It is
// an ordinary member of the quiz file family, so a question is the library's own record; the maker never
// writes "bun": that names a picture beside the quiz in a bundle folder, which a single file has not.
using ExportQuestion = Question;
using ExportEntry = std::pair<QString, ExportQuestion>;

// What the writer produces. Questions keep the editor's order (JSON readers go by key anyway).
struct ExportQuizData
{
    QString title;
    QList<ExportEntry> questions;
};

// What the reader accepts: "title" is optional, "questions" required, other members ignored.
struct ImportQuizData
{
    std::optional<QString> title;
    QList<ExportEntry> questions;
};

namespace MakerQuizFile {

inline constexpr const char *Extension = "lumoretn";

// The dictionary key of a draft before de-duplication: the trimmed prompt, or for a fill-in-the-blank
// "start ____ end" trimmed; "Question" when that is empty.
QString questionKey(const DraftQuestion &draft);

// "type", "prompts" and the answer lists of the draft's kind, every text trimmed. A loaded draft whose
// kind and shown texts are unchanged gets back what the editor could not show.
ExportQuestion baseExportQuestion(const DraftQuestion &draft);
// The base question plus "media", "group" (when not blank) and "order" = index.
ExportQuestion exportQuestion(const DraftQuestion &draft, qint64 index);
// Keys de-duplicated in list order: "Capital?", "Capital? (2)", ...
ExportQuizData exportData(const QString &title, const QList<DraftQuestion> &drafts);
Json::Value toJson(const ExportQuizData &data);
// The file's bytes (pretty JSON); the same bytes are saved and shared.
QByteArray encodedQuizData(const QString &title, const QList<DraftQuestion> &drafts);
// Told the fraction of a file written so far (0 to 1), from the thread that writes it.
using SaveProgress = std::function<void(double fraction)>;

// The same bytes piecewise, each large clip's text escaped straight from its draft into put.
SafeFileName::Producer quizDataProducer(const QString &title, const QList<DraftQuestion> &drafts,
                                        const SaveProgress &progress = {});

// Strict decoding: not JSON, no "questions", a question without "type" or "prompts", or any member of
// the wrong type fails the whole file. The error text names what was wrong, at the file's own offset
// (fileOffset) when the bytes are a rewritten file's.
Result<ImportQuizData> decode(const QByteArray &bytes, const Json::FileOffset &fileOffset = {});

// Stable, ascending by "order" (missing counts as the largest integer), ties by key in plain order.
void sortImportedQuestions(QList<ExportEntry> &questions);

// A fresh draft (new id and seed) from one question; the kind follows "type" by the words "blank",
// "html", "explain", "typed" in that order, anything else is multiple choice. folder: where the file was
// read from (its pictures are found there).
DraftQuestion draftFromQuestion(const QString &key, const ExportQuestion &question, const QString &folder = QString());

// The questions that show a picture (a loaded question's "bun"), which a maker file can't hold.
qsizetype pictureCount(const QList<DraftQuestion> &drafts);
// "Save Without Pictures?": what saving would leave out.
QString picturesDroppedMessage(qsizetype pictures);

// Why the quiz can't be saved yet ("Could not save quiz: the quiz needs a title."); empty when it can.
QString notReadyMessage(const QString &title, const QList<DraftQuestion> &drafts);

// What saving waits for, shortest first, for the line beside Save: "Add a title", "Add a question",
// "Question 2 needs a correct answer", "1 more question is incomplete". Empty when the quiz can be saved.
QStringList saveNeeds(const QString &title, const QList<DraftQuestion> &drafts);

// Where the maker saves: the library root.
QString saveFolder();

// "Saved as <name>. You'll find it in your Library."
QString savedMessage(const QString &fileName, const QString &note = QString());

// A saved quiz: the name chosen and where it went.
struct SavedQuiz
{
    QString fileName;
    QString path;
    QString note; // what the file changed of the teacher's text (commaNote), or empty
};

// The notes, one sentence per question, of the correct options whose commas the file stores as look-alikes.
QString commaNote(const QList<DraftQuestion> &drafts);

// Failure codes of saveQuiz: the quiz is incomplete (the message says what is missing), or writing failed
// ("Could not save quiz: ...").
enum class SaveCode { NotReady = 1, WriteFailed };
constexpr const char *failureDomain(SaveCode) { return "MakerQuizFile"; }

// Saves into folder (the library root unless given) under a name made from the trimmed title, adding
// " 2", " 3"... rather than replacing a file. Nothing is written unless canSave holds. Safe on a worker
// thread when folder is given (finding the library root reads the preferences).
Result<SavedQuiz> saveQuiz(const QString &title, const QList<DraftQuestion> &drafts,
                    const QString &folder = QString(), const SaveProgress &progress = {});

// A quiz read back into the editor's terms.
struct EditorQuiz
{
    QString title;
    QList<DraftQuestion> drafts;
};

// Reads a maker file (or any quiz JSON) into a title and drafts. On failure ("That file doesn't look like
// a valid quiz: ...") nothing is built.
Result<EditorQuiz> loadQuiz(const QString &path);

// The private folder that shared copies and exported PDFs are written to; created on demand. Empty when
// it can't be made.
QString shareFolder();

// Writes the quiz as "<safe display title>.lumoretn" into the share folder, replacing an earlier copy.
// The copy's path, or "Could not create the quiz file: ...".
Result<QString> shareQuizFile(const QString &title, const QList<DraftQuestion> &drafts);

// Writes data to folder/name through QSaveFile (never half a file), replacing what was there.
Result<void> writeReplacing(const QString &folder, const QString &name, const QByteArray &data);
Result<void> writeReplacing(const QString &folder, const QString &name, const SafeFileName::Producer &content);

} // namespace MakerQuizFile
