#!/usr/bin/env bash
# "Bake to notes" in the Standalone under a virtual X server with openbox, driven through its test control channel.
# The saved song holds three notes in the roll's pattern (72 at beats 1, 6 and 11, three beats long), two clips of
# that pattern on the first row (beats 0 to 4 and 16 to 20), a trigger pattern "Hits" whose one hit is key 60 from
# beat 0 to 3, its trigger clip on the second row from beat 8 to 12, and one trigger cue: key 60 plays the roll's
# pattern from beat 1 to 4. The user docks the playlist above the roll (the header's Playlist button), right-clicks
# the trigger clip (where the playlist's last paint put it: its "state") and picks "Bake to notes" (the sixth item the
# keys reach: Play this pattern from here, Open in Roll, Duplicate, Mute, Loop; Make Unique is off for a pattern of
# one clip). The state saved on quitting holds the baked pattern "Hits (baked)" with the note the hit played (72 from
# the clip's start) on a clip of its own.
# Usage: standalone-playlist-bake-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The song: the notes, the playlist, the trigger clip and its cue; UI scale 100 %, no view-switch tip, the playlist
# closed
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:4 1:16:4 \
    && python3 "$scripts/standalone-arrangement.py" trigger "$settings" 8:4 60:0:3 60:1:4 \
    || fail "the song could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"playlistOpen\": false}" \
    || fail "the settings could not be written"
control_launch "$home/standalone.log"

# The running song's patterns ("pattern ID NAME") and clips ("clip TRACK ID PATTERN"), read from its state
song() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
arrangement = ET.fromstring(sys.stdin.read().encode()).find('Arrangement')
for pattern in arrangement.iter('Pattern'):
    print('pattern', pattern.get('id'), pattern.get('name') or '-')
for track in arrangement.iter('Track'):
    for clip in track.iter('Clip'):
        print('clip', track.get('id'), clip.get('id'), clip.get('pat', '1'))"
}
# The rectangle "x y w h" the playlist last painted clip $1 in, in its own coordinates (empty while not painted)
clip_area() {
    control_field state.clips find id=playlist | python3 -c "import json, sys
clips = json.loads(sys.stdin.read() or '[]')
print(next((' '.join(str(int(v)) for v in c[1:]) for c in clips if str(c[0]) == sys.argv[1]), ''))" "$1"
}
# The trigger clip: the one that plays Hits
hits=$(song | awk '$1 == "pattern" && $3 == "Hits" { print $2 }')
[ -n "$hits" ] || fail "the running song holds no pattern Hits: $(song | tr "\n" ";")"
trigger_clip=$(song | awk -v p="$hits" '$1 == "clip" && $4 == p { print $3 }')
[ -n "$trigger_clip" ] || fail "no clip plays Hits: $(song | tr "\n" ";")"

control_press header.playlist || fail "the Playlist button took no press"
clip_painted() { area=$(clip_area "$trigger_clip"); [ -n "$area" ]; }
waits 10 clip_painted || fail "the Playlist button did not dock the playlist with the trigger clip drawn"
read -r cx cy cw ch <<<"$area"
echo "the trigger clip is drawn at $cx,$cy ${cw}x$ch in the playlist"
# Two clips of the first row and the trigger clip: three drawn
drawn=$(control_field state.clips find id=playlist | python3 -c "import json, sys; print(len(json.load(sys.stdin)))")
[ "$drawn" = 3 ] || fail "the playlist draws $drawn clips, not 3"

# The trigger clip's menu, opened by a right-click in its middle; its sixth reachable item is "Bake to notes"
menu_shown() { control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null; }
control press id=playlist x=$((cx + cw / 2)) y=$((cy + ch / 2)) button=right >/dev/null
menu_shown || fail "the right-click on the trigger clip opened no menu"
# Off the menu, onto the patterns list: the keys walk it
control hover id=editor x=40 y=400 >/dev/null
for key in Down Down Down Down Down Down Return; do control key key="$key" >/dev/null; done
menu_gone() { ! control list all=true | grep -q '"menu_item": true'; }
waits 5 menu_gone || fail "the clip menu stayed open"
baked() { song | grep -q "^pattern [0-9]* Hits (baked)$"; }
waits 10 baked || fail "Bake to notes made no pattern \"Hits (baked)\": $(song | tr "\n" ";")"
# The toast the bake shows names what it made
echo "the toast: $(window_report | sed -n "s/^roll_toast shown=[01] //p")"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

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
JOURNEY
