#include "Diagnostics.h"

#include <QMutex>
#include <QStringList>

#include <cstdio>

namespace Diagnostics {

namespace {
QMutex mutex;
int captures = 0;
QStringList captured;
} // namespace

void print(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (captures > 0)
        captured.append(line);
}

void printLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (captures > 0)
        captured.append(lines);
}

void print(const QString &prefix, const QString &detail)
{
    print(prefix + QLatin1Char(' ') + detail);
}

Capture::Capture()
{
    QMutexLocker lock(&mutex);
    if (captures++ == 0)
        captured.clear();
}

Capture::~Capture()
{
    QMutexLocker lock(&mutex);
    --captures;
}

QStringList Capture::lines() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

bool Capture::contains(const QString &fragment) const
{
    const QStringList all = lines();
    for (const QString &l : all)
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace Diagnostics
