#!/usr/bin/env bash
# Bake and "Remove group" of the Expression window in the Standalone, under a virtual X server with openbox, driven
# with xdotool. The state holds two notes on pitch 72 (shown alone over the whole roll, beats 0 to 32), each with an
# Expression shape: note 1 a pressure shape (group 1, added to the lane) that dips to the middle, note 2 a velocity
# shape (group 2, added to a base velocity of 80, which made the note's velocity 105).
# 1. A click on note 1 selects it, D opens the Expression window on its group, and Bake (the window's amber button,
#    found in the window's picture) writes the shape into the note.
# 2. A click on note 2, D, and "Remove group" (the window's bottom-left button, in Bake's row) takes the shape off.
# After Ctrl+Q the saved state shows note 1 with its own pressure curve ("prEd" and PR points that dip below 0.9)
# and no layer, and note 2 without a layer, back at velocity 80.
# Usage: standalone-expression-bake.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

first_launch
state put "$settings" 1:72:1:6 2:72:10:6:vel=105 || fail "the notes could not be written into $settings"
state layer "$settings" 1 g=1 ln=pressure cb=1 sp=1 u0=0 u1=1 dp=1 cy=1 XS=0/0,0.5/-0.6,1/0 \
    || fail "the pressure shape could not be written"
state layer "$settings" 2 g=2 ln=velocity cb=1 sp=1 u0=0 u1=1 dp=1 cy=1 ov=80 XS=0/0.2,1/0.2 \
    || fail "the velocity shape could not be written"

"$binary" >"$home/bake.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the second launch"
xdotool windowactivate --sync "$w" 2>/dev/null
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
height=${geometry#*x}
y=$((height * 3 / 5))
two() { [ $# -eq 2 ]; }
wait_runs two || fail "two notes are not drawn on row $y (runs: $now)"
echo "notes drawn at $now"
read -r first second <<<"$now"

# The Expression window opens on the right of the roll. Its Bake button is the lowest amber there (its label, in
# the middle of the button: "left right top bottom"), the filled SHAPE tab the widest amber row; the tab is
# 112 units wide and starts where "Remove group" (100 units, the same row as Bake) starts, which gives the scale
picture() { xwd -silent -id "$w" >"$home/shot.xwd"; }
region="$((width * 3 / 5)) 0 $((width * 2 / 5)) $height"
bake_shown() {
    picture
    read -r bl br bt bb <<<"$(python3 "$scripts/standalone-picture.py" amberbox $region <"$home/shot.xwd")"
    [ -n "${bb:-}" ] || return 1
    bx=$(( (bl + br) / 2 )); by=$(( (bt + bb) / 2 ))
    read -r tl tr _ <<<"$(python3 "$scripts/standalone-picture.py" amberrow $region <"$home/shot.xwd")"
    [ -n "${tr:-}" ] && [ "$tr" -gt "$tl" ] || return 1
    rx=$(( tl + 50 * (tr - tl + 1) / 112 ))
    # The lane chip beside the title is the highest amber: its top edge, 18 units tall
    read -r cl cr ct _ <<<"$(python3 "$scripts/standalone-picture.py" amberbox $region top <"$home/shot.xwd")"
    [ -n "${ct:-}" ] || return 1
    cx=$(( (cl + cr) / 2 )); cy=$(( ct + 9 * (tr - tl + 1) / 112 ))
}
# Gone once no amber is left where Bake was found: the lane's own amber (its curve, or the notice that the synth
# does not hear the lane) may show in the region once the window has closed
bake_gone() {
    local now
    picture
    now=$(python3 "$scripts/standalone-picture.py" amberbox $region <"$home/shot.xwd")
    [ -z "$now" ] || [ "$now" != "$bl $br $bt $bb" ]
}

# Selects the note of a run ("left-right") with a click on it and opens the Expression window with D
open_on() {
    local run="$1" left right
    left=${run%-*}; right=${run#*-}
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $(( (left + right) / 2 )) "$y" sleep 0.3 click 1
        sleep 0.5
        xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
        xdotool key d
        waits 8 bake_shown && return 0
        echo "no Expression window after D (attempt $attempt): Escape, the focus goes round and it is tried again"
        xdotool key Escape
        refocus
    done
    return 1
}

# 1. Bake on note 1
open_on "$first" || fail "D opened no Expression window on note 1"
echo "Bake found at $bx,$by, Remove group at $rx"
xdotool mousemove --window "$w" "$bx" "$by" sleep 0.4 click 1
waits 8 bake_gone || fail "Bake did not close the Expression window"
echo "baked"

# 2. Remove group on note 2. The lane panel stays on Pressure since the Bake, so the window opens there: its lane
# chip's menu (Velocity first) switches it to the velocity shape
open_on "$second" || fail "D opened no Expression window on note 2"
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
switched=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$cx" "$cy" sleep 0.3 click 1
    if waits 5 menu_shown; then
        sleep 0.3
        xdotool key --delay 150 Down Return
        switched=1
        break
    fi
    echo "no lane menu after the click on the chip (attempt $attempt): Escape, the focus goes round"
    xdotool key Escape
    refocus
done
[ -n "$switched" ] || fail "the lane chip at $cx,$cy opened no menu"
sleep 0.8
echo "Remove group found at $rx,$by"
xdotool mousemove --window "$w" "$rx" "$by" sleep 0.4 click 1
waits 8 bake_gone || fail "Remove group did not close the Expression window"
echo "removed"

quit "$w" || fail "the Standalone did not quit cleanly"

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
