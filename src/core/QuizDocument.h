#pragma once

#include "Json.h"
#include "Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <compare>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

// The quiz document: what every quiz file of the family decodes to, and the small records that travel
// with a running quiz.

// std::optional's interface in the room of the value alone, for the optional texts of a question (a large
// quiz holds ten of them a question, mostly absent): absence is the value over a static mark no other value
// points into, so no flag word is padded onto each. T is QString or QStringList.
template <typename T>
class PackedOptional
{
public:
    PackedOptional() : m_value(absent()) {}
    PackedOptional(std::nullopt_t) : PackedOptional() {}
    PackedOptional(const T &value) : m_value(value) {}
    PackedOptional(T &&value) : m_value(std::move(value)) {}
    PackedOptional(const std::optional<T> &value) : m_value(value ? *value : absent()) {}

    PackedOptional &operator=(std::nullopt_t) { m_value = absent(); return *this; }
    PackedOptional &operator=(const T &value) { m_value = value; return *this; }
    PackedOptional &operator=(T &&value) { m_value = std::move(value); return *this; }
    PackedOptional &operator=(const std::optional<T> &value) { m_value = value ? *value : absent(); return *this; }

    bool has_value() const { return m_value.constData() != absent().constData(); }
    explicit operator bool() const { return has_value(); }
    void reset() { m_value = absent(); }
    T &emplace() { m_value = T(); return m_value; }

    // As with std::optional, only when a value is there.
    const T &operator*() const { Q_ASSERT(has_value()); return m_value; }
    T &operator*() { Q_ASSERT(has_value()); return m_value; }
    const T *operator->() const { Q_ASSERT(has_value()); return &m_value; }
    T *operator->() { Q_ASSERT(has_value()); return &m_value; }
    const T &value() const { Q_ASSERT(has_value()); return m_value; }
    T value_or(const T &fallback) const { return has_value() ? m_value : fallback; }

    operator std::optional<T>() const { return has_value() ? std::optional<T>(m_value) : std::nullopt; }

    friend bool operator==(const PackedOptional &a, const PackedOptional &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(const PackedOptional &a, const std::optional<T> &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == *b);
    }
    friend bool operator==(const PackedOptional &a, const T &b) { return a.has_value() && a.m_value == b; }
    friend bool operator==(const PackedOptional &a, std::nullopt_t) { return !a.has_value(); }

private:
    // Read-only data without a header: copies share it without counting references.
    static const T &absent()
    {
        if constexpr (std::is_same_v<T, QString>) {
            static const QChar mark[1] = {};
            static const QString value = QString::fromRawData(mark, 1);
            return value;
        } else {
            static const typename T::value_type mark[1] = {};
            static const T value = T::fromReadOnlyData(mark);
            return value;
        }
    }

    T m_value;
};

// std::optional's interface for a value kept on the heap: a pointer's room when absent, as clips are in most
// quizzes. Copies are deep, as std::optional's are.
template <typename T>
class BoxedOptional
{
public:
    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(const T &value) : m_value(std::make_unique<T>(value)) {}
    BoxedOptional(T &&value) : m_value(std::make_unique<T>(std::move(value))) {}
    BoxedOptional(const std::optional<T> &value) { *this = value; }
    BoxedOptional(const BoxedOptional &other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    BoxedOptional(BoxedOptional &&other) noexcept = default;
    ~BoxedOptional() = default;

    BoxedOptional &operator=(const BoxedOptional &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    BoxedOptional &operator=(BoxedOptional &&other) noexcept = default;
    BoxedOptional &operator=(std::nullopt_t) { m_value.reset(); return *this; }
    BoxedOptional &operator=(const T &value) { m_value = std::make_unique<T>(value); return *this; }
    BoxedOptional &operator=(T &&value) { m_value = std::make_unique<T>(std::move(value)); return *this; }
    BoxedOptional &operator=(const std::optional<T> &value)
    {
        m_value = value ? std::make_unique<T>(*value) : nullptr;
        return *this;
    }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return bool(m_value); }
    void reset() { m_value.reset(); }

    const T &operator*() const { Q_ASSERT(m_value); return *m_value; }
    T &operator*() { Q_ASSERT(m_value); return *m_value; }
    const T *operator->() const { Q_ASSERT(m_value); return m_value.get(); }
    T *operator->() { Q_ASSERT(m_value); return m_value.get(); }
    const T &value() const { Q_ASSERT(m_value); return *m_value; }

    operator std::optional<T>() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const BoxedOptional &a, const BoxedOptional &b)
    {
        return a.has_value() == b.has_value() && (!a.m_value || *a.m_value == *b.m_value);
    }
    friend bool operator==(const BoxedOptional &a, const std::optional<T> &b)
    {
        return a.has_value() == b.has_value() && (!a.m_value || *a.m_value == *b);
    }
    friend bool operator==(const BoxedOptional &a, const T &b) { return a.m_value && *a.m_value == b; }

private:
    std::unique_ptr<T> m_value;
};

