/*
 * Turns the key table into a list of rows that can be walked at run time. Overloads chosen by each
 * constant's type supply the value type and the default, so a new kind of key needs a typeOf()
 * overload here.
 */
#include "PreferenceKeys.h"

namespace PreferenceKeys {

namespace {

QVariant variant(bool value) { return value; }
QVariant variant(qint64 value) { return value; }
// Without this overload a text default would convert to bool.
QVariant variant(const char *value) { return QString::fromUtf8(value); }
QVariant variant(std::nullopt_t) { return {}; }
template <typename T>
QVariant variant(const std::optional<T> &value)
{
    return value ? variant(*value) : QVariant();
}

Preferences::Type typeOf(const Bool &) { return Preferences::Type::Bool; }
Preferences::Type typeOf(const MaybeBool &) { return Preferences::Type::Bool; }
Preferences::Type typeOf(const BoolPrefix &) { return Preferences::Type::Bool; }
Preferences::Type typeOf(const Int &) { return Preferences::Type::Int; }
Preferences::Type typeOf(const IntPrefix &) { return Preferences::Type::Int; }
Preferences::Type typeOf(const Text &) { return Preferences::Type::Text; }
Preferences::Type typeOf(const MaybeText &) { return Preferences::Type::Text; }
Preferences::Type typeOf(const Bytes &) { return Preferences::Type::Bytes; }

template <typename Key>
Entry entry(const char *name, const Key &key)
{
    // Prefix kinds share Int or Bool with plain keys, so this flag tells them apart:
    // QuizSymbolPrefix gives Int, true and 0.
    constexpr bool prefix = std::is_same_v<Key, BoolPrefix> || std::is_same_v<Key, IntPrefix>;
    return {name, key.text, typeOf(key), prefix, variant(key.fallback)};
}

} // namespace

const QList<Entry> &all()
{
#define LUMORET_PREFERENCE_KEY_ENTRY(kind, Name, textValue, defaultValue) entry(#Name, Name),
    // Built on the first call, in table order, and shared by later callers.
    static const QList<Entry> entries{LUMORET_PREFERENCE_KEYS(LUMORET_PREFERENCE_KEY_ENTRY)};
#undef LUMORET_PREFERENCE_KEY_ENTRY
    return entries;
}

} // namespace PreferenceKeys
