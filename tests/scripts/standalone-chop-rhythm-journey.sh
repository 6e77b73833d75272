#!/usr/bin/env bash
# "Save as Chop Rhythm..." in the Standalone under a virtual X server with openbox, driven with xdotool: three notes on
# one row (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11, three beats long.
# 1. Ctrl+A selects them; the last item of a selected note's right-click menu is "Save as Chop Rhythm...": its name
#    card takes "Journey Beat" and Return. The Rhythms folder of the app-data folder then holds "Journey Beat.mid",
#    which python3-mido reads as one track at 960 ticks per quarter note and 120 BPM with the notes' spans moved back
#    by the whole beat before the first: 0-2880, 4800-7680 and 9600-12480 ticks.
# 2. Ctrl+Shift+A and a click select the first note alone; saving it under the same name asks again (the "Replace Rhythm?" card):
#    Escape keeps the file as it was, Return (Replace) writes the one span 0-2880.
# 3. Ctrl+Q: the state saved on quitting holds the three notes as they were (the rhythm changes no note).
# Usage: standalone-chop-rhythm-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }

# The spans of a rhythm file as python3-mido reads them: "ticks tempo on-off ..." (empty when it cannot be read)
spans() {
    /usr/bin/python3 - "$1" <<"EOF" 2>/dev/null
import sys, mido
f = mido.MidiFile(sys.argv[1])
tempo = [m.tempo for t in f.tracks for m in t if m.type == "set_tempo"]
out, now, start = [], 0, None
for m in f.tracks[0]:
    now += m.time
    if m.type == "note_on" and m.velocity > 0:
        start = now
    elif m.type in ("note_off", "note_on") and start is not None:
        out.append("%d-%d" % (start, now))
        start = None
print(f.ticks_per_beat, tempo[0] if tempo else 0, " ".join(out))
EOF
}

# Right-clicks the canvas at x, y until a menu stays open, then clicks its last item (its middle 14 px above the menu
# window's bottom edge)
last_menu_item() {
    local attempt
    local menu geometry
    for attempt in 1 2 3 4; do
        xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 3
        # A menu counts once it is still open a moment later: under load one can flash up and close again
        if waits 5 menu_shown; then
            sleep 0.8
            menu=$(menu_window)
            [ -n "$menu" ] && break
        fi
        echo "no menu stayed open after the right-click (attempt $attempt): Escape, the focus goes round and the click is made again"
        xdotool key Escape
        refocus
    done
    [ -n "$menu" ] || fail "the right-click opened no menu that stayed open"
    geometry=$(xdotool getwindowgeometry "$menu" | sed -n "s/.*Geometry: //p")
    xdotool mousemove --window "$menu" 60 $(( ${geometry#*x} - 14 )) sleep 0.4 click 1
    sleep 0.8
}

launch_with_three_notes "$home/rhythm.log"
read -r first second third <<<"$now"
before=$(python3 "$scripts/standalone-state.py" notes "$settings")
middle1=$(( (${first%-*} + ${first#*-}) / 2 ))
middle2=$(( (${second%-*} + ${second#*-}) / 2 ))

# 1. All three notes, saved as "Journey Beat"
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+a
sleep 0.5
last_menu_item "$middle2" "$y"
xdotool key ctrl+a
xdotool type --delay 30 "Journey Beat"
xdotool key Return

saved() { find "$home" -name "Journey Beat.mid" -path "*/Rhythms/*" | grep -q .; }
waits 10 saved || fail "no \"Journey Beat.mid\" in a Rhythms folder (files: $(find "$home" -name "*.mid"))"
file=$(find "$home" -name "Journey Beat.mid" -path "*/Rhythms/*" | head -n 1)
echo "saved $file"
got=$(spans "$file")
echo "rhythm: $got"
[ "$got" = "960 500000 0-2880 4800-7680 9600-12480" ] || fail "the rhythm file holds \"$got\""

# 2. The first note alone under the same name: Escape keeps the file, Replace writes the one span
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+shift+a
sleep 0.3
xdotool mousemove --window "$w" "$middle1" "$y" sleep 0.3 click 1
sleep 0.5
kept=$(md5sum <"$file")
last_menu_item "$middle1" "$y"
xdotool key ctrl+a
xdotool type --delay 30 "Journey Beat"
xdotool key Return
sleep 1
xdotool key Escape
sleep 1
[ "$(md5sum <"$file")" = "$kept" ] || fail "Escape on \"Replace Rhythm?\" changed the file"
[ "$(spans "$file")" = "960 500000 0-2880 4800-7680 9600-12480" ] || fail "the kept file reads \"$(spans "$file")\""

last_menu_item "$middle1" "$y"
xdotool key ctrl+a
xdotool type --delay 30 "Journey Beat"
xdotool key Return
sleep 1
xdotool key Return
replaced() { [ "$(spans "$file")" = "960 500000 0-2880" ]; }
waits 10 replaced || fail "Replace did not write the one span: \"$(spans "$file")\""
echo "replaced: $(spans "$file")"
[ "$(find "$home" -path "*/Rhythms/*" -type f | wc -l)" -eq 1 ] || fail "the Rhythms folder holds more than the rhythm"

# 3. The notes are as they were
quit "$w" || fail "the Standalone did not quit cleanly"
after=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$after" = "$before" ] || fail "the notes changed: \"$before\" became \"$after\""
echo "PASS"
JOURNEY
