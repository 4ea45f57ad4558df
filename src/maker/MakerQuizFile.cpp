/*
 * Carries quizzes between the maker's drafts and quiz files, in both directions. Saving turns
 * drafts into export questions, gives them unique keys and streams the JSON through a producer
 * that sets large clips apart; saveQuiz and shareQuizFile both write through that producer.
 * Loading goes the other way: readQuiz splits off the clips, decodes the rest, puts the clips
 * back, sorts the questions and fills one draft for each. Every loaded draft keeps its source
 * question, and baseExportQuestion compares against it so that parts of the file the editor
 * doesn't show survive an unchanged field. Failures come back as results whose messages are ready
 * to show.
 */
#include "MakerQuizFile.h"

#include "ChoiceOptions.h"
#include "ClipText.h"
#include "FilePaths.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "QuizDocument.h"
#include "QuizFileLoader.h"
#include "SafeFileName.h"
#include "TextOrder.h"
#include "UniqueKeys.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

QString trimmed(const QString &text) { return TextOrder::trimWhitespaceAndNewlines(text); }

// An absent list and an empty one both give an empty text, so a missing field in the file simply
// leaves its editor field blank.
QString first(const std::optional<QStringList> &list)
{
    return list && !list->isEmpty() ? list->first() : QString();
}

// Reduces a question's list of type words to the one kind the editor works with. The switch has no
// default, so a compiler can warn when a new kind has no case; Choice leaves it for the return
// below.
DraftQuestionType kindOf(const QStringList &type)
{
    switch (answerKind(type)) {
    case QuestionKind::Blank: return DraftQuestionType::blank;
    case QuestionKind::Code: return DraftQuestionType::html;
    case QuestionKind::Explain: return DraftQuestionType::explain;
    case QuestionKind::Typed: return DraftQuestionType::typed;
    case QuestionKind::Choice: break;
    }
    return DraftQuestionType::twoChoice;
}

// The texts a question fills in, as they stand in the file (no trimming, first entries only), except a
// choice question's options: every option the player offers, in the editor's comma-separated fields.
void fillFrom(DraftQuestion &draft, const QString &key, const ExportQuestion &q)
{
    // A question without prompts is shown by its key, which then becomes its prompt when it is
    // saved.
    draft.prompt = q.prompts.isEmpty() ? key : q.prompts.first();
    draft.media = q.media;
    draft.group = q.group.value_or(QString());
    draft.type = kindOf(q.type);
    // Only the fields of the question's own kind are filled. baseExportQuestion runs this function
    // again to learn what the editor first showed, so a change here also changes what counts as an
    // untouched field.
    switch (draft.type) {
    case DraftQuestionType::blank:
        draft.blankStart = first(q.start);
        draft.blankAnswer = first(q.blank);
        draft.blankEnd = first(q.end);
        break;
    case DraftQuestionType::html:
        draft.htmlReference = first(q.refrence);
        break;
    case DraftQuestionType::explain:
        draft.explanationAnswer = first(q.answers);
        break;
    case DraftQuestionType::typed:
        draft.typedAnswer = first(q.answers);
        break;
    case DraftQuestionType::twoChoice: {
        // Each correct option in a field of its own, whole; the wrong ones in the one comma-separated field,
        // where a comma inside an option keeps its look-alike so it stays one option.
        QStringList correct = ChoiceOptions::correct(q);
        // takeFirst also removes the entry, so the next line gets only the rest: "A", "B", "C"
        // become "A" in the main field and "B", "C" in the further ones.
        draft.correctAnswer = correct.isEmpty() ? QString() : correct.takeFirst();
        draft.moreCorrectAnswers = correct;
        QStringList wrong;
        // With the wrong options "1,000" and "20", the field holds two pieces rather than three,
        // because the comma inside the number is stored as its look-alike and only the joining one
        // splits.
        for (const QString &option : ChoiceOptions::wrong(q))
            wrong.append(ChoiceOptions::stored(option));
        draft.wrongAnswers = wrong.join(QStringLiteral(", "));
        break;
    }
    }
}

