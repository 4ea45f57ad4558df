/*
 * Turns launches, links, file paths and in-app requests into quizWindowRequested signals, which
 * carry a path and a flag. Files and links from outside go through handle and handleOpenURL to
 * openRecentFile, which sets the flag; the two library slots resolve their names against the
 * library root and leave it unset. Input that leads nowhere is logged through ignored(), and
 * openLibraryQuiz also reports it with openFailed. The router built last is the one current()
 * returns.
 */
#include "OpenRouter.h"

#include "Analytics.h"
#include "AppNotifications.h"
#include "ClassKitManager.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "QuickActionManager.h"
#include "RecentQuizzesStore.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Not owned: the constructor sets it and the destructor clears it, so callers must expect null.
OpenRouter *currentRouter = nullptr;

// Only the input is shortened, not the reason: 250 characters print as the first 200 and an
// ellipsis.
void ignored(const QString &what, const QString &why)
{
    // Outside input can be anything: keep the line short.
    const QString shown = what.size() > 200 ? what.left(200) + QStringLiteral("\u2026") : what;
    Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ignored %1: %2").arg(shown, why));
}

} // namespace

OpenRouter::OpenRouter(QObject *parent) : QObject(parent)
{
    // A member slot with UniqueConnection: however often this runs, a posting reaches the receiver once.
    connect(&AppNotifications::shared(), &AppNotifications::openFileRequested, this, &OpenRouter::openLibraryFile,
            Qt::UniqueConnection);
    connect(&AppNotifications::shared(), &AppNotifications::openLibraryQuizRequested, this,
            &OpenRouter::openLibraryQuiz, Qt::UniqueConnection);
    currentRouter = this;
}

OpenRouter::~OpenRouter()
{
    // An older router that goes away after a newer one was built must not clear the newer one's
    // entry.
    if (currentRouter == this)
        currentRouter = nullptr;
}

OpenRouter *OpenRouter::current()
{
    return currentRouter;
}

QStringList OpenRouter::quizFileContentTypes()
{
    // Extensions without a dot. The first name filter takes this whole list, while the filters
    // after it name theirs again, so a new extension belongs in both places.
    return {QStringLiteral("lumoretn"), QStringLiteral("lumoret"), QStringLiteral("lumoretstudent"),
            QStringLiteral("lumoretstudentn"), QStringLiteral("lumbun"), QStringLiteral("apkg"),
            QStringLiteral("json")};
}

QStringList OpenRouter::quizFileNameFilters()
{
    using FilePaths::nameFilter;
    return {nameFilter(tr("Quiz files"), quizFileContentTypes()),
            nameFilter(tr("Lumoret quizzes"),
                       {QStringLiteral("lumoretn"), QStringLiteral("lumoret"), QStringLiteral("lumoretstudent"),
                        QStringLiteral("lumoretstudentn")}),
            nameFilter(tr("Zipped bundles"), {QStringLiteral("lumbun")}),
            nameFilter(tr("Anki packages"), {QStringLiteral("apkg")}),
            nameFilter(tr("JSON files"), {QStringLiteral("json")})};
}

void OpenRouter::handle(const LaunchArguments &arguments, bool coldLaunch)
{
    // Problems are only logged and the requests still run, whereas an error ends the call before
    // any request, and before the main window is asked for.
    for (const QString &problem : arguments.problems)
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ") + problem);
    if (!arguments.error.isEmpty()) {
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ignored a launch: ") + arguments.error);
        return;
    }
    bool opened = false;
    for (const LaunchRequest &request : arguments.requests) {
        switch (request.kind) {
        case LaunchRequest::Kind::OpenFile:
        case LaunchRequest::Kind::OpenLink:
            handleOpenURL(request.value);
            // Means the request was dealt with, not that a window appeared: a refused link sets it
            // too.
            opened = true;
            break;
        case LaunchRequest::Kind::QuickAction: {
            ShortcutItem item{request.value, {}, {}, {}, {}};
            // The key is added only when a name was given, so a missing name stays distinct from
            // an empty one.
            if (request.hasFileName)
                item.userInfo.insert(QStringLiteral("fileName"), request.fileName);
            // Only logs; the item is still handed to the manager below.
            if (!QuickActionManager::typeFromText(request.value))
                ignored(QStringLiteral("quick action \u201C%1\u201D").arg(request.value), QStringLiteral("unknown type"));
            if (coldLaunch) {
                // On a cold launch the action is left pending; in a running app the main window is
                // requested first and the action handled right after.
                QuickActionManager::shared().setPendingShortcutItem(item);
            } else {
                emit mainWindowRequested();
                QuickActionManager::shared().handle(item);
            }
            opened = true;
            break;
        }
        }
    }
    // A further launch that asked for nothing, such as starting the app again, brings up the main
    // window of the running one.
    if (!coldLaunch && !opened)
        emit mainWindowRequested();
}

