#!/usr/bin/env bash
# The playlist's edit keys and its pop-out window in the Standalone under a virtual X server with openbox, driven with
# xdotool. The saved song holds two clips of one pattern on the first track, at beats 0 to 4 and 8 to 12. The user
# docks the playlist above the roll, clicks the first clip and copies it with Ctrl+C; Ctrl+V with the pointer over
# the second row at beat 16 pastes it there; Ctrl+D duplicates the pasted clip right after it and Delete removes
# the copy again; Ctrl+A and Ctrl+D duplicate every clip after the last one, the copies' top on the first row, and
# one Ctrl+Z takes that whole duplicate back. The pop-out button moves the playlist into "Velmora - Playlist", where
# a click and Ctrl+D copy the pasted clip right after it and a click and Delete remove the first clip; the window
# manager's close docks the playlist back above the roll. Each step waits, by reading the window's picture, until the
# clips are drawn as the step leaves them; the state saved on the quit holds the clips the keys left and the docked,
# open playlist.
# Usage: standalone-d2-playlist-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
popout_title="Velmora - Playlist"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() {
    local width
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    picture "$w" green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1
}

picture() { local id=$1; shift; xwd -silent -id "$id" | python3 "$scripts/standalone-picture.py" "$@"; }

# The application settings (settings.json): UI scale 100 %, no view-switch tip, the playlist closed
prepare_settings() {
    local file
    file=$(find "$home/.config" -name settings.json | head -n 1)
    [ -n "$file" ] || fail "no settings.json under $home/.config"
    python3 - "$file" <<EOF
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True, playlistOpen=False)
json.dump(values, open(path, "w"))
EOF
}

# At scale 1 the docked playlist lies below the 48-high header (in the pop-out window at the window'"'"'s top): a
# patterns list 168 wide whose title row of 26 holds the pop-out button (20 x 17 at list width - 48, 3), then
# pattern rows of 24; right of the list a ruler of 24 and the track'"'"'s rows of 40. The zoom is read from the
# seeded clips: the second starts 8 beats after the first.
top=48
list_width=168
popout_x=$((list_width - 48 + 10))
ppb=24
row_y() { echo $(($1 + 24 + 40 * $2 + 20)); }
beat_x() { echo $((list_width + ppb * $1 + ppb * ${2:-0} / 10)); }
pattern_y() { echo $(($1 + 26 + 12)); }

# The open pattern is marked by an accent-green bar at the left of its list row
opened_in() { local rgb; rgb=$(picture "$1" pixel 1 "$(pattern_y "$2")"); set -- $rgb; [ $(($2 - $1)) -ge 60 ] && [ $(($2 - $3)) -ge 30 ]; }
docked() { opened_in "$w" "$top"; }

