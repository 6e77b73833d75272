#!/usr/bin/env bash
# Drives the Standalone under a virtual X server with a small window manager (openbox), as a user would:
#   - starting shows one top-level window and no other;
#   - the window's Options button goes (the power dot under it shows) and the gear's Audio Settings... opens the
#     audio device settings;
#   - over five launches, each closed through the window manager by title (wmctrl -c), the window keeps
#     the size WIDTHxHEIGHT;
#   - Ctrl+Q quits with exit code 0;
#   - the roll's view, moved and zoomed with the mouse wheel, is saved on Ctrl+Q, and a launch left untouched
#     restores it (it saves the same view again).
# Usage: standalone-session.sh BINARY TITLE WIDTHxHEIGHT
set -uo pipefail
binary="$1"
title="$2"
size="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xev xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; size="$3"; home="$4"; scripts="$5"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$scripts/standalone-x-session.sh"

# Closes the instance through the window manager by title, once the window manager lists the window; false when
# wmctrl finds no window. A window manager on a busy machine can drop a close request (the Standalone then never
# hears of it), so when the instance is still running 10 s later the request is sent once more.
close_window() {
    for _ in $(seq 1 50); do
        wmctrl -l 2>/dev/null | grep -q " $title\$" && break
        sleep 0.1
    done
    wmctrl -c "$title" || return 1
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "the close request went unanswered for 10 s: sent again"
    wmctrl -c "$title"
    return 0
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

# 2. The window'"'"'s own Options button is gone once the editor shows (it covered the power dot, which is now lit
# where the button was), and the gear'"'"'s "Audio Settings..." (its third item) opens the device settings
w=$(window_of)
if [ -z "$w" ]; then
    fail "no window titled $title"
else
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    dot_lit() { local rgb; rgb=$(picture pixel 16 25); set -- $rgb; [ $(($2 - $1)) -ge 40 ]; }
    waits 5 dot_lit || fail "the Options button still covers the power dot ($(picture pixel 16 25))"
    # A busy machine can lose a click, so the whole round is tried a few times, closing a stray menu in between
    dialog=
    for _ in $(seq 1 4); do
        xdotool windowactivate --sync "$w" 2>/dev/null
        refocus
        xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
        if waits 5 popup_menu_shown; then
            sleep 0.5
            xdotool key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Return
        fi
        for _ in $(seq 1 50); do
            dialog=$(xdotool search --onlyvisible --name "^Audio Settings " 2>/dev/null | head -n 1)
            [ -n "$dialog" ] && break 2
            sleep 0.1
        done
        echo "no device settings after this round"
        xdotool key Escape 2>/dev/null
        sleep 0.5
    done
    if [ -n "$dialog" ]; then
        echo "device settings opened from the gear: $(xdotool getwindowname "$dialog")"
        xdotool windowactivate --sync "$dialog" key Escape 2>/dev/null
        sleep 0.5
        xdotool search --onlyvisible --name "^Audio Settings " >/dev/null 2>&1 && wmctrl -c "Audio Settings "
    else
        fail "the gear did not open the audio settings"
    fi
fi
close_window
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
    close_window || fail "launch $launch: wmctrl finds no window titled $title"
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

# 5. The view of the roll survives a relaunch. JUCE keeps the plug-in state in $HOME/.config/<name>.settings; the
# view saved by the untouched launch above is the default one.
settings="$home/.config/$title.settings"
saved_view() { python3 "$scripts/standalone-state.py" view "$settings"; }
default_view=$(saved_view)
echo "default view (scroll x, scroll y, zoom x, zoom y): $default_view"

# Launches, lets the given function act on the window, quits with Ctrl+Q and sets view to the saved view
launch_and_quit() {
    "$binary" >"$home/view-$1.log" 2>&1 &
    pid=$!
    view=
    w=$(window_of)
    [ -n "$w" ] || { fail "$1: no window"; wait_exit; return; }
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 1
    "$1" "$w"
    sleep 0.5
    xdotool key ctrl+q
    wait_exit
    [ "$code" = 0 ] || fail "$1: Ctrl+Q ended the Standalone with $code"
    view=$(saved_view)
}

# Over the middle of the roll: the wheel scrolls up, shift+wheel scrolls right, ctrl+wheel zooms in on time
move_view() {
    xdotool mousemove --window "$1" 700 500 sleep 0.3
    xdotool click --repeat 3 --delay 150 4
    xdotool keydown shift click --repeat 4 --delay 150 5 keyup shift
    xdotool keydown ctrl click --repeat 2 --delay 150 4 keyup ctrl
}
leave_view() { :; }

launch_and_quit move_view
moved_view=$view
echo "view after the wheel: $moved_view"
if [ -z "$moved_view" ] || [ "$moved_view" = "$default_view" ]; then
    fail "the wheel over the roll did not change the saved view ($moved_view)"
elif [ "$(echo "$moved_view" | cut -d " " -f 2)" = 55.0 ]; then
    fail "the moved view scrolls to 55, which reads as no saved view: move it elsewhere"
fi

launch_and_quit leave_view
echo "view after an untouched relaunch: $view"
[ -n "$view" ] && [ "$view" = "$moved_view" ] \
    || fail "the relaunch did not restore the view ($moved_view saved, $view after it)"

# 6. The window keeps to the editor limits measured through its UI scale: dragged down to 300x200, it stops at
# the 600x400 minimum times the scale this display gets (125 percent, recommended for 1920x1080)
"$binary" >"$home/shrink.log" 2>&1 &
pid=$!
w=$(window_of)
if [ -n "$w" ]; then
    sleep 1
    xdotool windowsize "$w" 300 200
    # The window puts its limits back on its own message loop: on a busy machine that can take a while.
    for _ in $(seq 1 40); do
        sleep 0.25
        got=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
        [ "$got" = 750x500 ] && break
    done
    echo "window shrunk to 300x200 is $got"
    [ "$got" = 750x500 ] || fail "the window shrank to $got, below the editor minimum 750x500"
    close_window
    wait_exit
else
    fail "no window for the size-limit check"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
' _ "$binary" "$title" "$size" "$home" "$scripts"
