/*
 * Reads, checks and writes quiz files and puts their questions in play order. Bytes first go
 * through a simdjson read that builds questions directly; what it turns down goes to the Qt-based
 * read, which words the errors, and then to the classic maker's format. Each route ends in a
 * QuestionTable, a list sorted by key, which the encoder and the play lists walk. A question
 * member outside the table of optional lists is spelled out in the direct read, its check-only
 * twin, both Qt reads and the encoder, so a new one has to be added to them all.
 */
#include "QuizDocument.h"

#include "MessageText.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <limits>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "FastJson.h"

// ---- QuizError ----------------------------------------------------------------------------------------

namespace QuizError {

// Three outcomes: a Library code gives just the domain and number, an Anki code gives its sentence
// with both in brackets, and any other failure gives its sentence alone.
QString description(const Failure &failure)
{
    const bool library = failure.code.as<Library>().has_value();
    if (!library && !failure.code.as<Anki>())
        return failure.message;
    const QString coded = QStringLiteral("%1 error %2").arg(QLatin1String(failure.code.domain()))
                              .arg(failure.code.number());
    // The library codes' messages are the window's wording; the line names only the code.
    return library ? coded : QStringLiteral("%1 (%2)").arg(failure.message, coded);
}

// The code travels in the Failure beside the sentence; description() later decides by it whether
// to add the number.
Failure anki(Anki code)
{
    QString message;
    switch (code) {
    case Anki::OpenFailed:
        message = QCoreApplication::translate("QuizDocument", "Could not open Anki database.");
        break;
    case Anki::ReadFailed:
        message = QCoreApplication::translate("QuizDocument", "Could not read Anki notes.");
        break;
    case Anki::NoCollection:
        message = QCoreApplication::translate("QuizDocument", "This APKG does not contain an Anki collection.");
        break;
    case Anki::NoNotes:
        message = QCoreApplication::translate("QuizDocument", "This Anki package contains no notes.");
        break;
    case Anki::NoUsableCards:
        message = QCoreApplication::translate("QuizDocument", "No usable Anki cards were found.");
        break;
    }
    return {message, code};
}

// Two of the sentences are borrowed from noBundle() and anki() so the wording stays the same,
// while the failure still carries the Library code and is described as one.
Failure library(Library code)
{
    QString message;
    switch (code) {
    case Library::NoBundle:
        message = noBundle().message;
        break;
    case Library::UnknownKind:
        message = QCoreApplication::translate("QuizDocument", "This kind of file is not a quiz.");
        break;
    case Library::NoCollection:
        message = anki(Anki::NoCollection).message;
        break;
    }
    return {message, code};
}

// Names the file without its folders, and limits the reason, which comes from outside, to 100.
Failure file(const QString &path, const QString &reason)
{
    return {QCoreApplication::translate("QuizDocument", "Could not read \u201c%1\u201d: %2.")
                .arg(MessageText::quoted(QFileInfo(path).fileName()), MessageText::oneLine(reason, 100)),
            Code::File};
}

// Keeps the reader's sentence and replaces its code, so callers that test for Code::File needn't
// know where the failure arose.
Failure file(const Failure &read)
{
    return {read.message, Code::File};
}

Failure decode(const QString &what, const QString &detail)
{
    // The detail may carry the document's own text: cut so that the whole stays one short line.
    return {QCoreApplication::translate("QuizDocument", "This %1 is damaged or in an unknown format (%2).")
                .arg(what, MessageText::oneLine(detail, 140)),
            Code::Decode};
}

// The lambda holds its own copy of what, so it may outlive the caller's string. It yields the
// sentence alone; decoded() adds the code afterwards.
Json::Sentence decoding(const QString &what)
{
    return [what](const QString &why) { return decode(what, why).message; };
}

// For a parse failure already worded through decoding(): just the code is set here, as calling
// decode() again would wrap one sentence in another.
Failure decoded(const Failure &parse)
{
    return {parse.message, Code::Decode};
}

Failure archive(const QString &reason)
{
    return {MessageText::oneLine(reason), Code::Archive};
}

Failure noBundle()
{
    return {QCoreApplication::translate("QuizDocument", "This archive contains no quiz bundle."), Code::NoBundle};
}

Failure unsafePath(const QString &name)
{
    return {QCoreApplication::translate("QuizDocument", "The quiz names a file outside its own folder: \u201c%1\u201d.")
                .arg(MessageText::quoted(name)),
            Code::UnsafePath};
}

Failure tooLarge()
{
    return {QCoreApplication::translate("QuizDocument", "This file is too large to import."), Code::TooLarge};
}

} // namespace QuizError

// ---- QuestionTable ------------------------------------------------------------------------------------

QuestionTable::QuestionTable(std::initializer_list<std::pair<QString, Question>> entries)
{
    // Goes through fromEntries, so the entries may be listed in any order, and of a key listed
    // twice the later question stays.
    QList<Entry> list;
    list.reserve(qsizetype(entries.size()));
    for (const auto &[key, question] : entries)
        list.append({key, question});
    *this = fromEntries(std::move(list));
}

const QList<QuestionTable::Entry> &QuestionTable::entries() const
{
    // A table without data hands out this shared empty list, so reading an empty table allocates
    // nothing and callers needn't test for null.
    static const QList<Entry> none;
    return m_data ? m_data->entries : none;
}

QList<QuestionTable::Entry> &QuestionTable::mutableEntries()
{
    // The data is made on the first write. A method that merely looks something up should go
    // through entries() instead.
    if (!m_data)
        m_data = new Data;
    return m_data->entries;
}

