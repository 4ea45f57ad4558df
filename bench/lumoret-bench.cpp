// lumoret-bench OPERATION ARGS...: runs one operation and prints its result, so a whole run can be timed
// against another tool doing the same job. This program only hands the operation to the one beside it that
// links what the operation uses (exec, so the process and its time stay one), and loads nothing itself but
// the C library: a file row then measures the work, not the loading of libraries it never calls.
#include "BenchUsage.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

struct Program
{
    const char *operation;
    const char *program;
};

constexpr Program programs[] = {
    {"unzip", "lumoret-bench-platform"},
    {"shuffle", "lumoret-bench-platform"},
    {"prefs", "lumoret-bench-platform"},
    {"scan", "lumoret-bench-core"},
    {"browse", "lumoret-bench-library"},
    {"load", "lumoret-bench-library"},
    {"library", "lumoret-bench-library"},
    {"projects", "lumoret-bench-library"},
    {"quizmemory", "lumoret-bench-core"},
    {"convert", "lumoret-bench-convert"},
    {"resave", "lumoret-bench-maker"},
    {"track", "lumoret-bench-stores"},
    {"stats", "lumoret-bench-stores"},
    {"webpage", "lumoret-bench-stores"},
    {"reminders", "lumoret-bench-stores"},
    {"classroom", "lumoret-bench-stores"},
    {"classroom-student", "lumoret-bench-stores"},
    {"store-loop", "lumoret-bench-stores"},
    {"store-check", "lumoret-bench-stores"},
    {"pdf", "lumoret-bench-gui"},
    {"librarytab", "lumoret-bench-gui"},
    {"librarysection", "lumoret-bench-gui"},
    {"recognize", "lumoret-bench-gui"},
    {"startup", "lumoret-bench-gui"},
    {"stalls", "lumoret-bench-gui"},
    {"startup-minimal", "lumoret-bench-window"},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Bench::usage();
    const Program *found = nullptr;
    for (const Program &entry : programs)
        if (!std::strcmp(argv[1], entry.operation))
            found = &entry;
    if (!found)
        return Bench::usage();
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) >= sizeof path) {
        std::perror("lumoret-bench: /proc/self/exe");
        return 1;
    }
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash || size_t(slash + 1 - path) + std::strlen(found->program) >= sizeof path) {
        std::fputs("lumoret-bench: no folder for the operation's program\n", stderr);
        return 1;
    }
    std::strcpy(slash + 1, found->program);
    argv[0] = path;
    execv(path, argv);
    std::perror(path);
    return 1;
}
