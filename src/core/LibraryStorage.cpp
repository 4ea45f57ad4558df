/*
 * Reads and edits the quiz library on disk: works out its root folder, sorts what lies in a folder
 * into quiz files, subfolders and things to skip, and creates, moves, copies and deletes entries.
 * A listing checks the folder with listable() first, then reads its entries and, for the scan and
 * quizFiles(), puts each name through the same classification rules. New and moved entries go in
 * by steps that refuse a name already taken, and failures come back as a Result holding a sentence
 * for the user. A project is a folder with a JSON record beside its items, which is loaded,
 * changed in memory and written back whole. The chosen root is shared by all threads behind a
 * mutex; until restore(), choose() or the setter has set one, root() gives the documents library.
 */
#include "LibraryStorage.h"

#include "AppPaths.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"
#include "MessageText.h"
#include "SafeFileName.h"
#include "TextOrder.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// LibraryMode

namespace {

// One mode and its stored text. Both directions of the conversion and the list of modes read the
// same table, so a new mode needs one row and no other change here.
struct ModeName
{
    LibraryMode mode;
    const char *text;
};

// The row order is also the order allLibraryModes() returns. The texts are what a stored
// preference is compared with, so changing one makes a value saved earlier unreadable.
constexpr ModeName modeNames[] = {
    {LibraryMode::simple, "simple"}, {LibraryMode::normal, "normal"}, {LibraryMode::projects, "projects"},
    {LibraryMode::clean, "clean"},   {LibraryMode::teacher, "teacher"},
};

} // namespace

// The match is exact and case-sensitive: "simple" gives LibraryMode::simple, while "Simple" or an
// empty text gives nullopt.
std::optional<LibraryMode> libraryModeFromText(const QString &text)
{
    for (const ModeName &m : modeNames) {
        if (text == QLatin1String(m.text))
            return m.mode;
    }
    return std::nullopt;
}

// A stored text that matches no row of the table falls back to projects, so callers always get a
// usable mode.
LibraryMode storedLibraryMode(const Preferences &prefs)
{
    return libraryModeFromText(prefs.text(QString::fromLatin1(CoreKeys::LibraryMode)))
        .value_or(LibraryMode::projects);
}

// A mode without a row gives a null string, which libraryModeFromText() would not read back.
QString libraryModeText(LibraryMode mode)
{
    for (const ModeName &m : modeNames) {
        if (m.mode == mode)
            return QString::fromLatin1(m.text);
    }
    return QString();
}

QList<LibraryMode> allLibraryModes()
{
    QList<LibraryMode> modes;
    for (const ModeName &m : modeNames)
        modes.append(m.mode);
    return modes;
}

// ---------------------------------------------------------------------------------------------------------
// LibraryRoot

namespace {

// Guards chosenFolder, which the getter and the setter below may reach from different threads.
QMutex rootMutex;
// No value means no folder was chosen. A value comes from a non-empty path and has been through
// cleanAbsolute().
std::optional<QString> chosenFolder;

} // namespace

std::optional<QString> LibraryRoot::customLibraryFolder()
{
    // The return value is copied while the lock is held, so the caller can keep using it after
    // another thread chooses a different folder.
    QMutexLocker lock(&rootMutex);
    return chosenFolder;
}

void LibraryRoot::setCustomLibraryFolder(const std::optional<QString> &folder)
{
    QMutexLocker lock(&rootMutex);
    // No folder and an empty path both mean going back to the default root; an empty path is never
    // stored as a choice.
    if (folder && !folder->isEmpty())
        chosenFolder = FilePaths::cleanAbsolute(*folder);
    else
        chosenFolder.reset();
}

QString LibraryRoot::root()
{
    // The choice is fetched once and used from this copy. Asking once whether it is set and again
    // for its value would let another thread reset it in between.
    if (const std::optional<QString> custom = customLibraryFolder())
        return *custom;
    return AppPaths::documentsLibrary();
}

QByteArray LibraryRoot::bookmarkData(const QString &folder)
{
    // The bookmark is the cleaned absolute path itself in UTF-8. It holds no other tie to the
    // folder, so a folder renamed later is not found through it.
    return FilePaths::cleanAbsolute(folder).toUtf8();
}

