#!/usr/bin/env bash
# A note's gesture becomes a trigger cue: the Standalone under a virtual X server with openbox, driven through its test
# control channel, on one note at pitch 72 that fills the roll (pressed at the roll's middle). Its menu's "Play from a key" > "From its own key only" appends a cue that plays the note's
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
cues() { python3 "$scripts/standalone-state.py" cues "$settings" note gNote anyKey gAdd name; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written"
[ -z "$(cues)" ] || fail "the first launch saved trigger cues already: $(cues)"

control_launch "$home/b3-triggers.log"
control_wait 10 find id=roll -- showing=true >/dev/null || fail "the roll does not show"

# The note menu (a right press on the note), its "Play from a key", there "From its own key only"
control press id=roll button=right | grep -q '"pressed": true' || fail "the roll took no right press"
control_wait 5 find text="Play from a key" item=true -- showing=true >/dev/null || fail "the note menu did not open"
control_menu "Play from a key" "From its own key only" || fail "the note menu's \"From its own key only\" did not show"
control_wait 5 state -- "text=~<Cue\\b" >/dev/null || fail "the pick added no trigger cue"

control_quit || fail "the Standalone did not quit cleanly"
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
