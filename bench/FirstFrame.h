#pragma once

// The start-up operations end at the window's first frame.

#include "BenchSupport.h"

#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace Bench {

// Process time so far, from the kernel's record of when this process started.
inline double processMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE *stat = std::fopen("/proc/self/stat", "r");
    unsigned long long startTicks = 0;
    if (stat) {
        // Field 22 is the start time in clock ticks since boot; the command field (2) may hold spaces.
        char line[1024] = {};
        if (std::fgets(line, sizeof line, stat)) {
            const char *rest = std::strrchr(line, ')');
            int field = 2;
            for (const char *c = rest; c && *c; ++c)
                if (*c == ' ' && ++field == 22) {
                    startTicks = std::strtoull(c + 1, nullptr, 10);
                    break;
                }
        }
        std::fclose(stat);
    }
    timespec uptime{};
    clock_gettime(CLOCK_BOOTTIME, &uptime);
    const double sinceBoot = double(uptime.tv_sec) * 1e3 + double(uptime.tv_nsec) / 1e6;
    return sinceBoot - double(startTicks) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// Ends the run at the first frame the window shows: prints the process time so far and leaves without
// tearing the application down, so a whole-process time is the time to the first frame.
inline void exitOnFirstFrame(QQuickWindow *window)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::printf("first frame: %.0f ms after the process started\n", processMs());
        std::fflush(stdout);
        privateHome.remove();
        _exit(0);
    }, Qt::QueuedConnection);
    QTimer::singleShot(30000, [] {
        std::fputs("No frame within 30 s.\n", stderr);
        privateHome.remove();
        _exit(1);
    });
}

} // namespace Bench