// Two kinds of bad news are kept apart: nullopt when the bytes can't be an absolute path, and the
// stale flag when the path is well formed but no folder is there now.
std::optional<LibraryRoot::Resolved> LibraryRoot::resolveBookmark(const QByteArray &data)
{
    // A path can't contain a zero byte: system calls would stop reading there and reach a shorter
    // path than the one stored.
    if (data.isEmpty() || data.contains('\0'))
        return std::nullopt;
    const QString path = QString::fromUtf8(data);
    // Invalid UTF-8 comes back with replacement characters, which would name some other folder.
    if (path.toUtf8() != data || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // The second value is the stale flag. A plain file now standing at that path makes it stale
    // too, since only a folder can be the library.
    return Resolved{FilePaths::cleanAbsolute(path), !QFileInfo(path).isDir()};
}

// True only when a folder was taken over from the preferences. In each false case the current
// choice is left as it was.
bool LibraryRoot::restore(Preferences &prefs)
{
    const std::optional<QByteArray> data = prefs.bytesValue(QString::fromLatin1(BookmarkKey));
    if (!data)
        return false;
    const std::optional<Resolved> resolved = resolveBookmark(*data);
    // A folder that is gone can't be the library; the bookmark stays in case it comes back (a drive
    // that is not mounted yet).
    if (!resolved || resolved->stale)
        return false;
    setCustomLibraryFolder(resolved->path);
    return true;
}

bool LibraryRoot::choose(const QString &folder, Preferences &prefs)
{
    // Checked before anything is stored, so a refused folder changes neither the preferences nor
    // the running choice.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The bookmark and the running choice both come from cleanAbsolute() on the same path, so a
    // later restore() arrives at the folder used now.
    prefs.setBytes(QString::fromLatin1(BookmarkKey), bookmarkData(folder));
    setCustomLibraryFolder(folder);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Helpers

namespace {

// Used to load and save the record, to keep it off the project's board and to name a damaged one
// set aside, so these always agree.
const QString projectFileName = QString::fromLatin1(ProjectMeta::FileName);

using FilePaths::joined;
using FilePaths::lastComponent;
using FilePaths::nameTaken;

// Works on the text of the path, without following links. The path must come without a trailing
// slash: "/a/b" gives "/a", but "/a/b/" gives "/a/b".
QString parentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// The entry itself, not what a symlink points at: a link counts as a file, never as a folder.
bool isRealDirectory(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink();
}

// Compares where two paths really lead, so a link, a ".." or a doubled slash in one of them does
// not make the same folder look like another.
bool samePlace(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A path that does not exist has an empty canonical form. Without the first test two missing
    // paths would count as the same place.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Fails with why a folder can't be listed.
Result<void> listable(const QString &folder)
{
    // The questions go from broad to narrow, so the user is told the first thing that is wrong. A
    // link whose target is missing counts as not existing, because exists() follows links.
    const QFileInfo info(folder);
    if (!info.exists())
        return Failure{QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D doesn\u2019t exist.")
                           .arg(MessageText::quoted(lastComponent(folder)))};
    if (!info.isDir())
        return Failure{QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D is not a folder.").arg(MessageText::quoted(lastComponent(folder)))};
    // Needed because the raw listings below return no entries when a folder can't be opened: a
    // forbidden folder would otherwise look like an empty one.
    if (!QDir(folder).isReadable())
        return Failure{QCoreApplication::translate("LibraryStorage", "You don\u2019t have permission to view the folder \u201C%1\u201D.")
                           .arg(MessageText::quoted(lastComponent(folder)))};
    return {};
}

// Direct entries in the order the file system lists them, hidden ones included.
QFileInfoList entriesOf(const QString &folder)
{
    // System brings in dangling links and special files, which the other filters leave out; the
    // callers decide what to do with each.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
}

// One directory entry, typed from the listing itself.
struct ListedEntry
{
    QString name;
    QString path;
    bool realDirectory = false; // a folder, not a link to one
    bool gone = false;          // removed since the listing
};

// entriesOf() without a QFileInfo per entry: same entries, order and paths, but the type comes from the
// listing, so only entries of unknown type cost an lstat. A link (even a dangling one) counts as a
// non-folder, as the QFileInfo checks had it.
std::vector<ListedEntry> listedEntriesOf(const QString &folder)
{
    std::vector<ListedEntry> entries;
    // The paths QDir would hand out: its path (one trailing slash dropped), then a slash, then the name.
    QString base = QDir(folder).path();
    // The path "/" already ends in a slash, and a second one would give entries such as "//name".
    if (!base.endsWith(u'/'))
        base += u'/';
    QByteArray nativePath = QFile::encodeName(base);
    const QString decodedBase = QFile::decodeName(nativePath);
    DIR *dir = ::opendir(nativePath.constData());
    // A folder that can't be opened gives an empty list, not an error. Callers ask listable()
    // first, so this is left for a folder that vanished in between.
    if (!dir)
        return entries;
    // Where the folder part ends in nativePath. The buffer is reused for each lstat by cutting it
    // back to this length and adding the next name.
    const qsizetype baseSize = nativePath.size();
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        bool realDirectory = false;
        bool gone = false;
        switch (entry->d_type) {
        case DT_DIR:
            realDirectory = true;
            break;
        // Some file systems don't report a type with the listing. lstat looks at the entry itself,
        // so a link to a folder is still not taken for a folder.
        case DT_UNKNOWN: {
            nativePath.truncate(baseSize);
            nativePath += raw;
            struct stat st;
            // Any failure of lstat counts as gone, and callers then leave the entry out of their
            // results.
            gone = ::lstat(nativePath.constData(), &st) != 0;
            realDirectory = !gone && S_ISDIR(st.st_mode);
            break;
        }
        // Files, links and special files all end here and stay non-folders.
        default:
            break;
        }
        QString name = QFile::decodeName(raw);
        // Built before the next line moves the name away; the other way round the path could lose
        // its last part.
        QString path = decodedBase + name;
        entries.push_back({std::move(name), std::move(path), realDirectory, gone});
    }
    ::closedir(dir);
    return entries;
}

// One entry of a raw listing: its name's bytes in the listing's buffer and its type from the listing.
struct RawEntry
{
    // An offset and not a pointer, because the shared buffer may move in memory while later names
    // are appended to it.
    qsizetype nameOffset = 0;
    qsizetype nameSize = 0;
    bool realDirectory = false; // a folder, not a link to one
    bool gone = false;          // removed since the listing
};

// The entries make sense only together with the names buffer they index, so the two travel in one
// object.
struct RawListing
{
    QByteArray nativeBase; // the folder's path as QDir gives it, a slash, encoded
    QString decodedBase;   // the same decoded: each entry's path is this and its decoded name
    QByteArray names;      // every name's bytes, one after another
    std::vector<RawEntry> entries;
};

// listedEntriesOf() without two strings per entry: the names stay bytes, for the scan to decode only the
// ones it needs.
RawListing rawEntriesOf(const QString &folder)
{
    RawListing listing;
    QString base = QDir(folder).path();
    if (!base.endsWith(u'/'))
        base += u'/';
    listing.nativeBase = QFile::encodeName(base);
    listing.decodedBase = QFile::decodeName(listing.nativeBase);
    DIR *dir = ::opendir(listing.nativeBase.constData());
    if (!dir)
        return listing;
    // A copy to add names to for lstat; nativeBase itself must stay the bare folder for whoever
    // receives the listing.
    QByteArray nativePath = listing.nativeBase;
    const qsizetype baseSize = nativePath.size();
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        RawEntry listed;
        switch (entry->d_type) {
        case DT_DIR:
            listed.realDirectory = true;
            break;
        case DT_UNKNOWN: {
            // Cuts off the name of an earlier lookup: with the base "/lib/", "/lib/old" goes back
            // to its first 5 bytes before the new name is added.
            nativePath.truncate(baseSize);
            nativePath += raw;
            struct stat st;
            listed.gone = ::lstat(nativePath.constData(), &st) != 0;
            listed.realDirectory = !listed.gone && S_ISDIR(st.st_mode);
            break;
        }
        default:
            break;
        }
        // Taken before the append, so it points at the first byte of this name. Names follow each
        // other without a separator: "a.apkg" then "b" get offsets 0 and 6 and sizes 6 and 1.
        listed.nameOffset = listing.names.size();
        listed.nameSize = qsizetype(std::strlen(raw));
        // The bytes have to be copied now, as the next readdir() may overwrite the entry that raw
        // points into.
        listing.names.append(raw, listed.nameSize);
        listing.entries.push_back(listed);
    }
    ::closedir(dir);
    return listing;
}

// Entries are lower case and have no dot. The callers compare them with an extension that is
// already lower case, so an entry with a capital here would never match.
const QStringList &quizExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("lumoretstudent"), QStringLiteral("lumoretstudentn"), QStringLiteral("lumoret"),
        QStringLiteral("lumbun"),         QStringLiteral("lumoretn"),        QStringLiteral("apkg"),
    };
    return extensions;
}

// Lower case as well: a folder's name is lowered before it is compared with this.
const QString bundleSuffix = QStringLiteral(".lumoretbundle");

// Ignores case, so "Archive" and "ARCHIVE" are both reserved. It looks at the name alone; whether
// the folder lies directly in the root is for the caller to check.
bool isReservedName(const QString &name)
{
    const QString lower = name.toLower();
    return lower == u"recentlydeleted" || lower == u"archive" || lower == u"projects";
}

// classify() for a file whose name is ASCII, without making it a QString for the usual plain extension.
LibraryStorage::EntryKind classifyAsciiFile(QByteArrayView name)
{
    // The name must be pure ASCII and belong to a non-folder: the bytes are read as Latin-1, and
    // no folder rule is applied.
    const qsizetype dot = name.lastIndexOf('.');
    // Covers both no dot (-1) and a dot in first place (0), so ".apkg" is a name without an
    // extension.
    const QByteArrayView plain = dot <= 0 ? QByteArrayView() : name.sliced(dot + 1);
    // An empty extension passes this test too, is not in the list and ends as Skipped. "deck.apkg"
    // is settled here, while "deck.APKG" fails the test and goes on to classify(), which lowers
    // it.
    if (std::all_of(plain.begin(), plain.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return quizExtensions().contains(QLatin1StringView(plain.data(), plain.size()))
                   ? LibraryStorage::EntryKind::QuizFile
                   : LibraryStorage::EntryKind::Skipped;
    return LibraryStorage::classify(QString::fromLatin1(name), false);
}

// Copies a folder tree. Symlinks and special files inside it are left out: a copy never reaches outside
// the folder it was asked to copy.
Result<void> copyTree(const QString &from, const QString &to)
{
    // mkdir makes one new folder and fails if the name is taken, so a copy never mixes with a
    // folder already there.
    if (!QDir().mkdir(to))
        return Failure{QCoreApplication::translate("LibraryStorage", "Could not create \u201C%1\u201D.").arg(MessageText::quoted(to))};
    for (const QFileInfo &entry : entriesOf(from)) {
        const QString target = joined(to, entry.fileName());
        // Has to come before the next two tests: isDir() and isFile() follow links and would copy
        // what the link points at.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            // The first failure ends the whole copy and leaves the part already made;
            // copyNoReplace() removes it from the top.
            if (auto copied = copyTree(entry.filePath(), target); !copied)
                return copied;
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.filePath(), target))
                return Failure{QCoreApplication::translate("LibraryStorage", "Could not copy \u201C%1\u201D.")
                                   .arg(MessageText::quoted(entry.filePath()))};
        }
    }
    return {};
}