// One trimmed entry, plus the loaded list's further entries while the shown value is still the loaded one.
QStringList entry(const QString &value, const QString *loadedValue, const std::optional<QStringList> &loaded)
{
    // Say the file accepts "Paris" and "City of Light" and the editor showed "Paris". Left alone,
    // both are written back; changed to "Rome", only "Rome" is, since the second answer belonged
    // to the old one. The comparison uses the untrimmed text, so even an added space counts as a
    // change.
    QStringList list{trimmed(value)};
    if (loadedValue && loaded && loaded->size() > 1 && value == *loadedValue)
        list += loaded->mid(1);
    return list;
}

QString invalidQuiz(const QString &description)
{
    return MessageText::oneLine(QCoreApplication::translate("MakerQuizFile", "That file doesn't look like a valid quiz: %1").arg(description));
}

// Why a quiz can't be saved yet: what the quiz lacks, then the first incomplete question and what it lacks.
QString notReadyReasons(const QString &title, const QList<DraftQuestion> &drafts)
{
    // The same conditions as canSave, put into words. A condition added to one must be added to
    // the other, or a refused save would give no reason.
    QStringList reasons;
    QStringList quizNeeds;
    if (trimmed(title).isEmpty())
        quizNeeds.append(QStringLiteral("a title"));
    if (drafts.isEmpty())
        quizNeeds.append(QStringLiteral("a question"));
    if (!quizNeeds.isEmpty())
        reasons.append(QStringLiteral("the quiz needs ") + MessageText::listed(quizNeeds));

    qsizetype incomplete = 0;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const QStringList missing = drafts.at(i).missingParts();
        // The count goes up only for incomplete drafts, because a complete one ends the test
        // before the increment. The first incomplete draft is described, and later ones are just
        // counted.
        if (missing.isEmpty() || ++incomplete > 1)
            continue;
        const DraftQuestion &draft = drafts.at(i);
        // A fill-in question is recognised by the text before its blank, as its prompt is not
        // used. When that text is itself what is missing, the quoted part is left out and the
        // number alone names the question.
        const QString shown = trimmed(draft.type == DraftQuestionType::blank ? draft.blankStart : draft.prompt);
        QString reason = QStringLiteral("question ") + QString::number(i + 1);
        if (!shown.isEmpty())
            reason += QStringLiteral(" (\"") + MessageText::quoted(shown, 40) + QStringLiteral("\")");
        reasons.append(reason + QStringLiteral(" needs ") + MessageText::listed(missing));
    }
    // The described question is taken off: with three incomplete ones, the message names the first
    // and adds that 2 more are incomplete.
    if (incomplete > 1)
        reasons.append(MessageText::counted(incomplete - 1, QStringLiteral("1 more question is incomplete"),
                                            QCoreApplication::translate("MakerQuizFile", "%1 more questions are incomplete")));
    return MessageText::oneLine(
        QString(QCoreApplication::translate("MakerQuizFile", "Could not save quiz: ") + reasons.join(QStringLiteral("; ")) + QLatin1Char('.')));
}

} // namespace

