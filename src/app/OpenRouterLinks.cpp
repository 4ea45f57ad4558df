// The router's readers of outside text, built with the other input readers (no window needed) so that
// the fuzz target reads links exactly as the router does.
#include "OpenRouter.h"

#include "LibraryStorage.h"
#include "MessageText.h"
#include "SafeFileName.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString linkPrefix = QStringLiteral("lumoret://openQuiz");

} // namespace

Result<QString> OpenRouter::resolveLibraryPath(const QString &relative, const QString &root, bool allowSubfolders)
{
    const Result<QStringList> segments = SafeFileName::relativePath(relative);
    if (!segments)
        return segments.failure();
    const QString shown = MessageText::quoted(relative);
    if (!allowSubfolders && segments->size() > 1)
        return Failure{QCoreApplication::translate("OpenRouter", "“%1” is not a single file name.").arg(shown)};
    const std::optional<QString> path = SafeFileName::resolveInside(root, relative);
    if (!path)
        return Failure{QCoreApplication::translate("OpenRouter", "“%1” leads outside the library.").arg(shown)};
    const QFileInfo info(*path);
    if (!info.exists())
        return Failure{QCoreApplication::translate("OpenRouter", "There is no “%1” in the library.").arg(shown), LibraryPathCode::Missing};
    if (LibraryStorage::classify(info.fileName(), info.isDir() && !info.isSymLink())
        != LibraryStorage::EntryKind::QuizFile) {
        return Failure{QCoreApplication::translate("OpenRouter", "“%1” is not a quiz file.").arg(shown)};
    }
    return *path;
}

Result<QString> OpenRouter::resolveQuizLink(const QString &link, const QString &root)
{
    // QUrl lower-cases scheme and host, so "exactly so" is checked on the text itself.
    const QChar next = link.size() > linkPrefix.size() ? link.at(linkPrefix.size()) : QChar();
    if (!link.startsWith(linkPrefix) || !(next.isNull() || next == u'/' || next == u'?' || next == u'#'))
        return Failure{QCoreApplication::translate("OpenRouter", "The link is not a lumoret://openQuiz link.")};
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return Failure{QCoreApplication::translate("OpenRouter", "The link names no file.")};
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("file")))
        return Failure{QCoreApplication::translate("OpenRouter", "The link names no file.")};
    // The first "file" item counts.
    const QString file = query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded);
    return resolveLibraryPath(file, root, true);
}
