#!/usr/bin/env bash
# The kit's SLICE page in the Standalone under a virtual X server with openbox, driven through its test control
# channel. A state that plays the built-in kit holds a sox-made loop of eight noise hits, half a second apart, as the
# kit's slice source (not yet cut). On the Sound page's built-in card, presses on the SLICE tab, the SLICES selector's
# "8" and AUTO cut it at its hits onto pads 1 to 8; the state saved on quitting holds those eight pads, each playing its
# half second of the loop, and the cuts.
# Usage: standalone-kit-slice-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
kit_state() { python3 "$scripts/standalone-kit-slices.py" "$@"; }

control_first_launch
sox -R -n -r 44100 -c 1 -b 16 "$home/loop.wav" synth 0.06 pinknoise fade q 0 0.06 0.05 pad 0 0.44 repeat 7 \
    || fail "sox made no loop"
kit_state write "$settings" "$home/loop.wav" || fail "the state could not be written"

control_launch "$home/standalone.log"
source "$scripts/standalone-kit-panel.sh"

# The Sound page shows the built-in card with the kit panel
control_show_kit kit

# SLICE (canvas 136, 48, 58 x 22), then the SLICES selector's "8" (191, 80, 45 x 24) and AUTO (338, 80, 70 x 24)
kit_press 165 59 || fail "the SLICE tab took no press"
kit_page_is slice || fail "the SLICE tab did not show the SLICE page"
kit_press 213 92 || fail "the SLICES selector's 8 took no press"
kit_press 373 92 || fail "AUTO took no press"
control_wait 10 report -- "text~ slices=8 " >/dev/null \
    || fail "AUTO did not cut the loop into eight slices: $(window_report | grep "^kit_pads")"

control_quit || fail "the Standalone did not quit cleanly"
kit_state check "$settings" "$home/loop.wav" 8 22050 || fail "the saved kit does not hold the eight slices"
echo "PASS"
JOURNEY
