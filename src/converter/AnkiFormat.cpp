#include "AnkiFormat.h"

#include "AnkiReader.h"
#include "HtmlText.h"
#include "MessageText.h"
#include "QuizFileLoader.h"
#include "SeededShuffle.h"
#include "TextOrder.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QHash>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <span>
#include <vector>

namespace Converter {

namespace {

const QChar kFieldSeparator(0x1f);
// Collections up to this size are read in memory whatever the budget; a real deck's is a few MiB.
constexpr qsizetype kCollectionInMemory = 16 << 20;

const char kSchema[] =
    "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, scm integer not null, "
    "ver integer not null, dty integer not null, usn integer not null, ls integer not null, conf text not null, "
    "models text not null, decks text not null, dconf text not null, tags text not null);\n"
    "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, mod integer not null, "
    "usn integer not null, tags text not null, flds text not null, sfld integer not null, csum integer not null, "
    "flags integer not null, data text not null);\n"
    "CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null, ord integer not null, "
    "mod integer not null, usn integer not null, type integer not null, queue integer not null, due integer not "
    "null, ivl integer not null, factor integer not null, reps integer not null, lapses integer not null, left "
    "integer not null, odue integer not null, odid integer not null, flags integer not null, data text not null);\n"
    "CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null, ease integer not "
    "null, ivl integer not null, lastIvl integer not null, factor integer not null, time integer not null, type "
    "integer not null);\n"
    "CREATE TABLE graves (usn integer not null, type integer not null, oid integer not null);\n"
    "CREATE INDEX ix_notes_usn on notes (usn);\n"
    "CREATE INDEX ix_cards_usn on cards (usn);\n"
    "CREATE INDEX ix_revlog_usn on revlog (usn);\n"
    "CREATE INDEX ix_cards_nid on cards (nid);\n"
    "CREATE INDEX ix_cards_sched on cards (did, queue, due);\n"
    "CREATE INDEX ix_revlog_cid on revlog (cid);\n"
    "CREATE INDEX ix_notes_csum on notes (csum);";

const char kLatexPre[] = "\\documentclass[12pt]{article}\n"
                         "\\special{papersize=3in,5in}\n"
                         "\\usepackage[utf8]{inputenc}\n"
                         "\\usepackage{amssymb,amsmath}\n"
                         "\\pagestyle{empty}\n"
                         "\\setlength{\\parindent}{0in}\n"
                         "\\begin{document}\n";

// Whether the fields written one after the other contain pattern, without joining them. The pattern's
// first character occurs in it only once, so a mismatch restarts the match at the current character.
bool joinedContains(const QStringList &fields, QStringView pattern)
{
    qsizetype matched = 0;
    for (const QString &field : fields) {
        const qsizetype size = field.size();
        for (qsizetype i = 0; i < size; ++i) {
            if (matched == 0) {
                // No match under way: a vectorised search finds where the next one may start.
                i = field.indexOf(pattern[0], i);
                if (i < 0)
                    break;
            }
            const QChar c = field[i];
            if (c == pattern[matched])
                ++matched;
            else
                matched = c == pattern[0] ? 1 : 0;
            if (matched == pattern.size())
                return true;
        }
    }
    return false;
}

// Finalizes the statements and closes the connection on every path out.
struct Database
{
    sqlite3 *db = nullptr;
    QList<sqlite3_stmt *> statements;

    Database() = default;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database() { close(); }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        statements.append(statement);
        return statement;
    }
    void close()
    {
        for (sqlite3_stmt *statement : std::as_const(statements))
            sqlite3_finalize(statement);
        statements.clear();
        sqlite3_close(db); // never committed: an open transaction rolls back here
        db = nullptr;
    }
};

Failure sqliteError(sqlite3 *db)
{
    const char *message = db ? sqlite3_errmsg(db) : nullptr;
    if (!message || !*message)
        return Failure{QCoreApplication::translate("AnkiFormat", "SQLite error")};
    return Failure{MessageText::oneLine(QString::fromUtf8(message))};
}

QString escapeHtml(const QString &text)
{
    const auto special = [](QChar ch) { return ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"'; };
    const auto first = std::find_if(text.cbegin(), text.cend(), special);
    if (first == text.cend())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text.cbegin(), first));
    for (auto it = first; it != text.cend(); ++it) {
        switch (it->unicode()) {
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        case u'"': out.append(QLatin1String("&quot;")); break;
        default: out.append(*it); break;
        }
    }
    return out;
}