// Establishes the rule the lookups rest on: keys strictly ascending, none twice. Entries already
// in that order are taken over as they are; others are sorted and then thinned of repeats.
QuestionTable QuestionTable::fromEntries(QList<Entry> entries)
{
    QuestionTable table;
    const qsizetype n = entries.size();
    // Starting at 1 lets lists of zero or one entry pass at once. The comparison is strict, so two
    // equal neighbours count as unsorted and reach the step that drops repeats.
    qsizetype unsortedAt = 1;
    while (unsortedAt < n && entries.at(unsortedAt - 1).key < entries.at(unsortedAt).key)
        ++unsortedAt;
    if (unsortedAt >= n) {
        table.mutableEntries() = std::move(entries);
        return table;
    }

    // Sorted through an index, then moved into place cycle by cycle: a large quiz is not copied whole.
    std::vector<qsizetype> order(size_t(n), 0);
    // After the sort, order[i] is the present index of the entry that belongs at i.
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&entries](qsizetype a, qsizetype b) { return entries.at(a).key < entries.at(b).key; });
    // data() detaches the list here, once; the pointer would go stale if entries were copied and
    // changed, or resized, before the last use below.
    Entry *data = entries.data();
    // Follows each cycle of the permutation with one entry held aside. Keys c, a, b give order 1,
    // 2, 0: c is held, a moves to 0, b to 1, and c is put down at 2.
    for (qsizetype start = 0; start < n; ++start) {
        if (order[size_t(start)] == start)
            continue;
        Entry held = std::move(data[start]);
        qsizetype at = start;
        while (order[size_t(at)] != start) {
            const qsizetype from = order[size_t(at)];
            data[at] = std::move(data[from]);
            // Marking the place as settled makes the outer loop skip it when it gets there, so no
            // cycle is walked twice.
            order[size_t(at)] = at;
            at = from;
        }
        data[at] = std::move(held);
        order[size_t(at)] = at;
    }
    // Of equal keys (kept in their first order by the stable sort) the last one counts.
    qsizetype kept = 0;
    // For keys a, a, b the first a is passed over, the second moves to 0 and b to 1, which leaves
    // kept at 2.
    for (qsizetype i = 0; i < n; ++i) {
        if (i + 1 < n && data[i].key == data[i + 1].key)
            continue;
        // An entry already in its place must not be moved onto itself.
        if (kept != i)
            data[kept] = std::move(data[i]);
        ++kept;
    }
    // Cuts off the tail, which holds passed-over or moved-from entries.
    entries.resize(kept);
    table.mutableEntries() = std::move(entries);
    return table;
}

// The index of the first entry whose key is not less than key, or the size when there is none:
// where the key is, or where it would have to go. Callers must compare the key found there.
qsizetype QuestionTable::position(const QString &key) const
{
    const QList<Entry> &list = entries();
    // A key beyond the last one is answered without a search, which keeps filling a table in
    // ascending order cheap.
    if (list.isEmpty() || list.constLast().key < key)
        return list.size();
    const auto at = std::lower_bound(list.cbegin(), list.cend(), key,
                                     [](const Entry &entry, const QString &k) { return entry.key < k; });
    return at - list.cbegin();
}

QuestionTable::iterator QuestionTable::find(const QString &key)
{
    const qsizetype at = position(key);
    // The size is tested first, since at() with that index would be out of range.
    if (at == size() || entries().at(at).key != key)
        return end();
    return begin() + at;
}

QuestionTable::const_iterator QuestionTable::constFind(const QString &key) const
{
    const qsizetype at = position(key);
    if (at == size() || entries().at(at).key != key)
        return cend();
    return cbegin() + at;
}

// Returns a copy, so the result stays good when the table changes afterwards.
Question QuestionTable::value(const QString &key, const Question &fallback) const
{
    const const_iterator it = constFind(key);
    return it == cend() ? fallback : *it;
}

QStringList QuestionTable::keys() const
{
    QStringList list;
    list.reserve(size());
    for (const Entry &entry : entries())
        list.append(entry.key);
    return list;
}

QuestionTable::iterator QuestionTable::insert(const QString &key, const Question &question)
{
    // Copies both arguments, so passing a key or question that lives in this very table is fine
    // even if the list has to grow.
    return insert(QString(key), Question(question));
}

// An existing key keeps its entry and gets the new question; a new key goes in at its sorted
// place. Entries behind it shift, so iterators and references taken earlier must not be used any
// more.
QuestionTable::iterator QuestionTable::insert(QString &&key, Question &&question)
{
    const qsizetype at = position(key);
    QList<Entry> &list = mutableEntries();
    if (at < list.size() && list.at(at).key == key)
        list[at].value = std::move(question);
    else
        list.insert(at, Entry{std::move(key), std::move(question)});
    return begin() + at;
}

// A missing key is added with an empty question, so use constFind() or value() to merely look. The
// reference holds until the table next gains or loses an entry.
Question &QuestionTable::operator[](const QString &key)
{
    const qsizetype at = position(key);
    QList<Entry> &list = mutableEntries();
    if (at == list.size() || list.at(at).key != key)
        list.insert(at, Entry{key, Question()});
    return list[at].value;
}

qsizetype QuestionTable::remove(const QString &key)
{
    const qsizetype at = position(key);
    // A key that isn't there returns before mutableEntries(), so the attempt leaves the table
    // untouched.
    if (at == size() || entries().at(at).key != key)
        return 0;
    mutableEntries().remove(at);
    return 1;
}

// ---- Decoding -----------------------------------------------------------------------------------------

namespace {

// The Question member a key names among the optional text lists, or null.
template <typename Key>
OptionalTexts Question::*optionalListNamed(const Key &key)
{
    // One lookup serves both parsers: simdjson's keys are string views and go through matches(),
    // Qt's compare directly. The result is a pointer to member, so the caller writes q.*list
    // whatever the list is called.
    for (const QuestionKeys::OptionalList &list : QuestionKeys::optionalLists) {
        if constexpr (std::is_same_v<Key, std::string_view>) {
            if (QuestionKeys::matches(key, list.key))
                return list.member;
        } else if (key == list.key) {
            return list.member;
        }
    }
    return nullptr;
}

const QString QuizFileWhat = QStringLiteral("quiz file");

// One element that isn't a string refuses the whole list, and into is assigned after the last
// element has passed, so a refusal leaves it as it was. An empty array is a valid empty list.
bool takeStringList(const QJsonValue &value, QStringList &into)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return false;
        list.append(element.toString());
    }
    into = std::move(list);
    return true;
}

bool takeStringList(const QJsonValue &value, OptionalTexts &into)
{
    QStringList list;
    if (!takeStringList(value, list))
        return false;
    into = std::move(list);
    return true;
}

