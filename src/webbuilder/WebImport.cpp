#include "WebImport.h"

#include "ChoiceOptions.h"
#include "MessageText.h"

#include "CsvText.h"
#include "FilePaths.h"
#include "KahootFormat.h"
#include "QuizFileLoader.h"
#include "WorkFolder.h"
#include "XLSX.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <new>

namespace WebImport {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// The first entry that is not empty, or fallback: files may hold empty entries before the one that counts.
QString first(const QStringList &list, const QString &fallback = QString())
{
    for (const QString &entry : list) {
        if (!entry.isEmpty())
            return entry;
    }
    return fallback;
}

QStringList nonEmpty(const std::optional<QStringList> &list)
{
    QStringList kept;
    for (const QString &entry : list.value_or(QStringList())) {
        if (!entry.isEmpty())
            kept.append(entry);
    }
    return kept;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

std::optional<Imported> parseLines(const QString &text, const QString &title)
{
    Imported result;
    result.title = title;
    std::optional<QString> pending;
    qsizetype from = 0;
    for (qsizetype k = 0; k <= text.size(); ++k) {
        if (k < text.size() && !isLineBreak(text[k]))
            continue;
        const QString line = trimSpacesAndTabs(text.mid(from, k - from));
        from = k + 1;
        if (line.startsWith(QLatin1String("q:"), Qt::CaseInsensitive)) {
            pending = trimSpacesAndTabs(line.mid(2));
        } else if (line.startsWith(QLatin1String("a:"), Qt::CaseInsensitive) && pending) {
            WebBuilderQuestion question;
            question.type = QStringLiteral("typed");
            question.prompt = *pending;
            question.answers = QStringList{trimSpacesAndTabs(line.mid(2))};
            result.questions.append(question);
            pending.reset();
        }
    }
    if (result.questions.isEmpty())
        return std::nullopt;
    return result;
}

// A sheet's options into a question: fewer than two are the answers of a typed question; more make a
// choice whose right options are those at the positions given (0-based, the first option when none names
// one) and whose wrong ones are the rest, in order. An option is right or not: a position named again adds
// nothing (repeated, a short cell would make the page its length times the option's).
WebBuilderQuestion fromOptions(const QString &prompt, const QStringList &options, const QList<qint64> &positions)
{
    WebBuilderQuestion question;
    question.prompt = prompt;
    if (options.size() < 2) {
        question.type = QStringLiteral("typed");
        question.answers = options;
        return question;
    }
    question.type = QStringLiteral("2choice");
    QList<bool> right(options.size(), false);
    for (const qint64 n : positions) {
        if (n >= 0 && n < options.size() && !right[n]) {
            right[n] = true;
            question.answers.append(options[n]);
        }
    }
    if (question.answers.isEmpty()) {
        right[0] = true;
        question.answers.append(options[0]);
    }
    for (qsizetype n = 0; n < options.size(); ++n) {
        if (!right[n])
            question.wrong.append(options[n]);
    }
    return question;
}

// Rows of a sheet (fields trimmed) into questions: a Kahoot or Blooket template as the converter reads it,
// else a header row with a question column or two columns, else text's "q:" and "a:" lines. unsavedFormulas
// are the sheet's formula cells without a saved value (XLSX::SheetRows), which read as empty.
Result<Imported> fromRows(QList<QStringList> allRows, const QString &fallbackTitle, const QString *text,
                          const QList<XLSX::CellPosition> &unsavedFormulas = {});

} // namespace

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QStringList loadLocalFiles(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList names;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(name).suffix().toLower() == QLatin1String("lumoretn"))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : names)
        paths.append(dir.filePath(name));
    return paths;
}

QString cantReadMessage()
{
    return QCoreApplication::translate("WebImport", "Couldn't read that file.");
}

QString cantReadMessage(const QString &reason)
{
    return QCoreApplication::translate("WebImport", "Couldn't read that file: %1.").arg(reason);
}

