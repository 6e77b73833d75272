#!/usr/bin/env bash
# The pitch LFO edited on the canvas, in the Standalone under a virtual X server, driven through its test control
# channel, the drags too (a press that keeps its button down, moves with it held and lets go, move_held). The state holds one note at pitch 72 (beats 8 to 16, a flat pitch
# curve) in a view of beats 0 to 32 and 16 rows; where the note lies comes from the window report's "roll_view" line,
# the LFO's rails, post and depth points from its "roll_lfo_pull", "roll_lfo" and "roll_lfo_point" lines, and whether
# a drag's button is still held from its "roll_pointer" line.
#  - A press selects the note; a drag up from its pull-up rail makes a pitch LFO, which opens on the canvas.
#  - Its first depth point dragged above the LFO's top raises the depth; the cycles grip (the speed post) dragged
#    48 px right adds two cycles; a tap on the post opens the speed card.
#  - A drag of the region bar given up with Escape leaves the depth as it was; one Ctrl+Z takes back the cycles drag
#    alone; the same region drag let go changes the depth, and one more Ctrl+Z takes it back.
#  - The state saved on quit holds the raised depth and the cycles from before the cycles drag.
# Usage: standalone-lfo-editor-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 180 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
same() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 1e-3 else 1)" "$1" "$2"; }
above() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) + float(sys.argv[3]) else 1)" "$@"; }

# The report's lines about the note's LFO: lfo (the "roll_lfo 1 0" line), points (its depth points), pull (rails)
# and held (1 while a pointer button is held on the roll); show_lfo reads them and prints them
read_lfo() {
    local report
    report=$(window_report | tr -d "\r")
    lfo=$(grep "^roll_lfo 1 0 " <<<"$report")
    points=$(grep "^roll_lfo_point 1 0 " <<<"$report")
    pull=$(grep "^roll_lfo_pull 1 " <<<"$report" | head -n 1)
    held=$(sed -n "s/^roll_pointer held=\([01]\).*/\1/p" <<<"$report")
}
show_lfo() {
    read_lfo
    echo "report: ${lfo:-no LFO line} | ${pull:-no pull-up rail}"
}
lfo_value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$lfo"; }
# lfo_field NAME N: the Nth number after NAME in the LFO line
lfo_field() { sed -n "s/.* $1 \([-0-9]*\) \([-0-9]*\) \([-0-9]*\).*/\\$2/p" <<<"$lfo"; }
held_is() { read_lfo; [ "$held" = "$1" ]; }
depth_is() { read_lfo; same "$(lfo_value depth)" "$1"; }
depth_not() { read_lfo; ! same "$(lfo_value depth)" "$1"; }
cycles_are() { read_lfo; same "$(lfo_value cycles)" "$1"; }
rail_shown() { read_lfo; [ -n "$pull" ]; }
lfo_made() { read_lfo; [ -n "$lfo" ]; }
card_open() { read_lfo; grep -q " card " <<<"$lfo"; }

# The pointer, its button held, moves onto the point X, Y of the window (held_x, held_y: where it is); the rest the
# request's own NAME=VALUE... (up=true lets the button go there)
held_to() {
    held_x=$1 held_y=$2
    control_move_held_in_window roll "$@"
}
# The held button comes up where the pointer is, whatever the roll made of it (before a failure is told)
up_quietly() { held_to "$held_x" "$held_y" up=true; }

