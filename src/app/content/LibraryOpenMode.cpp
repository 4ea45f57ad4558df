#include "LibraryOpenMode.h"

#include <QUrl>

LibraryOpenMode LibraryOpenMode::make(Kind kind, const QString &fileOrUrl)
{
    QString path = fileOrUrl;
    if (fileOrUrl.startsWith(u"file:", Qt::CaseInsensitive))
        path = QUrl(fileOrUrl).toLocalFile();
    return {kind, path};
}

QString LibraryOpenMode::prefix(Kind kind)
{
    switch (kind) {
    case Kind::quiz: return QStringLiteral("quiz-");
    case Kind::study: return QStringLiteral("study-");
    case Kind::voice: return QStringLiteral("voice-");
    case Kind::answerKey: return QStringLiteral("answerkey-");
    }
    return {};
}

QString LibraryOpenMode::kindText(Kind kind)
{
    switch (kind) {
    case Kind::quiz: return QStringLiteral("quiz");
    case Kind::study: return QStringLiteral("study");
    case Kind::voice: return QStringLiteral("voice");
    case Kind::answerKey: return QStringLiteral("answerKey");
    }
    return {};
}

QString LibraryOpenMode::id() const
{
    return prefix(kind) + path;
}