// Plain text as a card field's HTML: escaped, each line break a <br>, and each tab in a span that keeps
// white space, so that Anki shows the gap and HtmlText gives the tab back.
QString fieldHtml(const QString &text)
{
    QString html = escapeHtml(text);
    if (!html.contains(u'\n') && !html.contains(u'\r') && !html.contains(u'\t'))
        return html;
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(u'\r', u'\n');
    html.replace(QLatin1String("\n"), QLatin1String("<br>"));
    html.replace(QLatin1String("\t"), QLatin1String("<span style=\"white-space:pre\">&#9;</span>"));
    return html;
}

QString letterOf(qint64 position)
{
    const QStringList &letters = ankiLetters();
    return letters.at(std::clamp<qint64>(position, 0, letters.size() - 1));
}

int bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The explicit length keeps a NUL inside the text; SQLITE_TRANSIENT copies the bytes.
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Binds the values in order, steps once and resets; any result other than DONE is an error.
bool runInsert(sqlite3_stmt *statement, std::initializer_list<std::variant<qint64, QString>> values)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int index = 1;
    for (const auto &value : values) {
        const int rc = std::holds_alternative<qint64>(value)
                           ? sqlite3_bind_int64(statement, index, std::get<qint64>(value))
                           : bindText(statement, index, std::get<QString>(value));
        if (rc != SQLITE_OK)
            return false;
        ++index;
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

Failure fileError(const QString &what, const QString &detail)
{
    return Failure{MessageText::oneLine(QStringLiteral("Couldn't %1: %2").arg(what, detail))};
}

// At most 120 graphemes; a grapheme takes at least one UTF-16 unit, so short texts need no counting.
bool fitsWrongAnswer(const QString &text)
{
    return text.size() <= 120 || TextOrder::graphemeCount(text) <= 120;
}

// The deck's flashcards as the questions they become, each made as its note is read: its front the text;
// its answers come in finish(). A back listed as a wrong-answer candidate is kept there alone, and
// finish() gives the card its list of answers once: a one-answer list made for every note first would
// stay on the heap as a hole no later allocation fits.
class Flashcards
{
public:
    explicit Flashcards(const ConverterOptions &options) : m_options(options) {}

    void add(QString front, QString back)
    {
        ConverterQuestion q;
        q.text = std::move(front);
        q.timeLimit = m_options.defaultTime;
        if (!m_options.flashcardsToChoice)
            q.answers.append(std::move(back));
        else if (listCandidate(back) < 0)
            m_unlistedBacks.insert(m_cards.size(), std::move(back));
        m_cards.append(std::move(q));
    }

    // The cards with their answers: the back alone, or (flashcards to choice) three wrong answers picked
    // from the other cards' backs and shuffled in with it.
    QList<ConverterQuestion> finish(QStringList &notes)
    {
        QList<ConverterQuestion> cards = std::exchange(m_cards, {});
        m_seen = {};
        if (cards.isEmpty())
            return cards;
        if (!m_options.flashcardsToChoice || cards.size() == 1) {
            if (m_options.flashcardsToChoice)
                cards.first().answers = {backOf(0)};
            for (ConverterQuestion &card : cards)
                card.correct = {0};
            notes.append(QCoreApplication::translate("AnkiFormat", "Flashcards have one answer each; Kahoot and Blooket need at least 2."));
            return cards;
        }

        QRandomGenerator rng = QRandomGenerator::securelySeeded();
        // A block of cards at a time: first their picks, positions only, drawn in the order the cards have
        // always drawn them; then the candidates they name are fetched into the cache together; then the
        // answers are written. The candidates lie all over the deck's memory, and a card that waited for
        // each of its own in turn spent most of its time waiting.
        constexpr qsizetype kBlock = 32;
        struct Picks
        {
            qsizetype at[4]; // positions in m_distinct; -1 is the card's own back
            qsizetype count;
        };
        Picks block[kBlock];
        QString *candidates = m_distinct.data();
        for (qsizetype first = 0; first < cards.size(); first += kBlock) {
            const qsizetype count = std::min(kBlock, cards.size() - first);
            for (qsizetype b = 0; b < count; ++b) {
                Picks &picks = block[b];
                const qsizetype own = m_ownBack[std::size_t(first + b)];
                const qsizetype available = m_distinct.size() - (own >= 0 ? 1 : 0);
                picks.count = 0;
                if (available <= 3) {
                    for (qsizetype d = 0; d < m_distinct.size(); ++d) {
                        if (d != own)
                            picks.at[picks.count++] = d;
                    }
                } else {
                    // A uniform pick of three distinct candidates, the card's own back excluded.
                    while (picks.count < 3) {
                        const auto index = qsizetype(rng.bounded(quint64(m_distinct.size())));
                        if (std::find(picks.at, picks.at + picks.count, index) != picks.at + picks.count
                            || index == own)
                            continue;
                        picks.at[picks.count++] = index;
                        __builtin_prefetch(candidates + index);
                    }
                }
                picks.at[picks.count++] = -1;
                std::span<qsizetype> order(picks.at, std::size_t(picks.count));
                SeededShuffle::shuffleUnseeded(order, rng);
            }
            for (qsizetype b = 0; b < count; ++b) {
                for (qsizetype p = 0; p < block[b].count; ++p) {
                    if (block[b].at[p] >= 0) // the string's header, whose count the answer raises
                        __builtin_prefetch(candidates[block[b].at[p]].data_ptr().d_ptr(), 1);
                }
            }
            for (qsizetype b = 0; b < count; ++b) {
                ConverterQuestion &card = cards[first + b];
                QStringList &answers = card.answers;
                answers.reserve(4);
                qint64 correct = 0;
                for (qsizetype p = 0; p < block[b].count; ++p) {
                    const qsizetype at = block[b].at[p];
                    if (at < 0)
                        correct = p;
                    answers.append(at < 0 ? backOf(first + b) : candidates[at]);
                }
                card.correct = {correct};
            }
        }
        notes.append(MessageText::counted(cards.size(),
                                          QStringLiteral("Wrong answers for 1 flashcard were picked at random from "
                                                         "your other cards. Skim them before class."),
                                          QStringLiteral("Wrong answers for %1 flashcards were picked at random "
                                                         "from your other cards. Skim them before class.")));
        return cards;
    }

private:
    // The distinct backs short enough to serve as wrong answers, listed while each back is fresh from its
    // note: a pass over all the cards afterwards would read every one of them from memory again.
    // Where the back stands in m_distinct, or -1 when it is no candidate.
    qsizetype listCandidate(const QString &back)
    {
        qsizetype at = -1;
        if (const auto found = m_seen.constFind(back); found != m_seen.cend()) {
            at = found.value();
        } else if (fitsWrongAnswer(back)) {
            at = m_distinct.size();
            m_seen.insert(back, at);
            m_distinct.append(back);
        }
        m_ownBack.push_back(at);
        return at;
    }

    // The back of the card at this position (flashcards to choice).
    QString backOf(qsizetype card) const
    {
        const qsizetype own = m_ownBack[std::size_t(card)];
        return own >= 0 ? m_distinct.at(own) : m_unlistedBacks.value(card);
    }

    const ConverterOptions &m_options;
    QList<ConverterQuestion> m_cards;
    QStringList m_distinct;
    QHash<QString, qsizetype> m_seen;
    // Where each card's own back stands in m_distinct (-1: not there), so the picks compare positions
    // rather than texts.
    std::vector<qsizetype> m_ownBack;
    // The backs too long to be wrong answers, by card position: few decks have any.
    QHash<qsizetype, QString> m_unlistedBacks;
};

} // namespace