namespace MakerQuizFile {

QString questionKey(const DraftQuestion &draft)
{
    // "The sky is" and "today" give "The sky is ____ today". The outer trim removes the space left
    // over when one side is blank. With both sides blank the key is still "____", so the fallback
    // below serves only blank prompts.
    const QString key = draft.type == DraftQuestionType::blank
        ? trimmed(trimmed(draft.blankStart) + QStringLiteral(" ____ ") + trimmed(draft.blankEnd))
        : trimmed(draft.prompt);
    return key.isEmpty() ? QStringLiteral("Question") : key;
}

ExportQuestion baseExportQuestion(const DraftQuestion &draft)
{
    // A loaded question keeps what the editor can't show only while its kind is the one it was loaded as.
    std::optional<DraftQuestion> was;
    const Question *src = nullptr;
    // A draft switched to another kind is written as if it were new, because the lists of its old
    // kind no longer fit. The pointer and the comparison draft are set together, so the lambdas
    // below find either both or neither.
    if (draft.source && kindOf(draft.source->question.type) == draft.type) {
        was.emplace();
        // Rebuilds what the editor showed right after loading. Comparing with this, rather than
        // with the raw file entries, also works for fields that fillFrom joins or converts.
        fillFrom(*was, draft.source->key, draft.source->question);
        src = &draft.source->question;
    }
    auto keep = [&](const QString &value, QString DraftQuestion::*field,
                    OptionalTexts Question::*member) {
        // The first member pointer picks the text the editor showed, the second the file's whole
        // list behind it. For a new draft both are null or empty, and entry returns just the typed
        // text.
        return entry(value, was ? &((*was).*field) : nullptr, src ? src->*member : std::nullopt);
    };
    // Unchanged, a choice list's entries go back as the file had them.
    auto fileEntries = [&](OptionalTexts Question::*member) {
        // Reads through src and the optional list without a check, so callers must first test that
        // both are there.
        QStringList entries;
        for (const QString &e : *(src->*member))
            entries.append(trimmed(e));
        return entries;
    };
    auto correctEntries = [&] {
        // The correct options count as one unit: a change in any of the fields rewrites all of
        // them from the draft, because the file's entries need not match the fields one to one.
        if (was && src && src->checkanswers && draft.correctAnswer == was->correctAnswer
            && draft.moreCorrectAnswers == was->moreCorrectAnswers)
            return fileEntries(&Question::checkanswers);
        // Each correct option is one entry, its commas stored as look-alikes so no reader splits it.
        QStringList entries;
        for (const QString &option : draft.correctOptions())
            entries.append(ChoiceOptions::stored(option));
        return entries;
    };
    auto wrongEntries = [&] {
        if (was && src && src->wronganswers && draft.wrongAnswers == was->wrongAnswers)
            return fileEntries(&Question::wronganswers);
        // An edited text is written as a single entry, commas included: "Rome, Oslo" stays one
        // string, and readers split it at the comma. An untouched list of two entries goes back as
        // two.
        return QStringList{trimmed(draft.wrongAnswers)};
    };
    auto keepPrompt = [&] {
        // Prompts are a plain list in the question, unlike the optional answer lists, so they are
        // wrapped here to suit entry. For a question that had only its key, the list is empty and
        // adds nothing.
        std::optional<QStringList> prompts;
        if (src)
            prompts = src->prompts;
        return entry(draft.prompt, was ? &was->prompt : nullptr, prompts);
    };

    ExportQuestion q;
    // The file's own type list is kept whole, since the editor's single kind can't express further
    // words in it. A new draft gets the one word of its kind.
    q.type = src ? src->type : QStringList{DraftQuestionTypes::text(draft.type)};
    switch (draft.type) {
    case DraftQuestionType::typed:
        q.prompts = keepPrompt();
        q.answers = keep(draft.typedAnswer, &DraftQuestion::typedAnswer, &Question::answers);
        break;
    case DraftQuestionType::twoChoice:
        q.prompts = keepPrompt();
        q.checkanswers = correctEntries();
        // A question whose options are all correct has no wrong ones to write.
        if (const QStringList wrong = wrongEntries(); !(wrong.size() == 1 && wrong.first().isEmpty()))
            q.wronganswers = wrong;
        break;
    case DraftQuestionType::explain:
        q.prompts = keepPrompt();
        q.answers = keep(draft.explanationAnswer, &DraftQuestion::explanationAnswer, &Question::answers);
        break;
    case DraftQuestionType::blank:
        // Set to empty lists rather than left unset, which is how the other kinds leave the fields
        // they don't use.
        q.prompts = QStringList();
        q.answers = QStringList();
        q.checkanswers = QStringList();
        q.wronganswers = QStringList();
        q.start = keep(draft.blankStart, &DraftQuestion::blankStart, &Question::start);
        q.blank = keep(draft.blankAnswer, &DraftQuestion::blankAnswer, &Question::blank);
        q.end = keep(draft.blankEnd, &DraftQuestion::blankEnd, &Question::end);
        break;
    case DraftQuestionType::html:
        q.prompts = keepPrompt();
        q.refrence = keep(draft.htmlReference, &DraftQuestion::htmlReference, &Question::refrence);
        break;
    }
    return q;
}

ExportQuestion exportQuestion(const DraftQuestion &draft, qint64 index)
{
    ExportQuestion q = baseExportQuestion(draft);
    // Media and group come from the draft and not from its source, so removing or replacing them
    // in the editor takes effect even on a question whose texts are untouched.
    q.media = draft.media;
    const QString group = trimmed(draft.group);
    if (!group.isEmpty())
        q.group = group;
    // The position in the quiz, counted from 0. sortImportedQuestions restores the order from it,
    // because the questions are stored as an object looked up by key.
    q.order = index;
    return q;
}

ExportQuizData exportData(const QString &title, const QList<DraftQuestion> &drafts)
{
    ExportQuizData data;
    data.title = trimmed(title);
    // The questions become members of one JSON object, where two equal keys would clash. Two
    // drafts with the same prompt must therefore leave here under different keys, and take is
    // asked in draft order, so a key depends on the drafts before it.
    UniqueKeys keys;
    for (qsizetype i = 0; i < drafts.size(); ++i)
        data.questions.append({keys.take(questionKey(drafts.at(i))), exportQuestion(drafts.at(i), i)});
    return data;
}

Json::Value toJson(const ExportQuizData &data)
{
    Json::Value questions = Json::Value::object();
    for (const auto &[key, question] : data.questions)
        questions.insert(key, QuizDocument::toJson(question));
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("title"), data.title);
    v.insert(QStringLiteral("questions"), std::move(questions));
    return v;
}