// An audio or video clip carried inside a question; data is the clip in standard Base64, as the UTF-8
// text of the file's string (bytes, not a QString: a 10 MB clip would take twice the room as UTF-16).
// A gadget so screens take it whole (`questionMedia` in QML) and read its kind and ext by name; the data is
// passed on to the player, never read in QML.
struct QuestionMedia
{
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString ext MEMBER ext CONSTANT)

public:
    QString kind; // "audio" or "video"
    QString ext;  // without the dot
    QByteArray data;

    bool operator==(const QuestionMedia &other) const = default;
};

using OptionalTexts = PackedOptional<QStringList>;

// One question. Every text field is a list, even where only the first entry is used.
struct Question
{
    QStringList type;
    QStringList prompts;
    OptionalTexts bun; // first entry: image file name inside the bundle folder ("none" = none)
    OptionalTexts answers;
    OptionalTexts checkanswers;
    OptionalTexts wronganswers;
    OptionalTexts start;
    OptionalTexts blank;
    OptionalTexts end;
    OptionalTexts refrence; // the key really is spelled this way in every file
    BoxedOptional<QuestionMedia> media;
    PackedOptional<QString> group;
    std::optional<qint64> order; // written by the maker; play order is key order

    bool operator==(const Question &other) const = default;
};

// The member names of a question object in a quiz file.
namespace QuestionKeys {
inline constexpr QLatin1String type("type");
inline constexpr QLatin1String prompts("prompts");
inline constexpr QLatin1String bun("bun");
inline constexpr QLatin1String answers("answers");
inline constexpr QLatin1String checkanswers("checkanswers");
inline constexpr QLatin1String wronganswers("wronganswers");
inline constexpr QLatin1String start("start");
inline constexpr QLatin1String blank("blank");
inline constexpr QLatin1String end("end");
inline constexpr QLatin1String refrence("refrence");
inline constexpr QLatin1String media("media");
inline constexpr QLatin1String group("group");
inline constexpr QLatin1String order("order");

// Where a member name says a question's optional text list goes.
struct OptionalList
{
    QLatin1String key;
    OptionalTexts Question::*member;
};
// In the order files write them: after "type" and "prompts", before "media", "group" and "order".
inline constexpr std::array<OptionalList, 8> optionalLists{{
    {bun, &Question::bun},
    {answers, &Question::answers},
    {checkanswers, &Question::checkanswers},
    {wronganswers, &Question::wronganswers},
    {start, &Question::start},
    {blank, &Question::blank},
    {end, &Question::end},
    {refrence, &Question::refrence},
}};

// Whether a key as simdjson hands it over is name.
inline bool matches(std::string_view key, QLatin1String name)
{
    return key == std::string_view(name.data(), size_t(name.size()));
}

} // namespace QuestionKeys

// A question under its key.
struct QuestionTableEntry
{
    QString key;
    Question value;

    bool operator==(const QuestionTableEntry &other) const = default;
};
Q_DECLARE_TYPEINFO(QuestionTableEntry, Q_RELOCATABLE_TYPE);

// A quiz's questions by key: one array of entries in key order (QString's own order) with unique keys, so a
// large quiz costs no tree node per question. The array is implicitly shared behind one pointer: a copy
// (each handle of a play order holds one) shares the entries until either side changes them, and only
// non-const access detaches.
class QuestionTable
{
public:
    using Entry = QuestionTableEntry;