// Copies source to exactly dest, never replacing anything: files through QFile::copy (a temporary file
// renamed into place), folders built under a hidden temporary name and then renamed without replace.

Result<void> copyNoReplace(const QString &source, const QString &dest)
{
    const QFileInfo info(source);
    // isDir() follows links, so a source that is itself a link to a folder is copied as the folder
    // it leads to. Only links inside the tree are left out.
    if (info.isDir()) {
        // The staging folder lies beside the destination, so the last step is a rename within one
        // folder: the finished copy appears under its name at once and never half filled.
        const QString staging = joined(parentOf(dest), SafeFileName::temporaryFolderName());
        if (auto copied = copyTree(source, staging); !copied) {
            QDir(staging).removeRecursively();
            return copied;
        }
        // The name may have been taken while the tree was being copied. The rename then refuses,
        // and the finished copy is thrown away instead of replacing anything.
        const Result<void> moved = SafeFileName::renameNoReplace(staging, dest);
        if (moved)
            return {};
        QDir(staging).removeRecursively();
        return moved;
    }
    // A QFile object rather than the static copy function, because the reason for a failure is
    // read from it afterwards.
    QFile file(source);
    if (file.copy(dest))
        return {};
    return Failure{file.errorString()};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// LibraryStorage: folders and the scan

QString LibraryStorage::specialFolder(const QString &name, const QString &root)
{
    // Asking for a special folder also makes it, with any missing parents. The path is returned
    // even if that failed; the project listings find out through listable().
    const QString folder = joined(root, name);
    QDir().mkpath(folder);
    return folder;
}

QString LibraryStorage::recentlyDeletedFolder(const QString &root)
{
    return specialFolder(QString::fromLatin1(RecentlyDeletedName), root);
}

QString LibraryStorage::archiveFolder(const QString &root)
{
    return specialFolder(QString::fromLatin1(ArchiveName), root);
}

QString LibraryStorage::projectsFolder(const QString &root)
{
    return specialFolder(QString::fromLatin1(ProjectsName), root);
}

// Gives the text after the last dot with its case kept: "a.tar.gz" gives "gz", while "notes",
// ".hidden" and "name." all give an empty string.
QString LibraryStorage::pathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}