// A required media member: a string; null or absent counts as missing.
bool takeMediaString(const QJsonObject &media, QLatin1StringView key, QString &into)
{
    const QJsonValue value = media.value(key);
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

// Clip data is held as UTF-8 bytes rather than a QString, which takes half the memory for Base64
// text.
bool takeMediaString(const QJsonObject &media, QLatin1StringView key, QByteArray &into)
{
    QString text;
    if (!takeMediaString(media, key, text))
        return false;
    into = text.toUtf8();
    return true;
}

// One pass over the members, for the usual well-formed question. Anything the keyed reads would refuse
// (a wrong type, a required key missing) answers nullopt, and the caller runs those reads, so a failure
// is reported exactly as they word it. Unknown keys are ignored and null counts as absent there too.
std::optional<Question> readWellFormedQuestion(const QJsonObject &object)
{
    Question q;
    bool haveType = false;
    bool havePrompts = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // A required member that is null is skipped here too, and its flag, still false, then
        // refuses the question at the end.
        if (value.isNull())
            continue;
        const QString key = it.key();
        bool good = true;
        // The inner assignment sets the flag as well, so a wrong type makes both false and ends
        // the pass.
        if (key == QuestionKeys::type)
            good = haveType = takeStringList(value, q.type);
        else if (key == QuestionKeys::prompts)
            good = havePrompts = takeStringList(value, q.prompts);
        else if (const auto list = optionalListNamed(key))
            good = takeStringList(value, q.*list);
        else if (key == QuestionKeys::media) {
            // For a value that isn't an object this is an empty object; the isObject() test comes
            // first in the chain below and refuses it.
            const QJsonObject media = value.toObject();
            QuestionMedia m;
            good = value.isObject() && takeMediaString(media, QLatin1StringView("kind"), m.kind)
                   && takeMediaString(media, QLatin1StringView("ext"), m.ext)
                   && takeMediaString(media, QLatin1StringView("data"), m.data);
            if (good)
                q.media = std::move(m);
        } else if (key == QuestionKeys::group) {
            good = value.isString();
            if (good)
                q.group = value.toString();
        } else if (key == QuestionKeys::order) {
            // A number that toInteger can't take leaves the order unset, and the keyed reads then
            // decide about it.
            q.order = Json::toInteger(value);
            good = q.order.has_value();
        }
        if (!good)
            return std::nullopt;
    }
    if (!haveType || !havePrompts)
        return std::nullopt;
    return q;
}

Question readQuestion(Json::Reader &r)
{
    // The quick result counts only while the reader has no fault; otherwise the keyed reads run
    // and the caller sees what r reports.
    if (std::optional<Question> q = readWellFormedQuestion(r.object()); q && r.ok())
        return std::move(*q);

    // Starts from an empty question, so nothing the abandoned pass had filled in is carried over.
    Question q;
    q.type = r.requiredStringList(QuestionKeys::type);
    q.prompts = r.requiredStringList(QuestionKeys::prompts);
    for (const QuestionKeys::OptionalList &list : QuestionKeys::optionalLists)
        q.*list.member = r.optionalStringList(list.key);
    if (const auto media = r.optionalObject(QuestionKeys::media)) {
        // The clip is read through a child reader of its own; absorb(m) hands the outcome back to
        // r, which is the reader the callers test.
        Json::Reader m = r.child(QuestionKeys::media, *media);
        QuestionMedia value;
        value.kind = m.requiredString(QStringLiteral("kind"));
        value.ext = m.requiredString(QStringLiteral("ext"));
        value.data = m.requiredString(QStringLiteral("data")).toUtf8();
        r.absorb(m);
        q.media = value;
    }
    q.group = r.optionalString(QStringLiteral("group"));
    q.order = r.optionalInt(QStringLiteral("order"));
    return q;
}

} // namespace

// ---- Direct decoding of quiz files -------------------------------------------------------------------
// The bytes go straight into Question records. Whatever this path does not take as it is (a parse error,
// a wrong type, a missing key, an order written as 1.0) it leaves to the Qt-based path, so every error is
// worded there and only documents both paths accept are decoded here.

