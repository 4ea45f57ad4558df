#pragma once

#include <QStringList>

// The symbols' font (Material Icons) is installed by Debian as TrueType, WOFF and WOFF2 files of the same
// font, and fontconfig hands Qt the WOFF2 one, whose Brotli data FreeType unpacks and rebuilds into TrueType
// at every start (a twelfth of the instructions up to the first frame). With a plain file beside it, the
// wrapped ones are left out of the process's font list, so the same glyphs come from the plain file.
namespace IconFontFile {

// The family's files that a process leaves out: the WOFF and WOFF2 ones, when a plain TrueType or OpenType
// file of the family is there too; none otherwise. Paths fontconfig would read as a pattern are kept.
QStringList wrappedToLeaveOut(const QStringList &files);

// Before QGuiApplication exists: makes the process's fontconfig configuration, without the wrapped files
// when a plain one is installed.
void preferPlainFile();

} // namespace IconFontFile