QString LibraryStorage::displayName(const QString &path)
{
    // A bundle folder's path may end in "/".
    QString title = deletingPathExtension(FilePaths::lastComponent(path));
    // Only a title ending in U+3164 is changed below; any other keeps its blanks at both ends.
    if (!title.endsWith(QChar(0x3164)))
        return title;
    // Removes one such character. If there were two, the first stays and becomes the end of the
    // title.
    title.chop(1);
    // Horizontal blanks only: a line break stays.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // Both ends move inwards over blanks. Two blanks, "Unit 3" and one blank make 9 characters:
    // from stops at 2 and to at 8, leaving the 6 of "Unit 3".
    qsizetype from = 0;
    qsizetype to = title.size();
    // The bound against the other end matters for a title of nothing but blanks: from reaches to
    // and the result is empty.
    while (from < to && blank(title.at(from)))
        ++from;
    while (to > from && blank(title.at(to - 1)))
        --to;
    return title.mid(from, to - from);
}

LibraryStorage::EntryKind LibraryStorage::classify(const QString &name, bool isDirectory)
{
    if (!isDirectory) {
        // Usually a lower-case extension with nothing to trim: matched as it is, without copies.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QStringView plain = dot <= 0 ? QStringView() : QStringView(name).sliced(dot + 1);
        if (std::all_of(plain.begin(), plain.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            return quizExtensions().contains(plain) ? EntryKind::QuizFile : EntryKind::Skipped;
        // Reached by an extension with capitals, digits, blanks or other characters, so
        // "deck.APKG" and "deck.apkg " still count as quiz files.
        const QString extension = TextOrder::trimWhitespaceAndNewlines(pathExtension(name)).toLower();
        return quizExtensions().contains(extension) ? EntryKind::QuizFile : EntryKind::Skipped;
    }
    // Comes before the hidden and reserved names: a bundle folder counts as one quiz file even if
    // its name starts with a dot.
    if (name.toLower().endsWith(bundleSuffix))
        return EntryKind::QuizFile;
    // Applies at every level, so a folder called "Archive" deep in the library is left out of the
    // scan as well.
    if (isReservedName(name) || name.startsWith(u'.'))
        return EntryKind::Skipped;
    return EntryKind::Folder;
}

void LibraryStorage::sortByName(QStringList &paths)
{
    // Each name is cut out and given its collation key once: a large folder sorts thousands of them.
    QStringList names;
    names.reserve(paths.size());
    for (const QString &path : std::as_const(paths))
        names.append(lastComponent(path));
    // Gives positions in paths, not strings: for the names "b", "A", "c" it is 1, 0, 2.
    const QList<qsizetype> order = TextOrder::localizedCaseInsensitiveOrder(names);
    QStringList sorted;
    sorted.reserve(paths.size());
    // Each path is moved out of the old list, so every position may occur only once in the order;
    // a second use would give an emptied string.
    for (const qsizetype i : order)
        sorted.append(std::move(paths[i]));
    paths = std::move(sorted);
}

// Lists one folder, not its subfolders. Files are returned in the order the file system gave and
// only the folders are sorted; a caller that wants files by name has to sort them itself. It also
// deletes stale temporary entries on the way, so it is not purely a read.
Result<LibraryScan> LibraryStorage::scan(const QString &folder)
{
    if (const Result<void> listed = listable(folder); !listed) {
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Failed to load files:"), listed.error());
        return listed.failure();
    }
    LibraryScan result;
    const RawListing listing = rawEntriesOf(folder);
    // Asked once for the whole scan, so the log can't switch between long and short part-way and
    // leave its line positions out of step.
    const bool perFileLines = Diagnostics::scan().isDebugEnabled();
    // The lines go out in one write, built as UTF-8 as they come: a large library would otherwise cost a
    // flushed write, or at least a few strings, per line. ASCII names (the usual case) are copied as they
    // are listed; other names are decoded as QDir would decode them, and encoded back.
    const QByteArray baseUtf8 = listing.decodedBase.toUtf8();
    QByteArray lines;
    QByteArray detected; // the "Detected Lumoret files:" lines, appended after the others
    // The position of each line's closing newline in the text beside it, for printUtf8Lines() to
    // find the lines by.
    std::vector<qsizetype> lineEnds;
    std::vector<qsizetype> detectedEnds;
    // Room for both parts when names are ASCII, so the detected lines join without a copy of the rest.
    const qsizetype entries = qsizetype(listing.entries.size());
    if (perFileLines) {
        lines.reserve(4 * listing.names.size() + entries * (64 + baseUtf8.size()) + 32);
        detected.reserve(2 * listing.names.size() + entries * 12);
        // One more than the entries, for the heading line.
        lineEnds.reserve(listing.entries.size() + 1);
    }
    result.files.reserve(entries);
    // Notes the position before adding the newline: after "abc" it records 3 and the text is 4
    // bytes long.
    const auto endLine = [](QByteArray &text, std::vector<qsizetype> &ends) {
        ends.push_back(text.size());
        text += '\n';
    };
    for (const RawEntry &entry : listing.entries) {
        // A view into the listing's buffer, valid because the listing is constant from here on.
        const QByteArrayView raw(listing.names.constData() + entry.nameOffset, entry.nameSize);
        // The cast is needed where char is signed: a byte of 0x80 or more would be negative there
        // and pass as ASCII.
        const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; });
        // Only ASCII names can be temporary ones: other names skip building the QString the check takes.
        QString name;
        // A plain ASCII file keeps a null name, which the switch further down takes as the sign to
        // classify it from its bytes. Folders must be decoded here, since that shorter way knows
        // only files.
        if (!ascii || entry.realDirectory || raw.startsWith(".lumoret-") || raw.startsWith("qt_temp."))
            name = QFile::decodeName(raw.toByteArray());
        // What a save killed half-way left behind goes once it surely belongs to no save running now.
        if (!entry.gone && !name.isEmpty() && SafeFileName::removeStaleTemporary(folder, name, entry.realDirectory))
            continue;
        QString path;
        QByteArrayView nameUtf8 = raw;
        // Declared out here because nameUtf8 may point into it and is read until the end of this
        // round.
        QByteArray encodedName;
        if (ascii) {
            // The base decoded once and the name widened: decoding the whole path again for every file
            // cost more than the rest of the scan.
            const qsizetype baseSize = listing.decodedBase.size();
            // Starts with undefined contents, so the two copies below must fill every character: a
            // base of 5 and a name of 6 make 11, with the name starting at index 5.
            path = QString(baseSize + raw.size(), Qt::Uninitialized);
            char16_t *to = reinterpret_cast<char16_t *>(path.data());
            std::memcpy(to, listing.decodedBase.utf16(), size_t(baseSize) * sizeof(char16_t));
            // Widening byte by byte is right only for ASCII, where a byte and its UTF-16 unit have
            // the same value.
            std::copy(raw.begin(), raw.end(), to + baseSize);
        } else {
            path = listing.decodedBase + name;
            encodedName = name.toUtf8();
            nameUtf8 = encodedName;
        }
        // The extension is the text after the last dot, unless that dot starts the name; the same cut in
        // the UTF-8 bytes.
        const qsizetype dot = nameUtf8.lastIndexOf('.');
        // This extension is only for the log and keeps its case and blanks; the classification
        // makes its own cut.
        const QByteArrayView extension = dot <= 0 ? QByteArrayView() : nameUtf8.sliced(dot + 1);
        if (perFileLines) {
            lines.append("Lumoret directory item: ");
            lines.append(nameUtf8);
            lines.append(" | extension: ");
            lines.append(extension);
            lines.append(" | path: ");
            lines.append(baseUtf8);
            lines.append(nameUtf8);
            endLine(lines, lineEnds);
        }
        // An entry removed since the listing (another window, another program) is simply gone.
        if (entry.gone)
            continue;
        // A null name can only be an ASCII non-folder here, which is what classifyAsciiFile()
        // requires.
        switch (name.isNull() ? classifyAsciiFile(raw) : classify(name, entry.realDirectory)) {
        case EntryKind::QuizFile:
            // The path is moved out, which is possible because the log lines are built from the
            // base and the name and never read it.
            result.files.append(std::move(path));
            if (perFileLines) {
                detected.append("  - ");
                detected.append(nameUtf8);
                detected.append(" | ");
                detected.append(extension);
                endLine(detected, detectedEnds);
            }
            break;
        case EntryKind::Folder:
            result.folders.append(std::move(path));
            break;
        case EntryKind::Skipped:
            break;
        }
    }
    sortByName(result.folders);
    // Printed for every successful scan, even with per-file lines off or no quiz file found.
    lines.append("Detected Lumoret files:");
    endLine(lines, lineEnds);
    // These positions were counted from the start of the detected text. It is appended next, so
    // each moves by the current length: 20 after 100 bytes becomes 120. Doing this after the
    // append would add too much.
    for (qsizetype &end : detectedEnds)
        end += lines.size();
    lines.append(detected);
    lineEnds.insert(lineEnds.end(), detectedEnds.begin(), detectedEnds.end());
    Diagnostics::printUtf8Lines(Diagnostics::library(), lines, lineEnds);
    return result;
}

