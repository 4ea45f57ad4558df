// The `lumoret` command: sets the C library's tunables the application starts with (HeapTunables.h), then
// runs the application in its place (exec: one process, the same arguments). The application is installed
// beside it under libexec; in the build tree it is src/app's.

#include "HeapTunables.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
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
    const std::string folder(self, std::strrchr(self, '/') - self);
    std::string application;
    for (const char *relative : {LUMORET_APPLICATION_INSTALLED, LUMORET_APPLICATION_BUILT}) {
        const std::string path = folder + '/' + relative;
        if (access(path.c_str(), X_OK) == 0) {
            application = path;
            break;
        }
    }
    if (application.empty()) {
        std::fprintf(stderr, "lumoret: the application is missing: %s/%s is not there.\n", folder.c_str(),
                     LUMORET_APPLICATION_INSTALLED);
        return 127;
    }
    if (!HeapTunables::addForNextProgram())
        std::perror("lumoret: the environment"); // the application runs all the same
    execv(application.c_str(), argv);
    std::fprintf(stderr, "lumoret: %s: %s\n", application.c_str(), std::strerror(errno));
    return 126;
}
