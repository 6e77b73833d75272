#!/usr/bin/env bash
# Full screen in the Standalone under a virtual X server with openbox, driven through its test control channel: F11
# makes the window cover the whole 1920 x 1080 display and one pixel more on every side (1922 x 1082 at -1,-1), and
# F11 again gives the window back its size and its place; the Settings menu item "Fullscreen  (F11)" and the
# full-screen button of the header switch it both ways too. The window's place is read from the window report's peer
# line (where the window system put the window).
# Usage: standalone-fullscreen.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The window's place as "X,Y WxH" (the report's peer bounds)
geometry() { window_report | sed -n "s/^peer bounds \([-0-9]*,[-0-9]* [0-9]*x[0-9]*\) .*/\1/p"; }
# Waits up to 10 s until the window's place matches the regular expression $1; sets now
wait_geometry() {
    local answer status
    answer=$(control_wait 10 report -- "text=~^peer bounds $1 ")
    status=$?
    now=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer" \
        | sed -n "s/^peer bounds \([-0-9]*,[-0-9]* [0-9]*x[0-9]*\) .*/\1/p")
    return $status
}
full="-1,-1 1922x1082"

control_launch "$home/fullscreen.log"
before=$(geometry)
[ -n "$before" ] || fail "the report gives no window place"
echo "window before: $before"

control key key=F11 >/dev/null
wait_geometry "$full" || fail "F11 did not fill the display (window: $now)"
echo "full screen: $now"

# The window stays full screen while the editor runs its timer: the places the reports give for two seconds, each
# report waited on
python3 - "$control_socket" "$scripts" <<'PY' >"$home/places.txt"
import re, sys, time
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    start = time.monotonic()
    def place():
        found = re.search(r"^peer bounds (\S+ \S+)", control.text("report"), re.M)
        print("%d %s" % ((time.monotonic() - start) * 1000, found.group(1) if found else "-"))
        return time.monotonic() - start >= 2
    control.wait_until(place, 3)
PY
echo "the places the window took over two seconds (ms place): $(uniq -f 1 "$home/places.txt" | paste -s -d ",")"
# (the window manager may move it for a moment while it frames it: the window ends those two seconds full screen)
[ "$(tail -n 1 "$home/places.txt" | cut -d " " -f 2-)" = "$full" ] || fail "the full-screen window did not keep the display ($(tail -n 1 "$home/places.txt"))"

control key key=F11 >/dev/null
wait_geometry "$before" || fail "F11 again did not give the window back its place $before (window: $now)"
echo "back in place: $now"

# The Settings menu's "Fullscreen  (F11)" goes full screen, and the same item leaves it; the full-screen button of the
# header does both too
# (ticked while the window is full screen)
settings_fullscreen() {
    control_press header.settings || fail "the gear took no press"
    control_menu "$1Fullscreen  (F11)" || fail "the Settings menu offers no \"$1Fullscreen  (F11)\""
}
settings_fullscreen ""
wait_geometry "$full" || fail "the Settings menu did not fill the display (window: $now)"
echo "full screen from the Settings menu: $now"
settings_fullscreen "✓ "
wait_geometry "$before" || fail "the Settings menu did not leave full screen (window: $now)"
echo "left from the Settings menu: $now"

control_press header.fullscreen || fail "the header's full-screen button took no press"
wait_geometry "$full" || fail "the full-screen button of the header did not fill the display (window: $now)"
echo "full screen from the header: $now"
control_press header.fullscreen || fail "the header's full-screen button took no press in full screen"
wait_geometry "$before" || fail "the full-screen button of the header did not leave full screen (window: $now)"
echo "left from the header: $now"

kill -0 "$pid" 2>/dev/null || fail "the Standalone ended"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
