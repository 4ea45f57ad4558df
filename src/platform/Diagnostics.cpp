/*
 * Writes diagnostic lines to standard output when the subject's info level is on, and collects
 * them while at least one Capture lives. One mutex guards the write, the capture count and the
 * collected list, so lines of different threads don't mix and a capture holds them in printed
 * order. The list is shared: nested captures see the same lines.
 */
#include "Diagnostics.h"

#include <QMutex>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace Diagnostics {

Q_LOGGING_CATEGORY(app, "lumoret.app", QtWarningMsg)
Q_LOGGING_CATEGORY(library, "lumoret.library", QtWarningMsg)
Q_LOGGING_CATEGORY(classkit, "lumoret.classkit", QtWarningMsg)
Q_LOGGING_CATEGORY(share, "lumoret.share", QtWarningMsg)
Q_LOGGING_CATEGORY(peers, "lumoret.peers", QtWarningMsg)
Q_LOGGING_CATEGORY(preferences, "lumoret.preferences", QtWarningMsg)
Q_LOGGING_CATEGORY(files, "lumoret.files", QtWarningMsg)
Q_LOGGING_CATEGORY(reminders, "lumoret.reminders", QtWarningMsg)
Q_LOGGING_CATEGORY(planner, "lumoret.planner", QtWarningMsg)
Q_LOGGING_CATEGORY(stats, "lumoret.stats", QtWarningMsg)
Q_LOGGING_CATEGORY(ai, "lumoret.ai", QtWarningMsg)
Q_LOGGING_CATEGORY(maker, "lumoret.maker", QtWarningMsg)
Q_LOGGING_CATEGORY(analytics, "lumoret.analytics", QtWarningMsg)
Q_LOGGING_CATEGORY(scan, "lumoret.scan", QtWarningMsg)

namespace {
QMutex mutex;
int captures = 0;
QStringList captured;
// No early exit, so the compiler can check many units at a time.
bool hasSurrogate(QStringView text)
{
    // Surrogates are U+D800 to U+DFFF, so the top five bits decide: 0xDE00 & 0xf800 is 0xd800,
    // while 0xE000 gives 0xe000. A valid pair counts too; its line just takes the slower path.
    unsigned found = 0;
    for (const QChar c : text)
        found |= unsigned((c.unicode() & 0xf800) == 0xd800);
    return found != 0;
}

} // namespace

void print(const QLoggingCategory &subject, const QString &line)
{
    const bool shown = subject.isInfoEnabled();
    QMutexLocker lock(&mutex);
    if (shown) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
    if (captures > 0)
        captured.append(line);
}

void printLines(const QLoggingCategory &subject, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (!subject.isInfoEnabled()) {
        QMutexLocker lock(&mutex);
        if (captures > 0)
            captured.append(lines);
        return;
    }
    // Encoded straight into one buffer sized for the worst case, instead of a temporary per line.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // Neither branch of the loop below checks the space left, so this sum must cover the longest
    // encoding of each line plus its newline.
    qsizetype room = 0;
    for (const QString &line : lines)
        room += encoder.requiredSpace(line.size()) + 1;
    QByteArray bytes(room, Qt::Uninitialized);
    char *end = bytes.data();
    for (const QString &line : lines) {
        // The encoder writes U+FFFD for a lone surrogate where toUtf8() writes '?': such lines keep toUtf8().
        if (hasSurrogate(line)) {
            const QByteArray utf8 = line.toUtf8();
            end = std::copy(utf8.cbegin(), utf8.cend(), end);
        } else {
            end = encoder.appendToBuffer(end, line);
        }
        *end++ = '\n';
    }
    // The tail past end was never written and must not reach the output.
    bytes.truncate(end - bytes.constData());
    // Taken only after the encoding, so other threads wait for the write alone.
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (captures > 0)
        captured.append(lines);
}

void printUtf8Lines(const QLoggingCategory &subject, const QByteArray &text, const std::vector<qsizetype> &lineEnds)
{
    if (text.isEmpty())
        return;
    const bool shown = subject.isInfoEnabled();
    QMutexLocker lock(&mutex);
    if (shown) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    if (captures > 0) {
        // lineEnds must be ascending offsets into text. For "ab\nc\n" they are 2 and 4: the first
        // line is 2 bytes from 0, the second 1 byte from 3, just past the newline.
        qsizetype from = 0;
        for (const qsizetype end : lineEnds) {
            captured.append(QString::fromUtf8(text.constData() + from, end - from));
            from = end + 1;
        }
    }
}

void print(const QLoggingCategory &subject, const QString &prefix, const QString &detail)
{
    print(subject, prefix + QLatin1Char(' ') + detail);
}

Capture::Capture()
{
    QMutexLocker lock(&mutex);
    // Only the outermost capture empties the list; an inner one must not discard what the outer
    // has collected.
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
    // Searches a copy. lines() takes the mutex itself, so calling it with the mutex held would
    // deadlock.
    const QStringList all = lines();
    for (const QString &l : all)
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace Diagnostics