namespace {

namespace dom = FastJson::dom;
using FastJson::fromUtf8;
using FastJson::Repeats;
// simdjson may read up to SIMDJSON_PADDING bytes past the end of its input, so the room kept for
// it must not be smaller.
static_assert(size_t(QuizDocument::ParseRoom) >= simdjson::SIMDJSON_PADDING);

bool fastStringList(dom::element value, QStringList &into)
{
    return FastJson::stringList(value, into);
}

bool fastStringList(dom::element value, QStringList &into, Repeats<QStringList> &repeats)
{
    return FastJson::stringList(value, into, repeats);
}

// Lives for one document. Type lists and group names recur from question to question, so a value
// met before is taken from here; Qt's implicit sharing makes such a copy cheap.
struct Caches
{
    Repeats<QStringList> types;
    Repeats<QString> groups;
};

bool fastStringList(dom::element value, OptionalTexts &into)
{
    QStringList list;
    if (!fastStringList(value, list))
        return false;
    into = std::move(list);
    return true;
}

// Members may repeat: as in the Qt parser the last one of a name counts, a null included.
bool fastMedia(dom::element value, QuestionMedia &into)
{
    // With "kind": "audio" followed by "kind": null the slot is emptied again and the clip is
    // refused, as the last member counts.
    dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return false;
    // Views into the parsed document, turned into Qt values once all three are known to be there.
    std::optional<std::string_view> kind, ext, data;
    for (dom::key_value_pair member : object) {
        std::optional<std::string_view> *slot = member.key == "kind" ? &kind
                                                : member.key == "ext"  ? &ext
                                                : member.key == "data" ? &data
                                                                       : nullptr;
        if (!slot)
            continue;
        std::string_view text;
        if (member.value.get(text) == simdjson::SUCCESS)
            *slot = text;
        else
            slot->reset(); // null or a wrong type; refused below unless a later member replaces it
    }
    if (!kind || !ext || !data)
        return false;
    // The constructor taking a length copies the bytes, so the clip outlives the document the view
    // points into.
    into = {fromUtf8(*kind), fromUtf8(*ext), QByteArray(data->data(), qsizetype(data->size()))};
    return true;
}

// A false result may leave q half filled: the caller must drop it and leave the document to the Qt
// path. Keys not named here are passed over with good still true.
bool fastQuestion(dom::object object, Question &q, Caches &caches, std::string_view rawEntryKey,
                  const QString &entryKey)
{
    bool haveType = false;
    bool havePrompts = false;
    for (dom::key_value_pair member : object) {
        const std::string_view key = member.key;
        const dom::element value = member.value;
        const bool null = value.is_null();
        bool good = true;
        const auto optionalList = [&](OptionalTexts &field) {
            if (null)
                field.reset();
            else
                good = fastStringList(value, field);
        };
        if (QuestionKeys::matches(key, QuestionKeys::type)) {
            // The flag is set anew at each occurrence: "type": ["typed"] followed by "type": null
            // ends with haveType false. The null itself is no fault here; the question is refused
            // at the end for lack of a type.
            haveType = !null && fastStringList(value, q.type, caches.types);
            good = haveType || null;
        } else if (QuestionKeys::matches(key, QuestionKeys::prompts)) {
            havePrompts = !null && FastJson::stringList(value, q.prompts, rawEntryKey, &entryKey);
            good = havePrompts || null;
        } else if (const auto list = optionalListNamed(key)) {
            optionalList(q.*list);
        } else if (QuestionKeys::matches(key, QuestionKeys::media)) {
            // Read into a local first, so q.media is replaced only by a complete clip.
            QuestionMedia media;
            if (null)
                q.media.reset();
            else if ((good = fastMedia(value, media)))
                q.media = std::move(media);
        } else if (QuestionKeys::matches(key, QuestionKeys::group)) {
            std::string_view text;
            if (null)
                q.group.reset();
            else if ((good = value.get(text) == simdjson::SUCCESS)) {
                // Looked up by the undecoded text, so a group met before needs no second
                // conversion from UTF-8.
                if (const QString *seen = caches.groups.find(text)) {
                    q.group = *seen;
                } else {
                    q.group = fromUtf8(text);
                    caches.groups.remember(text, *q.group);
                }
            }
        } else if (QuestionKeys::matches(key, QuestionKeys::order)) {
            // Only plain integer literals: a number like 2.0 or 1e3 is left to the Qt path's rules.
            int64_t order = 0;
            if (null)
                q.order.reset();
            else if ((good = value.get(order) == simdjson::SUCCESS))
                q.order = order;
        }
        if (!good)
            return false;
    }
    // Decided after the last member, since a later repeat may have taken back an earlier type or
    // prompts.
    return haveType && havePrompts;
}

// A title as files write it: a text, or a list whose first entry is one. Anything else is no title; the
// quiz itself is read all the same.
std::optional<QString> titleOf(dom::element value)
{
    std::string_view text;
    dom::array list;
    if (value.get(list) == simdjson::SUCCESS) {
        // An empty list is tested before its first element is read. ["A", "B"] gives "A", while []
        // and [5] give no title.
        if (list.begin() == list.end())
            return std::nullopt;
        value = *list.begin();
    }
    if (value.get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return FastJson::fromUtf8(text);
}

// The same rule for the Qt path; the two must agree, or the title would depend on which parser
// took the file. toArray() of a value that isn't an array is empty and does no harm here.
std::optional<QString> titleOf(const QJsonValue &value)
{
    const QJsonArray list = value.toArray();
    const QJsonValue text = !value.isArray() ? value : list.isEmpty() ? QJsonValue() : list.first();
    return text.isString() ? std::optional<QString>(text.toString()) : std::nullopt;
}

// decodeDirect(), taking the title too when asked for it. With release (the same bytes, the caller's to give
// up), the text is freed as soon as it is parsed: the document holds its own copy of every string, and a
// large file's text need not sit beside the questions built from it.
std::optional<LumoretData> decodeDirectInto(const QByteArray &bytes, std::optional<QString> *title,
                                            QByteArray *release = nullptr)
{
    // Elements and string views point into document, so it has to live until the last question is
    // built.
    dom::document document;
    dom::element root;
    if (FastJson::parse(bytes, document, root) != simdjson::SUCCESS)
        return std::nullopt;
    // Done only after a successful parse, so a file with a syntax error still has its text for the
    // Qt read. A refusal further down comes after the text is gone, and decodeInto then has to
    // read it again.
    if (release)
        *release = QByteArray();
    dom::object top;
    if (root.get(top) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<dom::element> questionsValue;
    // Each occurrence overwrites the one before, so of repeated "questions" members the last
    // counts, as in the Qt parser. Reading them after the loop avoids decoding one that is
    // replaced.
    for (dom::key_value_pair member : top) {
        if (member.key == "questions")
            questionsValue = member.value;
        else if (title && member.key == "title")
            *title = titleOf(member.value);
    }
    dom::object questions;
    if (!questionsValue || questionsValue->get(questions) != simdjson::SUCCESS)
        return std::nullopt;

    // Taken in file order and put in key order once (a repeated key replaced by its last entry).
    QList<QuestionTable::Entry> entries;
    entries.reserve(qsizetype(questions.size()));
    Caches caches;
    for (dom::key_value_pair member : questions) {
        dom::object object;
        // The entry is made in place and filled there, so no finished question has to be moved in.
        // The reference is good only until the next emplace_back.
        QuestionTable::Entry &entry = entries.emplace_back();
        entry.key = fromUtf8(member.key);
        if (member.value.get(object) != simdjson::SUCCESS
            || !fastQuestion(object, entry.value, caches, member.key, entry.key))
            return std::nullopt;
    }
    LumoretData data;
    data.questions = QuestionTable::fromEntries(std::move(entries));
    return data;
}

// The shape decodeDirectInto() takes, checked without building a question: the same members, nulls and
// types, so a document passes here exactly when the direct read would have decoded it.
bool isStringList(dom::element value)
{
    dom::array array;
    if (value.get(array) != simdjson::SUCCESS)
        return false;
    for (dom::element element : array) {
        if (!element.is_string())
            return false;
    }
    return true;
}

bool isMedia(dom::element value)
{
    dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return false;
    // Each flag follows the last member of its name: "ext": "mp3" followed by "ext": 5 ends as
    // false, just as fastMedia empties its slot.
    bool kind = false, ext = false, data = false;
    for (dom::key_value_pair member : object) {
        bool *slot = member.key == "kind" ? &kind : member.key == "ext" ? &ext : member.key == "data" ? &data : nullptr;
        if (slot)
            *slot = member.value.is_string();
    }
    return kind && ext && data;
}

// Has to follow fastQuestion branch by branch. If it accepted more, check() would pass a file that
// the direct read refuses and the slower reads may refuse as well.
bool isQuestion(dom::object object)
{
    bool haveType = false;
    bool havePrompts = false;
    for (dom::key_value_pair member : object) {
        const std::string_view key = member.key;
        const dom::element value = member.value;
        const bool null = value.is_null();
        bool good = true;
        if (QuestionKeys::matches(key, QuestionKeys::type)) {
            haveType = !null && isStringList(value);
            good = haveType || null;
        } else if (QuestionKeys::matches(key, QuestionKeys::prompts)) {
            havePrompts = !null && isStringList(value);
            good = havePrompts || null;
        } else if (optionalListNamed(key)) {
            good = null || isStringList(value);
        } else if (QuestionKeys::matches(key, QuestionKeys::media)) {
            good = null || isMedia(value);
        } else if (QuestionKeys::matches(key, QuestionKeys::group)) {
            good = null || value.is_string();
        } else if (QuestionKeys::matches(key, QuestionKeys::order)) {
            // True for an integer literal within signed 64 bits, the numbers get(int64_t) takes: 3
            // passes, 3.0 does not.
            good = null || value.is_int64();
        }
        if (!good)
            return false;
    }
    return haveType && havePrompts;
}

// A title of any shape is no reason to refuse a quiz, so it isn't looked at here.
bool checkDirect(const QByteArray &bytes)
{
    dom::document document;
    dom::element root;
    dom::object top;
    if (FastJson::parse(bytes, document, root) != simdjson::SUCCESS || root.get(top) != simdjson::SUCCESS)
        return false;
    std::optional<dom::element> questionsValue;
    for (dom::key_value_pair member : top) {
        if (member.key == "questions")
            questionsValue = member.value;
    }
    dom::object questions;
    if (!questionsValue || questionsValue->get(questions) != simdjson::SUCCESS)
        return false;
    // An empty "questions" object passes: a quiz without questions is well formed.
    for (dom::key_value_pair member : questions) {
        dom::object object;
        if (member.value.get(object) != simdjson::SUCCESS || !isQuestion(object))
            return false;
    }
    return true;
}

Result<LumoretData> decodeWithQtInto(const QByteArray &bytes, std::optional<QString> *title,
                                     const Json::FileOffset &fileOffset = {})
{
    const auto root = Json::parseObject(bytes, fileOffset, QuizError::decoding(QuizFileWhat));
    if (!root)
        return QuizError::decoded(root.failure());
    // Assigned even when the file has none, so a title left behind by an abandoned direct read
    // doesn't survive.
    if (title)
        *title = titleOf(root->value(QLatin1String("title")));

    Json::Reader r(*root);
    const QJsonObject questions = r.requiredObject(QStringLiteral("questions"));
    // Tested before the loop: without a "questions" object there is nothing to walk, and the
    // missing member is the fault to report.
    if (!r.ok())
        return QuizError::decode(QuizFileWhat, r.error());

    Json::Reader questionsReader = r.child(QStringLiteral("questions"), questions);
    LumoretData data;
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        // The fault names the entry, for example "questions.q7: expected an object".
        if (!it.value().isObject())
            return QuizError::decode(QuizFileWhat,
                                     QStringLiteral("questions.%1: expected an object")
                                         .arg(MessageText::quoted(it.key())));
        // Made from the reader of "questions" with the entry's key, so a fault can be told by
        // where it sits in the file.
        Json::Reader qr = questionsReader.child(it.key(), it.value().toObject());
        Question q = readQuestion(qr);
        if (!qr.ok())
            return QuizError::decode(QuizFileWhat, qr.error());
        // QJsonObject walks its keys in sorted order, so these inserts land at the end of the
        // table instead of shifting entries.
        data.questions.insert(it.key(), std::move(q));
    }
    return data;
}

// readAgain, when given, lets the direct read release bytes once parsed and gives them back should the slower
// reads need them. fileOffset words a fault at the offset of the file the bytes were read from.
Result<TitledQuiz> decodeInto(QByteArray &bytes, std::optional<QString> *title,
                              const std::function<Result<QByteArray>()> *readAgain = nullptr,
                              const Json::FileOffset &fileOffset = {})
{
    // Remembered to tell afterwards whether the direct read gave the text up: a 5000-byte file
    // that parsed but held a wrong type comes back with size 0.
    const qsizetype size = bytes.size();
    if (std::optional<LumoretData> data = decodeDirectInto(bytes, title, readAgain ? &bytes : nullptr))
        return TitledQuiz{std::move(*data), title ? *title : std::nullopt};
    if (readAgain && bytes.size() != size) {
        // When the second read fails, that failure is reported, as the fault in the content can no
        // longer be worded.
        Result<QByteArray> again = (*readAgain)();
        if (!again)
            return again.failure();
        bytes = std::move(again).value();
    }
    Result<LumoretData> decoded = decodeWithQtInto(bytes, title, fileOffset);
    if (decoded)
        return TitledQuiz{std::move(decoded).value(), title ? *title : std::nullopt};
    // The classic maker writes "type" as one text; such a file is a quiz too.
    if (const Result<QuizMakerData> classic = ClassicMakerFile::decode(bytes))
        return TitledQuiz{ClassicMakerFile::toQuizData(*classic), classic->title};
    // When the classic format doesn't fit either, the Qt read's failure is returned, so the user
    // hears what is wrong by the rules of the usual format.
    return decoded.failure();
}

} // namespace

namespace QuizDocument {

// No result doesn't mean the file is damaged, just that the direct read doesn't take it; decode()
// goes on to the other reads.
std::optional<LumoretData> decodeDirect(const QByteArray &bytes)
{
    return decodeDirectInto(bytes, nullptr);
}

Result<LumoretData> decodeWithQt(const QByteArray &bytes)
{
    return decodeWithQtInto(bytes, nullptr);
}

Result<LumoretData> decode(const QByteArray &bytes)
{
    // A second handle to the same bytes, not a copy of them. decodeInto wants a changeable
    // argument, but without readAgain it leaves the bytes alone.
    QByteArray shared = bytes;
    Result<TitledQuiz> decoded = decodeInto(shared, nullptr);
    if (!decoded)
        return decoded.failure();
    return std::move(decoded).value().data;
}

Result<void> check(const QByteArray &bytes, const Json::FileOffset &fileOffset)
{
    if (checkDirect(bytes))
        return {};
    // Only the slower reads can still take it, and they word the error.
    QByteArray shared = bytes;
    if (const Result<TitledQuiz> decoded = decodeInto(shared, nullptr, nullptr, fileOffset); !decoded)
        return decoded.failure();
    return {};
}

Result<TitledQuiz> decodeTitled(const QByteArray &bytes)
{
    std::optional<QString> title;
    QByteArray shared = bytes;
    return decodeInto(shared, &title);
}

Result<TitledQuiz> decodeTitled(QByteArray &&bytes, const std::function<Result<QByteArray>()> &readAgain,
                                const Json::FileOffset &fileOffset)
{
    std::optional<QString> title;
    QByteArray owned = std::move(bytes);
    // The caller's handle is emptied for certain: were a second reference left, clearing owned
    // after the parse would free no memory.
    bytes = QByteArray();
    return decodeInto(owned, &title, &readAgain, fileOffset);
}

// Takes one question by the same reads as a whole file, so both accept the same shapes; a fault is
// worded about a "question" instead of a quiz file.
Result<Question> decodeQuestion(const QJsonObject &object)
{
    Json::Reader r(object);
    Question q = readQuestion(r);
    if (!r.ok())
        return QuizError::decode(QStringLiteral("question"), r.error());
    return q;
}

Result<BundleInfo> decodeBundleInfo(const QByteArray &bytes)
{
    const QString what = QStringLiteral("bundle info file");
    const auto root = Json::parseObject(bytes, {}, QuizError::decoding(what));
    if (!root)
        return QuizError::decoded(root.failure());
    Json::Reader r(*root);
    BundleInfo info;
    info.title = r.requiredString(QStringLiteral("title"));
    info.file = r.requiredString(QStringLiteral("file"));
    // Checked once after both reads; info must not be used before that, as a missing member leaves
    // its field without a real value.
    if (!r.ok())
        return QuizError::decode(what, r.error());
    return info;
}

// All six members are required, and toJson(const QuizResult &) writes all six, so a stored result
// reads back.
Result<QuizResult> decodeResult(const QJsonObject &object)
{
    Json::Reader r(object);
    QuizResult result;
    result.id = r.requiredUuid(QStringLiteral("id"));
    result.question = r.requiredString(QStringLiteral("question"));
    result.userAnswer = r.requiredString(QStringLiteral("userAnswer"));
    result.correctAnswers = r.requiredStringList(QStringLiteral("correctAnswers"));
    result.isCorrect = r.requiredBool(QStringLiteral("isCorrect"));
    result.type = r.requiredStringList(QStringLiteral("type"));
    if (!r.ok())
        return QuizError::decode(QStringLiteral("quiz result"), r.error());
    return result;
}

// ---- Encoding -----------------------------------------------------------------------------------------

Json::Value toJson(const QuestionMedia &media)
{
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("kind"), media.kind);
    v.insert(QStringLiteral("ext"), media.ext);
    // The Base64 text goes out as it came in, stray line breaks included; nothing is decoded or
    // encoded anew here.
    v.insert(QStringLiteral("data"), QString::fromUtf8(media.data));
    return v;
}

// Members that aren't set are left out instead of written as null; the readers treat both the
// same, so a question survives the round trip.
Json::Value toJson(const Question &q)
{
    Json::Value v = Json::Value::object();
    v.insert(QuestionKeys::type, q.type);
    v.insert(QuestionKeys::prompts, q.prompts);
    // Driven by the table the readers use, so an optional list added there is written here without
    // further change.
    for (const QuestionKeys::OptionalList &list : QuestionKeys::optionalLists) {
        if (const OptionalTexts &texts = q.*list.member)
            v.insert(list.key, *texts);
    }
    if (q.media)
        v.insert(QuestionKeys::media, toJson(*q.media));
    if (q.group)
        v.insert(QuestionKeys::group, *q.group);
    v.insertOptional(QuestionKeys::order, q.order);
    return v;
}

Json::Value toJson(const LumoretData &data)
{
    Json::Value questions = Json::Value::object();
    // Walks the table in key order, so the same questions are inserted in the same order whatever
    // order they were added in.
    for (auto it = data.questions.begin(); it != data.questions.end(); ++it)
        questions.insert(it.key(), toJson(it.value()));
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("questions"), std::move(questions));
    return v;
}

