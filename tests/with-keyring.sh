#!/bin/sh
# Runs a test in a D-Bus session of its own with a fresh, unlocked GNOME Keyring in the test's private home,
# so Secret Service tests need no desktop session and never touch the user's keyring. The bus starts nothing
# on demand (tests/keyring-bus.conf): no password prompter, so a locked keyring refuses every time.
# The daemon goes when the session's bus does.
exec dbus-run-session --config-file="$(dirname "$0")/keyring-bus.conf" -- sh -c '
    printf %s lumoret-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    exec "$@"' keyring-session "$@"