const QStringList &ankiLetters()
{
    static const QStringList letters = [] {
        QStringList list;
        for (const QChar c : QStringLiteral("ABCDEFGH"))
            list.append(QString(c));
        return list;
    }();
    return letters;
}

QString jsonText(const Json::Value &value)
{
    const auto bytes = value.compact();
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

Result<void> sqlExec(const char *sql, sqlite3 *db)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    const QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    if (rc == SQLITE_OK)
        return {};
    return Failure{text.isEmpty() ? QCoreApplication::translate("AnkiFormat", "SQLite error") : MessageText::oneLine(text)};
}

Json::Value ankiField(const QString &name, qint64 ord)
{
    Json::Value field = Json::Value::object();
    field.insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("ord"), ord)
        .insert(QStringLiteral("sticky"), false)
        .insert(QStringLiteral("rtl"), false)
        .insert(QStringLiteral("font"), "Arial")
        .insert(QStringLiteral("size"), 20)
        .insert(QStringLiteral("media"), Json::Value::array());
    return field;
}

Json::Value ankiDeck(qint64 id, const QString &name, qint64 modified)
{
    auto pair = [] { return Json::Value::array().append(0).append(0); };
    Json::Value deck = Json::Value::object();
    deck.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("mtimeSecs"), modified)
        .insert(QStringLiteral("usn"), -1)
        .insert(QStringLiteral("lrnToday"), pair())
        .insert(QStringLiteral("revToday"), pair())
        .insert(QStringLiteral("newToday"), pair())
        .insert(QStringLiteral("timeToday"), pair())
        .insert(QStringLiteral("collapsed"), false)
        .insert(QStringLiteral("browserCollapsed"), false)
        .insert(QStringLiteral("desc"), "")
        .insert(QStringLiteral("dyn"), 0)
        .insert(QStringLiteral("conf"), 1)
        .insert(QStringLiteral("extendNew"), 10)
        .insert(QStringLiteral("extendRev"), 50);
    return deck;
}