Json::Value toJson(const QuizResult &result)
{
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("id"), Json::Value::uuid(result.id));
    v.insert(QStringLiteral("question"), result.question);
    v.insert(QStringLiteral("userAnswer"), result.userAnswer);
    v.insert(QStringLiteral("correctAnswers"), result.correctAnswers);
    v.insert(QStringLiteral("isCorrect"), result.isCorrect);
    v.insert(QStringLiteral("type"), result.type);
    return v;
}

QByteArray encode(const LumoretData &data, Json::Value::Style style)
{
    // A document holds no floating-point numbers, so serialising cannot fail.
    return toJson(data).serialize({style, true}).valueOr(QByteArray());
}

} // namespace QuizDocument

// ---- The classic maker's record ------------------------------------------------------------------------

namespace {

// Plain order; texts that only normalise alike still get a fixed order, as they are distinct keys.
bool classicKeyLess(const QString &a, const QString &b)
{
    // "é" as one character and as e with a combining accent compare as 0 here. The code points
    // then decide: 0x65 is below 0xE9, so the two-part form comes first.
    const int c = TextOrder::plainCompare(a, b);
    return c != 0 ? c < 0 : a.toUcs4() < b.toUcs4();
}

} // namespace

// A plain walk with exact comparison: keys that merely normalise alike are different questions.
const QuizMakerQuestion *QuizMakerData::find(const QString &key) const
{
    for (const auto &entry : questions) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void QuizMakerData::put(const QString &key, const QuizMakerQuestion &question)
{
    // An existing key keeps its place in the list and just gets the new question.
    for (auto &entry : questions) {
        if (entry.first == key) {
            entry.second = question;
            return;
        }
    }
    // The search relies on the list being in classicKeyLess order, which holds as long as entries
    // come in through put(); one appended directly could send later entries to the wrong place.
    const auto at = std::upper_bound(questions.begin(), questions.end(), key,
                                     [](const QString &k, const auto &entry) { return classicKeyLess(k, entry.first); });
    questions.insert(at, {key, question});
}

QStringList QuizMakerData::keys() const
{
    QStringList list;
    list.reserve(questions.size());
    for (const auto &entry : questions)
        list.append(entry.first);
    return list;
}

namespace ClassicMakerFile {

// Writes "type" as a single text, where the usual format has a list; that difference is what makes
// the usual reads turn such a file down and decodeInto try this format.
QByteArray encode(const QuizMakerData &data)
{
    Json::Value questions = Json::Value::object();
    for (const auto &[key, q] : data.questions) {
        Json::Value o = Json::Value::object();
        o.insert(QStringLiteral("type"), q.type);
        o.insert(QStringLiteral("prompts"), q.prompts);
        o.insertOptional(QStringLiteral("answers"), q.answers);
        o.insertOptional(QStringLiteral("checkanswers"), q.checkanswers);
        o.insertOptional(QStringLiteral("wronganswers"), q.wronganswers);
        o.insertOptional(QStringLiteral("correctBool"), q.correctBool);
        o.insertOptional(QStringLiteral("expression"), q.expression);
        o.insertOptional(QStringLiteral("result"), q.result);
        questions.insert(key, o);
    }
    Json::Value root = Json::Value::object();
    root.insert(QStringLiteral("title"), data.title);
    root.insert(QStringLiteral("questions"), questions);
    return root.compact().valueOr(QByteArray()); // only texts and booleans: always encodable
}

Result<QuizMakerData> decode(const QByteArray &bytes)
{
    const Result<QJsonObject> root = Json::parseObject(bytes, {}, QuizError::decoding(QuizFileWhat));
    if (!root)
        return root.failure();
    Json::Reader reader(*root);
    QuizMakerData data;
    data.title = reader.requiredString(QStringLiteral("title"));
    const QJsonObject questions = reader.requiredObject(QStringLiteral("questions"));
    const Json::Reader entries = reader.child(QStringLiteral("questions"), questions);
    for (auto it = questions.begin(); reader.ok() && it != questions.end(); ++it) {
        if (!it.value().isObject()) {
            reader.fail(QStringLiteral("questions: \"%1\" is not an object").arg(MessageText::quoted(it.key())));
            break;
        }
        Json::Reader q = entries.child(it.key(), it.value().toObject());
        QuizMakerQuestion question;
        question.type = q.requiredString(QStringLiteral("type"));
        question.prompts = q.requiredStringList(QStringLiteral("prompts"));
        question.answers = q.optionalStringList(QStringLiteral("answers"));
        question.checkanswers = q.optionalStringList(QStringLiteral("checkanswers"));
        question.wronganswers = q.optionalStringList(QStringLiteral("wronganswers"));
        question.correctBool = q.optionalBool(QStringLiteral("correctBool"));
        question.expression = q.optionalString(QStringLiteral("expression"));
        question.result = q.optionalString(QStringLiteral("result"));
        // Places the entry by the classic order, which can differ from the UTF-16 order in which
        // the JSON object hands out its keys.
        data.put(it.key(), question);
    }
    if (!reader.ok())
        return QuizError::decode(QuizFileWhat, reader.error());
    return data;
}

// Starts as a plain copy and then rewrites the types the quiz side has no word for: "truefalse"
// becomes a choice, "algebra" and "math" become typed questions. Other types go through with their
// word unchanged.
Question toQuestion(const QuizMakerQuestion &classic)
{
    Question q;
    q.type = QStringList{classic.type};
    q.prompts = classic.prompts;
    q.answers = classic.answers;
    q.checkanswers = classic.checkanswers;
    q.wronganswers = classic.wronganswers;
    if (classic.type == QLatin1String("truefalse")) {
        const QString yes = QStringLiteral("True");
        const QString no = QStringLiteral("False");
        // A statement without a stored verdict counts as false. With correctBool true, "True"
        // becomes the right answer and "False" the wrong one.
        const bool correct = classic.correctBool.value_or(false);
        q.type = QStringList{QStringLiteral("2choice")};
        q.checkanswers = QStringList{correct ? yes : no};
        q.wronganswers = QStringList{correct ? no : yes};
    } else if (classic.type == QLatin1String("algebra") || classic.type == QLatin1String("math")) {
        q.type = QStringList{QStringLiteral("typed")};
        const QString expression = classic.expression.value_or(QString());
        const QString result = classic.result.value_or(QString());
        // Prompt "Solve" with expression "2+3" and result "5" becomes the prompt "Solve 2+3" with
        // the answer "5". Without any prompt the expression becomes the prompt, and an empty first
        // prompt leaves no leading space thanks to trimmed().
        if (!result.isEmpty()) {
            // The expression is what the student works out, so it belongs with the prompt.
            if (!expression.isEmpty() && q.prompts.isEmpty())
                q.prompts.append(expression);
            else if (!expression.isEmpty())
                q.prompts.first() = QStringList{q.prompts.first(), expression}.join(u' ').trimmed();
            q.answers = QStringList{result};
        } else {
            // Without a result the expression is itself the expected answer; with neither, the
            // list of answers is empty.
            q.answers = expression.isEmpty() ? QStringList() : QStringList{expression};
        }
    }
    return q;
}

LumoretData toQuizData(const QuizMakerData &data)
{
    LumoretData quiz;
    // Inserted by key, so the quiz ends up in the table's order and not in the classic one.
    for (const auto &[key, question] : data.questions)
        quiz.questions.insert(key, toQuestion(question));
    return quiz;
}

} // namespace ClassicMakerFile

// ---- Kinds, groups, play order ------------------------------------------------------------------------

namespace {

using KindOrder = std::initializer_list<QuestionKind>;

// The single place that ties a kind to its word in quiz files; Code is written "html". Choice
// leaves the switch for the return below, which also answers for a value outside the enum.
const char *kindText(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Explain: return "explain";
    case QuestionKind::Typed: return "typed";
    case QuestionKind::Blank: return "blank";
    case QuestionKind::Code: return "html";
    case QuestionKind::Choice: break;
    }
    return "2choice";
}

// The sequence in order decides, not the sequence of words in type. For {"typed", "explain"} with
// Explain listed before Typed the answer is Explain. When no word matches, an empty list included,
// the question is a Choice.
QuestionKind firstKindIn(const QStringList &type, KindOrder order)
{
    for (const QuestionKind kind : order) {
        if (namesKind(type, kind))
            return kind;
    }
    return QuestionKind::Choice;
}

} // namespace

