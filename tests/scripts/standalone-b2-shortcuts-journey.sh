#!/usr/bin/env bash
# The shortcut card in the Standalone under a virtual X server with openbox, driven through its test control channel:
# on three notes, "?" opens "VELMORA SHORTCUTS" (its CLOSE and CUSTOMIZE SHORTCUTS buttons placed by the window
# report), a typed search leaves only the Pencil's rows of the 99 the list showed, "CUSTOMIZE SHORTCUTS" turns it into
# the key editor, a press on Pencil's row and the key Q bind Q to the Pencil (Quantize loses it), Escape leaves the
# editor and Escape closes the card; Ctrl+Q quits. settings.json then holds Q for the Pencil and no key for Quantize.
# A relaunch reads the binding back: its key editor shows the Pencil's key as a changed binding and the Point's as a
# default one, and after P (the Point tool) the key Q picks the Pencil.
# The window report's "roll_shortcut_..." lines give the card's page, count, capture and status, its buttons and
# the Keys rows with their keys.
# Usage: standalone-b2-shortcuts-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { control hover id=status_bar >/dev/null; }
card() { window_report | sed -n "s/^roll_shortcut_card //p"; }
# A press on the roll at the middle of the report's area on the line beginning with $1, once the report shows it
press_area() {
    local x y
    report_has "^$1 at " || fail "the window report places no \"$1\": $(window_report | grep "^roll_shortcut" | paste -s -d "|")"
    read -r x y <<<"$(report_middle "$1")"
    control_press_in_window roll "$x" "$y" || fail "the roll took no press on \"$1\""
}
# A press on the roll's empty canvas below the notes gives it the keys
focus_roll() {
    read -r nx ny nw nh <<<"$(window_report | sed -n "s/^roll_view .* note_area \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
    control_press_in_window roll $((nx + nw - 20)) $((ny + nh - 20)) || fail "the roll took no press"
}
# "?" opens the card on its reference page
open_reference() {
    focus_roll
    control key key=? >/dev/null
    report_has "^roll_shortcut_card editing=0 " || fail "\"?\" showed no shortcut card"
    report_has "^roll_shortcut_area close at " || fail "the shortcut card shows no CLOSE button: $(card)"
    echo "the card shows: $(card)"
}
# CUSTOMIZE SHORTCUTS opens the key editor on its Keys tab
open_editor() {
    press_area "roll_shortcut_area customize"
    report_has "^roll_shortcut_card editing=1 tab=0 " || fail "CUSTOMIZE SHORTCUTS showed no key editor: $(card)"
}
# The Keys row of the command named $1 ("roll_shortcut_row N ...")
row_of() { window_report | grep "^roll_shortcut_row [0-9]* at .* | $1\$" | head -n 1; }
close_card() {
    control key key=Escape >/dev/null
    report_has "^roll_shortcut_card editing=0 |\\A(?![\\s\\S]*^roll_shortcut_card )" || fail "Escape did not leave the key editor: $(card)"
    control key key=Escape >/dev/null
    report_has "\\A(?![\\s\\S]*^roll_shortcut_card )" || fail "Escape twice did not close the card: $(card)"
}
tool() { control_text state | python3 "$scripts/standalone-state.py" attrs - uiTool; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
control_launch "$home/shortcuts.log"
report_has "^roll_notes count=3" || fail "the roll does not hold the three notes"

open_reference
# The whole list, then what "pencil" typed into the search leaves
# (the count is the last paint's)
report_has "^roll_shortcut_card .* listed=[1-9][0-9]+ " || fail "the card lists no rows: $(card)"
full=$(card | sed -n "s/.* listed=\([0-9]*\) .*/\1/p")
control type text=pencil >/dev/null
report_has "^roll_shortcut_card .* listed=[0-9] .*search=pencil " || fail "the search did not take \"pencil\": $(card)"
filtered=$(card | sed -n "s/.* listed=\([0-9]*\) .*/\1/p")
echo "the list shows $full rows with no search, $filtered with \"pencil\""
[ "${full:-0}" -ge 80 ] && [ "${filtered:-0}" -ge 1 ] && [ "$filtered" -le 5 ] \
    || fail "typing a search did not filter the list ($full, then $filtered)"
open_editor

# The Pencil row: a press waits for its key, Q binds it
pencil=$(row_of Pencil | cut -d " " -f 1-2)
[ -n "$pencil" ] || fail "the key editor lists no Pencil row: $(window_report | grep "^roll_shortcut_row" | paste -s -d "|")"
press_area "$pencil"
report_has "^roll_shortcut_card .* capture=1 " || fail "a press on the Pencil's row did not wait for a key: $(card)"
control key key=q >/dev/null
report_has "^roll_shortcut_card .* capture=0 .* \\| .*Quantize" || fail "Q bound no key, or no status named Quantize: $(card)"
echo "the status line: $(card | sed "s/.* | //")"
close_card
park
control_quit || fail "the Standalone did not quit cleanly"

shortcuts=$(json shortcuts)
echo "shortcuts in settings.json: $shortcuts"
python3 - "$shortcuts" <<PY || fail "settings.json holds no Q for the Pencil"
import ast, sys
shortcuts = ast.literal_eval(sys.argv[1])
assert shortcuts["toolPencil"]["key"] == "q", shortcuts
assert shortcuts["quickQuantize"]["key"] == "", shortcuts
PY

# The relaunch reads the binding back: the Pencil's key is a changed binding, Q; the Point's a default one
control_launch "$home/shortcuts.log"
open_reference
open_editor
pencil=$(row_of Pencil); point=$(row_of Point)
echo "key rows: $pencil / $point"
[[ "$pencil" == *" default=0 key=Q |"* ]] || fail "the relaunched editor does not show Q as the Pencil's changed key: $pencil"
[[ "$point" == *" default=1 "* ]] || fail "the relaunched editor shows the Point's key as changed: $point"
close_card

# P picks the Point tool and Q, now the Pencil's key, picks the Pencil again ("uiTool" 0 in the saved state)
park
control key key=p >/dev/null
point_picked() { [ "$(tool)" = 1 ]; }
waits 5 point_picked || fail "P did not pick the Point (uiTool $(tool))"
control key key=q >/dev/null
pencil_picked() { [ "$(tool)" = 0 ]; }
waits 5 pencil_picked || fail "Q did not pick the Pencil after P (uiTool $(tool))"
control_quit || fail "the relaunch did not quit cleanly"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool after P and Q: $tool"
[ "$tool" = "0" ] || fail "Q did not pick the Pencil after the relaunch (uiTool $tool)"
echo "PASS"
JOURNEY