QString notQuizMessage()
{
    return QCoreApplication::translate("WebImport", "Couldn't read that file. It isn't a quiz, a spreadsheet or text.");
}

namespace {

// The limit a file met, with its size, so the user knows what would fit; coded as the library's own refusal.
Failure tooLargeFor(const QString &fileName, qint64 limit)
{
    const QString what = limit == MaxFileBytes ? QStringLiteral("a quiz file") : QStringLiteral("a spreadsheet or text file");
    return {QCoreApplication::translate("WebImport", "Couldn't read \u201c%1\u201d: it is larger than the %2 %3 may be.")
                .arg(MessageText::quoted(fileName),
                     QLocale::c().formattedDataSize(limit, 0, QLocale::DataSizeTraditionalFormat), what),
            QuizError::Code::TooLarge};
}

bool isSpreadsheet(const QByteArray &bytes, const QString &fileName)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04"))
        || QFileInfo(fileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

// False when the first byte after a byte order mark and whitespace cannot begin a JSON document.
bool mayBeJson(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        head = head.sliced(3);
    for (const char c : head) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '{' || c == '[';
    }
    return true;
}

// Whether the rest of the file holds a NUL, looked for block by block without keeping the blocks.
bool nulFollows(QFile &file)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = file.read(block.data(), block.size())) > 0;) {
        if (QByteArrayView(block.constData(), n).contains('\0'))
            return true;
    }
    return false;
}

// What loadQuizFile would answer, found before the file is read whole when a NUL settles it: a file that
// is no quiz is refused at its first block, or at its first NUL when it opens like JSON (a zero-filled
// file takes no disk but would be read whole). Text is never larger than MaxTextBytes and never holds a
// NUL; JSON never holds one either.
Result<void> refusedByHead(const QString &path, const QString &fileName)
{
    // Whole UTF-32 units, so an encoding named by a byte order mark decodes the block as it does the file.
    constexpr qint64 HeadBytes = 64 * 1024;
    // Opened whatever its size: which limit applies, a quiz file's or text's, depends on how the file begins.
    QFile file(path);
    if (const Result<void> opened = FilePaths::openRegular(file, std::numeric_limits<qint64>::max()); !opened)
        return QuizError::file(opened.failure());
    const QByteArray head = file.read(HeadBytes);
    // A head like that names no encoding but UTF-8, so a later NUL stays a NUL in the decoded text.
    bool nulLater = false;
    if (mayBeJson(head) && !head.contains('\0')) {
        if (file.size() > MaxFileBytes)
            return tooLargeFor(fileName, MaxFileBytes);
        if (!nulFollows(file))
            return {};
        nulLater = true;
    }
    if (file.size() > MaxTextBytes)
        return tooLargeFor(fileName, MaxTextBytes);
    if (!isSpreadsheet(head, fileName) && (nulLater || CSV::decode(head).text.contains(QChar(0))))
        return Failure{notQuizMessage()};
    return {};
}

Result<Imported> importPath(const QString &path)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    // Bundles, zipped bundles and Anki packages: only the library's loader opens them. Any other folder is
    // refused below as a quiz file would be.
    if ((info.isDir() && extension == QLatin1String("lumoretbundle")) || extension == QLatin1String("apkg") || extension == QLatin1String("lumbun")) {
        Result<LoadedQuizFile> loaded = QuizFileLoader::load(path);
        if (!loaded)
            return loaded.failure();
        // The page shows no pictures: an unpacked archive is of no further use.
        if (!loaded->workFolder.isEmpty())
            WorkFolder::removeFolder(loaded->workFolder);
        return fromQuiz(loaded->data, loaded->title, info.completeBaseName());
    }
    if (const Result<void> refused = refusedByHead(path, info.fileName()); !refused)
        return refused.failure();
    const Result<QByteArray> bytes = FilePaths::readRegular(path, MaxFileBytes);
    if (!bytes)
        return bytes.is(FilePaths::ReadCode::OverCap) ? tooLargeFor(info.fileName(), MaxFileBytes)
                                                      : QuizError::file(bytes.failure());
    return loadQuizFile(*bytes, info.fileName());
}

} // namespace