// This and the four functions below differ in precedence alone, so they can disagree only about a
// type list that names several kinds. Merging them would change how such questions are treated.
QuestionKind checkingKind(const QStringList &type)
{
    using K = QuestionKind;
    return firstKindIn(type, {K::Explain, K::Code, K::Typed, K::Blank});
}

// Text kinds outrank Code here: {"html", "typed"} is Typed, while checkingKind() says Code.
QuestionKind screenKind(const QStringList &type)
{
    using K = QuestionKind;
    return firstKindIn(type, {K::Explain, K::Typed, K::Blank, K::Code});
}

// Blank comes first: {"blank", "explain"} is Blank here and Explain for checkingKind().
QuestionKind answerKind(const QStringList &type)
{
    using K = QuestionKind;
    return firstKindIn(type, {K::Blank, K::Code, K::Explain, K::Typed});
}

// Like checkingKind() except that Blank outranks Typed: {"typed", "blank"} is Blank here and Typed
// there.
QuestionKind classroomKind(const QStringList &type)
{
    using K = QuestionKind;
    return firstKindIn(type, {K::Explain, K::Code, K::Blank, K::Typed});
}

// Like answerKind() except that Explain outranks Code: {"html", "explain"} is Explain here and
// Code there.
QuestionKind voiceKind(const QStringList &type)
{
    using K = QuestionKind;
    return firstKindIn(type, {K::Blank, K::Explain, K::Code, K::Typed});
}

