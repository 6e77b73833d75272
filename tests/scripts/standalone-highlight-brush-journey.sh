#!/usr/bin/env bash
# The Highlight tool and the Brush panel in the Standalone, under a virtual X server with openbox, driven through
# its test control channel (each drag one press with a path; where the roll lies from the report's roll_view). The state holds three two-beat notes on row 72 (beats 4, 8 and 20) and a view that shows row 72 alone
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"playlistOpen\": false, \"stretchBoxOnSelect\": true, \"brushSimplify\": 0.5, \"brushSnapStart2\": false}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:4:2 2:72:8:2 3:72:20:2 \
    || fail "the notes could not be written into $settings"
control_launch "$home/highlight.log"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press at the point $1, $2 of the window (the report's coordinates: the UI scale is 100 %)
click_at() { control_press_in_window editor "$1" "$2" || fail "the window took no press at $1, $2"; }
# A left drag on the roll from ($1, $2) to ($3, $4) of the window, one move for each 8 px along x
drag_along() {
    local steps=$((($3 > $1 ? $3 - $1 : $1 - $3) / 8 + 1))
    control_drag_in_window roll "$1" "$2" "$3" "$4" steps="$steps" || fail "the roll took no drag from $1, $2"
}
# The report once it holds a line matching $1, in shown
shown_with() { shown=$(control_wait 10 report -- "text=~$1" | python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))"); }

# Where the note area lies and one beat's width (the report's roll_view): the view shows beats 0 to 32 across it
view=$(window_report | grep "^roll_view ")
read -r gx gy gw gh <<<"$(area "$view" note_area)"
[ -n "${gh:-}" ] || fail "the report gives no roll_view: $view"
echo "$view"
bx() { awk "BEGIN { printf \"%d\", $gx + $1 * $gw / 32.0 }"; }
y=$((gy + gh / 2))
# E and B go to the roll with the pointer resting on the canvas at beat $2
roll_key() {
    control hover id=editor x="$(bx "$2")" y="$y" >/dev/null
    control type id=roll text="$1" >/dev/null
}

# 1. E picks the Highlight tool; a rubber band from beat 2 to beat 11 selects the first two notes
roll_key e 14
drag_along "$(bx 2)" $((gy + gh / 4)) "$(bx 11)" $((gy + gh * 3 / 4))
shown_with "^roll_selection notes=2 "
selection=$(grep "^roll_selection " <<<"$shown")
echo "$selection"
[[ "$selection" == *"roll_selection notes=2 "* ]] || fail "the rubber band did not select the first two notes"
read -r sx sy sw sh <<<"$(area "$selection" box)"
[ -n "${sh:-}" ] || fail "the selection shows no box"

# 2. A drag of the first note four beats right moves the block
drag_along "$(bx 5)" "$y" "$(bx 9)" "$y"
shown_with "^roll_selection notes=2 .* box (?!$sx,$sy $sw""x$sh)"
selection=$(grep "^roll_selection " <<<"$shown")
echo "$selection"
[[ "$selection" == *"roll_selection notes=2 "* ]] || fail "the block move lost the selection"
read -r sx sy sw sh <<<"$(area "$selection" box)"
[ -n "${sh:-}" ] || fail "the moved selection shows no box"

# 3. The box's right middle handle stretches the block by four beats
hx=$((sx + sw)); hy=$((sy + sh / 2))
drag_along "$hx" "$hy" $((hx + 4 * gw / 32)) "$hy"

# 4. B picks the Brush: its panel shows, and its controls set the Brush settings
roll_key b 16
shown_with "^roll_brush_panel shown=1 "
panel=$(grep "^roll_brush_panel " <<<"$shown")
echo "$panel"
[[ "$panel" == *"roll_brush_panel shown=1 "* ]] || fail "the Brush shows no panel"
read -r lx ly lw lh <<<"$(area "$panel" slider)"
[ -n "${lh:-}" ] || fail "the report gives no Simplify slider"
click_at $((lx + 1)) $((ly + lh / 2))
read -r tx ty tw th <<<"$(area "$panel" snap_toggle)"
click_at $((tx + tw / 2)) $((ty + th / 2))
read -r cx cy cw ch <<<"$(area "$panel" colour_button)"
shown_with "^roll_brush_panel .* snap=1 "
panel=$(grep "^roll_brush_panel " <<<"$shown")
echo "$panel"
simplify=$(sed -n "s/.* simplify=\([0-9.]*\) .*/\1/p" <<<"$panel")
[ -n "$simplify" ] || fail "the report gives no Simplify value"
awk "BEGIN { exit !($simplify >= 0.05 && $simplify < 0.07) }" || fail "the slider's left end gave Simplify $simplify"
[[ "$panel" == *" snap=1 "* ]] || fail "the toggle did not turn Snap start to grid on"

# The colour button opens the Brush colour form (the panel hides under it); a click far outside the form closes it
click_at $((cx + cw / 2)) $((cy + ch / 2))
shown_with "^roll_brush_panel .* colour_form=1 "
panel=$(grep "^roll_brush_panel " <<<"$shown")
echo "$panel"
[[ "$panel" == *" colour_form=1 "* ]] || fail "the colour button did not open the Brush colour form"
click_at $((gx + 10)) $((gy + gh - 10))
shown_with "^roll_brush_panel shown=1 .* colour_form=0 "
panel=$(grep "^roll_brush_panel " <<<"$shown")
echo "$panel"
[[ "$panel" == *"roll_brush_panel shown=1 "*" colour_form=0 "* ]] || fail "the colour form stayed open"

# 5. A stroke on the empty stretch of the row from beat 24 to beat 30 paints a note
drag_along "$(bx 24)" "$y" "$(bx 30)" "$y"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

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
