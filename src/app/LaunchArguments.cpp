/*
 * Sorts a command line into requests, problems and an error. The options are declared on a
 * QCommandLineParser, which then splits the arguments, and a failed split returns early with just
 * the help text and the error filled in. Otherwise the positional arguments become requests in the
 * order given, and a quick action goes in after them. An argument that can't be used adds a line
 * to the problems and doesn't stop the others. Nothing is opened here, and help and version are
 * merely noted for the caller to act on.
 */
#include "LaunchArguments.h"

#include "FilePaths.h"
#include "MessageText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

LaunchArguments LaunchArguments::parse(const QStringList &arguments, const QString &workingDirectory)
{
    LaunchArguments result;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("LaunchArguments", "Lumoret quizzes"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption quickAction(QStringLiteral("quick-action"),
                                         QCoreApplication::translate("LaunchArguments", "Runs a quick action (ulv.Lumoret-Kesk.maker, .planner, .openQuiz)."),
                                         QStringLiteral("type"));
    const QCommandLineOption fileName(QStringLiteral("file"),
                                      QCoreApplication::translate("LaunchArguments", "The quiz file name for the openQuiz quick action."),
                                      QStringLiteral("name"));
    const QCommandLineOption voiceInput(QStringLiteral("voice-input"),
                                        QCoreApplication::translate("LaunchArguments", "A WAV file the voice quiz hears in place of the microphone."),
                                        QStringLiteral("file"));
    parser.addOption(quickAction);
    parser.addOption(fileName);
    parser.addOption(voiceInput);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Quiz files or lumoret:// links to open."),
                                 QStringLiteral("[file|link...]"));
    // Taken before the arguments are parsed, so the help text is there on the error return too.
    result.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("lumoret"));

    if (!parser.parse(arguments)) {
        // The parser repeats what it was given, which may hold line breaks and other control characters.
        result.error = MessageText::oneLine(parser.errorText());
        return result;
    }
    // parse() doesn't print or exit as process() would, so a command line with --help still has
    // its files collected below.
    result.helpRequested = parser.isSet(helpOption);
    result.versionRequested = parser.isSet(versionOption);
    if (parser.isSet(voiceInput))
        result.voiceInput = FilePaths::cleanAbsolute(parser.value(voiceInput), workingDirectory);

    // The "://" is required, so a file name with a colon, such as "week:1.json", is still read as
    // a path.
    static const QRegularExpression urlPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    for (const QString &argument : parser.positionalArguments()) {
        if (argument.isEmpty())
            continue;
        if (urlPattern.match(argument).hasMatch()) {
            // Strict mode leaves a malformed URL invalid instead of repairing it, so a file URL
            // with "%zz" in it ends up among the problems.
            const QUrl url(argument, QUrl::StrictMode);
            if (argument.startsWith(QStringLiteral("lumoret:"), Qt::CaseInsensitive)) {
                // The link's own rules (exact scheme and host, a path inside the library) are checked
                // where it is opened.
                result.requests.append({LaunchRequest::Kind::OpenLink, argument, {}, false});
            } else if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
                // A file URL doesn't depend on where the launch came from, so no working directory
                // is passed.
                result.requests.append(
                    {LaunchRequest::Kind::OpenFile, FilePaths::cleanAbsolute(url.toLocalFile()), {}, false});
            } else {
                result.problems.append(QStringLiteral("ignored \u201C%1\u201D: not a file or a lumoret link")
                                           .arg(MessageText::quoted(argument)));
            }
            continue;
        }
        if (argument.contains(QChar(0))) {
            result.problems.append(QStringLiteral("ignored a file name with a NUL character"));
            continue;
        }
        result.requests.append(
            {LaunchRequest::Kind::OpenFile, FilePaths::cleanAbsolute(argument, workingDirectory), {}, false});
    }

    if (parser.isSet(quickAction)) {
        // The type is passed on as typed, without a check against the known actions. hasFileName
        // tells an empty --file value from an option that wasn't given.
        LaunchRequest request{LaunchRequest::Kind::QuickAction, parser.value(quickAction), {}, false};
        if (parser.isSet(fileName)) {
            request.fileName = parser.value(fileName);
            request.hasFileName = true;
        }
        result.requests.append(request);
    } else if (parser.isSet(fileName)) {
        // A stray --file is a problem rather than an error, so the files and links collected above
        // are still returned.
        result.problems.append(QStringLiteral("ignored --file: it belongs to --quick-action"));
    }
    return result;
}