// Looks at the first word alone: {"typed", "explain"} is Typed, although checkingKind() of the
// whole list is Explain.
QuestionKind leadingKind(const QStringList &type)
{
    return type.isEmpty() ? QuestionKind::Choice : checkingKind(type.mid(0, 1));
}

// Choice is refused even if the list says "2choice": it is what remains when no other kind is
// named, so callers must not test for it this way. Words are matched exactly, case included.
bool namesKind(const QStringList &type, QuestionKind kind)
{
    return kind != QuestionKind::Choice && type.contains(QLatin1String(kindText(kind)));
}

QString typeWord(QuestionKind kind)
{
    return QString::fromLatin1(kindText(kind));
}

// A group of nothing but white space gives an empty name, the same as no group.
QString groupName(const Question &question)
{
    return question.group ? TextOrder::trimWhitespaceAndNewlines(*question.group) : QString();
}

QString pictureName(const Question &question)
{
    // The list may be absent or present but empty; both are ruled out before first(), which needs
    // an entry.
    if (!question.bun || question.bun->isEmpty())
        return QString();
    const QString name = question.bun->first().trimmed();
    // The word "none" stands for no picture; it is compared after trimming, so " none " counts
    // too.
    return name == QLatin1String("none") ? QString() : name;
}

QuestionRef::QuestionRef()
{
    // A default reference points at this empty question, so m_question is not null and can be read
    // without a test.
    static const Question none;
    m_question = &none;
}

