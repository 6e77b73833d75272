#!/usr/bin/env bash
# The User Preferences window in the Standalone under a virtual X server with openbox, driven with xdotool: Settings >
# "User Preferences..." opens it over the roll; a press on its EDITING tab and on two of its rows ("Auto-Expand
# Timeline" on, "View Before Bar 1" off) apply at once, so settings.json holds both and "prefsTab2" 2 while the
# program runs. Then INPUT and its "EDIT KEYS" open "Customize Shortcuts": a press on the Pencil's row and the key Q
# bind Q to the Pencil, and the status line under the list names what lost it (drawn in the picture; settings.json
# says which: the last settings' Quantize); Escape twice closes it and the program quits. settings.json then holds
# both rows, Q for the Pencil, no key for Quantize and "prefsTab2" 1. A second launch opens the window on the INPUT
# tab again (its tab is the lit one in the picture); closed, P picks the Point and Q the Pencil (the lit button of
# the tool row in the picture, "uiTool" 0 in the saved state).
# The window is found by the top line of its frame; its lengths are logical pixels times the editor's UI scale,
# measured from the frame's top left corner.
# Usage: standalone-b2-prefs-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; }

# Settings (the gear, 56 in from the right edge) > its first item, "User Preferences..."
open_preferences() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.2 key Return
    park
}

