#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The real program as a user starts it: a separate process, judged by what it prints.
namespace AppProcess {

// Starts program and waits until it prints "Lumoret: ready" (its main window is up and it listens for later
// launches), a line of the lumoret.app category, turned on here. output collects standard output and error
// together, for the failure message. Returns false if the program ends first or is not ready within a minute.
inline bool startUntilReady(QProcess &process, const QString &program, QProcessEnvironment environment,
                            QByteArray &output)
{
    const QString rules = environment.value(QStringLiteral("QT_LOGGING_RULES"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       rules.isEmpty() ? QStringLiteral("lumoret.app.info=true") : rules + QStringLiteral(";lumoret.app.info=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {});
    if (!process.waitForStarted(30000)) {
        output = "could not start " + program.toUtf8();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (!output.contains("Lumoret: ready") && timer.elapsed() < 60000) {
        process.waitForReadyRead(500);
        output += process.readAll();
        if (process.state() == QProcess::NotRunning) {
            output += process.readAll();
            break;
        }
    }
    return output.contains("Lumoret: ready");
}

inline void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(10000);
}

} // namespace AppProcess
