#!/usr/bin/env bash
# Stretch / Warp in the Standalone under a virtual X server with openbox, driven through its test control channel
# (the drags where the window report's roll_view places the beats and rows, WARP where its roll_free_transform line
# places the stretch bar's pill). The pattern holds two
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
start_of() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$3 }"; }
length_of() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$4 }"; }
# The running Standalone's start of note $1
live_start() { state_notes | awk -v id="$1" "\$1 == id { print \$3 }"; }
live_start_near() { awk -v s="$(live_start "$1")" -v t="$2" "BEGIN { exit !(s != \"\" && s > t - 0.5 && s < t + 0.5) }"; }

seed() {
    state put "$settings" 1:72:2:2 2:70:6:2 || fail "the saved state takes no notes"
    state set "$settings" viewScrollY=52 viewZoomY=16 uiFollow=0 uiReveal=0 || fail "the view could not be set"
}

transform() { window_report | grep "^roll_free_transform "; }
# Whether the stretch bar shows (1) or not (0), with the stretch mode and the lattice as $2 and $3
transform_is() {
    shown=$(transform)
    local bar=0
    grep -q " bar " <<<"$shown" && bar=1
    [ "$bar" = "$1" ] && grep -q "^roll_free_transform active=$3 stretch_mode=$2" <<<"$shown"
}
# A drag on the roll from BEAT PITCH to BEAT PITCH ($1 to $4)
roll_drag() {
    local from to
    from=$(roll_local "$1" "$2") && to=$(roll_local "$3" "$4") || return 1
    control press id=roll x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" steps=8 | grep -q '"pressed": true'
}

# A press on the WARP pill of the stretch bar
press_warp() {
    local wx wy ww wh
    read -r wx wy ww wh <<<"$(sed -n "s/.* warp \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
    [ -n "${wh:-}" ] || fail "no stretch bar to press WARP on: $shown"
    roll_press_at $((wx + ww / 2)) $((wy + wh / 2)) || fail "WARP took no press"
}

# One run: select both notes, Ctrl+T (the stretch mode), then for "stretch" a drag of the right handle of the box from
# beat 8 to 12 and for "undo" Enter and Ctrl+T again; WARP, the top left corner node (beat 2 on the centre of row 72)
# dragged two beats right, Enter, and for "undo" Ctrl+Z
transform_run() {
    control_launch "$home/standalone.log"
    notes_are 2 || fail "the roll does not hold the two notes (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
    at=$(roll_local 20 75) || fail "no point of the roll at beat 20"
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
    control key key=ctrl+a >/dev/null
    control key key=ctrl+t >/dev/null
    waits 5 transform_is 1 1 0 || fail "Ctrl+T under the Pencil showed no stretch bar above the selection: $shown"
    echo "the stretch bar: $shown"

    if [ "$1" = "stretch" ]; then
        # The box's right handle: beat 8 on the middle of rows 72 to 70
        roll_drag 8 71 12 71 || fail "the box's right handle took no drag"
        waits 5 live_start_near 2 8.667 || fail "the handle drag did not stretch the note at 70: $(state_notes | tr "\n" ";")"
        transform_is 1 1 0 || fail "the stretch mode ended with the handle drag: $shown"
    else
        control key key=Return >/dev/null
        waits 5 transform_is 0 0 0 || fail "Enter did not end the stretch mode: $shown"
        control key key=ctrl+t >/dev/null
        waits 5 transform_is 1 1 0 || fail "Ctrl+T again showed no stretch bar: $shown"
    fi

    press_warp
    waits 5 transform_is 0 0 1 || fail "WARP laid no lattice or left the stretch bar: $shown"
    roll_drag 2 72 4 72 || fail "the corner node took no drag"
    control key key=Return >/dev/null
    waits 5 transform_is 0 0 0 || fail "Enter did not apply the lattice: $shown"
    waits 5 live_start_near 1 4 || fail "the corner drag did not move the note at 72: $(state_notes | tr "\n" ";")"
    if [ "$1" = "undo" ]; then
        control key key=ctrl+z >/dev/null
        waits 5 live_start_near 1 2 || fail "Ctrl+Z did not move the note at 72 back: $(state_notes | tr "\n" ";")"
    fi
    control_quit || fail "the window did not quit cleanly"
}

control_first_launch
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
