#!/usr/bin/env bash
# Files dropped from outside on the kit panel in the Standalone under a virtual X server with openbox, driven through
# its test control channel but for the drop: three sox-made sounds dragged through XDND (the test program
# velmora_test_file_drag as the source) onto pad 1 of the Sound page's built-in kit card fill pads 1, 2 and 3, read
# back from the saved state.
# Usage: standalone-kit-drop-journey.sh BINARY TITLE FILE_DRAG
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
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
sox -R -n -r 48000 -c 1 "$home/hat.wav" synth 0.1 pinknoise vol 0.5 || fail "sox made no hat"
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Empty:note=36" || fail "the state could not be written"

control_launch "$home/standalone.log"
source "$scripts/standalone-kit-panel.sh"

# The Sound page shows the built-in card with the kit panel
control_show_kit kit

# Pad 1 is the canvas rectangle 12, 80, 85.5 x 70.
read -r px py <<<"$(kit_window 50 115)"
file_drop "$px" "$py" "$home/kick.wav" "$home/snare.wav" "$home/hat.wav" || fail "the drag did not end"
control_wait 10 report -- "text~ loaded=3 " >/dev/null || fail "the drop loaded no three pads: $(window_report | grep "^kit_pads")"
control_quit || fail "the Standalone did not quit cleanly"

for pad in 0 1 2; do
    loaded=$(python3 "$scripts/standalone-state.py" kitpad "$settings" "$pad" file)
    echo "pad $((pad + 1)) saved with $loaded"
    case $pad in
        0) wanted="$home/kick.wav" ;;
        1) wanted="$home/snare.wav" ;;
        2) wanted="$home/hat.wav" ;;
    esac
    [ "$loaded" = "$wanted" ] || fail "pad $((pad + 1)) holds \"$loaded\", not $wanted"
done
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
