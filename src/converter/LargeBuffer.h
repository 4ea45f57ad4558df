#pragma once

#include <QtGlobal>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace LargeBuffer {

constexpr qsizetype kHugePage = qsizetype(2) << 20;

// Asks for transparent huge pages in the untouched buffer at data: a big buffer (an unpacked collection,
// a written sheet) is filled once, front to back, and with small pages every 4 KiB of it costs a fault,
// far more under a hypervisor. Only whole huge pages inside the buffer are advised; a hint, so a refusal
// changes nothing.
inline void adviseHugePages(const void *data, qsizetype capacity)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (capacity < 2 * kHugePage)
        return;
    const auto mask = ~std::uintptr_t(kHugePage - 1);
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & mask;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(capacity)) & mask;
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(capacity);
#endif
}

} // namespace LargeBuffer
