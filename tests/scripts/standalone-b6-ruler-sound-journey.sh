#!/usr/bin/env bash
# The ruler-sound toggle in the Standalone under a virtual X server with openbox, driven through its test control
# channel, on three notes on one row:
# 1. The window report places the toggle at the right end of the ruler (roll_ruler_sound) with the ruler silent
#    (on=0; settings.json holds no "rulerSound" or false).
# 2. A press on it (where the report places it) turns the ruler on: the report says on=1 and settings.json holds
#    "rulerSound": true at once, before the Standalone quits.
# 3. A second press turns it off again (on=0, "rulerSound": false); Ctrl+Q quits cleanly with the notes unchanged.
# Usage: standalone-b6-ruler-sound-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
toggle_line() { window_report | grep "^roll_ruler_sound "; }

control_launch_with_three_notes "$home/ruler-sound.log" \
    '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true}'
before=$(python3 "$scripts/standalone-state.py" notes "$settings")
# The window's width in its own units (as the report places things)
width=$(control_field size.0 find id=editor)

# 1. Where the toggle is, silent
line=$(toggle_line)
echo "$line"
read -r tx ty tw th <<<"$(area "$line" at)"
[ -n "${th:-}" ] && [ "$tw" -gt 0 ] || fail "the report places no ruler-sound toggle ($line)"
grep -q " on=0 " <<<"$line" || fail "the ruler is heard before any click ($line)"
[ $((tx + tw)) -gt $((width * 3 / 4)) ] || fail "the toggle is not at the right end of the ruler ($tx in $width)"

# 2. A press turns the ruler on and the setting is stored at once
# A press on the toggle, then the report once it says on=$1
press_toggle() {
    roll_press_at $((tx + tw / 2)) $((ty + th / 2)) || fail "the toggle took no press"
    report_has "^roll_ruler_sound on=$1 "
    line=$(toggle_line)
}
press_toggle 1
echo "after a press: $line"
grep -q " on=1 " <<<"$line" || fail "a press on the toggle did not turn the ruler on ($line)"
[ "$(json rulerSound)" = "True" ] || fail "settings.json holds rulerSound=$(json rulerSound) after the press"

# 3. A second press turns it off
press_toggle 0
echo "after a second press: $line"
grep -q " on=0 " <<<"$line" || fail "a second press did not turn the ruler off ($line)"
[ "$(json rulerSound)" = "False" ] || fail "settings.json holds rulerSound=$(json rulerSound) after the second press"

control_quit || fail "the Standalone did not quit cleanly"
after=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$after" = "$before" ] || fail "the notes changed: \"$before\" became \"$after\""
echo "PASS"
JOURNEY
