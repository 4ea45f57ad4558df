#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One thing a launch asks for.
struct LaunchRequest
{
    enum class Kind { OpenFile, OpenLink, QuickAction };
    Kind kind = Kind::OpenFile;
    QString value;    // OpenFile: absolute path; OpenLink: the link as given; QuickAction: the item type
    QString fileName; // QuickAction: --file, empty when not given
    bool hasFileName = false;

    bool operator==(const LaunchRequest &other) const = default;
};

// The command line of `lumoret [FILE|URL...] [--quick-action TYPE [--file NAME]]`, the same for a launch
// and for the arguments another launch forwards. Relative paths are made absolute against the working
// directory of the launch they came from.
struct LaunchArguments
{
    QList<LaunchRequest> requests;
    QStringList problems;   // arguments that were ignored, and why
    QString error;          // the command line itself is wrong (unknown option, missing value)
    bool helpRequested = false;
    bool versionRequested = false;
    QString helpText;
    // --voice-input FILE: a WAV file the voice quiz hears in place of the microphone (demos).
    QString voiceInput;

    // arguments includes the program name first.
    static LaunchArguments parse(const QStringList &arguments, const QString &workingDirectory);
};
