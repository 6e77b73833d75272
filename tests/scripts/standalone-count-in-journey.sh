#!/usr/bin/env bash
# The Perform tool's count-in in the Standalone on a private dummy JACK server under a virtual X server (openbox),
# driven through its test control channel, on a song whose only notes lie at beat 30 (nothing sounds before them)
# at 120 BPM in 4/4. The Perform tool's button (from the window report) picks the tool; Space counts a bar in before
# playback starts: the header's status word says "COUNT-IN" with the beats to go, the count's clicks are heard on the
# JACK output (the metronome itself is off), and then the header says "PLAYING". Space stops.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-count-in-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-count-in"

standalone_journey 160 jack-capture.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
status_word() { control_field state.status find id=editor; }
# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }

first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
python3 "$scripts/standalone-state.py" put "$settings" 1:48:30:1 2:84:30:1 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-state.py" set "$settings" tempoBpm=120 loopWrapStart=0 loopEndEffective=999999 \
    || fail "the tempo and the loop range could not be written"

control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
control_wait 10 find id=editor -- "state.status~IDLE" >/dev/null || fail "the header does not say IDLE at the start"

button=$(control_text report | grep "^roll_tool_button 6 ")
read -r bx by bw bh <<<"$(area "$button" at)"
[ -n "${bh:-}" ] || fail "the report gives no Perform tool button"
control_press_in_window roll $((bx + bw / 2)) $((by + bh / 2)) || fail "the Perform tool button took no press"
control_wait 5 report -- "text~roll_perform " >/dev/null || fail "the Perform tool button did not pick the Perform tool"

jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before Space"

control key key=space >/dev/null
control_wait 2 find id=editor -- "state.status~COUNT-IN" >/dev/null \
    || fail "Space with the Perform tool shows no count-in: the header says \"$(status_word)\""
echo "the header counts in: $(status_word)"
jack_record 1 "$home/count-in.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/count-in.wav" && fail "the count-in is not heard"
echo "the count-in clicks are heard"
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null \
    || fail "playback did not start after the count-in: the header says \"$(status_word)\""
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "Space did not stop playback"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