AnkiCardTexts ankiCardTexts(const ConverterQuestion &question)
{
    const qsizetype answerCount = question.answers.size();
    AnkiCardTexts texts;
    texts.front = fieldHtml(question.text);
    if (answerCount >= 2) {
        QStringList options;
        for (qsizetype j = 0; j < answerCount; ++j)
            options.append(letterOf(j) + QStringLiteral(". ") + fieldHtml(question.answers.at(j)));
        texts.front += QStringLiteral("<br><br>") + options.join(QStringLiteral("<br>"));
    }

    QList<qint64> correct = question.correct;
    std::sort(correct.begin(), correct.end());
    QStringList lines;
    for (const qint64 c : std::as_const(correct)) {
        if (c < 0 || c >= answerCount)
            continue;
        const QString answer = fieldHtml(question.answers.at(c));
        lines.append(answerCount < 2 ? answer : letterOf(c) + QStringLiteral(". ") + answer);
    }
    texts.back = lines.join(QStringLiteral("<br>"));
    if (!question.explanation.isEmpty())
        texts.back += QStringLiteral("<br><br><i>") + fieldHtml(question.explanation) + QStringLiteral("</i>");
    return texts;
}

qint64 ankiChecksum(const QString &sortField)
{
    const QByteArray digest = QCryptographicHash::hash(sortField.toUtf8(), QCryptographicHash::Sha1);
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return qint64(value);
}

namespace {

ConverterQuestion questionOf(AnkiCard card, qint64 defaultTime)
{
    ConverterQuestion question;
    question.text = std::move(card.text);
    question.answers = std::move(card.answers);
    question.correct = std::move(card.correct);
    question.timeLimit = defaultTime;
    question.explanation = std::move(card.explanation);
    return question;
}

} // namespace

std::optional<ConverterQuestion> parseExportedAnkiCard(const QString &front, const QString &back, qint64 defaultTime)
{
    std::optional<AnkiCard> card = AnkiReader::choiceCard(front, back);
    if (!card)
        return std::nullopt;
    return questionOf(std::move(*card), defaultTime);
}

Result<QByteArray> zipOrError(const ZipArchive::EntryList &entries)
{
    QByteArray archive = ZipArchive::write(entries);
    // The writer refuses input past the format's 16/32-bit fields with an empty result.
    if (archive.isEmpty())
        return Failure{QCoreApplication::translate("AnkiFormat", "This quiz is too large for an Anki package.")};
    return archive;
}

