// lumoret-bench-maker: the quiz maker's reader and writer (resave), run by lumoret-bench.
#include "BenchOperations.h"
#include "MakerQuizFile.h"

#include <cstdio>

namespace {

using Bench::put;
using Bench::usage;

// Loads FILE through the maker's reader and saves it with the maker's writer into DIR (as the library
// root); prints the saved path.
int resave(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    const auto loaded = MakerQuizFile::loadQuiz(args[0]);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error()));
        return 1;
    }
    const auto saved = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, args[1]);
    if (!saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
        return 1;
    }
    std::printf("%s\n", qPrintable(saved->path));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"resave", resave}});
}
