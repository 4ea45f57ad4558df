#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

// The deterministic generator and shuffle used wherever option order must be reproducible from a seed.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    // A value in 0 ..< bound (bound >= 1), multiply-and-reject on the 128-bit product.
    std::uint64_t below(std::uint64_t bound);
    std::uint64_t state() const { return m_state; }

private:
    std::uint64_t m_state;
};

namespace SeededShuffle {

// Forward Fisher-Yates: for i = 0 .. n-2, j = i + below(n - i), swap when j != i. Lists shorter than 2
// are left alone and draw nothing.
template <typename List>
void shuffle(List &list, SplitMix64 &rng)
{
    const auto n = static_cast<std::uint64_t>(list.size());
    if (n < 2)
        return;
    for (std::uint64_t i = 0; i + 1 < n; ++i) {
        const std::uint64_t j = i + rng.below(n - i);
        if (j != i)
            std::swap(list[static_cast<qsizetype>(i)], list[static_cast<qsizetype>(j)]);
    }
}

QStringList shuffled(QStringList list, std::uint64_t seed);

// The same forward Fisher-Yates drawing from the system's random source: a fresh order on every call. A
// caller shuffling many lists passes a generator of its own (QRandomGenerator::securelySeeded()): the
// shared one takes a lock for every draw.
template <typename List>
void shuffleUnseeded(List &list, QRandomGenerator &source = *QRandomGenerator::global())
{
    const auto n = static_cast<quint64>(list.size());
    for (quint64 i = 0; i + 1 < n; ++i) {
        const quint64 j = i + source.bounded(n - i);
        if (j != i)
            std::swap(list[static_cast<qsizetype>(i)], list[static_cast<qsizetype>(j)]);
    }
}

// djb2 over Unicode scalars, wrapping at 2^64: "" -> 5381, "abc" -> 193485963.
std::uint64_t djb2(const QString &text);

} // namespace SeededShuffle
