#!/usr/bin/env bash
# The User Preferences window in the Standalone under a virtual X server with openbox, driven through its test control
# channel: Settings > "User Preferences..." opens it over the roll; a press on its EDITING tab and on two of its rows
# ("Auto-Expand Timeline" on, "View Before Bar 1" off) apply at once, so settings.json holds both and "prefsTab2" 2
# while the program runs. Then INPUT and its "EDIT KEYS" open "Customize Shortcuts": a press on the Pencil's row and
# the key Q bind Q to the Pencil, and the status line under the list names what lost it (the last settings' Quantize,
# which settings.json then holds no key for); Escape twice closes it and the program quits. settings.json then holds
# both rows, Q for the Pencil, no key for Quantize and "prefsTab2" 1. A second launch opens the window on the INPUT
# tab again (the page the window shows); closed by its close glyph, P picks the Point and Q the Pencil (the tool the
# live state holds, "uiTool" 0 in the state saved on quit).
# The window report places the window's tabs, rows, buttons and close glyph ("roll_panel_area preferences ...") and
# the page it shows ("roll_prefs_page"), and the shortcut card's page, status line and rows ("roll_shortcut_...").
# Usage: standalone-b2-prefs-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The pointer onto the status bar, off the roll's canvas
park() { control hover id=status_bar >/dev/null; }
# A press on the roll at the middle of the report's area on the line beginning with $1, once the report shows it
press_area() {
    local x y
    report_has "^$1 at " || fail "the window report places no \"$1\": $(window_report | grep "^roll_panel_area\|^roll_shortcut" | paste -s -d "|")"
    read -r x y <<<"$(report_middle "$1")"
    control_press_in_window roll "$x" "$y" || fail "the roll took no press on \"$1\""
}

# Settings (the gear) > "User Preferences..."
open_preferences() {
    control_press header.settings || fail "the gear took no press"
    control_menu "User Preferences..." || fail "the gear's menu has no \"User Preferences...\""
    report_has "^roll_prefs_page " || fail "User Preferences did not open"
    park
}
tool() { control_text state | python3 "$scripts/standalone-state.py" attrs - uiTool; }
card() { window_report | sed -n "s/^roll_shortcut_card //p"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"prefsTab2\": 0, \"autoExpandTimeline\": false, \"viewBeforeBarOne\": true}"
control_launch "$home/standalone.log"
open_preferences

# The EDITING tab, the third of six
press_area "roll_panel_area preferences tab2"
tab_saved() { [ "$(json prefsTab2)" = "2" ]; }
waits 5 tab_saved || fail "the EDITING tab left prefsTab2 at $(json prefsTab2)"
report_has "^roll_prefs_page 2$" || fail "the EDITING tab did not show its page"
echo "the EDITING tab is saved"

# Its rows "Auto-Expand Timeline" and "View Before Bar 1"
press_area "roll_panel_area preferences autoExpandTimeline.0"
press_area "roll_panel_area preferences viewBeforeBarOne.0"
rows_saved() { [ "$(json autoExpandTimeline)" = "True" ] && [ "$(json viewBeforeBarOne)" = "False" ]; }
waits 5 rows_saved || fail "the two rows saved autoExpandTimeline $(json autoExpandTimeline), viewBeforeBarOne $(json viewBeforeBarOne)"
echo "both rows applied and were saved at once"

# INPUT, the second tab, and its "EDIT KEYS" open "Customize Shortcuts" on its Keys list
press_area "roll_panel_area preferences tab1"
input_saved() { [ "$(json prefsTab2)" = "1" ]; }
waits 5 input_saved || fail "the INPUT tab left prefsTab2 at $(json prefsTab2)"
press_area "roll_panel_area preferences button.EDIT_KEYS"
park
report_has "^roll_shortcut_card editing=1 tab=0 " || fail "EDIT KEYS did not open the key editor on its Keys tab: $(card)"
echo "the key editor shows its Keys tab: $(card)"
[[ "$(card)" == *" | " ]] || fail "a status line showed before any key was bound: $(card)"

# The Pencil's row waits for its key; Q binds it, and the status line names the command that lost it
pencil=$(window_report | sed -n "s/^\(roll_shortcut_row [0-9]*\) at .* | Pencil.*/\1/p" | head -n 1)
[ -n "$pencil" ] || fail "the key editor lists no Pencil row: $(window_report | grep "^roll_shortcut_row" | paste -s -d "|")"
press_area "$pencil"
report_has "^roll_shortcut_card .* capture=1 " || fail "a press on the Pencil's row did not wait for a key: $(card)"
control key key=q >/dev/null
report_has "^roll_shortcut_card .* capture=0 .* \\| .*Quantize" || fail "no status line naming Quantize under the list after Q: $(card)"
echo "the status line under the list: $(card | sed "s/.* | //")"
control key key=Escape >/dev/null
report_has "^roll_shortcut_card editing=0 |\\A(?![\\s\\S]*^roll_shortcut_card )" || fail "Escape did not leave the key editor: $(card)"
control key key=Escape >/dev/null
report_has "\\A(?![\\s\\S]*^roll_shortcut_card )" || fail "Escape twice did not close the key editor: $(card)"

control_quit || fail "the window did not quit cleanly"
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

# A second launch opens the window on the INPUT tab
control_launch "$home/standalone.log"
open_preferences
page=$(window_report | sed -n "s/^roll_prefs_page //p")
echo "User Preferences opens on page $page"
[ "$page" = 1 ] || fail "the window did not open on the INPUT tab (page $page)"

# Closed by its close glyph (the window takes no keys), P picks the Point tool and Q, the Pencil's key now, the Pencil
press_area "roll_panel_area preferences close"
report_has "\\A(?![\\s\\S]*^roll_prefs_page )" || fail "the close glyph did not close User Preferences"
park
control key key=p >/dev/null
point_picked() { [ "$(tool)" = 1 ]; }
waits 5 point_picked || fail "P did not pick the Point (uiTool $(tool))"
control key key=q >/dev/null
pencil_picked() { [ "$(tool)" = 0 ]; }
waits 5 pencil_picked || fail "Q did not pick the Pencil after P (uiTool $(tool))"
echo "P picked the Point, then Q the Pencil"
control_quit || fail "the second window did not quit cleanly"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool after P and Q: $tool"
[ "$tool" = "0" ] || fail "Q did not pick the Pencil after the relaunch (uiTool $tool)"
echo "PASS"
JOURNEY
