#!/usr/bin/env bash
# A sound dropped from outside on the sampler panel in the Standalone under a virtual X server with openbox: a
# sox-made WAV dragged through XDND (the test program velmora_test_file_drag as the source) onto the waveform of the
# Sound page's built-in sampler card loads it, read back from the saved state ("bisSmpFile"), which names no sample
# before the drop.
# The panel is found in the window's picture by the green outline of its LOAD button (canvas 12, 9, 55 x 24), as the
# kit panel's is.
# Usage: standalone-sampler-drop-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

control_first_launch
sox -n -r 48000 -c 1 "$home/tone.wav" synth 1 sine 440 vol 0.5 || fail "sox made no tone"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=1 \
    || fail "the state could not be written"
[ -z "$(python3 "$scripts/standalone-state.py" attrs "$settings" bisSmpFile)" ] || fail "the state names a sample already"

control_launch "$home/standalone.log"

# The Sound page shows the built-in card with the sampler panel
show_builtin_card sampler

# The middle of the waveform (canvas 10, 44, 940 x 100)
read -r dx dy <<<"$(python3 -c "print(round($ox + 480 * $scale), round($oy + 94 * $scale))")"
file_drop "$dx" "$dy" "$home/tone.wav" || fail "the drag did not end"
# The running state names the sample once the drop has loaded it
sample_named() { [ "$(control_text state | python3 "$scripts/standalone-state.py" attrs - bisSmpFile)" = "$home/tone.wav" ]; }
waits 5 sample_named
control_quit || fail "the Standalone did not quit cleanly"

loaded=$(python3 "$scripts/standalone-state.py" attrs "$settings" bisSmpFile)
echo "the sampler saved with $loaded"
[ "$loaded" = "$home/tone.wav" ] || fail "the sampler holds \"$loaded\", not the dropped $home/tone.wav"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
