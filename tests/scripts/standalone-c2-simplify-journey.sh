#!/usr/bin/env bash
# Pitch Simplify in the Standalone under a virtual X server with openbox, driven with xdotool. The saved state holds
# one recorded note at pitch 72 (the one row in view) with a dense pitch curve of 80 points.
# 1. A click on the note selects it and gives the roll the keys; Ctrl+Q opens the Pitch Simplify window at the lower
#    right of the roll. Its STRENGTH slider is dragged towards its right end, and APPLY keeps the thinned curve: the
#    state saved on quitting holds fewer pitch points, still from the start of the note to its end.
# 2. A second launch on the same dense note: Ctrl+Q, the slider, Enter applies and Ctrl+Z takes it back: the state
#    saved on quitting holds all 80 points again.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click).
# Usage: standalone-c2-simplify-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
count_points() { state points "$settings" | grep -c "^1 "; }

# The dense note: 80 points of a vibrato over a slow rise
seed_note() {
    state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
    state bend "$settings" 1 $(python3 -c "import math; print(\" \".join(\"%.4f:%.4f\" % (i / 79, 0.3 * math.sin(i * 0.9) + 0.5 * i / 79) for i in range(80)))") \
        || fail "the saved note takes no pitch points"
    [ "$(count_points)" -eq 80 ] || fail "the seeded note does not hold 80 pitch points"
}

# Launches on the seeded note, selects it and opens the Pitch Simplify window with Ctrl+Q; sets sx, sy, the
# window top left in the Standalone window
open_simplify() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    report=$(probe_at 500 330) || fail "the paint probe wrote no report"
    read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
    [ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
    ox=$((500 - px)); oy=$((330 - py))
    echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"
    # The note spans beats 4 to 12 of the 32 in view: its middle lies at a quarter of the note area
    nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
    xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 1 sleep 0.5
    xdotool key ctrl+q
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Q quit instead of opening the Pitch Simplify window"
    # The window keeps to the lower right: 440 wide and 216 high at a UI scale of 100, 20 in from the right and 70
    # up from the bottom
    sx=$((ox + rw - 440 - 20)); sy=$((oy + rh - 216 - 70))
    echo "Pitch Simplify window at $sx,$sy"
}

# STRENGTH: a drag along its track (96 in, 126 down, 216 wide) from a tenth to its right end
drag_strength() {
    local y=$((sy + 133))
    xdotool mousemove --window "$w" $((sx + 96 + 20)) "$y" sleep 0.3 mousedown 1 sleep 0.2 \
        mousemove --window "$w" $((sx + 96 + 120)) "$y" sleep 0.2 \
        mousemove --window "$w" $((sx + 96 + 214)) "$y" sleep 0.2 mouseup 1 sleep 0.6
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Ctrl+Q, the slider, APPLY
seed_note
open_simplify
drag_strength
# APPLY: 130 in from the right edge, 112 wide, at 176 down, 26 high
xdotool mousemove --window "$w" $((sx + 440 - 130 + 56)) $((sy + 176 + 13)) sleep 0.3 click 1 sleep 0.8
# Escape leaves the note unselected, so that the Ctrl+Q of quitting is the Standalone one
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
after=$(count_points)
echo "pitch points after APPLY: $after"
[ "$after" -ge 2 ] && [ "$after" -lt 80 ] || fail "the saved note does not hold fewer pitch points: $after"
first_t=$(state points "$settings" | awk "\$1 == 1 { print \$3; exit }")
last_t=$(state points "$settings" | awk "\$1 == 1 { t = \$3 } END { print t }")
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1])) < 1e-6 and abs(float(sys.argv[2]) - 1) < 1e-6 else 1)" \
    "$first_t" "$last_t" || fail "the thinned curve does not run from 0 to 1: $first_t .. $last_t"

# 2. Ctrl+Q, the slider, Enter, then Ctrl+Z
seed_note
open_simplify
drag_strength
xdotool key Return
sleep 0.8
xdotool key ctrl+z
sleep 0.8
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
undone=$(count_points)
echo "pitch points after Enter and Ctrl+Z: $undone"
[ "$undone" -eq 80 ] || fail "Ctrl+Z did not bring the 80 points back: $undone"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
