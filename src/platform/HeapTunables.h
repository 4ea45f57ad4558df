#pragma once

// The C library's tunables that Lumoret's programs start with. Header-only and without Qt: the launcher and
// the bench driver, which link no Qt, set them before they run a program.
//
// The allocator is asked for transparent huge pages for its heap (glibc.malloc.hugetlb=1): opening a large
// quiz or importing a deck makes millions of small records, and on a machine whose huge pages are given only
// when asked for, the first touch of every fresh 4 KiB page is a large share of their time. glibc reads
// tunables only when a process starts, so they are set by whoever starts the program.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace HeapTunables {

inline constexpr const char *Variable = "GLIBC_TUNABLES";
// The variable as it was before the launcher added to it: "" when it was unset, "=" and the value when set.
inline constexpr const char *Saved = "LUMORET_SAVED_GLIBC_TUNABLES";
inline constexpr std::string_view HugePages = "glibc.malloc.hugetlb=1";

// GLIBC_TUNABLES with the huge-page tunable added, from its current value (nullptr: unset). A value that
// already names glibc.malloc.hugetlb is the user's choice and is kept as it is.
inline std::string withHugePages(const char *current)
{
    const std::string_view value = current ? current : "";
    if (value.empty())
        return std::string(HugePages);
    for (size_t from = 0; from <= value.size();) {
        const size_t end = std::min(value.find(':', from), value.size());
        if (value.substr(from, end - from).starts_with("glibc.malloc.hugetlb="))
            return std::string(value);
        from = end + 1;
    }
    return std::string(value) + ':' + std::string(HugePages);
}

// For a program about to run another: adds the tunable and keeps the earlier value for restoreForChildren().
// False when the environment could not be changed.
inline bool addForNextProgram()
{
    const char *current = std::getenv(Variable);
    const std::string saved = current ? '=' + std::string(current) : std::string();
    const std::string value = withHugePages(current);
    return setenv(Saved, saved.c_str(), 1) == 0 && setenv(Variable, value.c_str(), 1) == 0;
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
