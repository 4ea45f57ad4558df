#pragma once

// Shared pieces of the direct (simdjson) readers of quiz files. Each reader takes only documents its
// Qt-based reader takes as they are and leaves everything else to that reader, so error texts have one
// source. Header-only: the libraries that decode directly link simdjson themselves.

#include <QString>
#include <QStringList>

#include <simdjson.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace FastJson {

namespace dom = simdjson::dom;

// Deeper documents go to the Qt parser, which has its own nesting limit (1024).
constexpr size_t MaxDepth = 512;

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether arrays and objects in bytes nest deeper than limit, counted outside strings in one pass that
// allocates nothing. The parser sizes its work by the whole text before it meets its own depth limit, so a
// megabyte of "[" would cost it gigabytes first.
inline bool nestsDeeperThan(const QByteArray &bytes, size_t limit)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    size_t depth = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            for (;;) {
                p = std::find_if(p, end, [](char x) { return x == '"' || x == '\\'; });
                if (p == end)
                    return false;
                if (*p++ == '"')
                    break;
                if (p != end)
                    ++p; // the escaped byte
            }
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Parses bytes into doc, in place when they have the parser's padding allocated behind them (a reader that
// knows the size ahead can reserve it), else from a padded copy. The parser's own index (four bytes per
// token) is freed before returning, so it is not held while the caller builds its records from doc.
inline simdjson::error_code parse(const QByteArray &bytes, dom::document &doc, dom::element &root)
{
    if (nestsDeeperThan(bytes, MaxDepth))
        return simdjson::DEPTH_ERROR;
    dom::parser parser;
    if (const auto error = parser.allocate(size_t(bytes.size()), MaxDepth); error != simdjson::SUCCESS)
        return error;
    const bool roomy = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return parser.parse_into_document(doc, bytes.constData(), size_t(bytes.size()), !roomy).get(root);
}

// An array of strings, or false (the Qt reader then has the last word). An element equal to `rawShared`
// takes `shared`, a string the caller already holds, instead of a fresh copy.
inline bool stringList(dom::element value, QStringList &into, std::string_view rawShared = {},
                       const QString *shared = nullptr)
{
    dom::array array;
    if (value.get(array) != simdjson::SUCCESS)
        return false;
    QStringList list;
    list.reserve(qsizetype(array.size()));
    for (dom::element element : array) {
        std::string_view text;
        if (element.get(text) != simdjson::SUCCESS)
            return false;
        list.append(shared && text == rawShared ? *shared : fromUtf8(text));
    }
    into = std::move(list);
    return true;
}

// Values that repeat across a quiz's questions (type lists, group names): equal ones share one copy instead
// of allocating their own. Bounded, so a quiz of all-different values pays only a short scan.
template <typename T>
class Repeats
{
public:
    const T *find(std::string_view raw) const
    {
        for (const auto &[text, value] : m_seen) {
            if (text == raw)
                return &value;
        }
        return nullptr;
    }
    void remember(std::string_view raw, const T &value)
    {
        if (m_seen.size() < kLimit)
            m_seen.emplace_back(raw, value);
    }

private:
    static constexpr size_t kLimit = 16;
    std::vector<std::pair<std::string_view, T>> m_seen; // views into the parser's string buffer
};

// A one-string list through the cache; longer lists are read as they are.
inline bool stringList(dom::element value, QStringList &into, Repeats<QStringList> &repeats)
{
    dom::array array;
    std::string_view text;
    if (value.get(array) != simdjson::SUCCESS || array.size() != 1 || (*array.begin()).get(text) != simdjson::SUCCESS)
        return stringList(value, into);
    if (const QStringList *seen = repeats.find(text)) {
        into = *seen;
        return true;
    }
    into = QStringList{fromUtf8(text)};
    repeats.remember(text, into);
    return true;
}

} // namespace FastJson
