#!/usr/bin/env bash
# The sampler panel's controls in the Standalone under a virtual X server with openbox, driven with xdotool, each
# read back from the saved state. The state plays the built-in sampler with a sox-made WAV, its level at -20 dB and
# its glide at 500 ms. In the first session ROOT opens the note menu, whose "Octave 5" submenu's fifth item makes E4
# (64) the root ("bisSmpRoot"); a click on LOOP steps 1-Shot to Loop ("bisSmpLoopMode" 1); LEVEL dragged 40 canvas
# units up adds 6 dB ("bisSmpLevel" -14). In the second the gear's "Initialize sampler  (keeps the sample)" sets the
# level and glide back to 0 dB and 80 ms and keeps the sample, its root and its loop.
# The panel's canvas is found by the green outline of its LOAD button (standalone-picture.py kitcanvas) and placed
# by the waveform's width; the controls sit at their canvas places: ROOT box 109, 174, 68 x 40; LOOP box 179, 172,
# 72 x 44; LEVEL knob centred at x 406 in its 52 x 64 region from y 172; the gear 922, 10, 22 x 22.
# Usage: standalone-sampler-controls-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

state() { python3 "$scripts/standalone-state.py" attrs "$settings" "$@"; }
# The window position of canvas point ($1, $2)
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 40 $((height - 40)); }
# The LOAD outline is too short to place the gear at the canvas's far side: the scale and left edge are taken from
# the green waveform of the whole tone instead, which spans the wave view (canvas x 10 to 950) on its row 84
wave_canvas() {
    local xs
    xs=$(picture green "$(python3 -c "print(round($oy + 84 * $scale))")" 0 "$width")
    [ -n "$xs" ] || fail "the sampler shows no waveform"
    read -r ox scale <<<"$(echo "$xs" | python3 -c "import sys; xs = [int(x) for x in sys.stdin.read().split()]; s = (max(xs) - min(xs) + 1) / 940.0; print(round(min(xs) - 10 * s, 1), round(s, 4))")"
    echo "the waveform places the canvas at $ox, scale $scale"
}
# Whether a number $1 lies within $3 of $2
near() { python3 -c "import sys; sys.exit(0 if abs(float(\"$1\" or \"nan\") - $2) <= $3 else 1)"; }

first_launch
sox -n -r 48000 -c 1 "$home/tone.wav" synth 1 sine 440 vol 0.5 || fail "sox made no tone"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=1 \
    bisSmpFile="$home/tone.wav" bisSmpRoot=60 bisSmpLoopMode=0 bisSmpLevel=-20 bisSmpGlide=500 \
    || fail "the state could not be written"

# 1. ROOT, LOOP and LEVEL
launch_window "$home/standalone.log"
show_builtin_card sampler
sleep 1
wave_canvas

press $(at 143 194)
waits 5 popup_menu_shown || fail "ROOT opened no note menu"
sleep 0.5
# Down 6 times lands on "Octave 5", Right opens it on its first item (C4, 60), Down 4 more reach E4 (64)
xdotool key --delay 150 Down Down Down Down Down Down Right Down Down Down Down Return
sleep 0.5
park

press $(at 215 194)
sleep 0.3
park

read -r kx ky <<<"$(at 406 204)"
xdotool mousemove --window "$w" "$kx" "$ky" sleep 0.3 mousedown 1 sleep 0.1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$w" "$kx" "$(python3 -c "print(round($ky - $step * 5 * $scale))")" sleep 0.05
done
xdotool mouseup 1
sleep 0.3
park
# Back to the roll, as the next launch opens the page the last one showed
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 0.5
quit "$w" || fail "the Standalone did not quit cleanly"

mapfile -t saved < <(state bisSmpFile bisSmpRoot bisSmpLoopMode bisSmpLevel bisSmpGlide)
echo "after ROOT, LOOP and LEVEL: file ${saved[0]-}, root ${saved[1]-}, loop ${saved[2]-}, level ${saved[3]-}, glide ${saved[4]-}"
[ "${saved[0]-}" = "$home/tone.wav" ] || fail "the sampler holds \"${saved[0]-}\", not $home/tone.wav"
[ "${saved[1]-}" = 64 ] || fail "the note menu's Octave 5, fifth item gave root ${saved[1]-}, not 64"
[ "${saved[2]-}" = 1 ] || fail "a click on LOOP gave loop mode ${saved[2]-}, not 1 (Loop)"
near "${saved[3]-}" -14 1 || fail "LEVEL dragged 40 units up from -20 dB saved ${saved[3]-} dB, not about -14"
near "${saved[4]-}" 500 0.5 || fail "the glide of the state read came back as ${saved[4]-} ms, not 500"

# 2. The gear's first item initializes the sampler and keeps its sample, root and loop
launch_window "$home/standalone.log"
show_builtin_card sampler
sleep 1
wave_canvas
press $(at 933 21)
waits 5 popup_menu_shown || { xwd -root -silent >"${J2SMP_SHOT:-/dev/null}"; fail "the gear opened no menu"; }
sleep 0.5
xdotool key --delay 150 Down Return
sleep 0.5
park
quit "$w" || fail "the Standalone did not quit cleanly"

mapfile -t reset < <(state bisSmpFile bisSmpRoot bisSmpLoopMode bisSmpLevel bisSmpGlide)
echo "after Initialize: file ${reset[0]-}, root ${reset[1]-}, loop ${reset[2]-}, level ${reset[3]-}, glide ${reset[4]-}"
near "${reset[3]-}" 0 0.001 && near "${reset[4]-}" 80 0.001 \
    || fail "Initialize left level ${reset[3]-} dB and glide ${reset[4]-} ms, not 0 dB and 80 ms"
[ "${reset[0]-}" = "$home/tone.wav" ] && [ "${reset[1]-}" = 64 ] && [ "${reset[2]-}" = 1 ] \
    || fail "Initialize did not keep the sample, its root 64 and its loop (${reset[0]-}, ${reset[1]-}, ${reset[2]-})"
echo "PASS"
JOURNEY
