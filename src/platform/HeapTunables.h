#pragma once

// The C library's tunables that Lumoret's programs start with. Header-only, without Qt and without the C++
// library's compiled part: the launcher and the bench driver, which load only the C library, set them before
// they run a program.
//
// The allocator is asked for transparent huge pages for its heap (glibc.malloc.hugetlb=1): opening a large
// quiz or importing a deck makes millions of small records, and on a machine whose huge pages are given only
// when asked for, the first touch of every fresh 4 KiB page is a large share of their time. glibc reads
// tunables only when a process starts, so they are set by whoever starts the program.

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace HeapTunables {

inline constexpr const char *Variable = "GLIBC_TUNABLES";
// The variable as it was before the launcher added to it: "" when it was unset, "=" and the value when set.
inline constexpr const char *Saved = "LUMORET_SAVED_GLIBC_TUNABLES";
inline constexpr std::string_view HugePages = "glibc.malloc.hugetlb=1";

// A string from malloc, freed with its holder.
struct Text
{
    char *data = nullptr;
    explicit Text(size_t size) : data(static_cast<char *>(std::malloc(size + 1))) {}
    ~Text() { std::free(data); }
    Text(Text &&other) noexcept : data(std::exchange(other.data, nullptr)) {}
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
};

// GLIBC_TUNABLES with the huge-page tunable added, from its current value (nullptr: unset). A value that
// already names glibc.malloc.hugetlb is the user's choice and is kept as it is. data is null when out of memory.
inline Text withHugePages(const char *current)
{
    const std::string_view value = current ? current : "";
    bool named = false;
    for (size_t from = 0; from <= value.size() && !named;) {
        size_t end = value.find(':', from);
        if (end == std::string_view::npos)
            end = value.size();
        named = value.substr(from, end - from).starts_with("glibc.malloc.hugetlb=");
        from = end + 1;
    }
    const size_t size = named ? value.size() : value.empty() ? HugePages.size() : value.size() + 1 + HugePages.size();
    Text text(size);
    if (!text.data)
        return text;
    char *out = text.data;
    if (!value.empty()) {
        std::memcpy(out, value.data(), value.size());
        out += value.size();
        if (!named)
            *out++ = ':';
    }
    if (!named) {
        std::memcpy(out, HugePages.data(), HugePages.size());
        out += HugePages.size();
    }
    *out = '\0';
    return text;
}

// For a program about to run another: adds the tunable and keeps the earlier value for restoreForChildren().
// False when the environment could not be changed.
inline bool addForNextProgram()
{
    const char *current = std::getenv(Variable);
    const Text value = withHugePages(current);
    const Text saved(current ? 1 + std::strlen(current) : 0);
    if (!value.data || !saved.data)
        return false;
    saved.data[0] = '\0';
    if (current) {
        saved.data[0] = '=';
        std::strcpy(saved.data + 1, current);
    }
    return setenv(Saved, saved.data, 1) == 0 && setenv(Variable, value.data, 1) == 0;
}

// For the program started that way: the programs it starts (a browser, a file manager) get the environment
// the user had. Call before any thread starts.
inline void restoreForChildren()
{
    const char *saved = std::getenv(Saved);
    if (!saved)
        return;
    if (*saved == '=')
        setenv(Variable, saved + 1, 1);
    else
        unsetenv(Variable);
    unsetenv(Saved);
}

} // namespace HeapTunables
