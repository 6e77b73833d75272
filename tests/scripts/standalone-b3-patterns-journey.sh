#!/usr/bin/env bash
# The roll's pattern pill in the Standalone under a virtual X server with openbox, driven through its test control
# channel (the pill pressed where the window report's roll_pattern_pill places it, the menu's items by their text). The saved song
# holds one track and "Pattern 1". A press on the pill (left in the playback bar, right of the grid-menu button)
# opens the Patterns menu; its "New Pattern" adds "Pattern 2" and opens it; on the pill again, "Rename..." asks for a
# name in a dialog, and "Bassline" renames the open pattern; the eye of the row of Pattern 1 hides its ghost notes and
# the menu stays open. The state saved on quit holds both patterns, the second named "Bassline", and Pattern 1 among
# the patterns whose ghost notes are hidden ("ghHide"). The eye is pressed inside its row (found by the pattern's
# name), the last 32 of its width.
# Usage: standalone-b3-patterns-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
saved() { python3 "$scripts/standalone-arrangement.py" show "$settings" | grep "^pattern" | tr "\n" ";"; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }

# Opens the Patterns menu with a press on the pill (where the report places it) until its New Pattern shows: a press
# within the menu's reopen guard after it closed opens nothing, and is made again
patterns_menu() {
    local pill px py pw ph attempt
    for attempt in 1 2 3 4 5; do
        pill=$(window_report | sed -n "s/^roll_pattern_pill at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p")
        read -r px py pw ph <<<"$pill"
        [ -n "${ph:-}" ] || fail "the report places no pattern pill: $(window_report | grep "^roll_playback_bar\|^roll_pattern")"
        roll_press_at $((px + pw / 2)) $((py + ph / 2)) || fail "the pattern pill took no press"
        control_wait 2 find text="New Pattern" item=true -- showing=true >/dev/null && return 0
    done
    fail "the pattern pill opened no Patterns menu"
}
# Picks the item $1 of the Patterns menu and waits until the menu has gone
patterns_pick() {
    patterns_menu
    control_menu "$1" || fail "the Patterns menu offers no \"$1\""
    waits 5 menu_gone || fail "the Patterns menu stayed open after \"$1\""
}

control_first_launch
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"playlistOpen\": false}"
control_launch "$home/standalone.log"
waits 10 roll_view || fail "the window report tells nothing of the roll's view"

# New Pattern: the new pattern is the open one, which the menu's Duplicate names
patterns_pick "New Pattern"
patterns_menu
control_wait 5 find text="Duplicate \"Pattern 2\"" item=true -- showing=true >/dev/null \
    || fail "New Pattern did not open a Pattern 2: $(control list all=true | grep -o '"text": "Duplicate[^"]*')"
echo "New Pattern opened Pattern 2"

# Rename... on the new pattern: the dialog takes the new name and Return confirms it
control_menu "Rename..." || fail "the Patterns menu offers no Rename..."
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Rename... showed no name field"
control type id=dialog.field text=" " >/dev/null
control key key=ctrl+a >/dev/null
control type id=dialog.field text=Bassline >/dev/null
control key key=Return >/dev/null
control_wait 5 find id=dialog.field -- "showing!=true" >/dev/null || fail "Return left the Rename dialog open"

# The eye of the first row (Pattern 1, not the open one) hides its ghost notes and leaves the menu open
patterns_menu
control_wait 5 find text="Duplicate \"Bassline\"" item=true -- showing=true >/dev/null \
    || fail "Rename... did not name the open pattern Bassline"
echo "Rename... named the open pattern Bassline"
row=$(control find text="Pattern 1")
grep -q '"type": "[^"]*PatternMenuRow"' <<<"$row" || fail "the Patterns menu shows no row of Pattern 1: $row"
read -r rw rh <<<"$(control_field size find text="Pattern 1" | tr -d "[],")"
control press text="Pattern 1" x=$((rw - 16)) y=$((rh / 2)) | grep -q '"pressed": true' \
    || fail "the eye of Pattern 1 took no press"
control_wait 5 state -- 'text~ghHide="1"' >/dev/null || fail "the eye did not hide the ghost notes of Pattern 1"
control_wait 1 find text="New Pattern" item=true -- showing=true >/dev/null || fail "a press on the eye closed the Patterns menu"
control key key=Escape >/dev/null
waits 5 menu_gone || fail "Escape left the Patterns menu open"

control_quit || fail "the window did not quit cleanly"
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