SafeFileName::Producer quizDataProducer(const QString &title, const QList<DraftQuestion> &drafts,
                                        const SaveProgress &progress)
{
    // Large clips stand in the document as markers, so the tree and its text stay small; each clip's
    // text is shared with its draft, never copied.
    struct Prepared
    {
        QByteArray json;
        QList<QByteArray> clips;
        QByteArray marker = ClipText::newMarker();
    };
    // Held by a shared pointer because the returned producer runs after this function has ended
    // and needs the JSON, the clips and the marker together.
    auto prepared = std::make_shared<Prepared>();
    ExportQuizData data = exportData(title, drafts);
    for (auto &entry : data.questions) {
        auto &media = entry.second.media;
        // Shorter media stays inside the JSON; only texts of at least MinLength are set apart.
        if (media && media->data.size() >= ClipText::MinLength) {
            prepared->clips.append(media->data);
            // The clip is appended first, so its index is the new size minus one: the first
            // becomes the marker followed by 0, the second the marker followed by 1. The number
            // must match the clip's place in the list, as the writer receives only the two lists
            // and the marker.
            media->data = prepared->marker + QByteArray::number(prepared->clips.size() - 1);
        }
    }
    // Only texts and integers: serialising cannot fail.
    prepared->json = toJson(data).pretty().valueOr(QByteArray());
    // The clips go out escaped, a little longer than they are held: the fraction is of a close estimate.
    qint64 expected = prepared->json.size();
    for (const QByteArray &clip : std::as_const(prepared->clips))
        expected += clip.size();
    return [prepared, progress, expected](const SafeFileName::PieceSink &put) {
        // Without a progress callback, the pieces go straight to the sink and no bytes are
        // counted.
        if (!progress)
            return ClipText::write(prepared->json, prepared->clips, prepared->marker, put);
        qint64 written = 0;
        progress(0);
        const bool ok = ClipText::write(prepared->json, prepared->clips, prepared->marker,
                                        [&](const char *bytes, qsizetype size) {
                                            written += size;
                                            // Escaping can push the count past the estimate: 1010
                                            // bytes written of 1000 expected would be 1.01, so the
                                            // fraction is capped at 1. The lower limit of 1 on the
                                            // divisor prevents a division by zero.
                                            progress(std::min(1.0, double(written) / double(std::max<qint64>(expected, 1))));
                                            return put(bytes, size);
                                        });
        // The final 1 is reported only for a finished write, so a failed one doesn't end with that
        // extra call.
        if (ok)
            progress(1);
        return ok;
    };
}

