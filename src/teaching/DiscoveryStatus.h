#pragma once

#include <QString>

// The status line of the screens that list nearby students or devices: empty while discovery goes through
// Avahi, a warning when it reaches only this computer (the registry backend, used when no Avahi daemon
// answers). Discovery is chosen once per process, so the text never changes.
namespace DiscoveryStatus {
QString text();
}
