#pragma once

#include "LaunchArguments.h"
#include "Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Why a path inside the library opens nothing: Missing, nothing there (moved or deleted).
enum class LibraryPathCode { Missing = 1 };
constexpr const char *failureDomain(LibraryPathCode) { return "OpenRouter"; }

// Every way a quiz file reaches a window: files and lumoret:// links from the command line or another
// launch, quick actions, the `openFileRequested` notification (classroom links, open-quiz quick actions) and
// `openLibraryQuizRequested` (reminder taps). It decides which file, and asks for its quiz window through
// quizWindowRequested.
class OpenRouter : public QObject
{
    Q_OBJECT

public:
    // Subscribes once to the in-app notifications.
    explicit OpenRouter(QObject *parent = nullptr);
    ~OpenRouter() override;

    // The router of this process (the newest one made), for the windows; null before one exists.
    static OpenRouter *current();

    // The extensions the open panels accept, in the order they are offered; JSON files last. Folders
    // (bundle folders too) are never offered.
    static QStringList quizFileContentTypes();
    // The same as file-dialog name filters: all quiz files, then each kind.
    static QStringList quizFileNameFilters();

    // lumoret://openQuiz?file=REL: scheme and host exactly so; REL is a relative path inside root (no
    // absolute path, no empty, "." or ".." segment, no backslash) naming an existing quiz file or bundle.
    // The file's path, or why it was refused.
    static Result<QString> resolveQuizLink(const QString &link, const QString &root);
    // A relative path inside root under the same rules; with allowSubfolders false a single name only. A path
    // that names nothing there fails with LibraryPathCode::Missing.
    static Result<QString> resolveLibraryPath(const QString &relative, const QString &root, bool allowSubfolders);

    // What a launch asked for. A quick action of a cold launch waits in the quick-action manager until
    // the first window is up; one forwarded from a later launch runs at once.
    void handle(const LaunchArguments &arguments, bool coldLaunch);
    // A file path, a file URL or a lumoret:// link; lumoret://assignment?deck=NAME[&goal=GOAL] is a classroom
    // assignment, handed to the assignment manager.
    void handleOpenURL(const QString &argument);
    // Files chosen in the open panel.
    Q_INVOKABLE void openFiles(const QStringList &paths);
    // Opens the file; its window records it in the Home pane's recents once it could be read.
    Q_INVOKABLE void openRecentFile(const QString &path);
    // The receiver of `openFileRequested`.
    void openLibraryFile(const QString &fileName, const QString &path);
    // The receiver of `openLibraryQuizRequested`: the quiz at that path inside the library and no other; one
    // that is not there (moved, deleted) or no path inside it fails with a sentence naming it (openFailed).
    void openLibraryQuiz(const QString &libraryPath);

signals:
    // remember: the file goes into the Home pane's recents when its window could read it.
    void quizWindowRequested(const QString &path, bool remember);
    // A launch that only brings the application forward.
    void mainWindowRequested();
    // A quiz asked for could not be opened: a whole sentence for the screen.
    void openFailed(const QString &message);

private:
    // The sentence said when a reminder's quiz can't be opened, for the reason resolveLibraryPath gave.
    static QString libraryQuizFailure(const QString &libraryPath, const Failure &why);
};
