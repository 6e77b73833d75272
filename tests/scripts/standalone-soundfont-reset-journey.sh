#!/usr/bin/env bash
# The SoundFont player's gear in the Standalone under a virtual X server with openbox, driven with xdotool, read back
# from the saved state. The state plays Debian's TimGM6mb.sf2 in the built-in SF Loader, preset 7, its level at
# -10 dB, pressure at 50 %, bends Fretted and a 200 ms crossfade. A first session, quit untouched, saves those back;
# in the second the gear's "Reset controls  (level 0 dB, pressure off, bend Auto, Resample, Smooth)" sets level 0 dB,
# pressure 0, bends Smooth (0) and the crossfade to 50 ms, and keeps the font and its preset.
# The panel's canvas is found by the green outline of its LOAD button (standalone-picture.py kitcanvas) and placed
# by the outlines of LOAD and the SF LOADER tab; the gear sits at canvas 922, 10, 22 x 22.
# Usage: standalone-soundfont-reset-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; font="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

names="bisSfFile bisSfPreset bisSfLevel bisSfPress bisSfBends bisSfXfadeMs"
state() { python3 "$scripts/standalone-state.py" attrs "$settings" $names | paste -sd " "; }
# The LOAD outline is too short to place the gear at the canvas'"'"'s far side: the scale and left edge are taken from
# the green outlines on the canvas'"'"'s row 21, from the LOAD button'"'"'s left edge (x 12) to the SF LOADER tab'"'"'s
# right edge (x 842)
tab_canvas() {
    local xs
    xs=$(picture green "$(python3 -c "print(round($oy + 21 * $scale))")" 0 "$width")
    [ -n "$xs" ] || fail "the SF Loader panel shows no green outlines"
    read -r ox scale <<<"$(echo "$xs" | python3 -c "import sys; xs = [int(x) for x in sys.stdin.read().split()]; s = (max(xs) - min(xs)) / 830.0; print(round(min(xs) - 12 * s, 1), round(s, 4))")"
    echo "the outlines place the canvas at $ox, scale $scale"
}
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
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }

first_launch
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSoundFontMode=1 bisSfFile="$font" \
    bisSfPreset=7 bisSfLevel=-10 bisSfPress=0.5 bisSfBends=1 bisSfXfadeMs=200 \
    || fail "the state could not be written"

# 1. Quit untouched: the player saves the settings it read
launch_window "$home/standalone.log"
show_builtin_card "SF Loader"
sleep 1
# Back to the roll, as the next launch opens the page the last one showed
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 0.5
quit "$w" || fail "the Standalone did not quit cleanly"
read_back=$(state)
echo "read and saved: $read_back"
same "$read_back" "$font 7 -10 0.5 1 200" || fail "the player did not keep the settings it read"

# 2. The gear'"'"'s first item resets the controls and keeps the font and its preset
launch_window "$home/standalone.log"
show_builtin_card "SF Loader"
sleep 1
tab_canvas
xdotool mousemove --window "$w" $(at 933 21) sleep 0.3 click 1
waits 5 popup_menu_shown || { xwd -root -silent >"${J2SMP_SHOT:-/dev/null}"; fail "the gear opened no menu"; }
sleep 0.5
xdotool key --delay 150 Down Return
sleep 0.5
xdotool mousemove --window "$w" 40 $((height - 40))
quit "$w" || fail "the Standalone did not quit cleanly"
reset=$(state)
echo "after Reset controls: $reset"
same "$reset" "$font 7 0 0 0 50" || fail "Reset controls left \"$reset\", not level 0, pressure 0, Smooth, 50 ms"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$font"
