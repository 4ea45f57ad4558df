#include "WebImport.h"
#include "MessageText.h"

#include "LibraryStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace WebImport {

namespace {

// Far beyond any real quiz; a bigger file is refused rather than read whole.
constexpr qint64 maxFileSize = 256 * 1024 * 1024;

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString first(const QJsonObject &object, const QString &key, const QString &fallback = QString())
{
    const QStringList list = stringList(object.value(key));
    return list.isEmpty() ? fallback : list.first();
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

std::optional<Result> parseLines(const QString &text, const QString &title)
{
    Result result;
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
            WBQuestion question;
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

QStringList loadLocalFiles()
{
    return loadLocalFiles(LibraryRoot::root());
}

std::optional<Result> importFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return loadQuizFile(bytes, QFileInfo(path).fileName());
}

std::optional<Result> loadQuizFile(const QByteArray &bytes, const QString &fileName)
{
    const QString baseName = QFileInfo(fileName).completeBaseName();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON is never read as text, even when it is no quiz.
    if (error.error == QJsonParseError::NoError)
        return parseQuizJSON(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()),
                             baseName);
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return parseCSV(text, baseName);
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    if (value.isString()) {
        if (!value.toString().isEmpty())
            list.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            QString text;
            if (element.isString()) {
                text = element.toString();
            } else if (element.isBool()) {
                text = element.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            } else if (element.isDouble()) {
                const double d = element.toDouble();
                text = std::trunc(d) == d && std::abs(d) < 9e15 ? QString::number(static_cast<qint64>(d))
                                                                 : QString::number(d, 'g', 17);
            }
            if (!text.isEmpty())
                list.append(text);
        }
    }
    return list;
}

std::optional<Result> parseQuizJSON(const QJsonValue &value, const QString &fallbackTitle)
{
    if (!value.isObject() || !value.toObject().value(QLatin1String("questions")).isObject())
        return std::nullopt;
    const QJsonObject quiz = value.toObject();
    const QJsonObject questions = quiz.value(QLatin1String("questions")).toObject();
    Result result;
    result.title = first(quiz, QStringLiteral("title"), fallbackTitle);
    static const QRegularExpression gap(QStringLiteral("_{2,}"));
    int withoutAnswer = 0;
    for (auto it = questions.constBegin(); it != questions.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject object = it.value().toObject();
        WBQuestion question;
        question.type = first(object, QStringLiteral("type"), QStringLiteral("typed"));
        question.prompt = first(object, QStringLiteral("prompts"), it.key());
        for (const char *key : {"answers", "checkanswers", "blank", "correct", "answer"}) {
            question.answers = stringList(object.value(QLatin1String(key)));
            if (!question.answers.isEmpty())
                break;
        }
        for (const QString &entry : stringList(object.value(QLatin1String("wronganswers")))) {
            for (const QString &piece : entry.split(QLatin1Char(','))) {
                const QString trimmed = trimSpacesAndTabs(piece);
                if (!trimmed.isEmpty())
                    question.wrong.append(trimmed);
            }
        }
        question.start = first(object, QStringLiteral("start"));
        question.end = first(object, QStringLiteral("end"));
        if (question.type == QLatin1String("blank") && question.start.isEmpty() && question.end.isEmpty()) {
            const QRegularExpressionMatch match = gap.match(question.prompt);
            if (match.hasMatch()) {
                question.start = trimSpacesAndTabs(question.prompt.left(match.capturedStart()));
                question.end = trimSpacesAndTabs(question.prompt.mid(match.capturedEnd()));
            }
        }
        question.explanation = first(object, QStringLiteral("explanation"));
        question.html = first(object, QStringLiteral("html"));
        // A choice with no right option would offer nothing right to pick.
        if (question.isChoice() && question.answers.isEmpty()) {
            ++withoutAnswer;
            continue;
        }
        result.questions.append(question);
    }
    std::stable_sort(result.questions.begin(), result.questions.end(),
                     [](const WBQuestion &a, const WBQuestion &b) { return a.prompt < b.prompt; });
    if (withoutAnswer > 0)
        result.notes.append(MessageText::counted(withoutAnswer,
                                                 QStringLiteral("1 choice question without a right answer was left out."),
                                                 QStringLiteral("%1 choice questions without a right answer were left out.")));
    if (result.questions.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<Result> parseCSV(const QString &text, const QString &fallbackTitle)
{
    const QChar separator = text.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
    QList<QStringList> rows;
    for (QStringList &row : splitCSVRows(text, separator)) {
        if (std::any_of(row.cbegin(), row.cend(), [](const QString &field) { return !field.isEmpty(); }))
            rows.append(std::move(row));
    }
    if (rows.isEmpty())
        return std::nullopt;

    Result result;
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
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList &row = rows[r];
            if (questionColumn >= row.size() || row[questionColumn].isEmpty())
                continue;
            QStringList options;
            for (qsizetype c : answerColumns) {
                if (c < row.size() && !row[c].isEmpty())
                    options.append(row[c]);
            }
            WBQuestion question;
            question.prompt = row[questionColumn];
            if (options.size() < 2) {
                question.type = QStringLiteral("typed");
                question.answers = options;
            } else {
                question.type = QStringLiteral("2choice");
                QList<qsizetype> picked;
                if (correctColumn >= 0 && correctColumn < row.size()) {
                    for (const QString &token : splitNumbers(row[correctColumn])) {
                        if (!wholeNumber.match(token).hasMatch())
                            continue;
                        bool ok = false;
                        const qlonglong n = token.toLongLong(&ok);
                        if (ok && n >= 1 && n <= options.size())
                            picked.append(n - 1);
                    }
                }
                if (picked.isEmpty())
                    picked.append(0);
                for (qsizetype n : picked)
                    question.answers.append(options[n]);
                for (qsizetype n = 0; n < options.size(); ++n) {
                    if (!picked.contains(n))
                        question.wrong.append(options[n]);
                }
            }
            result.questions.append(question);
        }
        if (result.questions.isEmpty())
            return std::nullopt;
        return result;
    }

    for (const QStringList &row : rows) {
        if (row.size() < 2)
            continue;
        WBQuestion question;
        question.type = QStringLiteral("typed");
        question.prompt = row[0];
        question.answers = QStringList{row[1]};
        if (row.size() > 2)
            question.explanation = row[2];
        result.questions.append(question);
    }
    if (!result.questions.isEmpty())
        return result;
    return parseLines(text, fallbackTitle);
}

QList<QStringList> splitCSVRows(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        row.append(trimSpacesAndTabs(field));
        field.clear();
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (k + 1 < text.size() && text[k + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++k;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && k + 1 < text.size() && text[k + 1] == QLatin1Char('\n'))
                ++k;
            endField();
            rows.append(row);
            row.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        endField();
        rows.append(row);
    }
    return rows;
}

QStringList splitNumbers(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace WebImport