// Uses the scan's rules but returns sorted files only, logs nothing and deletes no temporaries. A
// folder that can't be listed gives an empty list, so the caller can't tell it from one without
// quiz files.
QStringList LibraryStorage::quizFiles(const QString &folder)
{
    QStringList paths;
    if (!listable(folder))
        return paths;
    for (const ListedEntry &entry : listedEntriesOf(folder)) {
        if (!entry.gone && classify(entry.name, entry.realDirectory) == EntryKind::QuizFile)
            paths.append(entry.path);
    }
    sortByName(paths);
    return paths;
}

QStringList LibraryStorage::listFolder(const QString &folder)
{
    QStringList paths;
    if (!listable(folder))
        return paths;
    // The record and any unreadable one or link set aside beside it are the project's, not items of its board.
    const QString setAside = projectFileName + QStringLiteral(".bad-");
    // Compared as the start of a name, because a varying part follows it when a file is set aside.
    const QString linkAside = projectFileName + QStringLiteral(".link-");
    // No classification here: hidden files, links and files of any type are items of a board.
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (entry.fileName() != projectFileName && !entry.fileName().startsWith(setAside)
            && !entry.fileName().startsWith(linkAside))
            paths.append(entry.filePath());
    }
    sortByName(paths);
    return paths;
}

QStringList LibraryStorage::moveTargets(const QString &folder)
{
    QStringList paths;
    if (!listable(folder))
        return paths;
    for (const ListedEntry &entry : listedEntriesOf(folder)) {
        const QString lower = entry.name.toLower();
        // Looser than classify(): the archive and projects folders are offered as places to move
        // to, though a scan hides them. Links to folders are not offered.
        if (entry.realDirectory && !lower.endsWith(bundleSuffix) && lower != u"recentlydeleted"
            && !entry.name.startsWith(u'.'))
            paths.append(entry.path);
    }
    sortByName(paths);
    return paths;
}

// Keeps the file's name and does not look for a free one: if the name is taken in the target
// folder, the move fails and the file stays where it was.
Result<QString> LibraryStorage::moveFile(const QString &file, const QString &folder)
{
    const QString destination = joined(folder, lastComponent(file));
    if (const Result<void> moved = SafeFileName::renameNoReplace(file, destination); !moved)
        return moved.failure();
    return destination;
}

