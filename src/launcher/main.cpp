// The `lumoret` command: sets the C library's tunables the application starts with (HeapTunables.h), then
// runs the application in its place (exec: one process, the same arguments). The application is installed
// beside it under libexec; in the build tree it is src/app's.

#include "HeapTunables.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int, char **argv)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("lumoret: /proc/self/exe");
        return 127;
    }
    self[length] = '\0';
    *std::strrchr(self, '/') = '\0';
    char application[2 * PATH_MAX];
    bool found = false;
    for (const char *relative : {LUMORET_APPLICATION_INSTALLED, LUMORET_APPLICATION_BUILT}) {
        std::snprintf(application, sizeof application, "%s/%s", self, relative);
        if ((found = access(application, X_OK) == 0))
            break;
    }
    if (!found) {
        std::fprintf(stderr, "lumoret: the application is missing: %s/%s is not there.\n", self,
                     LUMORET_APPLICATION_INSTALLED);
        return 127;
    }
    if (!HeapTunables::addForNextProgram())
        std::perror("lumoret: the environment"); // the application runs all the same
    execv(application, argv);
    std::fprintf(stderr, "lumoret: %s: %s\n", application, std::strerror(errno));
    return 126;
}