// Collects the producer's pieces into one array. The whole file, clips included, is then in memory
// at once, which the streaming callers avoid.
QByteArray encodedQuizData(const QString &title, const QList<DraftQuestion> &drafts)
{
    QByteArray bytes;
    quizDataProducer(title, drafts)([&bytes](const char *data, qsizetype size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}

Result<ImportQuizData> decode(const QByteArray &bytes, const Json::FileOffset &fileOffset)
{
    const auto fail = [](const QString &detail) { return QuizError::decode(QStringLiteral("quiz file"), detail); };
    // The bytes are parsed here for the title and once more by QuizDocument for the questions.
    // Reading the title separately keeps an absent one distinct from an empty one, and this first
    // pass lets syntax errors be reported at offsets translated by fileOffset.
    const auto root = Json::parseObject(bytes, fileOffset, QuizError::decoding(QStringLiteral("quiz file")));
    if (!root)
        return QuizError::decoded(root.failure());
    Json::Reader r(*root);
    ImportQuizData data;
    data.title = r.optionalString(QStringLiteral("title"));
    if (!r.ok())
        return fail(r.error());
    const auto decoded = QuizDocument::decode(bytes);
    if (!decoded)
        return decoded.failure();
    const LumoretData &quiz = *decoded;
    // The entries arrive in the container's order, not the quiz's; the caller has to run
    // sortImportedQuestions before showing them.
    for (auto it = quiz.questions.begin(); it != quiz.questions.end(); ++it)
        data.questions.append({it.key(), it.value()});
    return data;
}

void sortImportedQuestions(QList<ExportEntry> &questions)
{
    static constexpr qint64 last = std::numeric_limits<qint64>::max();
    std::stable_sort(questions.begin(), questions.end(), [](const ExportEntry &a, const ExportEntry &b) {
        // A question without an order counts as the very last: orders 2, none and 0 come out as 0,
        // 2, none. Questions with equal orders, and those without one, fall back to comparing
        // their keys, so the result doesn't depend on how the file was read.
        const qint64 oa = a.second.order.value_or(last);
        const qint64 ob = b.second.order.value_or(last);
        if (oa != ob)
            return oa < ob;
        return TextOrder::plainLess(a.first, b.first);
    });
}

DraftQuestion draftFromQuestion(const QString &key, const ExportQuestion &question, const QString &folder)
{
    // create comes first because fillFrom sets neither the id nor the shuffle seed.
    DraftQuestion draft = DraftQuestion::create();
    fillFrom(draft, key, question);
    // The picture's name stays with the draft, so saving can tell what a maker file would leave out, and the
    // quiz sheet can print it from the folder the quiz was read from.
    draft.source = DraftSource{key, question, folder};
    return draft;
}

qsizetype pictureCount(const QList<DraftQuestion> &drafts)
{
    return std::count_if(drafts.begin(), drafts.end(),
                         [](const DraftQuestion &draft) { return !draft.pictureName().isEmpty(); });
}

QString picturesDroppedMessage(qsizetype pictures)
{
    return MessageText::counted(pictures, QStringLiteral("1 question of this quiz shows a picture"),
                                QCoreApplication::translate("MakerQuizFile", "%1 questions of this quiz show a picture"))
        + QStringLiteral(", which a maker file can't hold. The saved quiz will have no pictures; the file "
                         "you opened keeps them.");
}

QString notReadyMessage(const QString &title, const QList<DraftQuestion> &drafts)
{
    // An empty text means the quiz can be saved, so callers can use the message itself as the
    // test.
    return canSave(title, drafts) ? QString() : notReadyReasons(title, drafts);
}

// The same checks as notReadyReasons, given as separate short instructions rather than one
// sentence. Again only the first incomplete question is spelled out; the rest are added as a
// count.
QStringList saveNeeds(const QString &title, const QList<DraftQuestion> &drafts)
{
    QStringList needs;
    if (trimmed(title).isEmpty())
        needs.append(QCoreApplication::translate("MakerQuizFile", "Add a title"));
    if (drafts.isEmpty())
        needs.append(QCoreApplication::translate("MakerQuizFile", "Add a question"));
    qsizetype incomplete = 0;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const QStringList missing = drafts.at(i).missingParts();
        if (!missing.isEmpty() && ++incomplete == 1)
            needs.append(QCoreApplication::translate("MakerQuizFile", "Question %1 needs %2").arg(i + 1).arg(MessageText::listed(missing)));
    }
    if (incomplete > 1)
        needs.append(MessageText::counted(incomplete - 1, QStringLiteral("1 more question is incomplete"),
                                          QCoreApplication::translate("MakerQuizFile", "%1 more questions are incomplete")));
    return needs;
}

QString saveFolder() { return LibraryRoot::root(); }

QString savedMessage(const QString &fileName, const QString &note)
{
    const QString saved = QCoreApplication::translate("MakerQuizFile", "Saved as ") + fileName + QStringLiteral(". You'll find it in your Library.");
    return note.isEmpty() ? saved : saved + QLatin1Char(' ') + note;
}

QString commaNote(const QList<DraftQuestion> &drafts)
{
    QStringList notes;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        // Other kinds are passed over, since their drafts may still hold correct options typed
        // before the kind was switched.
        if (drafts.at(i).type != DraftQuestionType::twoChoice)
            continue;
        QStringList withComma;
        for (const QString &option : drafts.at(i).correctOptions()) {
            // correctOptions already turns look-alikes into plain commas, so this one test finds
            // an option typed with a comma as well as one loaded from a file.
            if (option.contains(QLatin1Char(',')))
                withComma.append(option);
        }
        // Numbered from 1, as in the other messages: the first draft's note begins with Q1.
        if (!withComma.isEmpty())
            notes.append(ChoiceOptions::commaNote(QStringLiteral("Q") + QString::number(i + 1), withComma));
    }
    return notes.join(QLatin1Char(' '));
}