Result<Imported> importFile(const QString &path)
{
    // The limits refuse oversize input first; running out of memory anyway must not end the application.
    try {
        return importPath(path);
    } catch (const std::bad_alloc &) {
        return QuizError::tooLarge();
    }
}

Result<Imported> loadQuizFile(const QByteArray &bytes, const QString &fileName)
{
    const QString baseName = QFileInfo(fileName).completeBaseName();
    const Result<TitledQuiz> quiz = QuizDocument::decodeTitled(bytes);
    if (quiz)
        return fromQuiz(quiz->data, quiz->title, baseName);
    // Valid JSON is never read as text, even when it is no quiz: the library's reason is the one to show.
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return quiz.failure();
    if (bytes.size() > MaxTextBytes)
        return tooLargeFor(QFileInfo(fileName).fileName(), MaxTextBytes);
    // Whatever its name: a spreadsheet's bytes read as text would make pages of ZIP data.
    if (isSpreadsheet(bytes, fileName))
        return fromSpreadsheet(bytes, baseName);
    const CSV::DecodedText text = CSV::decode(bytes);
    // No text holds a NUL, while pictures, programs and old binary sheets all do.
    if (text.text.contains(QChar(0)))
        return Failure{notQuizMessage()};
    Result<Imported> imported = parseCSV(text.text, baseName);
    if (imported && !text.note.isEmpty())
        imported->notes.append(text.note);
    return imported;
}

Result<Imported> fromSpreadsheet(const QByteArray &bytes, const QString &title)
{
    Result<XLSX::SheetRows> sheet = XLSX::readRows(bytes);
    if (!sheet)
        return sheet.failure();
    for (QStringList &row : sheet->rows) {
        for (QString &cell : row)
            cell = trimSpacesAndTabs(cell);
    }
    Result<Imported> imported = fromRows(std::move(sheet->rows), title, nullptr, sheet->unsavedFormulas);
    if (imported)
        imported->notes += sheet->notes;
    return imported;
}

Result<Imported> fromQuiz(const LumoretData &data, const std::optional<QString> &title,
                          const QString &fallbackTitle)
{
    Imported result;
    result.title = title && !title->isEmpty() ? *title : fallbackTitle;
    static const QRegularExpression gap(QStringLiteral("_{2,}"));
    int withoutAnswer = 0;
    for (const auto &[key, ref] : playOrder(data)) {
        const Question &source = ref;
        WebBuilderQuestion question;
        question.type = first(source.type, QStringLiteral("typed"));
        question.prompt = first(source.prompts, key);
        // The page reveals a code question's answers: its model answer is the reference code, which the
        // other lists stand in for only when it has none.
        if (question.type == typeWord(QuestionKind::Code)) {
            if (const QString reference = first(source.refrence.value_or(QStringList())); !reference.isEmpty())
                question.answers = QStringList{reference};
        }
        if (question.answers.isEmpty())
            question.answers = nonEmpty(source.answers);
        // Correct options hold several to an entry, as the player reads them ("2, 3, 5, 7").
        if (question.answers.isEmpty())
            question.answers = ChoiceOptions::correct(source);
        if (question.answers.isEmpty())
            question.answers = nonEmpty(source.blank);
        question.wrong = ChoiceOptions::wrong(source);
        question.start = first(source.start.value_or(QStringList()));
        question.end = first(source.end.value_or(QStringList()));
        if (leadingKind(source.type) == QuestionKind::Blank && question.start.isEmpty() && question.end.isEmpty()) {
            const QRegularExpressionMatch match = gap.match(question.prompt);
            if (match.hasMatch()) {
                question.start = trimSpacesAndTabs(question.prompt.left(match.capturedStart()));
                question.end = trimSpacesAndTabs(question.prompt.mid(match.capturedEnd()));
            }
        }
        // A choice with no right option would offer nothing right to pick.
        if (question.isChoice() && question.answers.isEmpty()) {
            ++withoutAnswer;
            continue;
        }
        result.questions.append(question);
    }
    // The teacher's order where the quiz holds one; by prompt otherwise.
    if (!holdsOrder(data)) {
        std::stable_sort(result.questions.begin(), result.questions.end(),
                         [](const WebBuilderQuestion &a, const WebBuilderQuestion &b) { return a.prompt < b.prompt; });
    }
    if (withoutAnswer > 0)
        result.notes.append(MessageText::counted(withoutAnswer,
                                                 QStringLiteral("1 choice question without a right answer was left out."),
                                                 QCoreApplication::translate("WebImport", "%1 choice questions without a right answer were left out.")));
    if (result.questions.isEmpty())
        return Failure{cantReadMessage(withoutAnswer > 0 ? QStringLiteral("none of its choice questions has a right answer")
                                                         : QStringLiteral("it holds no questions"))};
    return result;
}