void LibraryStorage::removeItem(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder must take the other branch, which removes the link. Removing it as a
    // folder would delete the contents of the folder it leads to.
    if (isRealDirectory(info))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// ---------------------------------------------------------------------------------------------------------
// Projects

Result<ProjectMeta> ProjectMeta::decode(const QByteArray &json)
{
    const Result<QJsonObject> object = Json::parseObject(json);
    if (!object)
        return object.failure();
    Json::Reader reader(*object);
    ProjectMeta meta;
    meta.id = reader.requiredString(QStringLiteral("id"));
    meta.name = reader.requiredString(QStringLiteral("name"));
    meta.colorIndex = reader.requiredInt(QStringLiteral("colorIndex"));
    meta.symbolIndex = reader.requiredInt(QStringLiteral("symbolIndex"));
    const QJsonArray links = reader.requiredArray(QStringLiteral("links"));
    // Stops at the first problem, so the error speaks of the first bad link. The path text, such
    // as "links[2]", tells which one.
    for (qsizetype i = 0; reader.ok() && i < links.size(); ++i) {
        const QString path = QStringLiteral("links[%1]").arg(i);
        // Without this test toObject() would turn a number or text into an empty object, and the
        // error would complain of a missing field instead of the wrong type.
        if (!links.at(i).isObject()) {
            reader.fail(QCoreApplication::translate("ProjectMeta", "%1: expected an object").arg(path));
            break;
        }
        Json::Reader item = reader.child(path, links.at(i).toObject());
        ProjectItemLink link;
        link.id = item.requiredUuid(QStringLiteral("id"));
        link.title = item.requiredString(QStringLiteral("title"));
        link.urlString = item.requiredString(QStringLiteral("urlString"));
        meta.links.append(link);
    }
    // One check for all the fields read above: a record with anything missing or mistyped is
    // refused as a whole, never returned half filled.
    if (!reader.ok())
        return Failure{reader.error()};
    return meta;
}

// Each name written here is required by decode(), so the two have to change together or saved
// records stop loading.
QByteArray ProjectMeta::encode() const
{
    Json::Value links = Json::Value::array();
    // The local array hides the member of the same name, hence this->.
    for (const ProjectItemLink &link : this->links) {
        links.append(Json::Value::object()
                         .insert(QStringLiteral("id"), Json::Value::uuid(link.id))
                         .insert(QStringLiteral("title"), link.title)
                         .insert(QStringLiteral("urlString"), link.urlString));
    }
    Json::Value object = Json::Value::object();
    object.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("colorIndex"), colorIndex)
        .insert(QStringLiteral("symbolIndex"), symbolIndex)
        .insert(QStringLiteral("links"), links);
    // Only integers and texts: serialising can't fail.
    return object.compact().valueOr(QByteArray());
}

// The folder's name serves as both id and name. The colour is drawn from 0 to 11 on each call, so
// two calls for one folder can differ until a record is saved.
ProjectMeta ProjectMeta::defaults(const QString &projectFolder)
{
    ProjectMeta meta;
    meta.id = lastComponent(projectFolder);
    meta.name = meta.id;
    meta.colorIndex = QRandomGenerator::global()->bounded(12);
    return meta;
}

Result<void> ProjectMeta::save(const QString &projectFolder, const std::function<QString(const QString &why)> &sentence) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure before
    // that leaves the old record whole.
    QSaveFile file(joined(projectFolder, projectFileName));
    // Reads the file's current error, so it has to be called before anything else changes that
    // error. Without a sentence from the caller the general text is used.
    const auto failed = [&] {
        const QString why = MessageText::oneLine(file.errorString(), 120);
        return Failure{sentence ? sentence(why)
                                : QCoreApplication::translate("ProjectMeta", "\u201Cproject.json\u201D could not be written: %1.").arg(why)};
    };
    if (const Result<QString> cleared = FilePaths::clearForWrite(file.fileName()); !cleared)
        return cleared.failure();
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const QByteArray data = encode();
    // Writing fewer bytes than asked counts as a failure; a shortened record would not decode.
    if (file.write(data) != data.size()) {
        // Built before cancelWriting(), which sets an error text of its own and would hide the
        // real reason.
        const Failure failure = failed();
        file.cancelWriting();
        return failure;
    }
    if (!WriteError::commitWhole(file))
        return failed();
    return {};
}

// Always returns a record, so callers need no error path; problems are only printed. Loading can
// write to the folder: a missing record is created, and one that does not decode is set aside and
// replaced.
ProjectMeta ProjectMeta::loadOrCreate(const QString &projectFolder)
{
    const QString path = joined(projectFolder, projectFileName);
    if (!nameTaken(path)) {
        ProjectMeta meta = defaults(projectFolder);
        // The defaults still show; the file is written again at the project's next change.
        if (const Result<void> saved = meta.save(projectFolder); !saved)
            Diagnostics::print(Diagnostics::library(), QStringLiteral("Projects: could not write a default project.json:"), saved.error());
        return meta;
    }
    // A folder, pipe or device under that name (the folder may be synced from elsewhere) is never read,
    // and an unreadable file is not ours to replace. A record past the limit counts as one that does not
    // decode, so it never fills the memory.
    const Result<QByteArray> data = FilePaths::readRegular(path, MaxFileSize);
    // Only a record over the size limit goes on from here without data; any other read failure
    // returns defaults and leaves the disk alone.
    if (!data && !data.is(FilePaths::ReadCode::OverCap))
        return defaults(projectFolder);
    if (data)
        if (Result<ProjectMeta> meta = decode(*data))
            return *meta;

    // Keep what was there; only a file moved out of the way is replaced by the defaults.
    ProjectMeta meta = defaults(projectFolder);
    // The time in seconds keeps successive damaged records apart, and uniqueName() settles two
    // within the same second.
    const QString aside = SafeFileName::uniqueName(
        projectFolder,
        QStringLiteral("%1.bad-%2").arg(projectFileName).arg(Clock::current().now().toSecsSinceEpoch()), QString());
    if (const Result<void> moved = SafeFileName::renameNoReplace(path, joined(projectFolder, aside))) {
        if (const Result<void> saved = meta.save(projectFolder); !saved)
            Diagnostics::print(Diagnostics::library(), QStringLiteral("Projects: could not write a default project.json:"), saved.error());
    } else
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Projects: could not set aside an unreadable project.json:"), moved.error());
    return meta;
}

