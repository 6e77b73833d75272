#!/usr/bin/env bash
# The roll's loop menu in the Standalone under a virtual X server with openbox, driven through its test control
# channel (the ruler and the flags pressed where the window report's roll_view and roll_ruler place them): a right
# press on the ruler over bar 3 offers the loop menu, whose "Set loop markers on bar 3" loops beats 8 to 12: the
# ruler's flags hang at both ends (roll_ruler's start_flag_x and end_flag_x at bar 3 and bar 4) and the note area past
# the loop end is dimmed (a roll_loop_dim rectangle over it); the Scrivet saved on quit holds the pattern's loop on
# from 8 with its markers' end at 12, and playback wraps there (the pattern's loop end and the processor's loop range,
# 8 to 12); a relaunch shows the flags again, and its end flag dragged from bar 4 to beat 14 moves the loop's end: the
# Scrivet saved then holds the loop from 8 to 14 and playback wraps there.
# The state starts with one note (beat 28) and a view of beats 0 to 32 over the note area (standalone-state.py put).
# Usage: standalone-b3-loop-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

# The window x of a beat and the note area's top and middle, in the window's units (from roll_view)
beat_x() { read -r bx _ <<<"$(roll_units "$1" 60)"; python3 -c "print(round($bx))"; }
area_top() { sed -n "s/.* note_area [0-9-]*,\([0-9-]*\) .*/\1/p" <<<"$view"; }
area_middle() { sed -n "s/.* note_area [0-9-]*,\([0-9-]*\) [0-9]*x\([0-9]*\).*/\1 \2/p" <<<"$view" | awk '{ print $1 + int($2 / 2) }'; }
ruler() { window_report | grep "^roll_ruler "; }
dim() { window_report | grep "^roll_loop_dim "; }
# A field of the last ruler line
ruler_field() { sed -n "s/.* $1=\([0-9-]*\).*/\1/p" <<<"$shown"; }
near() { [ -n "$1" ] && [ "$1" -ge $(($2 - 3)) ] && [ "$1" -le $(($2 + 3)) ]; }
# flags_at START END: the start flag hangs at beat START and the end flag at beat END
flags_at() {
    shown=$(ruler)
    near "$(ruler_field start_flag_x)" "$(beat_x "$1")" && near "$(ruler_field end_flag_x)" "$(beat_x "$2")"
}
# Whether a dimmed rectangle of the note area covers the point $1, $2 (window units)
dimmed_at() {
    dim | python3 -c "import re, sys
boxes = [tuple(map(int, m)) for m in re.findall(r' dim (-?\d+),(-?\d+) (\d+)x(\d+)', sys.stdin.read())]
x, y = int(sys.argv[1]), int(sys.argv[2])
sys.exit(0 if any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in boxes) else 1)" "$1" "$2"
}
# Launches on the saved state and reads the roll's view
launch() {
    control_launch "$home/standalone.log"
    notes_are 1 || fail "the roll does not hold the note (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
}

saved_loop() {
    python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1
}
# loop_is START END: the saved loop is on from START with the end of its markers at END
loop_is() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"$(saved_loop)"
    [ "$gh" = "0" ] && [ "$man" = "1" ] && python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == float(sys.argv[3]) and float(sys.argv[2]) == float(sys.argv[4]) else 1)" "$s" "$raw" "$1" "$2"
}
# Where playback wraps: the pattern loop end that pattern and song playback read, and the processor loop range
# (wrap start and effective end) that the block wraps in
wrap_range() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"$(saved_loop)"
    echo "$e $(python3 "$scripts/standalone-state.py" attrs "$settings" loopWrapStart loopEndEffective | tr "\n" " ")"
}
# wraps_at START END: the loop of the pattern ends at END and the processor wraps from END back to START
wraps_at() {
    python3 -c "import sys; v = list(map(float, sys.argv[3:6])); s, e = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if v == [e, s, e] else 1)" "$1" "$2" $(wrap_range) 2>/dev/null
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
launch
echo "the view: $view"
dim_x=$(beat_x 20); dim_y=$(area_middle)
# Without a loop only the placeholder flag hangs, 16 px right of the loop start, and nothing is dimmed
shown=$(ruler)
[ "$(ruler_field start_flag_x)" = -1 ] && [ "$(ruler_field end_flag_x)" = -1 ] \
    || fail "before any loop the ruler shows flags: $shown"
placeholder=$(dim | sed -n "s/.* placeholder_x=\([0-9-]*\).*/\1/p")
near "$placeholder" $(($(beat_x 0) + 16)) || fail "before any loop the placeholder flag is at \"$placeholder\", not at $(($(beat_x 0) + 16)): $(dim)"
dimmed_at "$dim_x" "$dim_y" && fail "before any loop the note area is dimmed: $(dim)"
echo "only the placeholder flag hangs (at $placeholder)"

# A right press on the ruler over bar 3 (beat 10), just above the note area, and the menu item
roll_press_at "$(beat_x 10)" $(($(area_top) - 6)) button=right || fail "the ruler took no right press"
control_menu "Set loop markers on bar 3" || fail "a right press on the ruler opened no loop menu"
waits 5 flags_at 8 12 || fail "no loop flags at bars 3 and 4 (ruler: $shown, bar 3 at $(beat_x 8), bar 4 at $(beat_x 12))"
echo "the loop flags hang: $shown"
waits 5 dimmed_at "$dim_x" "$dim_y" || fail "the note area past the loop is not dimmed at $dim_x,$dim_y: $(dim)"
echo "past the loop the note area dims: $(dim)"

control_quit || fail "the window did not quit cleanly"
loop_is 8 12 || fail "the saved loop is \"$(saved_loop)\", not on from 8 with its markers at 12"
echo "saved loop: $(saved_loop)"
wraps_at 8 12 || fail "playback does not wrap in the loop: pattern loop end, processor wrap start and end \"$(wrap_range)\", not 12 8 12"
echo "playback wraps from beat 12 to beat 8 (pattern end, wrap start, wrap end: $(wrap_range))"

# The loop survives a reopen: the flags show again; the end flag dragged from bar 4 to beat 14 moves the loop end
launch
waits 5 flags_at 8 12 || fail "the reopened roll shows no flags at bars 3 and 4 (ruler: $shown)"
scale=$(sed -n "s/.* scale=\([0-9.]*\).*/\1/p" <<<"$view")
flag_y=$(($(area_top) + 7))
physical() { python3 -c "print(round($1 * $scale))"; }
control_drag_in_window roll "$(physical $(($(beat_x 12) - 4)))" "$(physical "$flag_y")" \
    "$(physical $(($(beat_x 14) + 2)))" "$(physical "$flag_y")" steps=10 || fail "the end flag took no drag"
waits 5 flags_at 8 14 || fail "the dragged end flag does not hang at beat 14 (ruler: $shown, beat 14 at $(beat_x 14))"
echo "the dragged end flag hangs: $shown"
control_quit || fail "the reopened window did not quit cleanly"
loop_is 8 14 || fail "after the flag drag the reopened roll saved the loop \"$(saved_loop)\", not from 8 to 14"
wraps_at 8 14 || fail "after the flag drag the saved wrap range is \"$(wrap_range)\", not 14 8 14"
echo "saved loop after the flag drag: $(saved_loop)"
echo "PASS"
JOURNEY
