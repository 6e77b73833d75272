#!/usr/bin/env bash
# The Highlight tool and the Brush panel in the Standalone, under a virtual X server with openbox, driven with
# xdotool. The state holds three two-beat notes on row 72 (beats 4, 8 and 20) and a view that shows row 72 alone
# over beats 0 to 32; the settings show the box round a selection. With the pointer on the canvas E picks the
# Highlight tool. A drag from empty space at beat 2 to beat 11 draws a rubber band that selects the first two notes
# (the window report's roll_selection line, with the box round them); a drag of the first note four beats right
# moves both as a block; a drag of the box's right middle handle stretches them in time. B picks the Brush: its
# floating panel shows (roll_brush_panel); a click at the Simplify slider's left end sets it to about 0.05, a click
# on "Snap start to grid" turns it on, a click on the colour button opens the note design panel as the Brush
# colour form, and a click outside the form closes it. A drag on empty canvas then paints a stroke. Ctrl+Q saves:
# the moved and stretched notes, the third note as it was and the painted note are in the saved state, and the
# saved settings keep the Simplify value and the snap.
# Usage: standalone-highlight-brush-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"playlistOpen\": false, \"stretchBoxOnSelect\": true, \"brushSimplify\": 0.5, \"brushSnapStart2\": false}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:4:2 2:72:8:2 3:72:20:2 \
    || fail "the notes could not be written into $settings"
launch_window "$home/highlight.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23
sleep 1

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.4 click 1 sleep 0.5; }
# A left drag from ($1, $2) to ($3, $4) in 8 px steps along x
drag_along() {
    local x=$1 step=8
    [ "$3" -lt "$1" ] && step=-8
    xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.2
    while [ $(( (x - $3) * step )) -lt 0 ]; do
        x=$((x + step))
        [ $(( (x - $3) * step )) -gt 0 ] && x=$3
        xdotool mousemove --window "$w" "$x" "$4" sleep 0.02
    done
    xdotool mousemove --window "$w" "$3" "$4" sleep 0.2
    xdotool mouseup 1
    sleep 0.6
}

# Where the roll and its note area lie: a probe in the middle of the window
probe_roll_at $((width / 2)) $((height / 2)) || fail "no roll geometry"
# The view shows beats 0 to 32 across the note area
bx() { awk "BEGIN { printf \"%d\", $ox + $gx + $1 * $gw / 32.0 }"; }
y=$((oy + gy + gh / 2))

# 1. E picks the Highlight tool; a rubber band from beat 2 to beat 11 selects the first two notes
xdotool mousemove --window "$w" "$(bx 14)" "$y" sleep 0.3
xdotool key --delay 200 e
sleep 0.5
drag_along "$(bx 2)" $((oy + gy + gh / 4)) "$(bx 11)" $((oy + gy + gh * 3 / 4))
selection=$(window_report | grep "^roll_selection ")
echo "$selection"
[[ "$selection" == *"roll_selection notes=2 "* ]] || fail "the rubber band did not select the first two notes"
read -r sx sy sw sh <<<"$(area "$selection" box)"
[ -n "${sh:-}" ] || fail "the selection shows no box"

# 2. A drag of the first note four beats right moves the block
drag_along "$(bx 5)" "$y" "$(bx 9)" "$y"
selection=$(window_report | grep "^roll_selection ")
echo "$selection"
[[ "$selection" == *"roll_selection notes=2 "* ]] || fail "the block move lost the selection"
read -r sx sy sw sh <<<"$(area "$selection" box)"
[ -n "${sh:-}" ] || fail "the moved selection shows no box"

# 3. The box's right middle handle stretches the block by four beats
hx=$((sx + sw)); hy=$((sy + sh / 2))
drag_along "$hx" "$hy" $((hx + 4 * gw / 32)) "$hy"

# 4. B picks the Brush: its panel shows, and its controls set the Brush settings
xdotool mousemove --window "$w" "$(bx 16)" "$y" sleep 0.3
xdotool key --delay 200 b
sleep 0.5
panel=$(window_report | grep "^roll_brush_panel ")
echo "$panel"
[[ "$panel" == *"roll_brush_panel shown=1 "* ]] || fail "the Brush shows no panel"
read -r lx ly lw lh <<<"$(area "$panel" slider)"
[ -n "${lh:-}" ] || fail "the report gives no Simplify slider"
click_at $((lx + 1)) $((ly + lh / 2))
read -r tx ty tw th <<<"$(area "$panel" snap_toggle)"
click_at $((tx + tw / 2)) $((ty + th / 2))
read -r cx cy cw ch <<<"$(area "$panel" colour_button)"
panel=$(window_report | grep "^roll_brush_panel ")
echo "$panel"
simplify=$(sed -n "s/.* simplify=\([0-9.]*\) .*/\1/p" <<<"$panel")
[ -n "$simplify" ] || fail "the report gives no Simplify value"
awk "BEGIN { exit !($simplify >= 0.05 && $simplify < 0.07) }" || fail "the slider's left end gave Simplify $simplify"
[[ "$panel" == *" snap=1 "* ]] || fail "the toggle did not turn Snap start to grid on"

# The colour button opens the Brush colour form (the panel hides under it); a click far outside the form closes it
click_at $((cx + cw / 2)) $((cy + ch / 2))
panel=$(window_report | grep "^roll_brush_panel ")
echo "$panel"
[[ "$panel" == *" colour_form=1 "* ]] || fail "the colour button did not open the Brush colour form"
click_at $((ox + gx + 10)) $((oy + gy + gh - 10))
panel=$(window_report | grep "^roll_brush_panel ")
echo "$panel"
[[ "$panel" == *"roll_brush_panel shown=1 "*" colour_form=0 "* ]] || fail "the colour form stayed open"

# 5. A stroke on the empty stretch of the row from beat 24 to beat 30 paints a note
drag_along "$(bx 24)" "$y" "$(bx 30)" "$y"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | sort -n)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" <<EOF || fail "the saved state does not hold the moved, stretched and painted notes"
import sys
rows = sorted(([int(r[0]), int(r[1]), float(r[2]), float(r[3])] for r in (l.split() for l in sys.argv[1].splitlines() if l.strip())), key=lambda r: r[2])
assert len(rows) == 4, ("three notes and the painted one", rows)
first, second, third, painted = rows
# The block moved four beats right (8 and 12), then its end went from beat 14 to 18: the box's six beats became ten,
# so the first note keeps its start and the notes and the gap between them grow by 10 / 6
assert abs(first[2] - 8.0) < 0.4 and abs(first[3] - 10.0 / 3.0) < 0.4, ("the first note", first)
assert abs(second[2] - 8.0 - 40.0 / 6.0) < 0.4 and abs(second[3] - 10.0 / 3.0) < 0.4, ("the second note", second)
assert abs(third[2] - 20.0) < 1e-6 and abs(third[3] - 2.0) < 1e-6, ("the third note stays", third)
assert painted[1] == 72 and abs(painted[2] - 24.0) < 1.0 and painted[3] > 3.0, ("the painted note", painted)
print("moved", first, second, "kept", third, "painted", painted)
EOF
[ "$(json brushSnapStart2)" = "True" ] || fail "the saved settings do not keep Snap start to grid"
awk "BEGIN { exit !($(json brushSimplify) < 0.07) }" || fail "the saved settings do not keep Simplify"
echo "PASS"
JOURNEY
