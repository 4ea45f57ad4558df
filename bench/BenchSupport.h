#pragma once

// What the benchmark programs share: the private home every run gets and the usage text. The driver,
// lumoret-bench, hands each operation to the program beside it that links what the operation uses, so a file
// operation never loads the GUI libraries, nor the libraries of the other operations.

#include "BenchUsage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace Bench {

// A private home for the run, so nothing the app code writes (preferences, widget snapshot, work
// folders, the Documents library) lands in the user's real folders. Made before any Qt object exists,
// removed after every static store has been destroyed: the one instance below is constructed before
// main and so destroyed after the function-local singletons made during the run.
class PrivateHome
{
public:
    const std::string &path() const { return m_path; }

    // Unless LUMORET_BENCH_KEEP_HOME is set, points HOME and the XDG folders at a fresh temporary folder.
    bool setUp()
    {
        if (std::getenv("LUMORET_BENCH_KEEP_HOME"))
            return true;
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumoret-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("lumoret-bench: mkdtemp");
            return false;
        }
        m_path = pattern;
        const std::pair<const char *, const char *> folders[] = {
            {"HOME", "/home"},           {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
            {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"},
        };
        for (const auto &[variable, name] : folders) {
            const std::string folder = m_path + name;
            if (mkdir(folder.c_str(), 0700) != 0 || setenv(variable, folder.c_str(), 1) != 0) {
                std::perror("lumoret-bench: private home");
                return false;
            }
        }
        return true;
    }

    ~PrivateHome() { remove(); }

    // For a run that ends with _exit(): removes the folder now.
    void remove()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        m_path.clear();
    }

private:
    std::string m_path;
};

inline PrivateHome privateHome;

} // namespace Bench
