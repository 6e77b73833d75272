#!/usr/bin/env bash
# Bake and "Remove group" of the Expression window in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. The state holds two notes on pitch 72 (shown alone over the whole roll, beats 0
# to 32), each with an Expression shape: note 1 a pressure shape (group 1, added to the lane) that dips to the middle,
# note 2 a velocity shape (group 2, added to a base velocity of 80, which made the note's velocity 105).
# 1. A press on note 1 selects it, D opens the Expression window on its group (the report's roll_expression_window
#    line, on the pressure lane), and Bake writes the shape into the note and closes the window.
# 2. A press on note 2 and D open the window again, still on the pressure lane since the Bake; a press on its lane
#    chip (placed by the report's line) opens the lane menu, whose Velocity switches it to the velocity shape, and
#    "Remove group" takes the shape off and closes the window.
# After Ctrl+Q the saved state shows note 1 with its own pressure curve ("prEd" and PR points that dip below 0.9)
# and no layer, and note 2 without a layer, back at velocity 80.
# Usage: standalone-expression-bake.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_first_launch
state put "$settings" 1:72:1:6 2:72:10:6:vel=105 || fail "the notes could not be written into $settings"
state layer "$settings" 1 g=1 ln=pressure cb=1 sp=1 u0=0 u1=1 dp=1 cy=1 XS=0/0,0.5/-0.6,1/0 \
    || fail "the pressure shape could not be written"
state layer "$settings" 2 g=2 ln=velocity cb=1 sp=1 u0=0 u1=1 dp=1 cy=1 ov=80 XS=0/0.2,1/0.2 \
    || fail "the velocity shape could not be written"

control_launch "$home/bake.log"
notes_are 2 || fail "the roll does not hold the two notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# The Expression window's line of the report, once it shows on the lane $1; sets shown to the report
expression_on() {
    local answer status=0
    answer=$(control_wait 10 report -- "text=~^roll_expression_window .* target=$1 ") || status=1
    shown=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer")
    return "$status"
}
expression_line() { grep "^roll_expression_window " <<<"$shown"; }
expression_gone() { control_wait 10 find id=roll.expression -- "showing!=true" >/dev/null; }

# Selects the note at beat $1 with a press on its middle and opens the Expression window with D on the lane $2
open_on() {
    roll_press "$1" 72 || fail "the roll took no press on the note at beat $1"
    control key key=d >/dev/null || fail "the control channel took no D"
    expression_on "$2" \
        || fail "D opened no Expression window on the $2 lane over the note at beat $1: $(expression_line)"
    expression_line
}

# 1. Bake on note 1
open_on 4 pressure
control_press text=Bake within=roll.expression || fail "the Expression window shows no Bake that takes a press"
expression_gone || fail "Bake did not close the Expression window: $(window_report | grep "^roll_expression_window ")"
echo "baked"

# 2. Remove group on note 2: the window opens on the pressure lane, and its lane chip's menu switches it to velocity
open_on 13 pressure
read -r cx cy cw ch <<<"$(expression_line | sed -n "s/.* chip \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
[ -n "${ch:-}" ] && [ "$cw" -gt 0 ] || fail "the report places no lane chip: $(expression_line)"
switched=
for attempt in 1 2 3; do
    roll_press_at $((cx + cw / 2)) $((cy + ch / 2)) || fail "the lane chip at $cx,$cy took no press"
    control_menu Velocity && { switched=1; break; }
    echo "the lane chip's press showed no Velocity item (attempt $attempt): Escape, again"
    control key key=Escape >/dev/null
done
[ -n "$switched" ] || fail "the lane chip at $cx,$cy opened no lane menu with Velocity"
expression_on velocity || fail "Velocity did not switch the Expression window to the velocity lane: $(expression_line)"
control_press "text=Remove group" within=roll.expression \
    || fail "the Expression window shows no Remove group that takes a press"
expression_gone || fail "Remove group did not close the Expression window: $(window_report | grep "^roll_expression_window ")"
echo "removed"

control_quit || fail "the Standalone did not quit cleanly"

edited=$(state note "$settings" 1 prEd)
[ "$edited" = "1" ] || fail "note 1 has no pressure curve of its own after Bake (prEd \"$edited\")"
pressure=$(state children "$settings" 1 PR)
echo "note 1 pressure: $(echo $pressure)"
lowest=$(awk "NR == 1 || \$2 < m { m = \$2 } END { print m }" <<<"$pressure")
awk "BEGIN { exit !(\"$lowest\" != \"\" && $lowest < 0.9) }" \
    || fail "note 1's pressure does not dip with the shape (lowest $lowest)"
[ -z "$(state children "$settings" 1 ExprLayer)" ] || fail "note 1 still carries its shape layer after Bake"
[ -z "$(state children "$settings" 2 ExprLayer)" ] || fail "note 2 still carries its shape layer after Remove group"
velocity=$(state note "$settings" 2 vel)
[ "$velocity" = "80" ] || fail "Remove group did not give note 2 its base velocity back (vel \"$velocity\")"
echo "PASS"
JOURNEY