Result<ConverterImport> readAnki(const QByteArray &data, const QString &name, const ConverterOptions &options)
{
    // Media files can be large and are not imported.
    auto entries = ZipArchive::read(data, {}, [](const QString &name) {
        return name == u"collection.anki21" || name == u"collection.anki2" || name == u"collection.anki21b";
    });
    if (!entries)
        return entries.failure();
    ZipArchive::Entries &files = entries.value();
    QByteArray collection;
    if (files.contains(QStringLiteral("collection.anki21")))
        collection = files.take(QStringLiteral("collection.anki21"));
    else if (files.contains(QStringLiteral("collection.anki2")))
        collection = files.take(QStringLiteral("collection.anki2"));
    else if (files.contains(QStringLiteral("collection.anki21b")))
        return Failure{QStringLiteral("This deck uses Anki's newest format. In Anki, export again and tick "
                                        "\u201cSupport older Anki versions\u201d.")};
    else
        return Failure{QCoreApplication::translate("AnkiFormat", "No Anki collection found in this .apkg.")};
    files.clear();

    // Each note becomes its question or flashcard as it is read: its raw fields are dropped at once rather
    // than held, all of them, beside the texts made of them.
    ConverterQuiz quiz;
    quiz.title = name;
    Flashcards flashcards(options);
    qint64 clozeCount = 0;
    bool media = false;
    const auto visit = [&](const AnkiNote &note) {
        const QStringList &fields = note.fields;
        // The writer's own deck comes back as the quiz it was made from, question for question.
        if (note.written && !fields.isEmpty()) {
            quiz.questions.append(questionOf(AnkiReader::writtenCard(fields.at(0), fields.value(1)),
                                             options.defaultTime));
            return;
        }
        if (fields.size() < 2)
            return;
        if (fields.at(0).contains(u'{') && fields.at(0).contains(QLatin1String("{{c"))) {
            ++clozeCount;
            return;
        }
        media = media || joinedContains(fields, u"<img") || joinedContains(fields, u"[sound:");
        QString front = AnkiReader::fieldText(fields.at(0));
        QString back = AnkiReader::fieldText(fields.at(1));
        if (auto question = parseExportedAnkiCard(front, back, options.defaultTime))
            quiz.questions.append(std::move(*question));
        else if (!front.isEmpty() && !back.isEmpty())
            flashcards.add(std::move(front), std::move(back));
    };

    const qint64 budget = QuizFileLoader::memoryBudget(data.size());
    Result<void> read;
    if (collection.size() <= std::max<qint64>(kCollectionInMemory, budget / 4)) {
        // SQLite reads the unpacked bytes where they are: writing them out for it to read back costs more
        // than the reading (a fresh file's pages, a second copy). Held beside the notes, the bytes stay
        // within a quarter of what the notes may take.
        read = AnkiReader::visitNotesInMemory(std::move(collection), budget, visit);
    } else {
        // A collection large against its package goes to a file first, so its bytes need not stay in
        // memory beside the notes. The folder (and with it the .db and any journal SQLite leaves) goes
        // when this function returns.
        Result<WorkFolder> work = WorkFolder::make(QStringLiteral("anki-"));
        if (!work)
            return fileError(QStringLiteral("create a work folder"), work.error());
        const QString path = work->filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                           + QStringLiteral(".db"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                || file.write(collection) != collection.size() || !file.flush())
                return fileError(QStringLiteral("write a temporary file"), file.errorString());
        }
        collection = QByteArray();
        read = AnkiReader::visitNotes(path, budget, visit);
    }
    if (!read) {
        if (read.is(QuizError::Code::TooLarge))
            return read.failure();
        return Failure{read.is(QuizError::Anki::OpenFailed)
                             ? QCoreApplication::translate("AnkiFormat", "Couldn't open the Anki database.")
                             : QCoreApplication::translate("AnkiFormat", "Couldn't read notes from this Anki deck.")};
    }

    QStringList notes;
    // The flashcards follow the recognised cards; most decks hold nothing else, and take the list whole.
    if (QList<ConverterQuestion> cards = flashcards.finish(notes); quiz.questions.isEmpty())
        quiz.questions = std::move(cards);
    else
        quiz.questions.append(std::move(cards));
    if (clozeCount > 0)
        notes.append(MessageText::counted(clozeCount, QStringLiteral("1 cloze card was skipped."),
                                          QCoreApplication::translate("AnkiFormat", "%1 cloze cards were skipped.")));
    if (media)
        notes.append(QCoreApplication::translate("AnkiFormat", "Images and audio on cards aren't imported."));
    if (quiz.questions.isEmpty())
        return Failure{QCoreApplication::translate("AnkiFormat", "No usable cards found in this deck.")};
    return ConverterImport{std::move(quiz), std::move(notes)};
}

