#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FilePaths {

QString lastComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

QString cleanAbsolute(const QString &path, const QString &base)
{
    if (path.isEmpty())
        return {};
    QString clean = QDir::cleanPath(base.isEmpty() ? QFileInfo(path).absoluteFilePath() : QDir(base).absoluteFilePath(path));
    // ".." at the root is the root, as the system takes it; QDir::cleanPath keeps it.
    while (clean.startsWith(QLatin1String("/..")) && (clean.size() == 3 || clean.at(3) == u'/'))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    return clean;
}

bool nameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace FilePaths
