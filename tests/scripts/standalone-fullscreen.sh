#!/usr/bin/env bash
# Full screen in the Standalone under a virtual X server with openbox, driven with xdotool: F11 makes the window
# cover the whole 1920 x 1080 display and one pixel more on every side (1922 x 1082 at -1,-1, without a title bar),
# and F11 again gives the window back its size, its title bar and its place; the Settings menu item
# "Fullscreen  (F11)" and the full-screen button of the header switch it both ways too. The window is read back with xwininfo.
# Usage: standalone-fullscreen.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwininfo

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The mapped window titled $title as "WIDTHxHEIGHT X,Y", its size and its place on the screen (xwininfo -root -tree
# gives the place in the parent, then on the screen; the title bar switch makes a new window)
geometries() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | grep -v " 0x0+\| 1x1+" | head -n 1 \
        | sed -En "s/.* ([0-9]+x[0-9]+)[+-][-0-9]+[+-][-0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2,\3/p"
}

# Waits up to 10 s until the window has geometry $1 (a pattern for grep -E); sets now
wait_geometry() {
    for _ in $(seq 1 50); do
        now=$(geometries)
        echo "$now" | grep -Eq "^$1\$" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# Sends F11 to the Standalone window that is mapped now
press_f11() {
    local window
    window=$(window_of)
    [ -n "$window" ] || fail "no window titled $title to press F11 in"
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --window "$window" F11 2>/dev/null || xdotool key F11
}

"$binary" >"$home/fullscreen.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
sleep 1
before=$(geometries)
size_before=${before%% *}
echo "window before: $before"

press_f11
wait_geometry "1922x1082 -1,-1" || {
    xwininfo -root -tree | grep -F "\"$title\""
    fail "F11 did not fill the display (window: $now)"
}
echo "full screen: $now"
wmctrl -l -G 2>/dev/null | grep -F "$title" || true

# The window stays full screen while the editor runs its timer
sleep 1
wait_geometry "1922x1082 -1,-1" || fail "the full-screen window did not keep the display ($now)"

press_f11
wait_geometry "$size_before -?[0-9]+,-?[0-9]+" || fail "F11 again did not restore $size_before (window: $now)"
echo "restored: $now"
# The window comes back where it was once the window manager has framed it again
wait_geometry "$before" || fail "the window came back at $now, not where it was ($before)"
echo "back in place: $now"

# The Settings menu (the gear, about 72 pixels in from the right edge of the header) ends with "Fullscreen  (F11)":
# the last item, which Up picks in a menu just opened. It goes full screen, and there, with the window not clicked
# since, the same menu leaves it; the full-screen button of the header (the right-most) does both too.
settings_fullscreen() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    local menu=
    for _ in $(seq 1 25); do
        menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
        [ -n "$menu" ] && break
        sleep 0.2
    done
    [ -n "$menu" ] || fail "the gear at $1,$2 opened no menu"
    xdotool key Up Return
}

w=$(window_of)
refocus
xdotool mousemove --window "$w" 0 0
origin_x=$(xdotool getmouselocation | sed -En "s/x:(-?[0-9]+) y:(-?[0-9]+).*/\1/p")
origin_y=$(xdotool getmouselocation | sed -En "s/x:(-?[0-9]+) y:(-?[0-9]+).*/\2/p")
settings_fullscreen $((origin_x + ${size_before%x*} - 72)) $((origin_y + 28))
wait_geometry "1922x1082 -1,-1" || fail "the Settings menu did not fill the display (window: $now)"
echo "full screen from the Settings menu: $now"
settings_fullscreen $((1920 - 72)) 28
wait_geometry "$before" || fail "the Settings menu did not leave full screen (window: $now)"
echo "left from the Settings menu: $now"

w=$(window_of)
refocus
xdotool mousemove --window "$w" $((${size_before%x*} - 24)) 24
sleep 0.3
xdotool click 1
wait_geometry "1922x1082 -1,-1" || fail "the full-screen button of the header did not fill the display (window: $now)"
echo "full screen from the header: $now"
xdotool mousemove 1896 24
sleep 0.3
xdotool click 1
wait_geometry "$before" || fail "the full-screen button of the header did not leave full screen (window: $now)"
echo "left from the header: $now"

kill -0 "$pid" 2>/dev/null || fail "the Standalone ended"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