Result<void> writeAnkiCollection(const ConverterQuiz &quiz, const QString &path, qint64 now)
{
    const qint64 ms = now * 1000;
    const qint64 dayStart = (now / 86400) * 86400;
    const qint64 modelId = ms;
    const qint64 deckId = ms | 1;

    Database db;
    const QByteArray nativePath = QFile::encodeName(path);
    if (sqlite3_open_v2(nativePath.constData(), &db.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr)
        != SQLITE_OK)
        return Failure{QCoreApplication::translate("AnkiFormat", "Couldn't create the Anki database.")};
    if (auto done = sqlExec(kSchema, db.db); !done)
        return done.failure();

    Json::Value conf = Json::Value::object();
    conf.insert(QStringLiteral("activeDecks"), Json::Value::array().append(1))
        .insert(QStringLiteral("curDeck"), 1)
        .insert(QStringLiteral("newSpread"), 0)
        .insert(QStringLiteral("collapseTime"), 1200)
        .insert(QStringLiteral("timeLim"), 0)
        .insert(QStringLiteral("estTimes"), true)
        .insert(QStringLiteral("dueCounts"), true)
        .insert(QStringLiteral("curModel"), QString::number(modelId))
        .insert(QStringLiteral("nextPos"), 1)
        .insert(QStringLiteral("sortType"), "noteFld")
        .insert(QStringLiteral("sortBackwards"), false)
        .insert(QStringLiteral("addToCur"), true);

    Json::Value tmpl = Json::Value::object();
    tmpl.insert(QStringLiteral("name"), "Card 1")
        .insert(QStringLiteral("ord"), 0)
        .insert(QStringLiteral("qfmt"), "{{Front}}")
        .insert(QStringLiteral("afmt"), "{{FrontSide}}<hr id=answer>{{Back}}")
        .insert(QStringLiteral("bqfmt"), "")
        .insert(QStringLiteral("bafmt"), "")
        .insert(QStringLiteral("did"), Json::Value())
        .insert(QStringLiteral("bfont"), "")
        .insert(QStringLiteral("bsize"), 0);
    Json::Value model = Json::Value::object();
    model.insert(QStringLiteral("id"), modelId)
        .insert(QStringLiteral("name"), "Lumoret Card")
        .insert(QStringLiteral("type"), 0)
        .insert(QStringLiteral("mod"), now)
        .insert(QStringLiteral("usn"), -1)
        .insert(QStringLiteral("sortf"), 0)
        .insert(QStringLiteral("did"), deckId)
        .insert(QStringLiteral("tmpls"), Json::Value::array().append(tmpl))
        .insert(QStringLiteral("flds"), Json::Value::array()
                                            .append(ankiField(QStringLiteral("Front"), 0))
                                            .append(ankiField(QStringLiteral("Back"), 1)))
        .insert(QStringLiteral("css"), ".card{font-family:arial;font-size:20px;text-align:center;color:black;"
                                       "background-color:white;}")
        .insert(QStringLiteral("latexPre"), kLatexPre)
        .insert(QStringLiteral("latexPost"), "\\end{document}")
        .insert(QStringLiteral("latexsvg"), false)
        .insert(QStringLiteral("req"),
                Json::Value::array().append(
                    Json::Value::array().append(0).append("any").append(Json::Value::array().append(0))))
        .insert(QStringLiteral("tags"), Json::Value::array())
        .insert(QStringLiteral("vers"), Json::Value::array());
    Json::Value models = Json::Value::object();
    models.insert(QString::number(modelId), model);

    Json::Value decks = Json::Value::object();
    decks.insert(QStringLiteral("1"), ankiDeck(1, QStringLiteral("Default"), now))
        .insert(QString::number(deckId),
                ankiDeck(deckId, quiz.title.isEmpty() ? QStringLiteral("Lumoret") : quiz.title, now));

    Json::Value dconfEntry = Json::Value::object();
    dconfEntry.insert(QStringLiteral("id"), 1)
        .insert(QStringLiteral("name"), "Default")
        .insert(QStringLiteral("replayq"), true)
        .insert(QStringLiteral("timer"), 0)
        .insert(QStringLiteral("maxTaken"), 60)
        .insert(QStringLiteral("usn"), 0)
        .insert(QStringLiteral("mod"), 0)
        .insert(QStringLiteral("autoplay"), true)
        .insert(QStringLiteral("lapse"), Json::Value::object()
                                             .insert(QStringLiteral("delays"), Json::Value::array().append(10))
                                             .insert(QStringLiteral("mult"), 0)
                                             .insert(QStringLiteral("minInt"), 1)
                                             .insert(QStringLiteral("leechFails"), 8)
                                             .insert(QStringLiteral("leechAction"), 0))
        .insert(QStringLiteral("rev"), Json::Value::object()
                                           .insert(QStringLiteral("perDay"), 100)
                                           .insert(QStringLiteral("ease4"), 1.3)
                                           .insert(QStringLiteral("ivlFct"), 1)
                                           .insert(QStringLiteral("maxIvl"), 36500)
                                           .insert(QStringLiteral("bury"), true)
                                           .insert(QStringLiteral("minSpace"), 1)
                                           .insert(QStringLiteral("fuzz"), 0.05))
        .insert(QStringLiteral("new"), Json::Value::object()
                                           .insert(QStringLiteral("perDay"), 20)
                                           .insert(QStringLiteral("delays"), Json::Value::array().append(1).append(10))
                                           .insert(QStringLiteral("separate"), true)
                                           .insert(QStringLiteral("ints"),
                                                   Json::Value::array().append(1).append(4).append(7))
                                           .insert(QStringLiteral("initialFactor"), 2500)
                                           .insert(QStringLiteral("bury"), true)
                                           .insert(QStringLiteral("order"), 1));
    Json::Value dconf = Json::Value::object();
    dconf.insert(QStringLiteral("1"), dconfEntry);

    if (auto begun = sqlExec("BEGIN", db.db); !begun)
        return begun.failure();

    sqlite3_stmt *colRow = db.prepare("INSERT INTO col VALUES(1,?,?,?,11,0,-1,0,?,?,?,?,'{}')");
    sqlite3_stmt *noteRow = db.prepare("INSERT INTO notes VALUES(?,?,?,?,-1,'',?,?,?,0,'')");
    sqlite3_stmt *cardRow = db.prepare("INSERT INTO cards VALUES(?,?,?,0,?,-1,0,0,?,0,0,0,0,0,0,0,0,'')");
    if (!colRow || !noteRow || !cardRow)
        return sqliteError(db.db);
    if (!runInsert(colRow, {dayStart, ms, ms, jsonText(conf), jsonText(models), jsonText(decks), jsonText(dconf)}))
        return sqliteError(db.db);

    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const AnkiCardTexts card = ankiCardTexts(quiz.questions.at(i));
        const QString sortField = HtmlText::plainText(card.front);
        const QString guid = QUuid::createUuid().toString(QUuid::Id128).toUpper().left(10);
        const qint64 id = ms + 10 + i;
        if (!runInsert(noteRow, {id, guid, modelId, now, card.front + kFieldSeparator + card.back, sortField,
                                 ankiChecksum(sortField)}))
            return sqliteError(db.db);
        if (!runInsert(cardRow, {id, id, deckId, now, qint64(i + 1)}))
            return sqliteError(db.db);
    }
    if (auto committed = sqlExec("COMMIT", db.db); !committed)
        return committed.failure();
    db.close();
    return {};
}

Result<ConverterExport> writeApkg(const ConverterQuiz &quiz)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Result<WorkFolder> work = WorkFolder::make(QStringLiteral("anki-"));
    if (!work)
        return fileError(QStringLiteral("create a work folder"), work.error());
    const QString path = work->filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                       + QStringLiteral(".anki2"));
    if (auto written = writeAnkiCollection(quiz, path, now); !written)
        return written.failure();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(QStringLiteral("read the Anki database"), file.errorString());
    const QByteArray collection = file.readAll();
    file.close();

    auto archive = zipOrError({{QStringLiteral("collection.anki2"), collection}, {QStringLiteral("media"), "{}"}});
    if (!archive)
        return archive.failure();
    return ConverterExport{std::move(archive.value()),
                      {QStringLiteral("Anki has no timers, so each question becomes a card with the options "
                                      "listed on the front.")}};
}

} // namespace Converter
