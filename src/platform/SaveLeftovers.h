#pragma once

#include <QString>

// What a save cut short leaves in the application's own folders: QSaveFile writes "<name>.XXXXXX" (six
// letters or digits) beside the file it replaces and renames it at the end, so a process killed on the
// way leaves that file behind. They are removed at start-up.
namespace SaveLeftovers {

// A QSaveFile temporary of a store (a ".json" or ".ics" file, the instance address):
// "preferences.json.a1B2c3".
bool isLeftover(const QString &name);

// A file on its way in from a nearby device, in the temporary folder ("lumoret-peer-a1B2c3"): a process
// killed while receiving leaves it behind.
inline constexpr char IncomingPrefix[] = "lumoret-peer-";
bool isIncomingLeftover(const QString &name);

// Removes the leftovers (of either kind) of this user directly in folder (regular files only, no links) not touched for minAgeSeconds,
// so a save in progress in another process is left to finish, and every "<name>.lock.rmlock" whose holder
// has ended (no process holds its kernel lock). Returns how many went.
int remove(const QString &folder, qint64 minAgeSeconds = 60);

} // namespace SaveLeftovers
