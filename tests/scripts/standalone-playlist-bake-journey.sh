#!/usr/bin/env bash
# "Bake to notes" in the Standalone under a virtual X server with openbox, driven with xdotool. The saved song holds
# three notes in the roll's pattern (72 at beats 1, 6 and 11, three beats long), two clips of that pattern on the
# first row (beats 0 to 4 and 16 to 20, which tell the playlist's zoom), a trigger pattern "Hits" whose one hit is key
# 60 from beat 0 to 3, its trigger clip on the second row from beat 8 to 12, and one trigger cue: key 60 plays the
# roll's pattern from beat 1 to 4. The user docks the playlist above the roll, right-clicks the trigger clip and picks
# "Bake to notes" (the sixth item the keys reach: Play this pattern from here, Open in Roll, Duplicate, Mute, Loop;
# Make Unique is off for a pattern of one clip). The state saved on quitting holds the baked pattern "Hits (baked)"
# with the note the hit played (72 from the clip's start) on a clip of its own.
# Usage: standalone-playlist-bake-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch() {
    start_standalone "$home/standalone.log"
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
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"playlistOpen\": false}" \
        || fail "the settings could not be written"
}

# At scale 1 the docked playlist lies below the 48-high header: a patterns list 168 wide whose title row is 26 high,
# then pattern rows of 24; right of the list a ruler of 24 and the track'"'"'s rows of 40. The zoom is read from the
# clips of the first row: the second starts 16 beats after the first.
top=48
list_width=168
ppb=24
row_y() { echo $((top + 24 + 40 * $1 + 20)); }
beat_x() { echo $((list_width + ppb * $1)); }
pattern_y() { echo $((top + 26 + 12)); }
opened() { local rgb; rgb=$(picture "$w" pixel 1 "$(pattern_y)"); set -- $rgb; [ $(($2 - $1)) -ge 60 ] && [ $(($2 - $3)) -ge 30 ]; }

press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.2 mouseup 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.2; }

# The song: the notes, the playlist, the trigger clip and its cue
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:4 1:16:4 \
    && python3 "$scripts/standalone-arrangement.py" trigger "$settings" 8:4 60:0:3 60:1:4 \
    || fail "the song could not be written into $settings"
prepare_settings

launch
switch=$(switch_x)
[ -n "$switch" ] || fail "no page switch found in the header"
press $((switch - 4 - 34 + 1 - 17)) 24
park
waits 10 opened || fail "the Playlist button did not dock the playlist above the roll"

# The zoom: the two clips of the first row are two runs, 16 beats apart
two_runs() { runs=$(picture "$w" clips $(($(row_y 0) + 8)) "$list_width"); set -- $runs; [ $# -eq 2 ]; }
waits 10 two_runs || fail "the clips of the first row are not drawn (runs: $runs)"
set -- $runs
first=${1%%-*}; second=${2%%-*}
ppb=$(( (second - first + 8) / 16 ))
[ "$ppb" -ge 4 ] || fail "the clips are drawn $((second - first)) px apart: no zoom to read"
echo "the playlist shows the clips at $ppb px per beat"

# The trigger clip'"'"'s menu, opened by a right-click in its middle; its sixth reachable item is "Bake to notes"
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$(beat_x 10)" "$(row_y 1)" sleep 0.3 click 3
    if waits 5 popup_menu_shown; then
        sleep 0.5
        popup_menu_shown && break
    fi
    [ "$attempt" = 3 ] && fail "the right-click on the trigger clip opened no menu"
    xdotool key Escape
    refocus
done
# Off the menu, onto the patterns list: the keys walk it
xdotool mousemove --window "$w" 40 400 sleep 0.4
xdotool key --delay 120 Down Down Down Down Down Down Return
menu_gone() { ! popup_menu_shown; }
waits 5 menu_gone || fail "the clip menu stayed open"
sleep 1
# The toast the bake shows names what it made (or why it made nothing)
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
file_button_x=256; file_button_y=23
toast=$(window_report | sed -n "s/^roll_toast shown=[01] //p")
echo "the toast: $toast"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
shown=$(python3 "$scripts/standalone-arrangement.py" show "$settings")
echo "saved: $(tr "\n" ";" <<<"$shown")"
baked=$(awk "\$1 == \"pattern\" && \$3 == \"Hits\" && \$4 == \"(baked)\" { print \$2 }" <<<"$shown")
[ -n "$baked" ] || fail "the saved song holds no pattern \"Hits (baked)\""
notes=$(python3 "$scripts/standalone-arrangement.py" notes "$settings" "$baked")
echo "the baked notes: $(tr "\n" ";" <<<"$notes")"
python3 - "$notes" <<"PY" || fail "the baked pattern does not hold the note the hit played"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
assert len(rows) == 1 and rows[0][1] == "72" and abs(float(rows[0][2])) < 1e-6 and float(rows[0][3]) > 0, rows
PY
awk -v p="$baked" "\$1 == \"clip\" && \$4 == p { found = 1 } END { exit !found }" <<<"$shown" \
    || fail "no clip plays the baked pattern"
echo "PASS: Bake to notes made the pattern of the note the hit played"
' _ "$binary" "$title" "$home" "$scripts"
