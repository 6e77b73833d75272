#!/usr/bin/env bash
# Drives the Standalone under a virtual X server with a small window manager (openbox), as a user would:
#   - starting shows one top-level window and no other;
#   - the Options button over the window opens the audio/MIDI device settings;
#   - over five launches, each closed through the window manager by title (wmctrl -c), the window keeps
#     the size WIDTHxHEIGHT;
#   - Ctrl+Q quits with exit code 0.
# Usage: standalone-session.sh BINARY TITLE WIDTHxHEIGHT
set -uo pipefail
binary="$1"
title="$2"
size="$3"

if [ ! -x "$binary" ]; then
    echo "no standalone binary at $binary"
    exit 1
fi

for tool in xvfb-run xdotool wmctrl openbox xev; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; size="$3"; home="$4"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

openbox >"$home/openbox.log" 2>&1 &
wm=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$wm" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

for _ in $(seq 1 40); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done

# The window of the running instance, once it is mapped (empty after 15 s)
window_of() {
    for _ in $(seq 1 150); do
        w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return; }
        kill -0 "$pid" 2>/dev/null || return
        sleep 0.1
    done
}

# Waits up to 10 s for the instance to end and sets code to its exit code ("timeout" when it was killed)
wait_exit() {
    code=timeout
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill "$pid" || code=
    wait "$pid"
    local status=$?
    [ -z "$code" ] && code=$status
    pid=
}

# 1. One top-level window at start: the window manager takes in (reparents) every top-level window that is
# mapped, so the reparent events on the root window in the first 4 s count them, however briefly one is shown
xev -root -event substructure >"$home/xev.log" 2>&1 &
xev=$!
sleep 0.3
"$binary" >"$home/run1.log" 2>&1 &
pid=$!
sleep 4
kill "$xev"
wait "$xev" 2>/dev/null
count=$(grep -A1 "^ReparentNotify" "$home/xev.log" | grep -o "window 0x[0-9a-f]*, parent" | sort -u | wc -l)
echo "top-level windows mapped at start: $count"
[ "$count" -eq 1 ] || fail "$count top-level windows appeared at start (want 1)"

# 2. The Options button, over the top-left corner of the window, opens the device settings
w=$(window_of)
if [ -z "$w" ]; then
    fail "no window titled $title"
else
    # The button opens its menu on mouse-down; its first item opens the device settings
    xdotool windowactivate --sync "$w" 2>/dev/null
    menu=
    for _ in $(seq 1 5); do
        xdotool mousemove --window "$w" 30 16 sleep 0.3 mousedown 1 sleep 0.2 mouseup 1
        for _ in $(seq 1 30); do
            menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
            [ -n "$menu" ] && break 2
            sleep 0.1
        done
    done
    if [ -n "$menu" ]; then
        sleep 0.5
        xdotool mousemove --window "$menu" 40 12
        sleep 0.3
        xdotool click 1
    fi
    dialog=
    for _ in $(seq 1 50); do
        dialog=$(xdotool search --onlyvisible --name "^Audio/MIDI Settings\$" 2>/dev/null | head -n 1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    if [ -n "$dialog" ]; then
        echo "device settings opened"
        xdotool windowactivate --sync "$dialog" key Escape 2>/dev/null
    else
        fail "the Options button did not open the audio/MIDI settings"
    fi
fi
wmctrl -c "$title"
wait_exit
[ "$code" = 0 ] || fail "closing the first instance ended with $code"

# 3. Five launches keep the size of the window
for launch in 1 2 3 4 5; do
    "$binary" >"$home/launch$launch.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || { fail "launch $launch: no window"; wait_exit; continue; }
    sleep 1
    got=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
    echo "launch $launch: window $got"
    [ "$got" = "$size" ] || fail "launch $launch: window is $got, not $size"
    wmctrl -c "$title" || fail "launch $launch: wmctrl finds no window titled $title"
    wait_exit
    [ "$code" = 0 ] || fail "launch $launch ended with $code"
done

# 4. Ctrl+Q quits with exit code 0
"$binary" >"$home/quit.log" 2>&1 &
pid=$!
w=$(window_of)
if [ -n "$w" ]; then
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 0.5
    xdotool key ctrl+q
    wait_exit
    echo "Ctrl+Q: exit code $code"
    [ "$code" = 0 ] || fail "Ctrl+Q ended the Standalone with $code"
else
    fail "no window for the Ctrl+Q check"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
' _ "$binary" "$title" "$size" "$home"
