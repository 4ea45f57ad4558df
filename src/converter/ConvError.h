#pragma once

#include <QString>

#include <utility>
#include <variant>

// The converter's failure: one complete user-facing sentence, shown to the teacher unchanged.
struct ConvError
{
    QString message;

    QString description() const { return message; }
    friend bool operator==(const ConvError &, const ConvError &) = default;
};

// The result of a converter operation that can fail: either a value or the ConvError that stopped it.
// Reading value() of a failed result (or error() of a good one) is a programming error.
template <typename T>
class ConvResult
{
public:
    ConvResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    ConvResult(ConvError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const ConvError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, ConvError> m_state;
};
