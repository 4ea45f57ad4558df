#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Diagnostics are plain lines on standard output with a short subject prefix ("ClassKit: save OK").
// There is no log file. Tests can capture the lines.
namespace Diagnostics {

// Prints one line: text as given, then a newline. Thread-safe.
void print(const QString &line);
// Prints "<prefix> <detail>", for the "Decode error: <description>" pattern.
void print(const QString &prefix, const QString &detail);
// Prints several lines with one write and one flush, kept together against other threads' lines.
void printLines(const QStringList &lines);
// The same for lines already encoded as UTF-8: text is the lines, each followed by '\n', and lineEnds the
// offset of each of those '\n's (a line may hold a newline of its own), so a capture sees the same lines.
void printUtf8Lines(const QByteArray &text, const std::vector<qsizetype> &lineEnds);

// While a Capture lives, lines are also collected (they still reach stdout).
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
