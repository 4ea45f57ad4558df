#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

// A subsystem's failure codes are an enum class of its own, registered as a failure domain by a function
// beside it that names the domain (found by argument-dependent lookup; a hidden friend for a class's enum):
//     enum class ReadCode { NotRegularFile = 1, OverCap, CannotRead };
//     constexpr const char *failureDomain(ReadCode) { return "FilePaths"; }
template <typename E>
concept FailureCodeEnum = std::is_enum_v<E> && !std::is_convertible_v<E, std::underlying_type_t<E>>
    && requires(E code) {
           { failureDomain(code) } -> std::convertible_to<const char *>;
       };

// A failure's code: one domain's enum value, or none. The domain is the enum's type, so equal numbers of
// two subsystems never compare equal, and no code compares with a bare int: a caller asks in the domain it
// knows (`is`, `as`). Made implicitly from any registered enum value.
class FailureCode
{
public:
    FailureCode() = default;
    template <FailureCodeEnum E>
    FailureCode(E code) : m_type(&typeid(E)), m_domain(failureDomain(code)), m_number(static_cast<int>(code))
    {
    }

    template <FailureCodeEnum E>
    bool is(E code) const
    {
        return *this == FailureCode(code);
    }
    // The code as E's value, or nothing when it is of another domain or there is none.
    template <FailureCodeEnum E>
    std::optional<E> as() const
    {
        if (m_type && *m_type == typeid(E))
            return static_cast<E>(m_number);
        return std::nullopt;
    }
    bool isNone() const { return m_type == nullptr; }

    // For diagnostics lines only: the domain's name ("" for none) and the number within it.
    const char *domain() const { return m_domain; }
    int number() const { return m_number; }

    friend bool operator==(const FailureCode &a, const FailureCode &b)
    {
        // type_info is compared, not its address: a shared library may hold its own copy.
        return a.m_number == b.m_number && (a.m_type == b.m_type || (a.m_type && b.m_type && *a.m_type == *b.m_type));
    }

private:
    const std::type_info *m_type = nullptr;
    const char *m_domain = "";
    int m_number = 0;
};

// Why an operation failed: one complete user-facing sentence, shown as it is, and an optional code the
// caller can branch on. A failure passed up keeps its code's domain: a caller above asks for that domain
// by name, or turns it into a code of its own on purpose.
struct Failure
{
    QString message;
    FailureCode code = {}; // a default member initializer: Failure{message} draws no -Wextra warning

    template <FailureCodeEnum E>
    bool is(E c) const
    {
        return code.is(c);
    }

    friend bool operator==(const Failure &, const Failure &) = default;
};

// The outcome of an operation that can fail: its value, or the Failure that stopped it. Built from a value
// or from a Failure (`return Failure{tr("..."), Subsystem::Code::X};`); a failure passes on with
// `return other.failure();`. `is(code)` asks whether it failed with that code (false when it succeeded).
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
    const FailureCode &code() const { return failure().code; }
    const Failure &failure() const { return std::get<1>(m_state); }
    template <FailureCodeEnum E>
    bool is(E c) const
    {
        return !ok() && failure().is(c);
    }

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
    const FailureCode &code() const { return failure().code; }
    const Failure &failure() const { return m_failure.value(); }
    template <FailureCodeEnum E>
    bool is(E c) const
    {
        return !ok() && failure().is(c);
    }

private:
    std::optional<Failure> m_failure;
};
