#!/usr/bin/env bash
# The roll's pattern pill in the Standalone under a virtual X server with openbox, driven with xdotool. The saved song
# holds one track and "Pattern 1". A press on the pill (left in the playback bar, right of the grid-menu button)
# opens the Patterns menu; its "New Pattern" adds "Pattern 2" and opens it; on the pill again, "Rename..." asks for a
# name in a dialog, and "Bassline" renames the open pattern; the eye of the row of Pattern 1 hides its ghost notes and
# the menu stays open. The state saved on quit holds both patterns, the second named "Bassline", and Pattern 1 among
# the patterns whose ghost notes are hidden ("ghHide"). Menu items are chosen with the arrow keys (the pattern rows take the pointer only).
# Usage: standalone-b3-patterns-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
saved() { python3 "$scripts/standalone-arrangement.py" show "$settings" | grep "^pattern" | tr "\n" ";"; }

# The pill at scale 1: the header is 48 high and the playback bar below it is centred at 67; the pill starts 49 in
pill_x=80; pill_y=67

# Opens the Patterns menu with a press on the pill and walks its items with the keys given; a menu the Standalone
# closed at once after a focus change is opened again after the focus went round
patterns_menu() {
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$pill_x" "$pill_y" sleep 0.4 mousedown 1 sleep 0.1 mouseup 1
        waits 5 popup_menu_shown && sleep 0.5 && popup_menu_shown && break
        [ "$attempt" -eq 3 ] && fail "the pattern pill opened no menu"
        xdotool key Escape
        refocus
    done
    xdotool mousemove --window "$w" $((pill_x - 20)) $((pill_y - 10)) sleep 0.3
    xdotool key --delay 150 "$@"
}

first_launch
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"playlistOpen\": false}"
launch_window "$home/standalone.log"
park

# New Pattern: the first item after the pattern rows
patterns_menu Down Return
park
sleep 1

# Rename... on the new pattern: New, Duplicate, Rename; the dialog takes the new name and Return confirms it
patterns_menu Down Down Down Return
sleep 1
xdotool key --delay 80 ctrl+a
xdotool type --delay 60 "Bassline"
xdotool key Return
sleep 0.8

# The eye of the first row (Pattern 1, not the open one) hides its ghost notes and leaves the menu open: the
# menu's border and "Patterns" header put that row's middle 47 below the menu's top, the eye 20 in from its right
patterns_menu
menu_window=$(xdotool search --onlyvisible --name "^menu\$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$menu_window")"
xdotool mousemove $((X + 60)) $((Y + 47)) sleep 0.3 mousemove $((X + WIDTH - 20)) $((Y + 47)) sleep 0.4 click 1
sleep 0.8
popup_menu_shown || fail "a press on the eye closed the Patterns menu"
xdotool key Escape
sleep 0.5

quit "$w" || fail "the window did not quit cleanly"
now=$(saved)
echo "saved: $now"
case "$now" in
    "pattern 1 Pattern 1 "*";pattern 2 Bassline "*";") echo "New Pattern added Pattern 2 and Rename... named it Bassline" ;;
    *) fail "the saved patterns are not Pattern 1 and Bassline: $now" ;;
esac
hidden=$(python3 - "$settings" "$scripts" <<EOF
import importlib.util, os, sys
spec = importlib.util.spec_from_file_location("standalone_state", os.path.join(sys.argv[2], "standalone-state.py"))
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
print(state.state_root(sys.argv[1]).find("Arrangement").get("ghHide", "-"))
EOF
)
[ "$hidden" = "1" ] || fail "the eye did not hide the ghost notes of Pattern 1 (ghHide $hidden)"
echo "the eye hid the ghost notes of Pattern 1 and the menu stayed open"
echo "PASS"
JOURNEY
