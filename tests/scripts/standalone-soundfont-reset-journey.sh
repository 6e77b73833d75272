#!/usr/bin/env bash
# The SoundFont player's gear in the Standalone under a virtual X server with openbox, driven through its test control
# channel, read back from the saved state. The state plays Debian's TimGM6mb.sf2 in the built-in SF Loader, preset 7, its level at
# -10 dB, pressure at 50 %, bends Fretted and a 200 ms crossfade. A first session, quit untouched, saves those back;
# in the second the gear's "Reset controls  (level 0 dB, pressure off, bend Auto, Resample, Smooth)" sets level 0 dB,
# pressure 0, bends Smooth (0) and the crossfade to 50 ms, and keeps the font and its preset.
# The window report's builtin_soundfont line tells whether the panel shows and where its gear is.
# Usage: standalone-soundfont-reset-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }
export JOURNEY_FONT="$font"

standalone_journey 120 <<'JOURNEY'
font="$JOURNEY_FONT"
fail() { echo "FAIL: $*"; exit 1; }
names="bisSfFile bisSfPreset bisSfLevel bisSfPress bisSfBends bisSfXfadeMs"
state() { python3 "$scripts/standalone-state.py" attrs "$settings" $names | paste -sd " "; }

# Whether the saved values $1 match the expected $2, token by token, numbers by value
same() {
    python3 -c "
import sys
def equal(a, b):
    try:
        return abs(float(a) - float(b)) < 1e-4
    except ValueError:
        return a == b
got, want = sys.argv[1].split(), sys.argv[2].split()
sys.exit(0 if len(got) == len(want) and all(map(equal, got, want)) else 1)" "$1" "$2"
}
# The header's page switch onto the Sound page, where the SF Loader panel shows
show_soundfont() {
    control_press header.page || fail "the header's page switch took no press"
    report_has "^builtin_soundfont shown=1 loaded=1 .* gear at " || fail "the Sound page shows no SF Loader panel: $(window_report | grep "^builtin_soundfont")"
    echo "the SF Loader panel shows: $(window_report | grep "^builtin_soundfont ")"
}

control_first_launch
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSoundFontMode=1 bisSfFile="$font" \
    bisSfPreset=7 bisSfLevel=-10 bisSfPress=0.5 bisSfBends=1 bisSfXfadeMs=200 \
    || fail "the state could not be written"

# 1. Quit untouched: the player saves the settings it read
control_launch "$home/standalone.log"
show_soundfont
# Back to the roll, as the next launch opens the page the last one showed
control_press header.page || fail "the header's page switch took no press on the Sound page"
control_wait 5 find id=roll -- showing=true >/dev/null || fail "the page switch did not bring the roll back"
control_quit || fail "the Standalone did not quit cleanly"
read_back=$(state)
echo "read and saved: $read_back"
same "$read_back" "$font 7 -10 0.5 1 200" || fail "the player did not keep the settings it read"

# 2. The gear's first item resets the controls and keeps the font and its preset
control_launch "$home/standalone.log"
show_soundfont
read -r gx gy gw gh <<<"$(window_report | sed -n "s/^builtin_soundfont .* gear at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
control_press_in_window editor $((gx + gw / 2)) $((gy + gh / 2)) || fail "the gear took no press"
control_menu "Reset controls  (level 0 dB, pressure off, bend Auto, Resample, Smooth)" || fail "the gear's menu offers no Reset controls"
control hover id=status_bar >/dev/null
control_quit || fail "the Standalone did not quit cleanly"
reset=$(state)
echo "after Reset controls: $reset"
same "$reset" "$font 7 0 0 0 50" || fail "Reset controls left \"$reset\", not level 0, pressure 0, Smooth, 50 ms"
echo "PASS"
JOURNEY
