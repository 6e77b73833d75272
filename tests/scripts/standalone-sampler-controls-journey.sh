#!/usr/bin/env bash
# The sampler panel's controls in the Standalone under a virtual X server with openbox, driven through its test
# control channel, each read back from the running and the saved state. The state plays the built-in sampler with a
# sox-made WAV, its level at -20 dB and its glide at 500 ms. In the first session ROOT opens the note menu, whose
# "Octave 5" submenu's fifth item makes E4 (64) the root ("bisSmpRoot"); a press on LOOP steps 1-Shot to Loop
# ("bisSmpLoopMode" 1); LEVEL dragged 40 canvas units up adds 6 dB ("bisSmpLevel" -14). In the second the gear's
# "Initialize sampler  (keeps the sample)" sets the level and glide back to 0 dB and 80 ms and keeps the sample, its
# root and its loop.
# The panel ("sampler.panel") paints a canvas of 960 x 600 scaled to fit it, centred across; the controls sit at their
# canvas places: ROOT box 109, 174, 68 x 40; LOOP box 179, 172, 72 x 44; LEVEL knob centred at x 406 in its 52 x 64
# region from y 172; the gear 922, 10, 22 x 22.
# Usage: standalone-sampler-controls-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 sox

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

state() { python3 "$scripts/standalone-state.py" attrs "$settings" "$@"; }
# The running Standalone's state's attributes $@, one a line
live() { control_text state | python3 "$scripts/standalone-state.py" attrs - "$@"; }
# Waits up to 5 s until the running state's attribute $1 reads $2
live_is() { reads() { [ "$(live "$1")" = "$2" ]; }; waits 5 reads; }
# The canvas point ($1, $2) in the panel's own coordinates
local_at() {
    control find id=sampler.panel | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a['size']; x, y = float(sys.argv[1]), float(sys.argv[2])
s = min(h / 600.0, w / 960.0); print(round((w - 960.0 * s) / 2 + x * s, 2), round(y * s, 2))" "$1" "$2"
}
# Presses the panel at the canvas point ($1, $2)
press() {
    local at
    at=$(local_at "$1" "$2") || return 1
    control press id=sampler.panel x="${at% *}" y="${at#* }" | grep -q '"pressed": true'
}
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }
# Whether a number $1 lies within $3 of $2
near() { python3 -c "import sys; sys.exit(0 if abs(float(\"$1\" or \"nan\") - $2) <= $3 else 1)"; }
# The page switch onto the Sound page, once the sampler panel shows its sampler (its knobs in the report)
show_sampler() {
    control_press header.page || fail "the header's page switch took no press"
    control_wait 10 find id=sampler.panel -- showing=true >/dev/null || fail "the Sound page shows no sampler panel"
    report_has "^builtin_sampler_knob 5 at " || fail "the sampler panel places no LEVEL knob: $(window_report | grep "^builtin_sampler")"
}

control_first_launch
sox -n -r 48000 -c 1 "$home/tone.wav" synth 1 sine 440 vol 0.5 || fail "sox made no tone"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=1 \
    bisSmpFile="$home/tone.wav" bisSmpRoot=60 bisSmpLoopMode=0 bisSmpLevel=-20 bisSmpGlide=500 \
    || fail "the state could not be written"

# 1. ROOT, LOOP and LEVEL
control_launch "$home/standalone.log"
show_sampler

press 143 194 || fail "ROOT took no press"
waits 5 menu_shows || fail "ROOT opened no note menu"
# Down 6 times lands on "Octave 5", Right opens it on its first item (C4, 60), Down 4 more reach E4 (64)
for key in Down Down Down Down Down Down Right Down Down Down Down Return; do
    control key key="$key" >/dev/null
done
live_is bisSmpRoot 64 || fail "the note menu's Octave 5, fifth item gave root $(live bisSmpRoot), not 64"
waits 5 menu_gone || fail "the note menu stayed open"

press 215 194 || fail "LOOP took no press"
live_is bisSmpLoopMode 1 || fail "a press on LOOP gave loop mode $(live bisSmpLoopMode), not 1 (Loop)"

# LEVEL: a drag from its centre 40 canvas units up, in eight steps
at=$(local_at 406 204)
up=$(local_at 406 164)
control press id=sampler.panel x="${at% *}" y="${at#* }" to_x="${up% *}" to_y="${up#* }" steps=8 \
    | grep -q '"pressed": true' || fail "LEVEL took no drag"
level_near() { near "$(live bisSmpLevel)" -14 1; }
waits 5 level_near || fail "LEVEL dragged 40 units up from -20 dB gave $(live bisSmpLevel) dB, not about -14"
# Back to the roll, as the next launch opens the page the last one showed
control_press header.page || fail "the header's page switch took no press"
control_wait 5 find id=sampler.panel -- showing=false >/dev/null || fail "the page switch left the Sound page showing"
control_quit || fail "the Standalone did not quit cleanly"

mapfile -t saved < <(state bisSmpFile bisSmpRoot bisSmpLoopMode bisSmpLevel bisSmpGlide)
echo "after ROOT, LOOP and LEVEL: file ${saved[0]-}, root ${saved[1]-}, loop ${saved[2]-}, level ${saved[3]-}, glide ${saved[4]-}"
[ "${saved[0]-}" = "$home/tone.wav" ] || fail "the sampler holds \"${saved[0]-}\", not $home/tone.wav"
[ "${saved[1]-}" = 64 ] || fail "the note menu's Octave 5, fifth item gave root ${saved[1]-}, not 64"
[ "${saved[2]-}" = 1 ] || fail "a press on LOOP gave loop mode ${saved[2]-}, not 1 (Loop)"
near "${saved[3]-}" -14 1 || fail "LEVEL dragged 40 units up from -20 dB saved ${saved[3]-} dB, not about -14"
near "${saved[4]-}" 500 0.5 || fail "the glide of the state read came back as ${saved[4]-} ms, not 500"

# 2. The gear's first item initializes the sampler and keeps its sample, root and loop
control_launch "$home/standalone.log"
show_sampler
press 933 21 || fail "the gear took no press"
waits 5 menu_shows || fail "the gear opened no menu"
control key key=Down >/dev/null
control key key=Return >/dev/null
initialized() { near "$(live bisSmpLevel)" 0 0.001 && near "$(live bisSmpGlide)" 80 0.001; }
waits 5 initialized || fail "Initialize left level $(live bisSmpLevel) dB and glide $(live bisSmpGlide) ms"
control_quit || fail "the Standalone did not quit cleanly"

mapfile -t reset < <(state bisSmpFile bisSmpRoot bisSmpLoopMode bisSmpLevel bisSmpGlide)
echo "after Initialize: file ${reset[0]-}, root ${reset[1]-}, loop ${reset[2]-}, level ${reset[3]-}, glide ${reset[4]-}"
near "${reset[3]-}" 0 0.001 && near "${reset[4]-}" 80 0.001 \
    || fail "Initialize left level ${reset[3]-} dB and glide ${reset[4]-} ms, not 0 dB and 80 ms"
[ "${reset[0]-}" = "$home/tone.wav" ] && [ "${reset[1]-}" = 64 ] && [ "${reset[2]-}" = 1 ] \
    || fail "Initialize did not keep the sample, its root 64 and its loop (${reset[0]-}, ${reset[1]-}, ${reset[2]-})"
echo "PASS"
JOURNEY
