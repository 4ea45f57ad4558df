#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <vector>

// Diagnostics are plain lines on standard output with a short subject prefix ("ClassKit: save OK"), each
// under the logging category of its subject and silent by default: a library scan or a publish skipped
// happens many times an afternoon. QT_LOGGING_RULES="lumoret.*.info=true" shows them all,
// "lumoret.classkit.info=true" one subject. There is no log file. Tests capture the lines, shown or not.
namespace Diagnostics {

// The subjects, "lumoret.<name>"; their info lines are off unless a rule turns them on. Each category is
// defined here once: a second definition of a name would split its lines from the rules that name them.
Q_DECLARE_LOGGING_CATEGORY(app)         // start-up, windows, launches and files handed in
Q_DECLARE_LOGGING_CATEGORY(library)     // the library folder: scans, moves, Recently Deleted, quiz files read
Q_DECLARE_LOGGING_CATEGORY(classkit)    // class assignments
Q_DECLARE_LOGGING_CATEGORY(share)       // nearby sharing
Q_DECLARE_LOGGING_CATEGORY(peers)       // this install's key and the peers it trusts; why connections end (debug)
Q_DECLARE_LOGGING_CATEGORY(preferences) // the preferences store
Q_DECLARE_LOGGING_CATEGORY(files)       // safe writes and what closed processes left behind
Q_DECLARE_LOGGING_CATEGORY(reminders)   // study reminders
Q_DECLARE_LOGGING_CATEGORY(planner)     // exams and their calendar
Q_DECLARE_LOGGING_CATEGORY(stats)       // the statistics store
Q_DECLARE_LOGGING_CATEGORY(ai)          // the language model's answers that failed
Q_DECLARE_LOGGING_CATEGORY(maker)       // the quiz makers
Q_DECLARE_LOGGING_CATEGORY(analytics)   // A/B configuration and the usage queue
// A scan's line per entry and per quiz file, routine enough to flood a terminal: "lumoret.scan.debug=true".
Q_DECLARE_LOGGING_CATEGORY(scan)

// Prints one line under a subject: text as given, then a newline. Thread-safe.
void print(const QLoggingCategory &subject, const QString &line);
// Prints "<prefix> <detail>", for the "Decode error: <description>" pattern.
void print(const QLoggingCategory &subject, const QString &prefix, const QString &detail);
// Prints several lines with one write and one flush, kept together against other threads' lines.
void printLines(const QLoggingCategory &subject, const QStringList &lines);
// The same for lines already encoded as UTF-8: text is the lines, each followed by '\n', and lineEnds the
// offset of each of those '\n's (a line may hold a newline of its own), so a capture sees the same lines.
void printUtf8Lines(const QLoggingCategory &subject, const QByteArray &text, const std::vector<qsizetype> &lineEnds);

// While a Capture lives, lines are also collected, whether their subject is shown or not.
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    QStringList lines() const;
    bool contains(const QString &fragment) const;
};

} // namespace Diagnostics
