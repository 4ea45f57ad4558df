#pragma once

// The start every file-operation program shares (lumoret-bench-platform, -library, -convert, -maker,
// -stores): each links only what its own operations use, so a run's time is the operation's work.

#include "BenchSupport.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <initializer_list>

namespace Bench {

struct Operation
{
    const char *name;
    int (*run)(const QStringList &args);
};

// In the private home, with a core application named as the application's: runs the operation argv[1]
// names with the arguments after it, after setUp (the subsystem wiring, for the programs whose view
// models report to it).
int runOperation(int argc, char **argv, std::initializer_list<Operation> operations, void (*setUp)() = nullptr);

// Writes text to stdout in one piece.
inline void put(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace Bench
