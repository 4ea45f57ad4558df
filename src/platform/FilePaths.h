#pragma once

#include <QString>

// Small helpers on file paths written with '/'.
namespace FilePaths {

// The last component, trailing slashes ignored: "/a/b/" -> "b", "/" -> "".
QString lastComponent(const QString &path);

// folder + "/" + name, without doubling a slash folder already ends with.
QString joined(const QString &folder, const QString &name);

// The one cleaned form of a path, for keys and comparisons: absolute (a relative path is taken against
// base, or the current folder when base is empty), with "." and ".." segments and doubled or trailing
// slashes resolved as text ("/a/./b/../c/" -> "/a/c"). Symlinks are not followed, so two names of one
// file through a link stay two. "" stays "".
QString cleanAbsolute(const QString &path, const QString &base = QString());

// Something holds this name, even a dangling symlink (lstat, no link is followed).
bool nameTaken(const QString &path);

} // namespace FilePaths
