/*
 * Keeps one process-wide clock pointer, atomic so threads can share it; while it is null,
 * current() gives the system clock.
 */
#include "Clock.h"

#include <atomic>

namespace {
const SystemClock systemClock;
std::atomic<const Clock *> installed{nullptr};
} // namespace

const Clock &Clock::current()
{
    const Clock *c = installed.load(std::memory_order_acquire);
    return c ? *c : systemClock;
}

void Clock::setCurrent(const Clock *clock)
{
    installed.store(clock, std::memory_order_release);
}