Result<Imported> parseCSV(const QString &text, const QString &fallbackTitle)
{
    return fromRows(splitCSVRows(text, CSV::separatorOf(text)), fallbackTitle, &text);
}

namespace {

// The sheet read as the converter reads a Blooket or Kahoot template, when it is one. Blooket's header
// names "Question #" before "Question Text"; Kahoot's stands below lines of instructions. Either way the
// plain reading would take the wrong column or row for the questions. rows are the sheet's as it has them,
// empty ones too, so that the unsaved formulas' places and the notes' row numbers are the sheet's; top is its
// first row that is not empty.
std::optional<Result<Imported>> asTemplate(const QList<QStringList> &rows, const QStringList &top, const QString &title,
                                           const QList<XLSX::CellPosition> &unsavedFormulas)
{
    const auto read = [&](const QString &keyword) -> std::optional<Result<Imported>> {
        const Result<ConverterImport> converted =
            Converter::readTemplateRows(rows, keyword, title, ConverterOptions{}.defaultTime, unsavedFormulas);
        if (!converted)
            return converted.failure() == QuizError::tooLarge() ? std::optional<Result<Imported>>(converted.failure())
                                                                : std::nullopt;
        Imported result;
        result.title = title;
        for (const ConverterQuestion &question : converted->quiz.questions)
            result.questions.append(fromOptions(question.text, question.answers, question.correct));
        result.notes = converted->notes;
        return Result<Imported>(std::move(result));
    };
    if (auto blooket = read(QStringLiteral("question text")))
        return blooket;
    if (std::none_of(top.cbegin(), top.cend(),
                     [](const QString &field) { return field.contains(QLatin1String("question"), Qt::CaseInsensitive); }))
        return read(QStringLiteral("question"));
    return std::nullopt;
}

Result<Imported> fromRows(QList<QStringList> allRows, const QString &fallbackTitle, const QString *text,
                          const QList<XLSX::CellPosition> &unsavedFormulas)
{
    const auto filled = [](const QStringList &row) {
        return std::any_of(row.cbegin(), row.cend(), [](const QString &field) { return !field.isEmpty(); });
    };
    const auto top = std::find_if(allRows.cbegin(), allRows.cend(), filled);
    if (top == allRows.cend())
        return Failure{cantReadMessage(QStringLiteral("it is empty"))};
    const qsizetype headerRow = top - allRows.cbegin();
    if (auto imported = asTemplate(allRows, *top, fallbackTitle, unsavedFormulas))
        return std::move(*imported);
    QList<QStringList> rows;
    for (const QStringList &row : std::as_const(allRows)) {
        if (filled(row))
            rows.append(row);
    }

    Imported result;
    result.title = fallbackTitle;
    QStringList header = rows.first();
    for (QString &field : header)
        field = field.toLower();
    const qsizetype questionColumn =
        std::find_if(header.cbegin(), header.cend(), [](const QString &h) { return h.contains(QLatin1String("question")); })
        - header.cbegin();

    if (questionColumn < header.size()) {
        QList<qsizetype> answerColumns;
        qsizetype correctColumn = -1;
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (header[c].startsWith(QLatin1String("answer")))
                answerColumns.append(c);
            if (correctColumn < 0 && header[c].contains(QLatin1String("correct")))
                correctColumn = c;
        }
        // A formula whose value was never saved reads as empty: the converter's rule, so that no key is guessed.
        QSet<qint64> unsaved;
        for (const XLSX::CellPosition &cell : unsavedFormulas)
            unsaved.insert(cell.row * XLSX::kMaxColumns + cell.column);
        const auto unsavedAt = [&](qsizetype r, qsizetype column) {
            return column >= 0 && unsaved.contains(r * XLSX::kMaxColumns + column);
        };
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        // The sheet's rows below the header, numbered as the sheet numbers them.
        for (qsizetype r = headerRow + 1; r < allRows.size(); ++r) {
            const QStringList &row = std::as_const(allRows).at(r);
            if (questionColumn >= row.size() || row[questionColumn].isEmpty()) {
                if (unsavedAt(r, questionColumn))
                    result.notes.append(Converter::unsavedFormulaNote(r, Converter::UnsavedCell::Question));
                continue;
            }
            if (unsavedAt(r, correctColumn)) {
                result.notes.append(Converter::unsavedFormulaNote(r, Converter::UnsavedCell::CorrectAnswer));
                continue;
            }
            QStringList options;
            // The columns ascend: a short row ends the walk, so a wide header costs nothing per row.
            for (qsizetype k = 0; k < answerColumns.size(); ++k) {
                const qsizetype c = answerColumns[k];
                if (c >= row.size())
                    break;
                if (!row[c].isEmpty())
                    options.append(row[c]);
                else if (unsavedAt(r, c))
                    result.notes.append(Converter::unsavedFormulaNote(r, Converter::UnsavedCell::Answer, int(k + 1)));
            }
            QList<qint64> right;
            if (options.size() >= 2 && correctColumn >= 0 && correctColumn < row.size()) {
                for (const QString &token : splitNumbers(row[correctColumn])) {
                    if (!wholeNumber.match(token).hasMatch())
                        continue;
                    bool ok = false;
                    const qlonglong n = token.toLongLong(&ok);
                    if (ok && n >= 1 && n <= options.size())
                        right.append(n - 1);
                }
            }
            result.questions.append(fromOptions(row[questionColumn], options, right));
        }
        if (result.questions.isEmpty())
            return Failure{cantReadMessage(QStringLiteral("no row below the header has a question"))};
        return result;
    }

