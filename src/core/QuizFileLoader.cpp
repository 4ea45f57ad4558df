#include "QuizFileLoader.h"

#include "AnkiReader.h"
#include "ChoiceOptions.h"
#include "ClipText.h"
#include "FilePaths.h"
#include "SafeFileName.h"
#include "Unzip.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A quiz file's records take up to about 16 times the bytes of their JSON in memory once read, more
// only for records of a few bytes each.
constexpr qint64 kQuizJsonCost = 16;

// A bundle's "info" names a file and a title.
constexpr qint64 MaxInfoBytes = 1024 * 1024;

// A regular file of at most cap bytes; with room > 0 the bytes come with that much capacity behind them
// (the JSON parser then reads them where they are instead of copying a large file first).
Result<QByteArray> readWholeFile(const QString &path, qint64 cap, qsizetype room = 0)
{
    Result<QByteArray> bytes = FilePaths::readRegular(path, cap, room);
    if (bytes.is(FilePaths::ReadCode::OverCap))
        return QuizError::tooLarge();
    if (!bytes)
        return QuizError::file(bytes.failure());
    return bytes;
}

const QString kContent = QStringLiteral("content");

// A fresh work folder with the archive unpacked into its "content" subfolder (Unzip wants a
// destination that does not exist yet).
Result<WorkFolder> unpack(const QString &archivePath, const QString &prefix)
{
    Result<WorkFolder> job = WorkFolder::make(prefix);
    if (!job)
        return QuizError::archive(job.error());
    const auto result = Unzip::extract(archivePath, job->filePath(kContent));
    // The archive file itself gets the sentences a quiz file gets.
    if (result.is(FilePaths::ReadCode::OverCap))
        return QuizError::tooLarge();
    if (!result && result.code().as<FilePaths::ReadCode>())
        return QuizError::file(result.failure());
    if (!result)
        return QuizError::archive(result.error());
    return job;
}

