#include "BenchOperations.h"

#include <QCoreApplication>

#include <csignal>

int Bench::runOperation(int argc, char **argv, std::initializer_list<Operation> operations, void (*setUp)())
{
    if (!privateHome.setUp())
        return 1;
    // A reader that stops early (| head) must not kill the run before the private home is removed.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    if (setUp)
        setUp();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString op = args.takeFirst();
    for (const Operation &operation : operations)
        if (op == QLatin1String(operation.name))
            return operation.run(args);
    return usage();
}
