// The router's readers of outside text, built with the other input readers (no window needed) so that
// the fuzz target reads links exactly as the router does.
#include "OpenRouter.h"

#include "LibraryStorage.h"
#include "SafeFileName.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString linkPrefix = QStringLiteral("lumoret://openQuiz");

} // namespace

Result<QString> OpenRouter::resolveLibraryPath(const QString &relative, const QString &root, bool allowSubfolders)
{
    if (relative.isEmpty())
        return Failure{QStringLiteral("no file named")};
    if (relative.startsWith(u'/'))
        return Failure{QStringLiteral("an absolute path is not a library file")};
    for (const QChar c : relative) {
        if (c == u'\\' || c.category() == QChar::Other_Control)
            return Failure{QStringLiteral("the name holds a backslash or a control character")};
    }
    const QStringList segments = relative.split(u'/');
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return Failure{QStringLiteral("the path has an empty, \".\" or \"..\" part")};
    }
    if (!allowSubfolders && segments.size() > 1)
        return Failure{QStringLiteral("not a single file name")};
    const std::optional<QString> path = SafeFileName::resolveInside(root, relative);
    if (!path)
        return Failure{QStringLiteral("the path leads outside the library")};
    const QFileInfo info(*path);
    if (!info.exists())
        return Failure{QStringLiteral("no such file in the library")};
    if (LibraryStorage::classify(info.fileName(), info.isDir() && !info.isSymLink())
        != LibraryStorage::EntryKind::QuizFile) {
        return Failure{QStringLiteral("not a quiz file")};
    }
    return *path;
}

Result<QString> OpenRouter::resolveQuizLink(const QString &link, const QString &root)
{
    // QUrl lower-cases scheme and host, so "exactly so" is checked on the text itself.
    const QChar next = link.size() > linkPrefix.size() ? link.at(linkPrefix.size()) : QChar();
    if (!link.startsWith(linkPrefix) || !(next.isNull() || next == u'/' || next == u'?' || next == u'#'))
        return Failure{QStringLiteral("not a lumoret://openQuiz link")};
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return Failure{QStringLiteral("the link has no file")};
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("file")))
        return Failure{QStringLiteral("the link has no file")};
    // The first "file" item counts.
    const QString file = query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded);
    return resolveLibraryPath(file, root, true);
}
