#include "SaveLeftovers.h"

#include "Diagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace SaveLeftovers {

bool isLeftover(const QString &name)
{
    // The stores' own names only, so nothing else a user put there can match.
    static const QRegularExpression pattern(QStringLiteral("^([^/]+[.](json|ics)|instance)[.][A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

int remove(const QString &folder, qint64 minAgeSeconds)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isLeftover(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > before)
            continue;
        if (::unlink(path.constData()) == 0) {
            ++removed;
            Diagnostics::print(QStringLiteral("Lumoret: removed an interrupted save:"), folder + u'/' + name);
        }
    }
    return removed;
}

} // namespace SaveLeftovers
