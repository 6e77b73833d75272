#!/usr/bin/env bash
# The effect mixer in the Standalone under a virtual X server with openbox, in one launch. The state names two effects
# whose files are gone: slot 2 without a name (bypassed, taking MIDI, mix 0.25, gain 2, a state block) and slot 4
# "Verb"; the mixer panel is open from the start ("mixerPanelOpen": the window report places it). The chain keeps both
# slots while their plug-ins are missing, and the state saved on quit holds both slots attribute for attribute as they
# were read; the mixer is still open in settings.json.
# Usage: standalone-mixer-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
state fxslot "$settings" 1 "file=/nowhere/Gone Echo.vst3" name= bypass=1 recvMidi=1 mix=0.25 gain=2.0 \
    state=10.qUFbzAxbzEFckA || fail "the state takes no effect slot"
state fxslot "$settings" 3 file=/nowhere/Verb.vst3 name=Verb bypass=0 recvMidi=0 mix=1.0 gain=1.0 state= \
    || fail "the state takes no second effect slot"
json _ "{\"mixerPanelOpen\": true}"
before=$(state fxslots "$settings")
[ "$(wc -l <<<"$before")" = 2 ] || fail "the seeded state holds $(wc -l <<<"$before") effect slots, not 2"

control_launch "$home/run.log"
control_wait 10 report -- "text=~^mixer_panel " >/dev/null || fail "the mixer panel does not show from the start"
control_quit || fail "the window did not quit cleanly"

after=$(state fxslots "$settings")
[ "$after" = "$before" ] || fail "the saved effect slots changed:
before:
$before
after:
$after"
echo "the saved state keeps both missing effect slots as read:"
echo "$after"
[ "$(json mixerPanelOpen)" = "True" ] || fail "mixerPanelOpen is $(json mixerPanelOpen) after the run"
echo "PASS"
JOURNEY