# The clips drawn on a row of the track as "start-end" in beats: clips_in WINDOW PLAYLIST_TOP ROW
clips_now=
clips_in() {
    local runs run span left right
    runs=$(picture "$1" clips $(($(row_y "$2" "$3") + 8)) "$list_width")
    clips_now=
    for run in $runs; do
        span=${run%:*}; left=${span%-*}; right=${span#*-}
        clips_now="$clips_now $(( ((left - list_width) * 2 + ppb) / (2 * ppb) ))-$(( ((right - list_width) * 2 + ppb) / (2 * ppb) ))"
    done
    clips_now=${clips_now# }
}
row_is() { clips_in "$w" "$top" "$1"; [ "$clips_now" = "$2" ]; }
rows_are() { row_is 0 "$1" && row_is 1 "$2"; }
popout_rows_are() { clips_in "$p" 0 0; [ "$clips_now" = "$1" ] && { clips_in "$p" 0 1; [ "$clips_now" = "$2" ]; }; }
expect_rows() {
    waits 10 rows_are "$1" "$2" || { row_is 0 x; r0=$clips_now; row_is 1 x; fail "$3 (row 0: $r0, row 1: $clips_now)"; }
    echo "$4: row 0 $1, row 1 ${2:--}"
}

press() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 mousedown 1 sleep 0.2 mouseup 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.2; }
key() { xdotool key --delay 120 "$@"; sleep 0.3; }

popout_window() { xdotool search --onlyvisible --name "^$popout_title\$" 2>/dev/null | head -n 1; }
popout_shown() { [ -n "$(popout_window)" ]; }
popout_gone() { ! popout_shown; }

open_playlist() {
    local switch
    switch=$(switch_x)
    [ -n "$switch" ] || fail "no page switch found in the header"
    press "$w" $((switch - 4 - 34 + 1 - 17)) 24
    park
    waits 10 docked || fail "the Playlist button did not dock the playlist above the roll"
}

saved_clips() { python3 "$scripts/standalone-arrangement.py" show "$settings" | awk "\$1 == \"clip\" { print \$4, \$5, \$6, \$7 }" | tr "\n" ";"; }
saved_view() { python3 "$scripts/standalone-arrangement.py" view "$settings"; }

launch
sleep 1
quit "$w" || fail "the first launch did not quit cleanly"
python3 "$scripts/standalone-arrangement.py" seed "$settings" \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:4 1:8:4 \
    || fail "the playlist could not be written into $settings"
prepare_settings

launch
open_playlist

# The zoom: the seeded clips are two runs on the first row, 8 beats apart
two_runs() { runs=$(picture "$w" clips $(($(row_y "$top" 0) + 8)) "$list_width"); set -- $runs; [ $# -eq 2 ]; }
waits 10 two_runs || fail "the seeded clips are not drawn on the first row (runs: $runs)"
set -- $runs
first=${1%%-*}; second=${2%%-*}
ppb=$(( (second - first + 4) / 8 ))
[ "$ppb" -ge 8 ] || fail "the clips are drawn $((second - first)) px apart: no zoom to read"
echo "the playlist shows the two clips at $ppb px per beat"
expect_rows "0-4 8-12" "" "the seeded clips are not drawn" "docked"

# 1. A click selects the first clip and Ctrl+C copies it; Ctrl+V with the pointer over the second row at beat 16
# pastes it there
press "$w" "$(beat_x 2)" "$(row_y "$top" 0)"
key ctrl+c
xdotool mousemove --window "$w" "$(beat_x 16 3)" "$(row_y "$top" 1)" sleep 0.3
key ctrl+v
park
expect_rows "0-4 8-12" "16-20" "Ctrl+V did not paste the copied clip at beat 16 on the second row" "pasted"

# 2. Ctrl+D duplicates the pasted clip right after it; Delete removes the copy, the selection
key ctrl+d
expect_rows "0-4 8-12" "16-24" "Ctrl+D did not put a copy of the pasted clip at beat 20" "duplicated"
key Delete
expect_rows "0-4 8-12" "16-20" "Delete did not remove the selected copy" "deleted"

# 3. Ctrl+A and Ctrl+D: every clip is copied after the last one ends (beat 20), the copies'"'"' top on the first row;
# one Ctrl+Z takes the whole duplicate back
key ctrl+a ctrl+d
expect_rows "0-4 8-12 20-24 28-32" "16-20 36-40" "Ctrl+A and Ctrl+D did not duplicate every clip after beat 20" \
    "all duplicated"
key ctrl+z
expect_rows "0-4 8-12" "16-20" "one Ctrl+Z did not take the whole duplicate back" "undone"

# 4. Popped out into its window: a click on the pasted clip and Ctrl+D copy it to beat 20; a click on the first
# clip and Delete remove that one
press "$w" "$popout_x" $((top + 11))
park
waits 10 popout_shown || fail "the pop-out button opened no window titled $popout_title"
p=$(popout_window)
waits 10 popout_rows_are "0-4 8-12" "16-20" || fail "the pop-out window does not show the clips (row 1: $clips_now)"
echo "popped out into $popout_title"
press "$p" "$(beat_x 18)" "$(row_y 0 1)"
key ctrl+d
xdotool mousemove --window "$p" 40 200 sleep 0.2
waits 10 popout_rows_are "0-4 8-12" "16-24" || fail "Ctrl+D in the pop-out window made no copy at beat 20 (row 1: $clips_now)"
press "$p" "$(beat_x 2)" "$(row_y 0 0)"
key Delete
xdotool mousemove --window "$p" 40 200 sleep 0.2
waits 10 popout_rows_are "8-12" "16-24" || fail "Delete in the pop-out window did not remove the first clip (row 0: $clips_now)"
echo "duplicated and deleted in the pop-out window"

# 5. The window manager'"'"'s close docks the playlist back above the roll, still open
wmctrl -ic "$p"
waits 10 popout_gone || fail "the window manager'"'"'s close left the window open"
waits 10 docked || fail "closing the window did not dock the playlist back above the roll"
expect_rows "8-12" "16-24" "the docked playlist does not show the clips left" "docked back"

# The saved song holds what the keys left: the second seeded clip, the pasted one and its copy on the second row
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(saved_clips)
echo "saved: $now"
[ "$now" = "1 8 4 0;1 16 4 1;1 20 4 1;" ] || fail "saved clips $now, expected 8..12 on the first row, 16..20 and 20..24 on the second"
view=$(saved_view)
read -r _ open _ undocked _ <<<"$view"
[ "$open" = 1 ] && [ "$undocked" = 0 ] || fail "the saved playlist is not open and docked ($view)"
echo "the playlist'"'"'s keys and window leave the song as the journey made it"
' _ "$binary" "$title" "$home" "$scripts"
