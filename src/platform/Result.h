#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed: one complete user-facing sentence, shown as it is, and an optional code the
// caller can branch on (0 when the failure carries none; each subsystem numbers its own codes).
struct Failure
{
    QString message;
    int code = 0;

    friend bool operator==(const Failure &, const Failure &) = default;
};

// The outcome of an operation that can fail: its value, or the Failure that stopped it. Built from a value
// or from a Failure (`return Failure{tr("..."), Code};`); a failure passes on with `return other.failure();`.
// No exceptions: reading value() of a failed result, or error()/code()/failure() of a good one, is a
// programming error.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // The value, or fallback where the caller has nothing to show a failure on.
    T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

    const QString &error() const { return failure().message; }
    int code() const { return failure().code; }
    const Failure &failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// An operation that returns nothing: default-constructed (`return {};`) it succeeded.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }

    const QString &error() const { return failure().message; }
    int code() const { return failure().code; }
    const Failure &failure() const { return m_failure.value(); }

private:
    std::optional<Failure> m_failure;
};
