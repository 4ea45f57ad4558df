#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Links typed by users or read from synced files (a project's "project.json") are opened by another
// program, so only web and mail links ever leave the application: never file, script or custom schemes.
namespace WebLink {

// "http", "https" or "mailto", in any letter case.
bool isOpenableScheme(const QString &scheme);

// The address to open for a link's text (spaces and line breaks around it ignored): an http, https or
// mailto link as written; a bare host ("example.org", "example.org:8080/page") as https; nothing for any
// other text.
std::optional<QUrl> openable(const QString &text);

} // namespace WebLink
