// lumoret-bench-platform: the driver's operations on the platform layer alone (archives, shuffling, the
// preferences file), run by lumoret-bench.
#include "BenchOperations.h"
#include "Preferences.h"
#include "SeededShuffle.h"
#include "Unzip.h"
#include "WorkFolder.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {

using Bench::put;
using Bench::usage;

// Unpacks an archive into the private work folder; prints the file count.
int unzip(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const Result<WorkFolder> job = WorkFolder::make(QStringLiteral("bench-"));
    if (!job) {
        std::fprintf(stderr, "%s\n", qPrintable(job.error()));
        return 1;
    }
    const auto result = Unzip::extract(args[0], job->filePath(QStringLiteral("out")));
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error()));
        return 1;
    }
    std::printf("files: %lld\n", static_cast<long long>(result->size()));
    return 0;
}

// Shuffles COUNT option lists of four texts each; prints a checksum of the orders.
int shuffle(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const qint64 count = args[0].toLongLong();
    std::uint64_t sum = 0;
    const QStringList options{QStringLiteral("Paris"), QStringLiteral("Lyon"), QStringLiteral("Nice"),
                              QStringLiteral("Lille")};
    for (qint64 i = 0; i < count; ++i) {
        const QStringList order = SeededShuffle::shuffled(options, std::uint64_t(i));
        sum = sum * 31 + SeededShuffle::djb2(order.first());
    }
    std::printf("checksum: %llu\n", static_cast<unsigned long long>(sum));
    return 0;
}

// Writes COUNT keys into a fresh preferences file and reads them back.
int prefs(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const qint64 count = args[0].toLongLong();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.json"));
    {
        Preferences p(path);
        for (qint64 i = 0; i < count; ++i)
            p.setInt(QStringLiteral("key%1").arg(i), i);
        if (!p.flush())
            return 1;
    }
    Preferences again(path);
    std::printf("keys: %lld\n", static_cast<long long>(again.keys().size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"unzip", unzip}, {"shuffle", shuffle}, {"prefs", prefs}});
}
