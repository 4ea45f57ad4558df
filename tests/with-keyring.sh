#!/bin/sh
# Runs a test in a D-Bus session of its own with a fresh, unlocked GNOME Keyring in the test's private home,
# so Secret Service tests need no desktop session and never touch the user's keyring.
# The daemon goes when the session's bus does.
exec dbus-run-session -- sh -c '
    printf %s lumoret-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    exec "$@"' keyring-session "$@"