# The window frame: its sheen (0x12FFFFFF) over its top border (0x334155) is one row of 0x414E61, 570 of the 580
# wide, 5 in from either side; sets frame_x, frame_y and s
sheen=
frame_shown() {
    sheen=$(picture lines 414e61 500 | head -n 1)
    [ -n "$sheen" ]
}
find_window() {
    sleep 1
    waits 2 frame_shown || fail "User Preferences did not open (no frame)"
    read -r frame_y sheen_left sheen_right <<<"$sheen"
    s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / 570.0)")
    frame_x=$(python3 -c "print($sheen_left - 5 * $s)")
    echo "User Preferences: frame at $frame_x, $frame_y, scale $s"
}
# x, y of a logical offset from the top left corner of the frame
at() { python3 -c "print(round($frame_x + $1 * $s), round($frame_y + $2 * $s))"; }
# The blue channel inside tab $1 (its lower left corner, clear of its label)
tab_blue() {
    local x y
    read -r x y <<<"$(at "$(python3 -c "print(26 + $1 * (85.5 + 3) + 7)")" 68)"
    picture pixel "$x" "$y" | cut -d " " -f 3
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"prefsTab2\": 0, \"autoExpandTimeline\": false, \"viewBeforeBarOne\": true}"
launch_window "$home/standalone.log"
park
open_preferences
find_window

# The EDITING tab: the third of six, (528 - 15) / 6 wide, 3 apart, from 26 in; the tab row runs from 51 to 73 down
read -r x y <<<"$(at "$(python3 -c "print(26 + 2 * 88.5 + 42)")" 62)"
click_at "$x" "$y"
tab_saved() { [ "$(json prefsTab2)" = "2" ]; }
waits 5 tab_saved || fail "the EDITING tab left prefsTab2 at $(json prefsTab2)"
echo "the EDITING tab is saved"

# Its first grid row: the page starts 81 down, the "Editing" header takes 25.5, the row is 18 high; the second
# column starts 255 + 18 right of the first
read -r x y <<<"$(at 66 115.5)"
click_at "$x" "$y"
read -r x y <<<"$(at 339 115.5)"
click_at "$x" "$y"
rows_saved() { [ "$(json autoExpandTimeline)" = "True" ] && [ "$(json viewBeforeBarOne)" = "False" ]; }
waits 5 rows_saved || fail "the two rows saved autoExpandTimeline $(json autoExpandTimeline), viewBeforeBarOne $(json viewBeforeBarOne)"
echo "both rows applied and were saved at once"

# INPUT, the second tab, and its "EDIT KEYS" (the right half of the page's last row, whose frame lines are the last
# two marks down the page's right edge, 26 apart) open "Customize Shortcuts" on its Keys list
read -r x y <<<"$(at "$(python3 -c "print(26 + 88.5 + 42)")" 62)"
click_at "$x" "$y"
input_saved() { [ "$(json prefsTab2)" = "1" ]; }
waits 5 input_saved || fail "the INPUT tab left prefsTab2 at $(json prefsTab2)"
find_window
read -r x0 y0 <<<"$(at 548 80)"
read -r x1 _ <<<"$(at 556 80)"
read -r button_top button_bottom <<<"$(picture inkrows "$x0" "$x1" "$y0" $((height - 1)) | tr " " "\n" | tail -n 2 \
    | tr "\n-" "  " | awk "{ print \$1, \$4 }")"
echo "the INPUT page's last row of buttons: y $button_top to $button_bottom"
[ -n "$button_bottom" ] && python3 -c "import sys; sys.exit(not 20 <= ($button_bottom - $button_top) / $s <= 34)" \
    || fail "the INPUT page shows no row of buttons at its end"
read -r x _ <<<"$(at 422 0)"
click_at "$x" $(( (button_top + button_bottom) / 2 ))
park

# The editor's Keys tab: the highest accent box of the window's second quarter, below the header
keys_tab=
keys_tab_shown() { keys_tab=$(picture accentbox $((width / 4)) 100 $((width / 4)) $((height / 2 - 100)) top); [ -n "$keys_tab" ]; }
waits 5 keys_tab_shown || fail "EDIT KEYS did not open the key editor"
read -r tab_left tab_right tab_top tab_bottom <<<"$keys_tab"
echo "the key editor shows its Keys tab at $keys_tab"

# The status line: amber text under the list, left of "Reset Defaults", level with "Done" (the lowest accent box
# of the card's right half; the card is 780 wide, centred on its tab pair, whose middle is 2 right of the Keys tab's
# right edge)
card_left=$(python3 -c "print(round($tab_right + 2 * $s - 390 * $s))")
read -r _ _ done_top done_bottom <<<"$(picture accentbox "$tab_right" $((height / 2)) "$(python3 -c "print(round(390 * $s))")" $((height / 2)))"
[ -n "$done_top" ] || fail "the key editor shows no Done button"
status_ambers() {
    picture ambers $((card_left + 10)) "$done_top" "$(python3 -c "print(int(400 * $s))")" $((done_bottom - done_top + 1)) \
        | cut -d " " -f 1
}
before=$(status_ambers)

# The Pencil's row (the first, 38 high, 50 below the tabs' top) waits for its key; Q binds it
click_at $(( (tab_left + tab_right) / 2 )) "$(python3 -c "print(int($tab_top + (50 + 19) * $s))")"
xdotool key --delay 150 q
named() { [ "$(status_ambers)" -ge 40 ]; }
waits 3 named || fail "no status line under the list after Q (amber pixels: $(status_ambers), before $before)"
echo "the status line shows under the list: $(status_ambers) amber pixels, $before before"
[ "$before" -le 5 ] || fail "a status line showed before any key was bound ($before amber pixels)"
xdotool key --delay 300 Escape Escape
gone() { [ -z "$(picture accentbox "$tab_left" "$tab_top" $((tab_right - tab_left + 1)) $((tab_bottom - tab_top + 1)))" ]; }
waits 3 gone || fail "Escape twice did not close the key editor"

quit "$w" || fail "the window did not quit cleanly"
rows_saved || fail "settings.json lost the rows on quit"
input_saved || fail "settings.json lost prefsTab2 1 on quit"
shortcuts=$(json shortcuts)
echo "shortcuts in settings.json: $shortcuts"
python3 - "$shortcuts" <<PY || fail "settings.json holds no Q for the Pencil, or Quantize kept it"
import ast, sys
shortcuts = ast.literal_eval(sys.argv[1])
assert shortcuts["toolPencil"]["key"] == "q", shortcuts
assert shortcuts["quickQuantize"]["key"] == "", ("the status named the command that lost Q", shortcuts)
PY

# A second launch opens the window on the INPUT tab: its tab is filled lighter than the GENERAL tab
launch_window "$home/standalone.log"
park
open_preferences
find_window
input=$(tab_blue 1); general=$(tab_blue 0)
echo "tab fills (blue): INPUT $input, GENERAL $general"
[ "$input" -ge $((general + 5)) ] || fail "the window did not open on the INPUT tab"

# Closed by its close glyph (the window takes no keys), P picks the Point tool and Q, the Pencil's key now, the
# Pencil: the lit button of the tool row (the accent box of the header's second row in the window's right quarter)
# moves left
read -r x y <<<"$(at 541 30)"
click_at "$x" "$y"
lit_tool() { picture accentbox $((width * 3 / 4)) 45 $((width / 4)) 40 | cut -d " " -f 1; }
# The lit button shows in the accent only once the window's dimming has gone
closed() { [ -n "$(lit_tool)" ]; }
waits 3 closed || fail "the close glyph did not close User Preferences"
xdotool mousemove --window "$w" 5 $((height - 5))
xdotool key p
sleep 0.5
point_x=$(lit_tool)
xdotool key q
sleep 0.5
pencil_x=$(lit_tool)
echo "the lit tool button starts at x $point_x after P, $pencil_x after Q"
[ -n "$point_x" ] && [ -n "$pencil_x" ] && [ "$pencil_x" -lt "$point_x" ] \
    || fail "Q did not light the Pencil left of the Point ($point_x, then $pencil_x)"
quit "$w" || fail "the second window did not quit cleanly"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool after P and Q: $tool"
[ "$tool" = "0" ] || fail "Q did not pick the Pencil after the relaunch (uiTool $tool)"
echo "PASS"
JOURNEY
