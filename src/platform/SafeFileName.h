#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// File names made from titles, names from outside input, and creating a file without replacing one.
namespace SafeFileName {

enum class Target { Anywhere, Library };

// Replaces / \ : ? * | " < > (and % for the library) with "-"; an empty (or blank) title gives
// "Untitled Quiz". Control characters are replaced too, and a result of "." or ".." is not returned.
// The title is not trimmed; a long one is cut at a grapheme boundary to 200 UTF-8 bytes, leaving room
// for a number, a suffix and an extension.
QString fromTitle(const QString &title, Target target = Target::Anywhere);

// title + extension as one name kept as close to the title as a name can be, for a file the application
// writes into a folder of its own: only "/", "\", control characters and unpaired surrogates become "-"
// ("What?" stays), and the title is cut at a grapheme boundary so the whole name fits 255 bytes. Not
// trimmed; an empty title is the caller's to replace. The extension may be given with or without its dot.
QString asTyped(const QString &title, const QString &extension);

// Reduces a name from outside input (archive entry, peer, URL, spreadsheet) to one safe path component:
// takes the last component, refuses "", ".", "..", NUL. Returns nullopt when nothing usable is left.
std::optional<QString> component(const QString &name);

// A path inside a folder as the application keeps one ("Unit 2/Quiz.lumoret"; a bare name is in the folder
// itself): its "/"-separated parts, or a sentence saying why it is none: empty, absolute, a backslash or
// control character, an empty, "." or ".." part. Checks the text alone; resolveInside checks where it leads.
Result<QStringList> relativePath(const QString &relative);

// Joins folder and a relative name ("/" or "\" between components) and checks that the result stays
// inside folder (after resolving "." and ".." and any symlinks below folder; symlinks of the folder itself
// are allowed). nullopt when it would escape, names folder itself, or passes a dangling symlink.
std::optional<QString> resolveInside(const QString &folder, const QString &name);

// "base.ext", then "base 2.ext", "base 3.ext"… until a name that does not exist in folder. The extension
// may be given with or without its dot (empty: none); base is cut so the name stays within 255 bytes.
QString uniqueName(const QString &folder, const QString &base, const QString &extension);

// Puts something into folder under name through place(path), which creates exactly path and never
// replaces anything there. A taken name becomes "<name without extension>-<seconds since 1970>.<extension>"
// (Clock::current()), then " 2", " 3"… after the seconds, until place succeeds; a name without extension
// keeps the "." all the same. Returns the path used, or place's failure when the name was not the cause.
enum class StampedExtension { AsGiven, LowerCase };
using Place = std::function<Result<void>(const QString &path)>;
Result<QString> placeUnderFreeName(const QString &folder, const QString &name, const Place &place,
                                   StampedExtension extension = StampedExtension::AsGiven);

// Creates folder/"base[ n].ext" with no-replace semantics (O_CREAT|O_EXCL), writing data, and returns
// the path; a name taken meanwhile moves on to the next number. The data is written to a temporary file
// first and linked into place, so the final name never holds half a file.
Result<QString> createUnique(const QString &folder, const QString &base, const QString &extension,
                             const QByteArray &data);

// Content handed over piece by piece, so a large file is never built whole in memory: the producer calls
// put for each piece in order and returns false when a put failed (or it could not go on).
using PieceSink = std::function<bool(const char *data, qsizetype size)>;
using Producer = std::function<bool(const PieceSink &put)>;
// As above with the content from a producer. It is run once, or a second time only where the filesystem
// can't move a file into place without replacing (then the name is written directly).
Result<QString> createUnique(const QString &folder, const QString &base, const QString &extension,
                             const Producer &content);

// Creates exactly `path` holding data, never replacing anything there: written aside in its folder, then
// linked into place, so the name never holds half a file. Fails when the name is taken (code CreateCode::NameTaken)
// or the folder can't be written.
enum class CreateCode { NameTaken = 1 };
constexpr const char *failureDomain(CreateCode) { return "SafeFileName"; }
Result<void> createNew(const QString &path, const QByteArray &data);

// Renames from -> to only when `to` does not exist (renameat2 RENAME_NOREPLACE; link+unlink fallback).
Result<void> renameNoReplace(const QString &from, const QString &to);

// Hidden names of work in progress beside the user's files, shaped so that a leftover of an interrupted
// save can be told from anything a user keeps: ".lumoret-<16 hex digits>.tmp" (createUnique's data before
// it is linked into place), ".lumoret-copy-<uuid>" (a folder being copied in), ".lumoret-write-check-XXXXXX"
// (a folder's write probe). Qt's own "qt_temp.XXXXXX" of a file copy in progress counts too.
QString temporaryFileName();
QString temporaryFolderName();
inline constexpr const char *WriteCheckTemplate = ".lumoret-write-check-XXXXXX";
bool isTemporaryName(const QString &name, bool isDirectory);

// Removes folder/name when it is such a temporary entry (a real file or folder, never a link) untouched for
// longer than a save takes: a younger one may belong to a save running right now in another window. True
// when it was removed.
bool removeStaleTemporary(const QString &folder, const QString &name, bool isDirectory);

} // namespace SafeFileName