Result<SavedQuiz> saveQuiz(const QString &title, const QList<DraftQuestion> &drafts, const QString &folder,
                          const SaveProgress &progress)
{
    // Checked before the folder is made, so a refused save leaves nothing on disk. The code lets
    // the caller tell an unfinished quiz from a failed write.
    if (!canSave(title, drafts))
        return Failure{notReadyReasons(title, drafts), SaveCode::NotReady};
    const QString target = folder.isEmpty() ? saveFolder() : folder;
    QDir().mkpath(target);
    const auto path = SafeFileName::createUnique(target, SafeFileName::fromTitle(trimmed(title), SafeFileName::Target::Library),
                                                 QString::fromLatin1(Extension), quizDataProducer(title, drafts, progress));
    if (!path)
        return Failure{path.error(), SaveCode::WriteFailed};
    // The name is read from the path actually created, which can differ from the title after it
    // was made into a file name.
    return SavedQuiz{QFileInfo(*path).fileName(), *path, commaNote(drafts)};
}

namespace {

Result<EditorQuiz> readQuiz(const QString &path)
{
    const QFileInfo info(path);
    // Tested ahead of the open so that a folder gets its own message and not the general one for
    // things that aren't regular files.
    if (info.isDir())
        return Failure{invalidQuiz(QCoreApplication::translate("MakerQuizFile", "It is a folder, not a file."))};
    // A FIFO would hold the open until a writer came, a device could be read for ever; the type is checked
    // on what is opened, so a name swapped in after a look at it is refused too.
    const auto openQuizFile = [](QFile &file) -> Result<void> {
        // invalidQuiz is handed over as the wording for open failures. The two codes tested below
        // get messages of their own, and anything else passes through as it came.
        const Result<void> opened = FilePaths::openRegular(file, QuizFileLoader::MaxQuizJsonBytes, invalidQuiz);
        if (opened)
            return {};
        if (opened.is(FilePaths::ReadCode::NotRegularFile))
            return Failure{invalidQuiz(QCoreApplication::translate("MakerQuizFile", "It is not a regular file."))};
        if (opened.is(FilePaths::ReadCode::OverCap))
            return Failure{QuizError::tooLarge().message};
        return opened.failure();
    };
    QFile file(path);
    if (const Result<void> opened = openQuizFile(file); !opened)
        return opened.failure();
    // Large clips are set apart while reading, so the file, the parsed document and the clips are
    // never all held at once.
    const auto split = ClipText::read(file);
    // The file's error state is checked as well as the result, so a read that broke off partway is
    // not decoded as if it were the whole file.
    if (!split || file.error() != QFileDevice::NoError)
        return Failure{invalidQuiz(file.errorString())};
    // The failure is reported as the whole file words it (its offsets are the file's own).
    auto data = decode(split->json, [&](qint64 at) { return ClipText::fileOffset(*split, at); });
    // The clips must go back before the drafts are made: draftFromQuestion copies the media into
    // the draft and its source, and a marker left there would be taken for the clip itself.
    if (data && !split->clips.isEmpty()) {
        for (auto &entry : data->questions) {
            if (entry.second.media)
                ClipText::restore(*entry.second.media, *split);
        }
    }
    if (!data)
        return Failure{invalidQuiz(data.error())};
    EditorQuiz quiz;
    const QString title = data->title ? trimmed(*data->title) : QString();
    // A missing title and one of only spaces are treated alike: the file name without its
    // extension stands in, so the editor doesn't open with a blank title.
    quiz.title = title.isEmpty() ? LibraryStorage::deletingPathExtension(info.fileName()) : title;
    sortImportedQuestions(data->questions);
    // Each draft gets the folder's absolute path, so its picture can still be found if the working
    // directory changes.
    for (const auto &[key, question] : std::as_const(data->questions))
        quiz.drafts.append(draftFromQuestion(key, question, info.absolutePath()));
    return quiz;
}

} // namespace

