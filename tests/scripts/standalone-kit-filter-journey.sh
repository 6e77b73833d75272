#!/usr/bin/env bash
# The kit pad detail area's filter graph in the Standalone under a virtual X server with openbox, driven through its
# test control channel (the drag too: one press with a path). A state that plays the built-in kit with a sox-made sound on pad 1 (its
# filter off and fully open) opens the Sound page's built-in card on the kit panel; the cutoff handle of pad 1's filter
# graph (canvas 684, 358, 156 x 76) is dragged from a quarter to half way across, and after quitting the saved state has
# pad 1's filter on with its cutoff at about 20 Hz x 1000^0.5 (632 Hz, not the press point's 112 Hz) and no resonance
# (the lower part of the graph). Where the canvas lies comes from the panel's place and size (standalone-kit-panel.sh).
# Usage: standalone-kit-filter-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 sox

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 1 sine 110 vol 0.5 || fail "sox made no sound"
python3 "$scripts/standalone-state.py" kit "$settings" \
    "0:name=Kick:note=36:file=$home/kick.wav:filtOn=0:cutoff=20000:reso=0" || fail "the state could not be written"

control_launch "$home/standalone.log"
source "$scripts/standalone-kit-panel.sh"

# The Sound page shows the built-in card with the kit panel.
control_show_kit kit

# The graph's inner area runs from x 686 to 838 and y 360 to 432: the press at a quarter across switches the
# filter on at 112 Hz, the drag ends half way across, in the lower 45 % (no resonance).
from=$(kit_local 724 420); to=$(kit_local 762 414)
control press id=kit.panel x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" steps=4 \
    | grep -q '"pressed": true' || fail "the filter graph took no drag"
pad_filter() { control_text state | python3 "$scripts/standalone-state.py" kitpad - 0 filtOn cutoff | tr "\n" " "; }
filter_moved() { read -r on cutoff <<<"$(pad_filter)"; [ "$on" = 1 ] && [ "${cutoff%.*}" -lt 1000 ]; }
waits 5 filter_moved || fail "the drag left pad 1's filter at $(pad_filter)"
control_quit || fail "the Standalone did not quit cleanly"

read -r on cutoff reso <<<"$(python3 "$scripts/standalone-state.py" kitpad "$settings" 0 filtOn cutoff reso | tr "\n" " ")"
echo "pad 1 saved: filtOn $on, cutoff $cutoff, reso $reso"
[ "$on" = "1" ] || fail "the drag did not switch pad 1's filter on"
# Within 4 canvas units of half way (the canvas origin is found to a few pixels): 20 Hz x 1000^(0.5 +- 0.026).
python3 -c "import sys; sys.exit(0 if 520 <= float(\"$cutoff\") <= 770 else 1)" \
    || fail "pad 1's cutoff is $cutoff Hz, not about 632 Hz"
python3 -c "import sys; sys.exit(0 if float(\"$reso\") == 0 else 1)" || fail "the drag set a resonance of $reso"
echo "PASS"
JOURNEY
