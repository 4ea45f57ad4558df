#include "SeededShuffle.h"

std::uint64_t SplitMix64::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t bound)
{
    // A bound of 0 has no valid answer; treat it as 1 rather than divide by zero.
    if (bound == 0)
        bound = 1;
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * bound;
    auto low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        // (2^64 - bound) mod bound, computed in 64 bits as (-bound) mod bound.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next()) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

namespace SeededShuffle {

QStringList shuffled(QStringList list, std::uint64_t seed)
{
    SplitMix64 rng(seed);
    shuffle(list, rng);
    return list;
}

std::uint64_t djb2(const QString &text)
{
    std::uint64_t h = 5381;
    // toUcs4() yields scalars; an unpaired surrogate becomes U+FFFD, as it would on decoding.
    for (const char32_t scalar : text.toUcs4())
        h = h * 33 + scalar;
    return h;
}

} // namespace SeededShuffle
