#!/usr/bin/env bash
# Free Transform in the Standalone under a virtual X server with openbox, driven with xdotool. The pattern holds two
# notes, 72 at beat 2 and 70 at beat 6 (two beats each), in a view of 8 rows from 75 down and 32 beats. Ctrl+A selects
# both and Ctrl+T lays the lattice over them: its top left corner node sits at beat 2 on the centre of row 72. That
# node dragged two beats right takes the start of the note at 72 with it while the note at 70 (on the bottom row of
# the lattice) keeps its start; Enter applies, and the state saved on quit shows the moved start. A second run from
# the original notes applies the same drag and then Ctrl+Z: the state saved then shows the original starts.
# Usage: standalone-c2-transform-journey.sh BINARY TITLE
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
start_of() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$3 }"; }

seed() {
    state put "$settings" 1:72:2:2 2:70:6:2 || fail "the saved state takes no notes"
    state set "$settings" viewScrollY=52 viewZoomY=16 uiFollow=0 uiReveal=0 || fail "the view could not be set"
}

# One run: select both notes, Ctrl+T, drag the top left corner node two beats right, Enter, then the keys in $1
transform_run() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1200 800
    sleep 1
    report=$(probe_at 600 400) || fail "the paint probe wrote no report"
    read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
    [ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
    ox=$((600 - px)); oy=$((400 - py))
    # 32 beats over the width right of the keys, 8 rows below the header, row 75 on top
    ppb=$(( (rw - gx) * 1000 / 32 )); row=$(( (rh - hh) * 1000 / 8 ))
    cx=$((ox + gx + 2 * ppb / 1000)); cy=$((oy + hh + (3 * row + row / 2) / 1000))
    echo "roll at $ox,$oy, $rw x $rh; beat $ppb/1000 px, row $row/1000 px; the corner node at $cx,$cy"

    xdotool mousemove --window "$w" $((ox + gx + 20 * ppb / 1000)) $((oy + hh + row / 2000)) sleep 0.4
    xdotool key --delay 300 ctrl+a ctrl+t
    sleep 0.6
    to=$((cx + 2 * ppb / 1000))
    xdotool mousemove --window "$w" "$cx" "$cy" sleep 0.4 mousedown 1 sleep 0.2 \
        mousemove --window "$w" $((cx + ppb / 1000)) "$cy" sleep 0.2 mousemove --window "$w" "$to" "$cy" sleep 0.3 \
        mouseup 1 sleep 0.4
    xdotool key --delay 300 Return $1
    sleep 0.8
    quit "$w" || fail "the window did not quit cleanly"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"transformHintDismissed\": true}"

seed
transform_run ""
notes=$(state notes "$settings" | tr "\n" ";")
echo "after Enter: $notes"
moved=$(start_of 1)
awk -v s="$moved" "BEGIN { exit !(s > 3.5 && s < 4.5) }" \
    || fail "the corner drag did not move the start of the note at 72 by about two beats: $notes"
[ "$(start_of 2)" = "6" ] || fail "the note on the bottom row moved: $notes"

seed
transform_run "ctrl+z"
notes=$(state notes "$settings" | tr "\n" ";")
echo "after Enter and Ctrl+Z: $notes"
[ "$(start_of 1) $(start_of 2)" = "2 6" ] || fail "Ctrl+Z did not put the original starts back: $notes"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