    template <typename E, typename V>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Question;
        using difference_type = qsizetype;
        using pointer = V *;
        using reference = V &;

        Iterator() = default;
        explicit Iterator(E *entry) : m_entry(entry) {}
        // A mutable iterator is also a const one.
        operator Iterator<const Entry, const Question>() const { return Iterator<const Entry, const Question>(m_entry); }

        const QString &key() const { return m_entry->key; }
        V &value() const { return m_entry->value; }
        V &operator*() const { return m_entry->value; }
        V *operator->() const { return &m_entry->value; }
        V &operator[](qsizetype n) const { return m_entry[n].value; }
        E *entry() const { return m_entry; }

        Iterator &operator++() { ++m_entry; return *this; }
        Iterator operator++(int) { return Iterator(m_entry++); }
        Iterator &operator--() { --m_entry; return *this; }
        Iterator operator--(int) { return Iterator(m_entry--); }
        Iterator &operator+=(qsizetype n) { m_entry += n; return *this; }
        Iterator &operator-=(qsizetype n) { m_entry -= n; return *this; }
        Iterator operator+(qsizetype n) const { return Iterator(m_entry + n); }
        friend Iterator operator+(qsizetype n, Iterator it) { return it + n; }
        Iterator operator-(qsizetype n) const { return Iterator(m_entry - n); }
        qsizetype operator-(Iterator other) const { return m_entry - other.m_entry; }
        auto operator<=>(const Iterator &other) const = default;

    private:
        E *m_entry = nullptr;
    };
    using iterator = Iterator<Entry, Question>;
    using const_iterator = Iterator<const Entry, const Question>;

    QuestionTable() = default;
    QuestionTable(std::initializer_list<std::pair<QString, Question>> entries);
    // Entries in any order; of equal keys the last one counts, as when they are inserted one by one.
    static QuestionTable fromEntries(QList<Entry> entries);

    qsizetype size() const { return entries().size(); }
    qsizetype count() const { return entries().size(); }
    bool isEmpty() const { return entries().isEmpty(); }
    bool empty() const { return entries().isEmpty(); }
    void reserve(qsizetype n) { mutableEntries().reserve(n); }
    void clear() { m_data.reset(); }
    const QList<Entry> &entries() const;

    iterator begin() { return iterator(mutableEntries().data()); }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator cbegin() const { return const_iterator(entries().constData()); }
    const_iterator cend() const { return cbegin() + size(); }
    const_iterator constBegin() const { return cbegin(); }
    const_iterator constEnd() const { return cend(); }

    iterator find(const QString &key);
    const_iterator find(const QString &key) const { return constFind(key); }
    const_iterator constFind(const QString &key) const;
    bool contains(const QString &key) const { return constFind(key) != cend(); }
    Question value(const QString &key, const Question &fallback = Question()) const;
    QStringList keys() const;
    const Question &first() const { return entries().first().value; }
    const Question &last() const { return entries().last().value; }

    // Replaces the question of an equal key, or adds it in key order (at once when it sorts last).
    iterator insert(const QString &key, const Question &question);
    iterator insert(QString &&key, Question &&question);
    // The question of key, added empty when there is none.
    Question &operator[](const QString &key);
    qsizetype remove(const QString &key);

    bool operator==(const QuestionTable &other) const { return entries() == other.entries(); }

private:
    struct Data : QSharedData
    {
        QList<Entry> entries;
    };
    QList<Entry> &mutableEntries();
    // Where key is or would go.
    qsizetype position(const QString &key) const;

    QSharedDataPointer<Data> m_data; // null for no questions
};

// The content of one quiz file: question key -> question. Other top-level members are not kept.
struct LumoretData
{
    QuestionTable questions;

    bool operator==(const LumoretData &other) const = default;
};

// A quiz file with the title it carries, which LumoretData does not keep: the library names a quiz by its
// file, while the converter and the web builder show the file's own title.
struct TitledQuiz
{
    LumoretData data;
    std::optional<QString> title; // "title" when it is a text, or a list whose first entry is one

    bool operator==(const TitledQuiz &other) const = default;
};