// "collection.anki21" first, else "collection.anki2"; the newer "collection.anki21b" is not read.
std::optional<QString> collectionIn(const QString &folder)
{
    for (const char *name : {"collection.anki21", "collection.anki2"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

// The question a card of the writer's layout was made from (one answer: typed; more: multiple choice).
Question questionOf(AnkiCard card, const QStringList &typed)
{
    Question q;
    q.prompts = QStringList{std::move(card.text)};
    if (card.answers.size() < 2) {
        q.type = typed;
        q.answers = QStringList{card.answers.value(0)};
        return q;
    }
    ChoiceOptions::Stored options = ChoiceOptions::storedOptions(card.answers, card.correct);
    q.type = QStringList{typeWord(QuestionKind::Choice)};
    q.checkanswers = std::move(options.right);
    q.wronganswers = std::move(options.wrong);
    return q;
}

// One question per note with a non-empty front, keyed by its position among all notes read and placed there
// ("order"), so the quiz plays as the deck runs. The cards this application wrote come back as the
// questions they were; any other card is a typed question whose answer is its back.
QuestionTable questionsFromNotes(const QList<AnkiNote> &notes, const QHash<QString, QString> *storedNames)
{
    const QStringList typed{QStringLiteral("typed")}; // shared by every question
    QList<QuestionTable::Entry> questions;
    questions.reserve(notes.size());
    // Notes are taken in the order of their keys "Anki N" in the table (N's digits compared as text: 1, 10,
    // 100, 11, ..., 2), so the questions come out in key order and need no sorting.
    const qint64 count = notes.size();
    qint64 n = 1;
    for (qint64 visited = 0; visited < count; ++visited) {
        const AnkiNote &note = notes[n - 1];
        const QStringList &fields = note.fields;
        std::optional<Question> made;
        if (note.written && !fields.isEmpty()) {
            AnkiCard card = AnkiReader::writtenCard(fields[0], fields.value(1));
            if (!card.text.isEmpty() || card.answers.size() > 1)
                made = questionOf(std::move(card), typed);
        } else if (const QString front = fields.isEmpty() ? QString() : AnkiReader::fieldText(fields[0]);
                   !front.isEmpty()) {
            const QString back = fields.size() > 1 ? AnkiReader::fieldText(fields[1]) : QString();
            std::optional<AnkiCard> choice = AnkiReader::choiceCard(front, back);
            made = questionOf(choice ? std::move(*choice) : AnkiCard{front, {back}, {0}, {}}, typed);
            if (storedNames) {
                const QStringList sources = AnkiReader::imageSources(fields[0]);
                if (!sources.isEmpty()) {
                    if (const auto name = AnkiReader::pictureName(sources.first(), *storedNames))
                        made->bun = QStringList{*name};
                }
            }
        }
        if (made) {
            made->order = n - 1;
            // Plain concatenation: arg() parses its pattern on every call.
            questions.append({QStringLiteral("Anki ") + QString::number(n), std::move(*made)});
        }
        if (n * 10 <= count) {
            n *= 10;
        } else {
            if (n >= count)
                n /= 10;
            ++n;
            while (n % 10 == 0)
                n /= 10;
        }
    }
    return QuestionTable::fromEntries(std::move(questions));
}

} // namespace

Result<LoadedQuizFile> QuizFileLoader::load(const QString &path)
{
    // Last resort: a file that outgrows every size check still ends in the refusal, not in a crash.
    try {
        return loadByExtension(path);
    } catch (const std::bad_alloc &) {
        return QuizError::tooLarge();
    }
}

Result<LoadedQuizFile> QuizFileLoader::loadByExtension(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("apkg"))
        return importAnki(path);
    if (extension == QLatin1String("lumbun"))
        return openBundleArchive(path);
    if (extension == QLatin1String("lumoretbundle"))
        return loadBundle(path);
    auto quiz = readTitledQuizJson(path);
    if (!quiz)
        return quiz.failure();
    return LoadedQuizFile{std::move(quiz->data), QString(), QString(), std::move(quiz->title)};
}

Result<LumoretData> QuizFileLoader::readQuizJson(const QString &path)
{
    auto quiz = readTitledQuizJson(path);
    if (!quiz)
        return quiz.failure();
    return std::move(quiz->data);
}

namespace {

// A refused file's text and clips go back to the system, not only to the heap: clips of a few dozen KiB
// would otherwise stay with the process, a refused hand-out's size held for the rest of the lesson.
void dropRefused(ClipText::Split &split)
{
    split = ClipText::Split();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The file read through ClipText: clips set apart while reading, so the parser walks a small document and
// each clip's text is held once instead of in the file, the document and the question.
Result<ClipText::Split> readSplit(const QString &path)
{
    QFile file(path);
    const Result<void> opened = FilePaths::openRegular(file, QuizFileLoader::MaxQuizJsonBytes);
    if (opened.is(FilePaths::ReadCode::OverCap))
        return QuizError::tooLarge();
    if (!opened)
        return QuizError::file(opened.failure());
    auto split = ClipText::read(file, QuizDocument::ParseRoom);
    if (!split || file.error() != QFileDevice::NoError)
        return split ? QuizError::file(path, file.errorString()) : QuizError::file(split.failure());
    return split;
}

} // namespace

Result<TitledQuiz> QuizFileLoader::readTitledQuizJson(const QString &path)
{
    auto split = readSplit(path);
    if (!split)
        return split.failure();
    // The text is freed once parsed; should a slower read need it, the file is read again the same way
    // (clips set apart with a fresh marker, which restore() below then follows).
    const auto readAgain = [&]() -> Result<QByteArray> {
        auto again = readSplit(path);
        if (!again)
            return again.failure();
        *split = std::move(*again);
        return split->json;
    };
    // A fault is worded as the whole file has it (its offsets are the file's own).
    const auto fileOffset = [&](qint64 at) { return ClipText::fileOffset(*split, at); };
    auto quiz = QuizDocument::decodeTitled(std::move(split->json), readAgain, fileOffset);
    if (!quiz) {
        dropRefused(*split);
        return quiz;
    }
    for (auto it = quiz->data.questions.begin(); it != quiz->data.questions.end(); ++it) {
        if (it->media)
            ClipText::restore(*it->media, *split);
    }
    return quiz;
}

Result<void> QuizFileLoader::checkQuizJson(QFile &file)
{
    auto split = ClipText::read(file, QuizDocument::ParseRoom, ClipText::Keep::Nothing);
    if (!split || file.error() != QFileDevice::NoError)
        return split ? QuizError::file(file.fileName(), file.errorString()) : QuizError::file(split.failure());
    const Result<void> checked =
        QuizDocument::check(split->json, [&](qint64 at) { return ClipText::fileOffset(*split, at); });
    if (!checked)
        dropRefused(*split);
    return checked;
}

Result<LoadedQuizFile> QuizFileLoader::loadBundle(const QString &folder)
{
    return loadBundleWithin(folder, std::numeric_limits<qint64>::max());
}

Result<LoadedQuizFile> QuizFileLoader::loadBundleWithin(const QString &folder, qint64 maxQuizBytes)
{
    auto infoBytes = readWholeFile(folder + QLatin1String("/info"), MaxInfoBytes);
    if (!infoBytes)
        return infoBytes.failure();
    auto info = QuizDocument::decodeBundleInfo(*infoBytes);
    if (!info)
        return info.failure();

    // "file" comes from the bundle itself: it may only name a file directly inside the bundle.
    const QString name = info->file;
    const auto component = SafeFileName::component(name);
    const auto quizPath = component && *component == name ? SafeFileName::resolveInside(folder, name)
                                                           : std::nullopt;
    if (!quizPath)
        return QuizError::unsafePath(name);
    if (QFileInfo(*quizPath).size() > maxQuizBytes)
        return QuizError::tooLarge();

    auto quiz = readTitledQuizJson(*quizPath);
    if (!quiz)
        return quiz.failure();
    return LoadedQuizFile{std::move(quiz->data), QFileInfo(folder).absoluteFilePath(), QString(),
                          quiz->title ? std::move(quiz->title) : std::optional<QString>(info->title)};
}

Result<LoadedQuizFile> QuizFileLoader::openBundleArchive(const QString &path)
{
    Result<WorkFolder> job = unpack(path, QString());
    if (!job)
        return job.failure();
    const QString content = job->filePath(kContent);

    const QFileInfoList children = QDir(content).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &child : children) {
        if (child.suffix() != QLatin1String("lumoretbundle"))
            continue;
        // The quiz file is stored compressed: what it takes once read is measured against the archive.
        auto loaded = loadBundleWithin(child.absoluteFilePath(),
                                       memoryBudget(QFileInfo(path).size()) / kQuizJsonCost);
        if (loaded)
            loaded->workFolder = job->release();
        return loaded;
    }
    return QuizError::noBundle();
}

Result<LoadedQuizFile> QuizFileLoader::importAnki(const QString &path)
{
    Result<WorkFolder> job = unpack(path, QStringLiteral("LumoretAPKG-"));
    if (!job)
        return job.failure();
    const QString content = job->filePath(kContent);

    const auto database = collectionIn(content);
    if (!database)
        return QuizError::anki(QuizError::Anki::NoCollection);
    const qint64 budget = memoryBudget(QFileInfo(path).size());
    const auto media = AnkiReader::readMediaMap(content, budget);
    if (!media)
        return media.failure();
    auto notes = AnkiReader::readNotes(*database, budget - AnkiReader::mediaMapCost(*media));
    if (!notes)
        return notes.failure();
    if (notes->isEmpty())
        return QuizError::anki(QuizError::Anki::NoNotes);

    const QHash<QString, QString> storedNames = AnkiReader::storedNames(*media);
    LumoretData data;
    data.questions = questionsFromNotes(*notes, &storedNames);
    if (data.questions.isEmpty())
        return QuizError::anki(QuizError::Anki::NoUsableCards);
    return LoadedQuizFile{std::move(data), content, job->release(), std::nullopt};
}

Result<QuestionTable> QuizFileLoader::questionsFromAnkiPackage(const QString &path)
{
    // Nothing here needs the unpacked files after the call, so the job folder goes with it.
    Result<WorkFolder> job = unpack(path, QStringLiteral("LumoretWLP-"));
    if (!job)
        return job.failure();
    const QString content = job->filePath(kContent);

    const auto database = collectionIn(content);
    if (!database)
        return QuizError::library(QuizError::Library::NoCollection);
    auto notes = AnkiReader::readNotes(*database, memoryBudget(QFileInfo(path).size()));
    if (!notes)
        return notes.failure();
    return questionsFromNotes(*notes, nullptr);
}

qint64 QuizFileLoader::memoryBudget(qint64 archiveBytes)
{
    return 20 * std::max<qint64>(archiveBytes, 0) + (qint64(128) << 20);
}