    for (const QStringList &row : rows) {
        if (row.size() < 2)
            continue;
        WebBuilderQuestion question;
        question.type = QStringLiteral("typed");
        question.prompt = row[0];
        question.answers = QStringList{row[1]};
        if (row.size() > 2)
            question.explanation = row[2];
        result.questions.append(question);
    }
    if (!result.questions.isEmpty())
        return result;
    if (auto lines = text ? parseLines(*text, fallbackTitle) : std::nullopt)
        return std::move(*lines);
    return Failure{cantReadMessage(text ? QStringLiteral("no row has a question and an answer, and no lines start with "
                                                         "\u201cQ:\u201d and \u201cA:\u201d")
                                        : QStringLiteral("no row has a question and an answer"))};
}

} // namespace

QList<QStringList> splitCSVRows(const QString &text, QChar separator)
{
    // The text is within MaxTextBytes already, and a quiz sheet's limits would refuse long question lists:
    // without limits the reader cannot fail.
    constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();
    QList<QStringList> rows = CSV::parseRows(text, separator, CSV::Limits{unlimited, unlimited}).value();
    for (QStringList &row : rows) {
        for (QString &field : row)
            field = trimSpacesAndTabs(field);
    }
    return rows;
}

QStringList splitNumbers(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace WebImport
