#!/usr/bin/env bash
# A note's gesture becomes a trigger cue: the Standalone under a virtual X server with openbox, on one note at pitch
# 72 that fills the roll. Its menu's "Play from a key" > "From its own key only" appends a cue that plays the note's
# gesture on its own key, and switches playback to TRIGGER with the poly trigger mode. The saved state proves it: the
# "TriggerCues" element holds the cue (key 72, bound to note 1, not on every key) and the root says
# playbackMode 1, triggerEnabled 1, triggerPolyMode 1.
# Usage: standalone-b3-triggers-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
menu_up() { menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1); [ -n "$menu" ]; }
cues() { python3 "$scripts/standalone-state.py" cues "$settings" note gNote anyKey gAdd name; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written"
[ -z "$(cues)" ] || fail "the first launch saved trigger cues already: $(cues)"

launch_window "$home/b3-triggers.log"
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
x=$((${geometry%x*} / 2))
y=$((${geometry#*x} * 3 / 5))

# The note menu, its last item under the pointer: up to "Play from a key", into it, its second item
opened=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 3
    if waits 5 menu_up; then
        sleep 0.4
        menu_height=$(xdotool getwindowgeometry "$menu" | sed -n "s/.*Geometry: [0-9]*x//p")
        xdotool mousemove --window "$menu" 60 $((menu_height - 14)) sleep 0.4
        xdotool key --delay 150 Up Right Down Return
        opened=1
        break
    fi
    echo "no note menu (attempt $attempt): Escape, the focus goes round, again"
    xdotool key Escape Escape
    refocus
done
[ -n "$opened" ] || fail "the note menu did not open"
sleep 0.5

quit "$w" || fail "the Standalone did not quit cleanly"
saved=$(cues)
echo "saved cues: $saved"
[ "$(wc -l <<<"$saved")" -eq 1 ] || fail "the state does not hold one trigger cue: $saved"
read -r note gnote anykey gadd name <<<"$saved"
[ "$note" = "72" ] && [ "$gnote" = "1" ] || fail "the cue does not play note 1 on key 72: $saved"
[ "$anykey" != "1" ] && [ "$gadd" != "1" ] || fail "the cue is not on the note's own key: $saved"
case "$name" in Gesture\ *) ;; *) fail "the cue is not named for its gesture: $saved" ;; esac

modes=$(python3 "$scripts/standalone-state.py" attrs "$settings" playbackMode triggerEnabled triggerPolyMode | tr "\n" " ")
echo "saved modes (playbackMode triggerEnabled triggerPolyMode): $modes"
[ "$modes" = "1 1 1 " ] || fail "the gesture cue did not switch playback to TRIGGER (poly): $modes"
echo "PASS"
JOURNEY