Result<ProjectItemLink> ProjectMeta::addLink(const QString &title, const QString &urlString,
                                             const QString &projectFolder)
{
    // The whole record is loaded, extended and written back. The returned link carries its new id,
    // which is what updateLinks() takes to remove it.
    ProjectMeta meta = loadOrCreate(projectFolder);
    const ProjectItemLink link{QUuid::createUuid(), title, urlString};
    meta.links.append(link);
    if (const Result<void> saved = meta.save(projectFolder, [](const QString &why) {
            return QCoreApplication::translate("ProjectMeta", "The link couldn\u2019t be saved: %1.").arg(why);
        });
        !saved)
        return saved.failure();
    return link;
}

Result<void> ProjectMeta::updateLinks(const QUuid &linkId, const QString &projectFolder)
{
    ProjectMeta meta = loadOrCreate(projectFolder);
    // An id that matches nothing removes nothing, and the call still saves and succeeds.
    meta.links.removeIf([&](const ProjectItemLink &link) { return link.id == linkId; });
    if (const Result<void> saved = meta.save(projectFolder, [](const QString &why) {
            return QCoreApplication::translate("ProjectMeta", "The link couldn\u2019t be removed: %1.").arg(why);
        });
        !saved)
        return saved.failure();
    return {};
}

QList<LibraryStorage::Project> LibraryStorage::projects(const QString &root)
{
    const QString folder = projectsFolder(root);
    QList<Project> found;
    if (!listable(folder))
        return found;
    for (const QFileInfo &entry : entriesOf(folder)) {
        // A link to a folder is not a project. Loading the record here may also create it, for a
        // folder copied in without one.
        if (isRealDirectory(entry))
            found.append({entry.filePath(), ProjectMeta::loadOrCreate(entry.filePath())});
    }
    // A stable sort, so projects whose names compare equal stay in the order they were listed.
    std::stable_sort(found.begin(), found.end(), [](const Project &a, const Project &b) {
        return TextOrder::localizedCaseInsensitiveLess(a.meta.name, b.meta.name);
    });
    return found;
}

// Gives the projects in the same name order as projects(), but only their paths.
QStringList LibraryStorage::projectFolders(const QString &root)
{
    const QString projects = projectsFolder(root);
    QStringList folders;
    if (!listable(projects))
        return folders;
    for (const QFileInfo &entry : entriesOf(projects)) {
        if (isRealDirectory(entry))
            folders.append(entry.filePath());
    }
    if (folders.size() < 2)
        return folders; // nothing to compare, so nothing is loaded
    // Names are loaded once per folder before sorting. The comparison runs many times, and loading
    // inside it would read the same records again and again.
    QHash<QString, QString> names;
    for (const QString &folder : std::as_const(folders))
        names.insert(folder, ProjectMeta::loadOrCreate(folder).name);
    std::stable_sort(folders.begin(), folders.end(), [&](const QString &a, const QString &b) {
        return TextOrder::localizedCaseInsensitiveLess(names.value(a), names.value(b));
    });
    return folders;
}

Result<QString> LibraryStorage::createProject(const QString &name, const QString &root)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(name);
    // The code lets the caller tell a blank name from a failure on disk.
    if (trimmed.isEmpty())
        return Failure{QCoreApplication::translate("LibraryStorage", "A project needs a name."), ProjectCode::NameBlank};
    // The folder is named by a fresh UUID, so the project's own name may hold characters a file
    // name can't, or repeat another project's.
    const QString folder = joined(projectsFolder(root), Json::uuidText(QUuid::createUuid()));
    if (!QDir().mkpath(folder))
        return Failure{QCoreApplication::translate("LibraryStorage", "The project could not be created: the folder \"%1\" could not be made.")
                           .arg(MessageText::quoted(projectsFolder(root)))};
    ProjectMeta meta = ProjectMeta::defaults(folder);
    // Replaces the UUID that defaults() took from the folder as the name, before the record is
    // first written.
    meta.name = trimmed;
    if (const Result<void> saved = meta.save(folder, [](const QString &why) {
            return QCoreApplication::translate("LibraryStorage", "The project could not be created: %1.").arg(why);
        });
        !saved) {
        // A folder left behind without a record would turn up as a project at the next listing,
        // named by its UUID.
        QDir(folder).removeRecursively();
        return saved.failure();
    }
    return folder;
}

