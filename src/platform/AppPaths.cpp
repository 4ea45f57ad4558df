/*
 * Resolves the application's folders through QStandardPaths, creating each one whenever it is
 * asked for.
 */
#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

static QString ensured(const QString &path)
{
    // The result is not checked: the path is returned even when the folder could not be made.
    QDir().mkpath(path);
    return path;
}

QString configFolder()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString dataFolder()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString documentsLibrary()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                   + QStringLiteral("/Lumoret"));
}

} // namespace AppPaths