void OpenRouter::handleOpenURL(const QString &argument)
{
    // Tried before the scheme test, so an assignment link never reaches the quiz link resolver.
    if (const std::optional<QStringList> assignment = ClassKitManager::identifierPathFromLink(argument)) {
        ClassKitManager::shared().handleDeepLink(*assignment);
        return;
    }
    // URL schemes ignore case. A link that fails to resolve stops here and is not tried as a file
    // path.
    if (argument.startsWith(QStringLiteral("lumoret:"), Qt::CaseInsensitive)) {
        const Result<QString> path = resolveQuizLink(argument, LibraryRoot::root());
        if (!path) {
            ignored(QStringLiteral("link ") + argument, path.error());
            return;
        }
        openRecentFile(*path);
        return;
    }
    const QUrl url(argument, QUrl::StrictMode);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        ignored(argument, QStringLiteral("not an absolute file path"));
        return;
    }
    // A file handed over explicitly opens whatever its extension; a missing one still gets its window,
    // whose load then reports the failure.
    openRecentFile(path);
}

void OpenRouter::openFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        openRecentFile(path);
}

void OpenRouter::openRecentFile(const QString &path)
{
    emit quizWindowRequested(FilePaths::cleanAbsolute(path), true);
}

// Tries three places in turn: the stored path if it is absolute and exists, then the name inside
// the library, then a recent quiz of that name.
void OpenRouter::openLibraryFile(const QString &fileName, const QString &stored)
{
    // A recent quiz names where it was opened from, which may be a subfolder of the library or elsewhere.
    if (!stored.isEmpty() && QFileInfo(stored).isAbsolute() && QFileInfo::exists(stored)) {
        Analytics::shared().track(QStringLiteral("quiz_open"));
        emit quizWindowRequested(FilePaths::cleanAbsolute(stored), false);
        return;
    }
    Result<QString> path = resolveLibraryPath(fileName, LibraryRoot::root(), false);
    if (!path) {
        // A name alone (a quick action of the launcher) still finds the recent quiz of that name.
        if (const std::optional<QString> recent = RecentQuizzesStore::shared().existingPath(fileName)) {
            // Replaces the failure with a found path, so the code after the block can rely on a
            // value. Without a match the library's error is the one logged.
            path = *recent;
        } else {
            ignored(QStringLiteral("request to open \u201C%1\u201D").arg(fileName), path.error());
            return;
        }
    }
    // Counted only once a path is found, so failed requests do not add to the figure.
    Analytics::shared().track(QStringLiteral("quiz_open"));
    emit quizWindowRequested(*path, false);
}

void OpenRouter::openLibraryQuiz(const QString &libraryPath)
{
    // No other quiz of its name instead (a recent one, the root's): that would be another quiz.
    const Result<QString> path = resolveLibraryPath(libraryPath, LibraryRoot::root(), true);
    if (!path) {
        ignored(QStringLiteral("request to open \u201C%1\u201D").arg(libraryPath), path.error());
        // The log line is for diagnosis; this signal carries a sentence meant for the user.
        emit openFailed(libraryQuizFailure(libraryPath, path.failure()));
        return;
    }
    Analytics::shared().track(QStringLiteral("quiz_open"));
    emit quizWindowRequested(*path, false);
}

QString OpenRouter::libraryQuizFailure(const QString &libraryPath, const Failure &why)
{
    const QString name = MessageText::quoted(libraryPath, 120);
    // Only a missing quiz gets its own wording here.
    if (why.is(LibraryPathCode::Missing))
        return tr("The quiz \u201C%1\u201D is no longer in your library: it was moved or deleted.").arg(name);
    // The resolver's sentence names the path and says why.
    return why.message;
}
