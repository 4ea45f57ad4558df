#pragma once

#include <QString>
#include <QStringList>

// The screens name their icons with symbol names ("trash", "hammer.fill"); this is the one table that
// turns a name into its Material Icons glyph.
namespace Symbols {

// The glyph for a symbol name, or "" for a name not in the table.
QString glyph(const QString &name);
// Every name in the table.
QStringList names();

} // namespace Symbols
