#!/bin/sh
# Runs a test on an X server of its own (Xvfb; LUMORET_TEST_SCREEN, 1024x600 unless set) whose windows the
# openbox window manager frames and places, as a desktop's would. Without either the test runs as it is,
# with LUMORET_NO_WINDOW_MANAGER saying what is missing, so that it can skip.
screen=${LUMORET_TEST_SCREEN:-1024x600}
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        LUMORET_NO_WINDOW_MANAGER="$tool is not installed (scripts/install-deps installs it)"
        export LUMORET_NO_WINDOW_MANAGER
        exec "$@"
    fi
done

dir=$(mktemp -d) || exit 1
# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "with-window-manager: Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        kill "$xvfb" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
unset XAUTHORITY WAYLAND_DISPLAY
# Windows shown before openbox manages the screen would be framed only later, as a window manager started
# under a running desktop frames them: openbox says when it is ready.
openbox --sm-disable --startup "touch $dir/managing" >"$dir/openbox.log" 2>&1 &
wm=$!
tries=0
while [ ! -e "$dir/managing" ]; do
    if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "with-window-manager: openbox did not start:" >&2
        cat "$dir/openbox.log" >&2
        kill "$wm" "$xvfb" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done

# The sanitizers' slow unwinding on every allocation starves a real X server's GL drivers (the window never
# shows within the test's time): here the fast one. The drivers are unloaded before the leak check, which then
# reports their blocks from an unknown module; the same code's leaks are checked by the offscreen tests.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1:detect_leaks=0"
    export ASAN_OPTIONS
fi
QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit "$rc"
