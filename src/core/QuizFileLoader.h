#pragma once

#include "QuizDocument.h"

#include <QMap>
#include <QString>
#include <optional>

// A quiz file opened from disk.
struct LoadedQuizFile
{
    LumoretData data;
    // Where the question pictures live: the bundle folder, or the unpacked Anki package. Empty for JSON.
    QString bundleFolder;
    // The work folder this load unpacked into (zipped bundles, Anki packages); empty otherwise. The caller
    // owns it and removes it with WorkFolder::removeFolder once the quiz is replaced, or at exit.
    QString workFolder;
    // The quiz's own title: the quiz JSON's, else a bundle's "info" title; none for Anki packages.
    std::optional<QString> title;
};

// Opens every kind of quiz file into a LumoretData. Nothing here touches a view model; a failed load
// leaves no work folder behind.
class QuizFileLoader
{
public:
    // Chooses by the lower-cased extension: "apkg", "lumbun", "lumoretbundle" (a folder), else quiz JSON.
    // A file too large for memory is refused with QuizError::Code::TooLarge, whichever check catches it.
    static Result<LoadedQuizFile> load(const QString &path);

    // A quiz JSON file.
    static Result<LumoretData> readQuizJson(const QString &path);
    static Result<TitledQuiz> readTitledQuizJson(const QString &path);
    // Whether the quiz JSON in file (open, read from its start) is one readQuizJson takes, without building its
    // questions, for a file kept as it is. Read in pieces as the reader reads it: large clips set apart, and
    // reading stops at a byte no JSON holds, so a zero-filled file is refused at its first block. The fault is
    // worded as reading the file would word it. Holds no clip: a file of clips is checked as a small document.
    static Result<void> checkQuizJson(class QFile &file);
    // A bundle folder: "info" names the quiz file inside it.
    static Result<LoadedQuizFile> loadBundle(const QString &folder);
    // A zipped bundle: the first "*.lumoretbundle" folder at the archive's top level. Its quiz file is
    // refused as too large when reading it could take more memory than memoryBudget() of the archive.
    static Result<LoadedQuizFile> openBundleArchive(const QString &path);
    // An Anki package: one question per note with a front ("Anki 1", "Anki 2", ..., each placed by "order" as
    // the deck runs). A deck the converter wrote comes back question for question; elsewhere a card laid out
    // as its multiple-choice cards is one, and any other a typed question whose answer is the back.
    static Result<LoadedQuizFile> importAnki(const QString &path);
    // The same questions without pictures, for the whole-library quiz; may be empty. The unpacked
    // package is removed before returning.
    static Result<QuestionTable> questionsFromAnkiPackage(const QString &path);

    // The memory reading a compressed file (an Anki package, a zipped bundle) may take: 20 times the
    // file's size plus 128 MiB, far more than the largest real decks and quizzes need. What is stored
    // inside is compressed, so the archive's own size is the measure.
    static qint64 memoryBudget(qint64 archiveBytes);

    // The largest quiz JSON read: several times the 300 MB a quiz of clips the maker saves may reach,
    // while what it takes once read (about 16 times its bytes) may still fit in memory.
    static constexpr qint64 MaxQuizJsonBytes = 1LL << 30;

    // The picture file of a question inside bundleFolder, when it names one safely and the file exists.
    static std::optional<QString> questionImagePath(const QString &bundleFolder, const Question &question);

private:
    static Result<LoadedQuizFile> loadByExtension(const QString &path);
    // loadBundle for a quiz file of at most maxQuizBytes.
    static Result<LoadedQuizFile> loadBundleWithin(const QString &folder, qint64 maxQuizBytes);
};
