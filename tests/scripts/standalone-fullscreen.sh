#!/usr/bin/env bash
# Full screen in the Standalone under a virtual X server with openbox, driven through its test control channel (the
# keys and presses; the window manager's placing is read with xwininfo): F11 makes the window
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

# F11 through the Standalone window that is mapped now
press_f11() { control key key=F11 | grep -q "\"used\": true" || fail "F11 was not taken"; }

# The geometry once the window manager has placed the window: two readings a fifth of a second apart agree
settled() {
    local first
    first=$(geometries)
    [ -n "$first" ] || return 1
    sleep 0.2
    now=$(geometries)
    [ "$now" = "$first" ]
}

control_launch "$home/fullscreen.log"
waits 10 settled || fail "the window found no place (window: $now)"
before=$now
size_before=${before%% *}
echo "window before: $before"

press_f11
wait_geometry "1922x1082 -1,-1" || {
    xwininfo -root -tree | grep -F "\"$title\""
    fail "F11 did not fill the display (window: $now)"
}
echo "full screen: $now"
wmctrl -l -G 2>/dev/null | grep -F "$title" || true

# The window stays full screen while the editor runs its timer: a second of it
sleep 1
wait_geometry "1922x1082 -1,-1" || fail "the full-screen window did not keep the display ($now)"

press_f11
wait_geometry "$size_before -?[0-9]+,-?[0-9]+" || fail "F11 again did not restore $size_before (window: $now)"
echo "restored: $now"
# The window comes back where it was once the window manager has framed it again
wait_geometry "$before" || fail "the window came back at $now, not where it was ($before)"
echo "back in place: $now"

# The Settings menu (the gear) ends with "Fullscreen  (F11)": it goes full screen, and there, with the window not
# clicked since, the same menu leaves it; the full-screen button of the header (the right-most) does both too.
control_menu_from header.settings "Fullscreen  (F11)" || fail "the gear'"'"'s menu took no Fullscreen"
wait_geometry "1922x1082 -1,-1" || fail "the Settings menu did not fill the display (window: $now)"
echo "full screen from the Settings menu: $now"
# (in full screen the item is ticked: "✓ Fullscreen  (F11)")
control_menu_from header.settings "$(printf "\342\234\223 Fullscreen  (F11)")" \
    || fail "the gear'"'"'s menu took no ticked Fullscreen in full screen"
wait_geometry "$before" || fail "the Settings menu did not leave full screen (window: $now)"
echo "left from the Settings menu: $now"

control_press header.fullscreen || fail "the full-screen button of the header took no press"
wait_geometry "1922x1082 -1,-1" || fail "the full-screen button of the header did not fill the display (window: $now)"
echo "full screen from the header: $now"
control_press header.fullscreen || fail "the full-screen button of the header took no press in full screen"
wait_geometry "$before" || fail "the full-screen button of the header did not leave full screen (window: $now)"
echo "left from the header: $now"

kill -0 "$pid" 2>/dev/null || fail "the Standalone ended"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
