#pragma once

#include "FilePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

// Where a plugin of this program is: installed (installed is relative to the program's folder) when it
// is there, else where this build put it (built); empty when neither exists.
inline QString pluginFile(const QString &installed, const QString &built)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(installed);
    if (QFileInfo::exists(beside))
        return FilePaths::cleanAbsolute(beside);
    return QFileInfo::exists(built) ? built : QString();
}
