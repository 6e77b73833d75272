#!/usr/bin/env bash
# Delete on clips that overlap in the playlist, in the Standalone under a virtual X server with openbox, driven through
# its test control channel. The saved song holds two 4-bar clips of one pattern on the first row of the first track,
# at bars 1 and 3, so the second, painted over the first, covers bars 3 and 4. The header's Playlist button docks the
# playlist; a click at bar 4, where both lie, and Delete remove the clip on top, the one the click met: the first clip
# stays, in the view (the clip areas its last paint placed) and in the state saved on quit.
# Usage: standalone-playlist-overlap-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
arrangement() { python3 "$scripts/standalone-arrangement.py" "$@"; }
saved_clips() { arrangement show "$settings" | awk '$1 == "clip" { print $3, $5, $6 }' | paste -sd ";"; }

first_launch
arrangement seed "$settings" && arrangement clips "$settings" 1:0:16:0 1:8:16:0 \
    || fail "the playlist could not be written into $settings"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true,
         "playlistOpen": false}'
[ "$(saved_clips)" = "1 0 16;2 8 16" ] || fail "the song does not hold the two clips: $(saved_clips)"

control_launch "$home/standalone.log"
control_press header.playlist || fail "the Playlist button took no press"
control_wait 10 find id=playlist -- showing=true "state.clips.1.0=2" >/dev/null \
    || fail "the docked playlist does not show the two clips"

# Bar 4 (beat 12) of the first clip's area, which begins at beat 0 and is 16 beats long, halfway down its row
read -r x y < <(control_field state.clips find id=playlist | python3 -c "import json, sys
clips = {c[0]: c[1:] for c in json.load(sys.stdin)}
x, y, w, h = clips[1]
print(x + w * 12 / 16, y + h / 2)")
control press id=playlist x="$x" y="$y" | grep -q '"pressed": true' || fail "the playlist took no press at bar 4"
control key key=Delete >/dev/null
control_wait 10 find id=playlist -- "state.clips.0.0=1" "state.clips.1=null" >/dev/null \
    || fail "Delete at bar 4 left the clips $(control_field state.clips find id=playlist), not the first alone"
control_quit || fail "the Standalone did not quit cleanly"

[ "$(saved_clips)" = "1 0 16" ] || fail "the saved song holds the clips \"$(saved_clips)\", not the first alone"
echo "PASS"
JOURNEY
