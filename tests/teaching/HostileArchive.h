#pragma once

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>

namespace HostileArchive {

// A hostile ZIP made by Python's zipfile in folder (made once): "bomb" (300 MiB of zeros as a bundle's
// quiz), "dotdot" (an entry climbing out of its folder) or "absolute" (an entry naming the path beside).
// Empty when Python failed.
inline QString make(const QString &kind, const QString &folder, const QString &beside)
{
    const QString path = folder + QLatin1Char('/') + kind + QStringLiteral(".zip");
    if (QFile::exists(path))
        return path;
    const QString script = QStringLiteral(R"(
import sys, zipfile
path, kind, beside = sys.argv[1:4]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('Q.lumoretbundle/info', '{"file":"quiz"}')
    if kind == 'bomb':
        with z.open('Q.lumoretbundle/quiz', 'w', force_zip64=True) as f:
            block = bytes(1 << 20)
            for _ in range(300):
                f.write(block)
    elif kind == 'dotdot':
        z.writestr('../../escaped.txt', 'out')
    else:
        z.writestr(beside, 'out')
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, kind, beside});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return path;
}

// Every file and folder under folder, recursively and sorted: what must not change when one is refused.
inline QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

} // namespace HostileArchive