// Goes through every refusal before touching the disk, then copies under a free name in the folder
// and returns what placeUnderFreeName() reports.
Result<QString> LibraryStorage::importCopy(const QString &source, const QString &folder)
{
    const auto fail = [](const QString &text) { return Failure{text}; };
    const std::optional<QString> name = SafeFileName::component(lastComponent(source));
    if (!name)
        return fail(QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D can\u2019t be copied.").arg(MessageText::quoted(source)));
    const QFileInfo info(source);
    if (!info.exists())
        return fail(QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D doesn\u2019t exist.").arg(MessageText::quoted(*name)));
    // Only plain files and folders: reading a pipe or a device would never end.
    if (!info.isFile() && !info.isDir())
        return fail(QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D can\u2019t be copied.").arg(MessageText::quoted(*name)));
    if (!QFileInfo(folder).isDir())
        return fail(QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D doesn\u2019t exist.")
                        .arg(MessageText::quoted(lastComponent(folder))));
    if (info.isDir()) {
        // Canonical paths are compared so that a link leading back into the source is noticed too.
        const QString from = info.canonicalFilePath();
        const QString into = QFileInfo(folder).canonicalFilePath();
        // The added slash makes the match end at a folder's name: "/lib/Set2" is not inside
        // "/lib/Set". Without this check the copy would meet its own staging folder inside the
        // source and keep descending into it.
        if (into == from || into.startsWith(from + u'/'))
            return fail(QCoreApplication::translate("LibraryStorage", "A folder can\u2019t be copied into itself."));
    }

    // Tries one proposed path. Its name is resolved inside the folder again, and the copy itself
    // refuses a name that has been taken meanwhile.
    const auto copy = [&](const QString &path) -> Result<void> {
        const std::optional<QString> dest = SafeFileName::resolveInside(folder, lastComponent(path));
        if (!dest)
            return fail(QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D can\u2019t be copied into this folder.")
                            .arg(MessageText::quoted(*name)));
        return copyNoReplace(source, *dest);
    };
    return SafeFileName::placeUnderFreeName(folder, *name, copy);
}

// ---------------------------------------------------------------------------------------------------------
// Folder editing

Result<void> LibraryStorage::checkFolderName(const QString &name)
{
    // Expects a name that is already trimmed, as both callers pass it; a name of blanks only would
    // get through here.
    if (name.isEmpty())
        return Failure{QCoreApplication::translate("LibraryStorage", "Enter a folder name.")};
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return Failure{QStringLiteral("A folder name can\u2019t contain \u201C/\u201D or \u201C\\\u201D.")};
    // The scan skips such folders, so a new one would be missing from the list as soon as it was
    // made.
    if (name.startsWith(u'.'))
        return Failure{QCoreApplication::translate("LibraryStorage", "A folder name can\u2019t start with \u201C.\u201D.")};
    if (isReservedName(name))
        return Failure{QCoreApplication::translate("LibraryStorage", "\u201C%1\u201D is reserved by the library. Choose another name.")
                           .arg(MessageText::quoted(name))};
    // A folder with this ending is classified as a quiz file and could no longer be opened as a
    // folder.
    if (name.toLower().endsWith(bundleSuffix))
        return Failure{QCoreApplication::translate("LibraryStorage", "A folder name can\u2019t end with \u201C%1\u201D.").arg(bundleSuffix)};
    // Counts bytes, because that is how file systems limit a name: 128 letters "é" take 256 bytes
    // and are refused, 127 take 254 and pass.
    if (name.toUtf8().size() > 255)
        return Failure{QCoreApplication::translate("LibraryStorage", "That folder name is too long.")};
    return {};
}

namespace {

// The root and its special folders hold the library itself.
bool isProtectedFolder(const QString &folder, const QString &root)
{
    if (samePlace(folder, root))
        return true;
    // A reserved name counts only directly under the root; a folder called "Archive" further down
    // may be renamed or deleted.
    return isReservedName(lastComponent(folder)) && samePlace(parentOf(folder), root);
}

} // namespace

// Three outcomes: the new path, an empty optional when the name was blank and nothing was done, or
// a failure with its reason.
Result<std::optional<QString>> LibraryStorage::createFolder(const QString &parent, const QString &name)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        return std::optional<QString>();
    if (const Result<void> named = checkFolderName(trimmed); !named)
        return named.failure();
    const QString path = joined(parent, trimmed);
    // The call itself finds out whether the name is taken, so nothing can slip in between a check
    // and the creation. The process's umask narrows the permissions.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        // Saved at once, because the calls that build the message may change errno.
        const int code = errno;
        if (code == EEXIST)
            return Failure{QCoreApplication::translate("LibraryStorage", "An item named \u201C%1\u201D already exists.")
                                  .arg(MessageText::quoted(trimmed))};
        return Failure{QCoreApplication::translate("LibraryStorage", "Could not create the folder \u201C%1\u201D: %2")
                              .arg(MessageText::quoted(trimmed), qt_error_string(code))};
    }
    return std::optional<QString>(path);
}

// As with createFolder(), an empty optional means nothing was done: the new name was blank or the
// same as the old one.
Result<std::optional<QString>> LibraryStorage::renameFolder(const QString &folder, const QString &newName, const QString &root)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(newName);
    if (trimmed.isEmpty())
        return std::optional<QString>();
    if (const Result<void> named = checkFolderName(trimmed); !named)
        return named.failure();
    if (isProtectedFolder(folder, root))
        return Failure{
            QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D can\u2019t be renamed.")
                .arg(MessageText::quoted(lastComponent(folder)))};
    if (!isRealDirectory(QFileInfo(folder)))
        return Failure{QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D doesn\u2019t exist.")
                              .arg(MessageText::quoted(lastComponent(folder)))};
    // Has to come before the test for a taken name, which would otherwise find the folder itself
    // and report its own name as in use.
    if (trimmed == lastComponent(folder))
        return std::optional<QString>();
    const QString destination = joined(parentOf(folder), trimmed);
    // Gives the user a clear message in the usual case; the rename below still refuses if the name
    // is taken after this moment.
    if (nameTaken(destination))
        return Failure{QCoreApplication::translate("LibraryStorage", "An item named \u201C%1\u201D already exists.")
                              .arg(MessageText::quoted(trimmed))};
    if (const Result<void> moved = SafeFileName::renameNoReplace(folder, destination); !moved)
        return moved.failure();
    return std::optional<QString>(destination);
}

Result<void> LibraryStorage::deleteFolder(const QString &folder, const QString &root)
{
    if (isProtectedFolder(folder, root))
        return Failure{
            QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D can\u2019t be deleted.")
                .arg(MessageText::quoted(lastComponent(folder)))};
    const QFileInfo info(folder);
    // A link to a folder is refused here, so deleting never reaches the contents of a folder
    // elsewhere.
    if (!isRealDirectory(info))
        return Failure{QCoreApplication::translate("LibraryStorage", "The folder \u201C%1\u201D doesn\u2019t exist.")
                              .arg(MessageText::quoted(lastComponent(folder)))};
    // On failure, whatever was removed before stays removed, so the folder may be left partly
    // emptied.
    if (!QDir(folder).removeRecursively())
        return Failure{QCoreApplication::translate("LibraryStorage", "Could not delete everything in the folder \u201C%1\u201D.")
                              .arg(MessageText::quoted(lastComponent(folder)))};
    return {};
}
