#!/usr/bin/env bash
# The playlist's edit keys and its pop-out window in the Standalone under a virtual X server with openbox, driven
# through its test control channel (the clips pressed where the playlist's state places them). The saved song holds
# two clips of one pattern on the first track, at beats 0 to 4 and 8 to 12. The user docks the playlist above the
# roll, presses the first clip and copies it with Ctrl+C; Ctrl+V with the pointer over the second row at beat 16
# pastes it there; Ctrl+D duplicates the pasted clip right after it and Delete removes the copy again; Ctrl+A and
# Ctrl+D duplicate every clip after the last one, the copies' top on the first row, and one Ctrl+Z takes that whole
# duplicate back. The pop-out button moves the playlist into "Velmora - Playlist", where a press and Ctrl+D copy the
# pasted clip right after it and a press and Delete remove the first clip; the window manager's close (wmctrl: the
# thing proven is that window system close) docks the playlist back above the roll. Each step waits, by reading the
# running state's clips, until they are as the step leaves them; the state saved on the quit holds the clips the keys
# left and the docked, open playlist.
# Usage: standalone-d2-playlist-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
popout_title="Velmora - Playlist"
fail() { echo "FAIL: $*"; exit 1; }

# The clips as the playlist last painted them ("clips" of its state: [id, x, y, w, h] in its own coordinates), as
# "start-end" in beats on row $1, in their order; beats and rows are read from the seeded clips' places (geometry:
# beat 0's x, the pixels of a beat and row 0's top; rows are 40 high)
painted() { control_field state.clips find id=playlist; }
clips_on() {
    painted | python3 -c "import json, sys
x0, ppb, y0 = map(float, sys.argv[2:5]); row = int(sys.argv[1])
spans = sorted((round((c[1] - x0) / ppb), round((c[1] + c[3] - x0) / ppb)) for c in json.load(sys.stdin)
               if round((c[2] - y0) / 40) == row)
print(' '.join('%d-%d' % s for s in spans))" "$1" $geometry
}
rows_are() { r0=$(clips_on 0); r1=$(clips_on 1); [ "$r0" = "$1" ] && [ "$r1" = "$2" ]; }
expect_rows() {
    waits 10 rows_are "$1" "$2" || fail "$3 (row 0: $r0, row 1: $r1)"
    echo "$4: row 0 $1, row 1 ${2:--}"
}
# Presses the clip painted from beat $1 on row $2, at its middle
press_clip() {
    local at
    at=$(painted | python3 -c "import json, sys
x0, ppb, y0 = map(float, sys.argv[3:6])
for c in json.load(sys.stdin):
    if round((c[1] - x0) / ppb) == int(sys.argv[1]) and round((c[2] - y0) / 40) == int(sys.argv[2]):
        print(c[1] + c[3] / 2, c[2] + c[4] / 2); break" "$1" "$2" $geometry)
    [ -n "$at" ] || fail "the playlist shows no clip from beat $1 on row $2: $(painted)"
    control press id=playlist x="${at% *}" y="${at#* }" | grep -q '"pressed": true' || fail "the clip at beat $1 took no press"
}
key() { local k; for k in "$@"; do control key key="$k" >/dev/null; done; }
popout_shown() { [ "$(control_field showing find text="$popout_title")" = true ]; }
popout_gone() { ! popout_shown; }

control_first_launch
python3 "$scripts/standalone-arrangement.py" seed "$settings" \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:4 1:8:4 \
    || fail "the playlist could not be written into $settings"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "playlistOpen": false}' \
    || fail "the settings could not be written"
control_launch "$home/standalone.log"

control_press header.playlist || fail "the Playlist button took no press"
control_wait 10 find id=playlist -- showing=true "state.clips.1.0~" >/dev/null \
    || fail "the Playlist button did not dock the playlist above the roll with the two clips"
