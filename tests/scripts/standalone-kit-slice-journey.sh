#!/usr/bin/env bash
# The kit's SLICE page in the Standalone under a virtual X server with openbox, driven with xdotool. A state that
# plays the built-in kit holds a sox-made loop of eight noise hits, half a second apart, as the kit's slice source
# (not yet cut). On the Sound page's built-in card, clicks on the SLICE tab, the SLICES selector's "8" and AUTO cut
# it at its hits onto pads 1 to 8; the state saved on quitting holds those eight pads, each playing its half second
# of the loop, and the cuts.
# Usage: standalone-kit-slice-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
kit_state() { python3 "$scripts/standalone-kit-slices.py" "$@"; }

first_launch
sox -R -n -r 44100 -c 1 -b 16 "$home/loop.wav" synth 0.06 pinknoise fade q 0 0.06 0.05 pad 0 0.44 repeat 7 \
    || fail "sox made no loop"
kit_state write "$settings" "$home/loop.wav" || fail "the state could not be written"

launch_window "$home/standalone.log"
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }

# The Sound page shows the built-in card with the kit panel
show_builtin_card kit
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }
click_at() { local x y; read -r x y <<<"$(at "$1" "$2")"; press "$x" "$y"; park; sleep 0.3; }

# SLICE (canvas 136, 48, 58 x 22), then the SLICES selector's "8" (191, 80, 45 x 24) and AUTO (338, 80, 70 x 24).
click_at 165 59
click_at 213 92
click_at 373 92

quit "$w" || fail "the Standalone did not quit cleanly"
kit_state check "$settings" "$home/loop.wav" 8 22050 || fail "the saved kit does not hold the eight slices"
echo "PASS"
JOURNEY