// Keeps a copy in a one-entry table and points into that, so the reference doesn't depend on the
// caller's question staying alive. m_owner must be declared before m_question, since members are
// initialised in order of declaration.
QuestionRef::QuestionRef(const Question &question)
    : m_owner{{QString(), question}}, m_question(&*m_owner.cbegin())
{
}

bool holdsOrder(const LumoretData &data)
{
    return std::any_of(data.questions.cbegin(), data.questions.cend(),
                       [](const Question &question) { return question.order.has_value(); });
}

// Key order first, then the written order on top. With a having none, b having 2 and c having 1,
// the result is c, b, a.
PlayList playOrder(const LumoretData &data)
{
    PlayList list = keyOrder(data);
    // The order the quiz maker wrote is the teacher's: it comes first; questions without one follow in key
    // order (the stable sort keeps that order among equals).
    if (holdsOrder(data)) {
        // Stands in for a missing order and puts the question behind the numbered ones; a question
        // actually numbered with this value ties with them and stays in key order.
        static constexpr qint64 last = std::numeric_limits<qint64>::max();
        std::stable_sort(list.begin(), list.end(), [](const QuestionEntry &a, const QuestionEntry &b) {
            return a.second->order.value_or(last) < b.second->order.value_or(last);
        });
    }
    return list;
}

PlayList keyOrder(const LumoretData &data)
{
    // Keys below U+0300 are already in NFC and hold no surrogates: the map's order is the play order, and
    // the usual quiz needs no normalised copies.
    const QList<QuestionTable::Entry> &entries = data.questions.entries();
    // Also true for an empty quiz, which then takes the short way out with an empty list.
    bool mapOrderIsPlainOrder = std::all_of(entries.cbegin(), entries.cend(), [](const QuestionTable::Entry &entry) {
        return std::all_of(entry.key.cbegin(), entry.key.cend(), [](QChar c) { return c.unicode() < 0x300; });
    });
    // Otherwise each key is normalised once, not once per comparison.
    QStringList normalized;
    if (!mapOrderIsPlainOrder) {
        // Assumed again and tested more closely: Cyrillic keys fail the quick test above, yet when
        // they are in NFC already and hold no surrogates, the table's order still serves.
        mapOrderIsPlainOrder = true;
        normalized.reserve(data.questions.size());
        for (const QuestionTable::Entry &entry : entries) {
            // Normalising goes on after the flag has fallen, because the sort below needs the
            // normal form of every key.
            QString key = entry.key.normalized(QString::NormalizationForm_C);
            // The table orders by UTF-16 units, which is code point order only below the surrogates.
            if (mapOrderIsPlainOrder
                && (key != entry.key
                    || std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0xD800; })))
                mapOrderIsPlainOrder = false;
            normalized.append(std::move(key));
        }
    }

    PlayList list;
    list.reserve(data.questions.size());
    if (mapOrderIsPlainOrder) {
        for (const QuestionTable::Entry &entry : entries)
            list.append({entry.key, QuestionRef(data.questions, entry.value)});
        return list;
    }

    // Sorts indices rather than questions, so each entry is looked up once at the end. Keys with
    // the same normal form compare as equal and stay in the table's order.
    std::vector<qsizetype> indices(size_t(normalized.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = qsizetype(i);
    // Already normalised, so plainCompare only checks that and compares code points.
    std::stable_sort(indices.begin(), indices.end(), [&normalized](qsizetype a, qsizetype b) {
        return TextOrder::plainLess(normalized.at(a), normalized.at(b));
    });
    // The list gets the key as the table has it, not its normal form, so it can still be looked up
    // in data.questions.
    for (const qsizetype i : indices)
        list.append({entries.at(i).key, QuestionRef(data.questions, entries.at(i).value)});
    return list;
}

#include "moc_QuizDocument.cpp"