Result<EditorQuiz> loadQuiz(const QString &path)
{
    // Running out of memory on a huge file must not end the app: the file is refused instead.
    try {
        return readQuiz(path);
    } catch (const std::bad_alloc &) {
        return Failure{QuizError::tooLarge().message};
    }
}

QString shareFolder()
{
    const QString root = WorkFolder::root();
    if (root.isEmpty())
        return QString();
    const QString folder = root + QStringLiteral("/Shared");
    // The result is ignored because mkdir also returns false when the folder is already there; the
    // check that follows decides.
    QDir().mkdir(folder);
    const QFileInfo info(folder);
    // A link in place of the folder is refused, as files written through it would land somewhere
    // else. The empty text returned then makes writeReplacing fail with its message about the
    // missing folder.
    return info.isDir() && !info.isSymLink() ? folder : QString();
}

Result<void> writeReplacing(const QString &folder, const QString &name, const QByteArray &data)
{
    // The lambda may hold the data by reference, because the other overload has finished with it
    // by the time this call returns.
    return writeReplacing(folder, name, [&data](const SafeFileName::PieceSink &put) {
        return put(data.constData(), data.size());
    });
}

Result<void> writeReplacing(const QString &folder, const QString &name, const SafeFileName::Producer &content)
{
    if (folder.isEmpty())
        return Failure{QCoreApplication::translate("MakerQuizFile", "There is no private folder for shared files.")};
    if (const Result<QString> cleared = FilePaths::clearForWrite(folder + u'/' + name); !cleared)
        return cleared.failure();
    // QSaveFile gathers the bytes in a temporary file and gives it the final name only on commit.
    // Leaving early without a commit discards it, so no half-written quiz appears under the name.
    QSaveFile file(folder + u'/' + name);
    // A short write counts as a failure, which stops the producer instead of leaving a gap in the
    // file.
    const auto put = [&file](const char *data, qsizetype size) { return file.write(data, size) == size; };
    // The steps run in this order and stop at the first that fails, so nothing is committed unless
    // the producer delivered all its content.
    if (!file.open(QIODevice::WriteOnly) || !content(put) || !WriteError::commitWhole(file))
        return Failure{QCoreApplication::translate("MakerQuizFile", "Could not save \u201C%1\u201D: %2.")
                           .arg(MessageText::quoted(name), MessageText::oneLine(file.errorString(), 100))};
    return {};
}

Result<QString> shareQuizFile(const QString &title, const QList<DraftQuestion> &drafts)
{
    // The fallback title is used for the file name only; the quiz inside keeps its own title,
    // trimmed. The same title gives the same name, so sharing a quiz again replaces the earlier
    // shared file instead of adding another.
    const QString name = SafeFileName::fromTitle(displayTitle(title), SafeFileName::Target::Library)
        + u'.' + QString::fromLatin1(Extension);
    const QString folder = shareFolder();
    if (const auto written = writeReplacing(folder, name, quizDataProducer(title, drafts)); !written)
        return written.failure();
    return QString(folder + u'/' + name);
}

} // namespace MakerQuizFile