# press_down X Y: a left press through the channel at X, Y of the window that keeps its button down, once the roll
# holds it, moved in 8 steps to X1, Y1 (drag_to X Y X1 Y1); let_go lets it go where the pointer is and returns once
# the roll has handled the release. drag X0 Y0 X1 Y1 does the three.
press_down() {
    control_hold_in_window roll "$1" "$2" || fail "the roll took no press at $1, $2"
    held_x=$1 held_y=$2
    waits 5 held_is 1 || { up_quietly; fail "the roll holds no press at $1, $2"; }
}
drag_to() {
    local step
    for step in 1 2 3 4 5 6 7 8; do
        held_to $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8)) || fail "the held pointer did not move"
    done
}
let_go() {
    up_quietly || fail "the held button did not come up"
    waits 5 held_is 0 || fail "the roll did not take the release of its press"
}
drag() {
    press_down "$1" "$2"
    drag_to "$@"
    let_go
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showLfoGenesis\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:8:8:PP=0/0,1/0" || fail "the state could not be prepared"
python3 "$scripts/standalone-state.py" set "$settings" viewZoomY=8 viewScrollY=47 || fail "the view could not be set"
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
resized() { [ "$(control_field in_window.2 find id=editor)" = 1400 ]; }
waits 10 resized || fail "the window did not take the width of 1400"
notes_are 1 || fail "the roll does not hold the one note (notes: $notes)"
resized_view() { roll_view && [ "$(note_area | cut -d " " -f 3)" -gt 1000 ]; }
waits 10 resized_view || fail "the window report tells nothing of the resized roll's view: $view"
echo "note area at $(note_area)"

# A press on the note's middle (beat 12, pitch 72) selects it
roll_press 12 72 || fail "the roll took no press on the note"
waits 5 rail_shown || fail "the selected note shows no pull-up rail"
show_lfo
read -r _ _ rail_x0 rail_x1 rail_y <<<"$pull"

# A drag up from the rail's middle makes the LFO and opens it
rail_x=$(((rail_x0 + rail_x1) / 2))
drag "$rail_x" "$rail_y" "$rail_x" $((rail_y - 110))
show_lfo
[ -n "$lfo" ] || fail "the drag up from the pull-up rail made no LFO"
[ "$(lfo_value edited)" = 1 ] || fail "the new LFO is not open on the canvas: $lfo"
depth0=$(lfo_value depth)
cycles0=$(lfo_value cycles)
echo "made an LFO of depth $depth0 with $cycles0 cycles"
above "$depth0" 0.05 0 || fail "the new LFO's depth is $depth0"

# The first depth point dragged 40 px above the LFO's top raises the depth
read -r _ _ _ _ point_x point_y <<<"$(head -n 1 <<<"$points")"
[ -n "${point_y:-}" ] || fail "the open LFO shows no depth points"
drag "$point_x" "$point_y" "$point_x" $((point_y - 40))
show_lfo
depth1=$(lfo_value depth)
echo "the depth point drag took the depth from $depth0 to $depth1"
above "$depth1" "$depth0" 0.2 || fail "the depth point dragged above the top left the depth at $depth1"
same "$(lfo_value cycles)" "$cycles0" || fail "the depth point drag changed the cycles"

# The cycles grip: the speed post's middle dragged 48 px right (24 px a cycle)
post_x=$(lfo_field post 1)
post_y=$((($(lfo_field post 2) + $(lfo_field post 3)) / 2))
[ -n "$post_x" ] || fail "the open LFO has no speed post: $lfo"
drag "$post_x" "$post_y" $((post_x + 48)) "$post_y"
show_lfo
cycles1=$(lfo_value cycles)
echo "the cycles grip took the cycles from $cycles0 to $cycles1"
same "$cycles1" "$(python3 -c "print($cycles0 + 2)")" || fail "the cycles grip dragged 48 px gave $cycles1 cycles"
same "$(lfo_value depth)" "$depth1" || fail "the cycles drag changed the depth"

# A tap on the post opens the speed card. It lands near the post's bottom, clear of where the cycles drag was pressed:
# a press within a few pixels of the last press and soon after it would be the second press of a double click, which
# the LFO's widgets leave alone
post_x=$(lfo_field post 1)
tap_y=$(($(lfo_field post 3) - 2))
[ $((tap_y - post_y)) -ge 9 ] || fail "the speed post ($lfo) is too short for a tap clear of the cycles drag's press"
roll_press_at "$post_x" "$tap_y" || fail "the roll took no tap on the speed post"
waits 5 card_open || fail "a tap on the speed post opened no speed card: $lfo"
echo "the tap opened the speed card"

# A region bar drag given up with Escape while it is held leaves the LFO as it was: the drag changes the depth until
# Escape, which gives the depth back before the button is let go
rail_x0=$(lfo_field rail 1)
rail_x1=$(lfo_field rail 2)
bar_x=$((rail_x0 + (rail_x1 - rail_x0) / 4))
bar_y=$(lfo_field rail 3)
press_down "$bar_x" "$bar_y"
for step in 1 2 3 4 5 6; do held_to "$bar_x" $((bar_y - step * 10)) || fail "the held pointer did not move"; done
waits 5 depth_not "$depth1" || { up_quietly; fail "the region bar dragged 60 px up does not change the depth while held"; }
echo "the held region drag shows the depth $(lfo_value depth)"
control key key=Escape >/dev/null || { up_quietly; fail "the channel took no Escape"; }
waits 5 depth_is "$depth1" || { up_quietly; fail "Escape left the held region drag's depth at $(lfo_value depth)"; }
let_go
read_lfo
same "$(lfo_value depth)" "$depth1" || fail "the region drag given up with Escape left the depth at $(lfo_value depth)"
echo "Escape gave the region drag back"

# One Ctrl+Z takes back the cycles drag and keeps the depth
control key key=ctrl+z >/dev/null || fail "the channel took no Ctrl+Z"
waits 5 cycles_are "$cycles0" || fail "Ctrl+Z left $(lfo_value cycles) cycles, not $cycles0"
show_lfo
same "$(lfo_value depth)" "$depth1" || fail "one Ctrl+Z also took back the depth (now $(lfo_value depth))"
echo "one Ctrl+Z took the cycles back to $cycles0"

# The same region drag let go without Escape does change the depth, and one more Ctrl+Z takes it back. It starts
# 16 px along the bar from the last one, clear of a double click as the tap above
bar_x=$((bar_x + 16))
[ "$bar_x" -lt $((rail_x1 - 4)) ] || fail "the region bar ($rail_x0 to $rail_x1) is too short for a second drag"
drag "$bar_x" "$bar_y" "$bar_x" $((bar_y - 60))
show_lfo
depth2=$(lfo_value depth)
same "$depth2" "$depth1" && fail "the region bar dragged 60 px up left the depth at $depth2"
echo "the region drag let go took the depth to $depth2"
control key key=ctrl+z >/dev/null || fail "the channel took no Ctrl+Z"
waits 5 depth_is "$depth1" || fail "Ctrl+Z after the region drag left the depth at $(lfo_value depth)"
same "$(lfo_value cycles)" "$cycles0" || fail "Ctrl+Z after the region drag changed the cycles"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
read -r saved_depth saved_cycles <<<"$(python3 "$scripts/standalone-state.py" children "$settings" 1 Lfo dp cy | head -n 1)"
echo "saved LFO: depth $saved_depth, $saved_cycles cycles"
same "$saved_depth" "$depth1" && same "$saved_cycles" "$cycles0" || fail "the saved LFO is not of depth $depth1 with $cycles0 cycles"
echo "PASS"
JOURNEY