// A question held where its quiz keeps it rather than copied: the handle shares the quiz's table (implicitly
// shared, so nothing is copied), which keeps the question alive as long as the handle, whatever becomes of
// the quiz it came from. A 100,000-question quiz's play order is then a list of small handles.
class QuestionRef
{
public:
    QuestionRef();
    // question must be a value of owner.
    QuestionRef(const QuestionTable &owner, const Question &question)
        : m_owner(owner), m_question(&question)
    {
    }
    // A question of its own, outside any quiz.
    QuestionRef(const Question &question);

    const Question &get() const { return *m_question; }
    operator const Question &() const { return *m_question; }
    const Question *operator->() const { return m_question; }

    bool operator==(const QuestionRef &other) const { return *m_question == *other.m_question; }

private:
    QuestionTable m_owner; // only ever read, so it never detaches from the quiz's table
    const Question *m_question;
};

// A question in a play order: its key and the question.
struct QuestionEntry
{
    QString first;
    QuestionRef second;

    bool operator==(const QuestionEntry &other) const = default;
};
using PlayList = QList<QuestionEntry>;

// The loaders' failures are Results coded in one of these domains. The Anki and library domains keep the
// names and numbers the diagnostics line shows; every failure carries a message the window can show as it is.
namespace QuizError {

// An Anki package's contents.
enum class Anki {
    OpenFailed = 1,
    ReadFailed = 2,
    NoCollection = 3,
    NoNotes = 4,
    NoUsableCards = 5,
};
constexpr const char *failureDomain(Anki) { return "LumoretAPKG"; }

// A file the whole library merges.
enum class Library {
    NoBundle = 10,
    UnknownKind = 11,
    NoCollection = 12,
};
constexpr const char *failureDomain(Library) { return "LumoretWLP"; }

// The loaders' own.
enum class Code {
    File = 1,   // a file could not be read
    Decode,     // the bytes are not a valid record
    Archive,    // unpacking failed, or a work folder could not be made
    NoBundle,   // a zipped bundle holds no bundle folder
    UnsafePath, // outside input named a path outside its folder
    TooLarge,   // the file would take more memory than any real quiz needs
};
constexpr const char *failureDomain(Code) { return "QuizError"; }

Failure anki(Anki code);
Failure library(Library code);
Failure file(const QString &path, const QString &reason); // reason: the system's words (errorString)
Failure file(const Failure &read); // a read that failed, its sentence kept, as the loaders' File
Failure decode(const QString &what, const QString &detail);
// The sentence a parse of what fails in, for Json::parseObject; its failure is then decoded(failure).
Json::Sentence decoding(const QString &what);
Failure decoded(const Failure &parse); // the parse's sentence kept, as the loaders' Decode
Failure archive(const QString &reason);
Failure noBundle();
Failure unsafePath(const QString &name);
Failure tooLarge(); // "This file is too large to import."

// The text printed after "Decode error: ": the message, or for a coded failure its domain and number.
QString description(const Failure &failure);

} // namespace QuizError

// The record in a bundle's "info" file.
struct BundleInfo
{
    QString title;
    QString file;
};

// One graded answer of a running quiz.
struct QuizResult
{
    QUuid id;
    QString question; // the question's key
    QString userAnswer;
    QStringList correctAnswers;
    bool isCorrect = false;
    QStringList type;

    bool operator==(const QuizResult &other) const = default;
};

