// A second process for the preferences tests: sets PREFIX-0 .. PREFIX-(COUNT-1) to their numbers in the
// store at PATH, one save each, the way a running Lumoret saves every change.
// "preferences-writer PATH --hold-lock" takes PATH.lock with QLockFile, as earlier versions saved, says
// "locked" and waits to be killed.
#include "Preferences.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(2) == QLatin1String("--hold-lock")) {
        QLockFile lock(args.at(1) + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return 1;
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        QThread::sleep(600);
        return 0;
    }
    bool ok = false;
    const int count = args.size() == 4 ? args.at(3).toInt(&ok) : 0;
    if (!ok) {
        std::fprintf(stderr, "usage: preferences-writer PATH PREFIX COUNT\n");
        return 2;
    }
    Preferences store(args.at(1));
    for (int i = 0; i < count; ++i) {
        store.setInt(args.at(2) + QLatin1Char('-') + QString::number(i), i);
        if (!store.flush())
            return 1;
    }
    return 0;
}
