#pragma once

#include "LibraryModes.h"

#include <QString>
#include <optional>

// How the library presents one quiz over the whole window. Every case carries the file it shows; quizzes
// built from many files (whole library, subject) use LibraryModes::WholeLibraryPath.
struct LibraryOpenMode
{
    enum class Kind { quiz, study, voice, answerKey };

    Kind kind = Kind::quiz;
    QString path; // file-system path, never percent-encoded

    // A file URL becomes its local path; a plain path stays as it is.
    static LibraryOpenMode make(Kind kind, const QString &fileOrUrl);

    // Case prefix followed by the path; two modes show the same screen exactly when their ids match.
    QString id() const;
    static QString prefix(Kind kind);
    // "quiz", "study", "voice", "answerKey": what the screens switch on.
    static QString kindText(Kind kind);

    bool operator==(const LibraryOpenMode &other) const = default;

    // The cover's title: "All Quizzes" for a merged quiz; else the loaded file's display name (empty when
    // none is loaded); else the mode's own word.
    static QString coverTitle(Kind kind, bool wlpMode, const QString &loadedFileName);
    // The quiz cover's toolbar. "Done" and "Exit" never show together; a running quiz has "Done" unless
    // the quiz may not be left (Exam Lock), a teacher's has "Exit" whatever the lock.
    static bool quizCoverShowsDone(bool quizActive, bool leaveAllowed, bool teacherMode);
    static bool quizCoverShowsExit(bool quizActive, bool teacherMode);
    // Whether Escape takes the cover away as it is. A running quiz or voice quiz never: Escape on a quiz
    // is its screen's own way of leaving, which asks first.
    static bool coverDismissible(Kind kind, bool quizActive);
};