# Where beats and rows lie, from the two clips' places: the second starts 8 beats after the first
geometry=$(painted | python3 -c "import json, sys
c = sorted(json.load(sys.stdin), key=lambda c: c[1]); print(c[0][1], (c[1][1] - c[0][1]) / 8, c[0][2])")
read -r x0 ppb y0 <<<"$geometry"
beat_x() { python3 -c "print($x0 + $ppb * $1)"; }
echo "the playlist shows the two clips at $ppb per beat"
expect_rows "0-4 8-12" "" "the seeded clips are not drawn" "docked"

# 1. A press selects the first clip and Ctrl+C copies it; Ctrl+V with the pointer over the second row at beat 16
# pastes it there
press_clip 0 0
key ctrl+c
control hover id=playlist x="$(beat_x 16.3)" y="$(python3 -c "print($y0 + 40 + 10)")" >/dev/null || fail "the pointer could not rest over the second row"
key ctrl+v
expect_rows "0-4 8-12" "16-20" "Ctrl+V did not paste the copied clip at beat 16 on the second row" "pasted"

# 2. Ctrl+D duplicates the pasted clip right after it; Delete removes the copy, the selection
key ctrl+d
expect_rows "0-4 8-12" "16-20 20-24" "Ctrl+D did not put a copy of the pasted clip at beat 20" "duplicated"
key Delete
expect_rows "0-4 8-12" "16-20" "Delete did not remove the selected copy" "deleted"

# 3. Ctrl+A and Ctrl+D: every clip is copied after the last one ends (beat 20), the copies' top on the first row;
# one Ctrl+Z takes the whole duplicate back
key ctrl+a ctrl+d
expect_rows "0-4 8-12 20-24 28-32" "16-20 36-40" "Ctrl+A and Ctrl+D did not duplicate every clip after beat 20" \
    "all duplicated"
key ctrl+z
expect_rows "0-4 8-12" "16-20" "one Ctrl+Z did not take the whole duplicate back" "undone"

# 4. Popped out into its window (the pop-out button 20 x 17 at the list's width - 48, 3, in its title row: the list
# 168 wide at scale 1): a press on the pasted clip and Ctrl+D copy it to beat 20; a press on the first clip and
# Delete remove that one
control press id=playlist x=130 y=11 | grep -q '"pressed": true' || fail "the pop-out button took no press"
waits 10 popout_shown || fail "the pop-out button opened no window titled $popout_title"
control_wait 10 find id=playlist -- showing=true "state.clips.2.0~" >/dev/null || fail "the pop-out window does not show the clips"
echo "popped out into $popout_title"
press_clip 16 1
key ctrl+d
expect_rows "0-4 8-12" "16-20 20-24" "Ctrl+D in the pop-out window made no copy at beat 20" "duplicated in the window"
press_clip 0 0
key Delete
expect_rows "8-12" "16-20 20-24" "Delete in the pop-out window did not remove the first clip" "deleted in the window"

# 5. The window manager's close docks the playlist back above the roll, still open
p=$(xdotool search --onlyvisible --name "^$popout_title\$" 2>/dev/null | head -n 1)
[ -n "$p" ] || fail "the window system knows no window titled $popout_title"
wmctrl -ic "$p"
waits 10 popout_gone || fail "the window manager's close left the window open"
control_wait 10 find id=playlist -- showing=true >/dev/null || fail "closing the window did not dock the playlist back above the roll"
[ "$(control find id=playlist | python3 -c "import json, sys; print(json.load(sys.stdin)['in_window'][1] > 0)")" = True ] \
    || fail "the playlist is not docked below the header"
expect_rows "8-12" "16-20 20-24" "the docked playlist does not hold the clips left" "docked back"

# The saved song holds what the keys left: the second seeded clip, the pasted one and its copy on the second row
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(python3 "$scripts/standalone-arrangement.py" show "$settings" | awk '$1 == "clip" { print $4, $5, $6, $7 }' | tr "\n" ";")
echo "saved: $now"
[ "$now" = "1 8 4 0;1 16 4 1;1 20 4 1;" ] || fail "saved clips $now, expected 8..12 on the first row, 16..20 and 20..24 on the second"
view=$(python3 "$scripts/standalone-arrangement.py" view "$settings")
read -r _ open _ undocked _ <<<"$view"
[ "$open" = 1 ] && [ "$undocked" = 0 ] || fail "the saved playlist is not open and docked ($view)"
echo "the playlist's keys and window leave the song as the journey made it"
JOURNEY