namespace QuizDocument {

// Bytes with this much capacity behind them are decoded where they are; others are copied first.
inline constexpr qsizetype ParseRoom = 64;

// Strict decoding: a missing required key, a null required value or a value of the wrong type anywhere
// fails the whole document; null and missing optionals are absent; unknown keys are ignored. A document
// that fails is read once more as the classic maker's record, which decodes just as strictly.
Result<LumoretData> decode(const QByteArray &bytes);
// Whether decode() takes the bytes, with its error when not, without building the questions: for bytes that
// are kept as they are (a quiz handed out in class), where building every text only to drop it is most of the work.
// fileOffset, for bytes a reader rewrote, words a fault at the file's own offset.
Result<void> check(const QByteArray &bytes, const Json::FileOffset &fileOffset = {});
// The same decoding, with the file's title.
Result<TitledQuiz> decodeTitled(const QByteArray &bytes);
// The same, of bytes the caller gives up: they are freed once parsed, so a large file's text is not held
// beside the questions built from it. A document only the slower reads take (an error, the classic maker's
// record) is read again through readAgain, which must give the same bytes; fileOffset as for check().
Result<TitledQuiz> decodeTitled(QByteArray &&bytes, const std::function<Result<QByteArray>()> &readAgain,
                                const Json::FileOffset &fileOffset = {});
// The two ways decode() goes, for tests that hold them to the same answers. decodeDirect() answers
// nullopt for anything it does not take as it is, errors included; decodeWithQt() takes everything and
// words every error.
std::optional<LumoretData> decodeDirect(const QByteArray &bytes);
Result<LumoretData> decodeWithQt(const QByteArray &bytes);
Result<Question> decodeQuestion(const QJsonObject &object);
Result<BundleInfo> decodeBundleInfo(const QByteArray &bytes);
Result<QuizResult> decodeResult(const QJsonObject &object);

// Encoding keeps field order and leaves absent optionals out; compact or pretty is the caller's choice.
Json::Value toJson(const QuestionMedia &media);
Json::Value toJson(const Question &question);
Json::Value toJson(const LumoretData &data);
Json::Value toJson(const QuizResult &result);
QByteArray encode(const LumoretData &data, Json::Value::Style style = Json::Value::Style::Compact);

} // namespace QuizDocument

// The classic maker's record ("lumoretn" files it writes): a question's "type" is one text, and
// "truefalse", "algebra" and "math" questions carry fields of their own.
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
Result<QuizMakerData> decode(const QByteArray &bytes);

// The quiz the record means: "type" becomes a one-element list; "truefalse" is a multiple-choice
// question between "True" and "False"; "algebra" and "math" are typed questions whose answer is the
// result (the expression joins the prompt), or the expression when no result was given.
Question toQuestion(const QuizMakerQuestion &question);
LumoretData toQuizData(const QuizMakerData &data);

} // namespace ClassicMakerFile

// The kind of a question, read by membership in its type list.
enum class QuestionKind { Choice, Typed, Blank, Code, Explain };

// Answer checking asks "explain", "html", "typed", "blank" in that order.
QuestionKind checkingKind(const QStringList &type);
inline QuestionKind checkingKind(const Question &question) { return checkingKind(question.type); }
// The question screen and its input handling ask "explain", "typed", "blank", "html".
QuestionKind screenKind(const QStringList &type);
inline QuestionKind screenKind(const Question &question) { return screenKind(question.type); }
// Which field holds the answer (the editor's draft, a native export, the teacher's and study answers) asks
// "blank", "html", "explain", "typed".
QuestionKind answerKind(const QStringList &type);
inline QuestionKind answerKind(const Question &question) { return answerKind(question.type); }
// The classroom's hand-out asks "explain", "html", "blank", "typed".
QuestionKind classroomKind(const QStringList &type);
inline QuestionKind classroomKind(const Question &question) { return classroomKind(question.type); }
// The voice quiz asks "blank", "explain", "html", "typed".
QuestionKind voiceKind(const QStringList &type);
inline QuestionKind voiceKind(const Question &question) { return voiceKind(question.type); }
// The web page reads the first word alone.
QuestionKind leadingKind(const QStringList &type);
// Whether the list names the kind at all, whatever else it names; never for Choice, which has no word.
bool namesKind(const QStringList &type, QuestionKind kind);
inline bool namesKind(const Question &question, QuestionKind kind) { return namesKind(question.type, kind); }
// The one word a kind is written with where a question carries a single type ("2choice" for Choice).
QString typeWord(QuestionKind kind);

// The trimmed group name; empty means ungrouped.
QString groupName(const Question &question);
// The file name of the question's picture in its bundle ("bun"), trimmed; empty for none ("none" or absent).
QString pictureName(const Question &question);

// The questions in key order: keys ascending in plain Unicode order (NFC, code points), stable.
PlayList keyOrder(const LumoretData &data);
// Whether any question holds the position the quiz maker wrote ("order").
bool holdsOrder(const LumoretData &data);
// The questions in play order: by the maker's "order" where a question holds one (questions without one
// after all that do), ties and quizzes without any in key order.
PlayList playOrder(const LumoretData &data);
