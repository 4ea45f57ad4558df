#pragma once

#include <QString>

// Small helpers on file paths written with '/'.
namespace FilePaths {

// The last component, trailing slashes ignored: "/a/b/" -> "b", "/" -> "".
QString lastComponent(const QString &path);

// folder + "/" + name, without doubling a slash folder already ends with.
QString joined(const QString &folder, const QString &name);

// Something holds this name, even a dangling symlink (lstat, no link is followed).
bool nameTaken(const QString &path);

} // namespace FilePaths
