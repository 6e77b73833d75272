#!/usr/bin/env bash
# Drives the Standalone under a virtual X server with a small window manager (openbox), as a user would, through its
# test control channel (presses and keys through the window, waits on its answers):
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xev xprop python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; size="$3"; home="$4"; scripts="$5"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$scripts/standalone-x-session.sh"

# Closes the instance through the window manager by title, once the window manager lists the window; false when
# wmctrl finds no window. A window manager on a busy machine can drop a close request (the Standalone then never
# hears of it), so when the instance is still running 10 s later the request is sent once more.
window_listed() { wmctrl -l 2>/dev/null | grep -q " $title\$"; }
close_window() {
    waits 5 window_listed
    wmctrl -c "$title" || return 1
    timeout 10 tail --pid="$pid" -f /dev/null && return 0
    echo "the close request went unanswered for 10 s: sent again"
    wmctrl -c "$title"
    return 0
}

# Waits up to 10 s for the instance to end and sets code to its exit code ("timeout" when it was killed)
wait_exit() {
    code=timeout
    timeout 10 tail --pid="$pid" -f /dev/null
    kill -0 "$pid" 2>/dev/null && kill "$pid" || code=
    wait "$pid"
    local status=$?
    [ -z "$code" ] && code=$status
    pid=
}

# The start is over once the editor shows and the window'"'"'s own Options button has gone (the editor hides it a
# moment after it opens); false when that did not come within 20 s
started() {
    python3 "$scripts/standalone_control.py" "$control_socket" connect 20 \
        && control_wait 20 find id=editor -- showing=true >/dev/null \
        && control_wait 20 find text=Options -- showing=false >/dev/null
}

use_control

# 1. One top-level window at start: the window manager takes in (reparents) every top-level window that is
# mapped, so the reparent events on the root window in the first 4 s count them, however briefly one is shown
xev -root -event substructure -event property >"$home/xev.log" 2>&1 &
xev=$!
# xev listens once it tells of a property set on the root window after it started
xev_listens() { xprop -root -f _VELMORA_XEV_MARK 8s -set _VELMORA_XEV_MARK 1 2>/dev/null; grep -q "^PropertyNotify" "$home/xev.log"; }
waits 5 xev_listens || fail "xev did not start listening on the root window"
start_standalone "$home/run1.log"
launched=$(date +%s.%N)
started || fail "the first start did not end (no editor, or the Options button still shows)"
# The count is of the first 4 s, however briefly a window shows in them: the rest of them is waited out
sleep "$(awk -v s="$launched" -v now="$(date +%s.%N)" "BEGIN { r = 4 - (now - s); print (r > 0 ? r : 0) }")"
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
    # The power dot the button covered takes a press (its output goes off and on again)
    control_power_dot press
    control_wait 5 state -- "text~outputEnabled=\"0\"" >/dev/null || fail "the power dot under the Options button takes no press"
    control_power_dot press
    control_wait 5 state -- "text~outputEnabled=\"1\"" >/dev/null || fail "the power dot did not light again"
    # A busy machine can lose a menu, so the round is tried a few times, closing a stray menu in between
    dialog_shown() { dialog=$(xdotool search --onlyvisible --name "^Audio Settings " 2>/dev/null | head -n 1); [ -n "$dialog" ]; }
    dialog=
    for _ in $(seq 1 4); do
        control_press header.settings && control_menu "Audio Settings..." && waits 5 dialog_shown && break
        echo "no device settings after this round"
        control key key=Escape >/dev/null
    done
    if [ -n "$dialog" ]; then
        echo "device settings opened from the gear: $(xdotool getwindowname "$dialog")"
        control key key=Escape >/dev/null
        dialog_gone() { ! xdotool search --onlyvisible --name "^Audio Settings " >/dev/null 2>&1; }
        waits 3 dialog_gone || wmctrl -c "Audio Settings "
    else
        fail "the gear did not open the audio settings"
    fi
fi
close_window
wait_exit
[ "$code" = 0 ] || fail "closing the first instance ended with $code"

# 3. Five launches keep the size of the window
for launch in 1 2 3 4 5; do
    start_standalone "$home/launch$launch.log"
    w=$(window_of)
    [ -n "$w" ] || { fail "launch $launch: no window"; wait_exit; continue; }
    started || fail "launch $launch: the start did not end"
    got=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
    echo "launch $launch: window $got"
    [ "$got" = "$size" ] || fail "launch $launch: window is $got, not $size"
    close_window || fail "launch $launch: wmctrl finds no window titled $title"
    wait_exit
    [ "$code" = 0 ] || fail "launch $launch ended with $code"
done

# 4. Ctrl+Q quits with exit code 0
start_standalone "$home/quit.log"
w=$(window_of)
if [ -n "$w" ] && started; then
    control key key=ctrl+q >/dev/null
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
    start_standalone "$home/view-$1.log"
    view=
    w=$(window_of)
    [ -n "$w" ] || { fail "$1: no window"; wait_exit; return; }
    started || fail "$1: the start did not end"
    "$1" "$w"
    control key key=ctrl+q >/dev/null
    wait_exit
    [ "$code" = 0 ] || fail "$1: Ctrl+Q ended the Standalone with $code"
    view=$(saved_view)
}

# Over the middle of the roll: the wheel scrolls up, shift+wheel scrolls right, ctrl+wheel zooms in on time
# (each turn of the wheel is answered once the roll has taken it)
roll_view() { control_text state | python3 "$scripts/standalone-state.py" attrs - viewScrollX viewScrollY viewZoomX viewZoomY | tr "\n" " "; }
move_view() {
    local before
    before=$(roll_view)
    control wheel id=roll steps=3 >/dev/null
    control wheel id=roll steps=-4 modifiers=shift >/dev/null
    control wheel id=roll steps=2 modifiers=ctrl >/dev/null
    echo "the roll view before the wheel: $before, after it: $(roll_view)"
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
start_standalone "$home/shrink.log"
w=$(window_of)
if [ -n "$w" ] && started; then
    xdotool windowsize "$w" 300 200
    # The window puts its limits back on its own message loop: on a busy machine that can take a while.
    geometry_is_minimum() { got=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p"); [ "$got" = 750x500 ]; }
    waits 10 geometry_is_minimum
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
