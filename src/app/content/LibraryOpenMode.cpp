/*
 * Maps each open mode to its strings and decides what the cover offers. The functions keep no
 * state: make() normalises the path, id() joins prefix and path into a key, and the cover rules
 * work only from the flags passed in, so callers must ask again when those change.
 */
#include "LibraryOpenMode.h"

#include <QCoreApplication>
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

QString LibraryOpenMode::coverTitle(Kind kind, bool wlpMode, const QString &loadedFileName)
{
    // Tested before the file name, so a merged quiz never shows one; other kinds ignore wlpMode.
    if (kind == Kind::quiz && wlpMode)
        return QCoreApplication::translate("LibraryOpenMode", "All Quizzes");
    if (!loadedFileName.isEmpty())
        return loadedFileName;
    switch (kind) {
    case Kind::quiz: return QStringLiteral("Quiz");
    case Kind::study: return QStringLiteral("Study");
    case Kind::voice: return QCoreApplication::translate("LibraryOpenMode", "Voice Quiz");
    case Kind::answerKey: return QCoreApplication::translate("LibraryOpenMode", "Answer Key");
    }
    return {};
}

bool LibraryOpenMode::quizCoverShowsDone(bool quizActive, bool leaveAllowed, bool teacherMode)
{
    // With a quiz running and leaving allowed, a teacher gets false here and true from
    // quizCoverShowsExit().
    return !quizActive || (leaveAllowed && !teacherMode);
}

bool LibraryOpenMode::quizCoverShowsExit(bool quizActive, bool teacherMode)
{
    return quizActive && teacherMode;
}

bool LibraryOpenMode::coverDismissible(Kind kind, bool quizActive)
{
    switch (kind) {
    case Kind::quiz:
    case Kind::voice: return !quizActive;
    case Kind::study:
    case Kind::answerKey: return true;
    }
    return true;
}
