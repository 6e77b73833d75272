#!/usr/bin/env bash
# Stretch / Warp in the Standalone under a virtual X server with openbox, driven with xdotool. The pattern holds two
# notes, 72 at beat 2 and 70 at beat 6 (two beats each), in a view of 8 rows from 75 down and 32 beats. Ctrl+A
# selects both and Ctrl+T, under the Pencil, starts the stretch mode: the roll's stretch box around them (beats 2 to
# 8, the rows 72 to 70) with the STRETCH / WARP / DONE bar above it, STRETCH filled in the pill colour. A first run
# drags the box's right handle from beat 8 to beat 12, which stretches both notes by 10/6 about beat 2 (the note at 70
# then starts at 26/3), then presses WARP, which lays the lattice: its top left corner node sits at beat 2 on the
# centre of row 72. That node dragged two beats right takes the start of the note at 72 with it while the note at 70
# (on the bottom row of the lattice) keeps its start; Enter applies, and the state saved on quit shows both edits. A
# second run from the original notes ends the stretch mode with Enter (the bar goes), starts it again, presses WARP,
# applies the same corner drag and then Ctrl+Z: the state saved then shows the original starts.
# Usage: standalone-c2-transform-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
start_of() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$3 }"; }
length_of() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$4 }"; }

seed() {
    state put "$settings" 1:72:2:2 2:70:6:2 || fail "the saved state takes no notes"
    state set "$settings" viewScrollY=52 viewZoomY=16 uiFollow=0 uiReveal=0 || fail "the view could not be set"
}

# "left right top bottom" of the filled STRETCH pill of the stretch bar: the upper part of the accent-green block
# that starts 5 px right of the box in the band above it (the bar stands 46 px above the box, the repeat span marks
# at the corners of the box stay below the band, the mode bar of the lattice fills its WARP pill further right);
# nothing when the bar is not shown. Needs the geometry of a run.
stretch_pill() {
    local left right top bottom
    read -r left right top bottom < <(picture accentbox $((bx - 4)) $((by - 100)) 200 74)
    [ -n "${bottom:-}" ] && [ "$left" -le $((bx + 10)) ] && echo "$left $right $top $bottom"
}

# A press on the WARP pill of the bar, just right of the filled STRETCH pill
press_warp() {
    local left right top bottom
    read -r left right top bottom < <(stretch_pill)
    [ -n "${bottom:-}" ] || fail "no stretch bar to press WARP on"
    xdotool mousemove --window "$w" $((right + 14)) $(((top + bottom) / 2)) sleep 0.3 click 1 sleep 0.6
}

# One run: select both notes, Ctrl+T (the stretch mode), then for "stretch" a drag of the right handle of the box from
# beat 8 to 12 and for "undo" Enter and Ctrl+T again; WARP, the top left corner node dragged two beats right, Enter,
# and for "undo" Ctrl+Z
transform_run() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1200 800
    sleep 1
    probe_roll_at 600 400 || fail "no roll geometry"
    # 32 beats over the width right of the keys, 8 rows below the header, row 75 on top
    ppb=$(( (rw - gx) * 1000 / 32 )); row=$(( (rh - hh) * 1000 / 8 ))
    cx=$((ox + gx + 2 * ppb / 1000)); cy=$((oy + hh + (3 * row + row / 2) / 1000))
    # The stretch box: left at beat 2, top at the top of row 72; its right handle at beat 8 on the middle of rows 72 to 70
    bx=$cx; by=$((oy + hh + 3 * row / 1000))
    hx=$((ox + gx + 8 * ppb / 1000)); hy=$((oy + hh + 9 * row / 2000))
    echo "roll at $ox,$oy, $rw x $rh; beat $ppb/1000 px, row $row/1000 px; the corner node at $cx,$cy"

    xdotool mousemove --window "$w" $((ox + gx + 20 * ppb / 1000)) $((oy + hh + row / 2000)) sleep 0.4
    xdotool key --delay 300 ctrl+a ctrl+t
    sleep 0.8
    pill=$(stretch_pill)
    [ -n "$pill" ] || fail "Ctrl+T under the Pencil showed no stretch bar above the selection"
    echo "the STRETCH pill of the stretch bar: $pill"

    if [ "$1" = "stretch" ]; then
        hto=$((ox + gx + 12 * ppb / 1000))
        xdotool mousemove --window "$w" "$hx" "$hy" sleep 0.4 mousedown 1 sleep 0.2 \
            mousemove --window "$w" $((hx + ppb / 1000)) "$hy" sleep 0.2 mousemove --window "$w" "$hto" "$hy" \
            sleep 0.3 mouseup 1 sleep 0.6
        [ -n "$(stretch_pill)" ] || fail "the stretch mode ended with the handle drag"
    else
        xdotool key Return
        sleep 0.8
        [ -z "$(stretch_pill)" ] || fail "Enter did not end the stretch mode: $(stretch_pill)"
        xdotool key ctrl+t
        sleep 0.8
        [ -n "$(stretch_pill)" ] || fail "Ctrl+T again showed no stretch bar"
    fi

    press_warp
    [ -z "$(stretch_pill)" ] || fail "WARP left the stretch bar: $(stretch_pill)"
    to=$((cx + 2 * ppb / 1000))
    xdotool mousemove --window "$w" "$cx" "$cy" sleep 0.4 mousedown 1 sleep 0.2 \
        mousemove --window "$w" $((cx + ppb / 1000)) "$cy" sleep 0.2 mousemove --window "$w" "$to" "$cy" sleep 0.3 \
        mouseup 1 sleep 0.4
    xdotool key --delay 300 Return
    [ "$1" = "undo" ] && xdotool key ctrl+z
    sleep 0.8
    quit "$w" || fail "the window did not quit cleanly"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"transformHintDismissed\": true}"

seed
transform_run stretch
notes=$(state notes "$settings" | tr "\n" ";")
echo "after the stretch, WARP and Enter: $notes"
moved=$(start_of 1)
awk -v s="$moved" "BEGIN { exit !(s > 3.5 && s < 4.5) }" \
    || fail "the corner drag did not move the start of the note at 72 by about two beats: $notes"
awk -v s="$(start_of 2)" -v l="$(length_of 2)" "BEGIN { exit !(s > 8.6 && s < 8.73 && l > 3.27 && l < 3.4) }" \
    || fail "the right handle did not stretch the note at 70 to start 26/3 and last 10/3 (the lattice keeps it): $notes"

seed
transform_run undo
notes=$(state notes "$settings" | tr "\n" ";")
echo "after Enter and Ctrl+Z: $notes"
[ "$(start_of 1) $(start_of 2)" = "2 6" ] || fail "Ctrl+Z did not put the original starts back: $notes"
echo "PASS"
JOURNEY
