#!/usr/bin/env bash
# The Quick Start card gives way to a note tool in the Standalone under a virtual X server with openbox, driven through
# its test control channel: with "Show on Startup" on the card shows at start (the window report's
# lesson_quickstart_link line); a note placed in the grid's row of pitch 60 leaves it open; Ctrl+G (Strum) on the
# selected note hides it (the report's lesson_help line says open=0) and opens the Strum window over its corner, with
# the roll still holding the one note.
# Usage: standalone-roll-quickstart-tool-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | head -n 1; }

control_first_launch
json _ '{"tutorialSeen": true, "showQuickStartOnOpen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
control_launch "$home/quickstart-tool.log"
source "$scripts/standalone-three-notes.sh"
roll_view || fail "the window report tells nothing of the roll's view"

report=
card_shows() { report=$(window_report); grep -q "^lesson_quickstart_link " <<<"$report"; }
waits 10 card_shows || fail "the Quick Start card did not show at start: $(grep "^lesson_" <<<"$report")"
echo "the Quick Start card shows at start"

# A note in the row of pitch 60, left of the card (which hangs from the lower right)
read -r gx gy gw gh <<<"$(area "$(grep "^roll_grid " <<<"$report")" note60_beat0)"
[ -n "${gh:-}" ] || fail "the report gives no roll grid"
# (or, when that row lies off the grid's free part, between the header and the card's top)
linky=$(sed -n "s/^lesson_quickstart_link [0-9-]*,\([0-9-]*\) .*/\1/p" <<<"$report")
nx=$((gx + gw * 3 / 2)); ny=$((gy + gh / 2))
if [ "$ny" -lt 140 ] || [ "$ny" -gt $((linky - 30)) ]; then
    ny=$(((140 + linky - 30) / 2))
fi
roll_press_at "$nx" "$ny" || fail "the grid took no press at $nx,$ny"
count=
placed() { report=$(window_report); count=$(sed -n "s/^roll_notes count=//p" <<<"$report"); [ "$count" = 1 ]; }
waits 5 placed || fail "the roll shows ${count:-no} notes after the placement at $nx,$ny, not 1: $(grep "^roll_grid \|^lesson_\|^status_line " <<<"$report")"
grep -q "^lesson_quickstart_link " <<<"$report" || fail "placing a note closed the Quick Start card"
echo "a note placed at $nx,$ny; the card stays"

# Strum on the selected note: its window opens over the card's corner and the card goes
at=$(roll_from_window "$nx" $((ny + 40)))
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
control key key=ctrl+g >/dev/null
card_closed() { report=$(window_report); grep -q "^lesson_help open=0 " <<<"$report"; }
waits 5 card_closed || fail "the report does not give the card closed: $(grep "^lesson_help " <<<"$report")"
grep -q "^lesson_quickstart_link " <<<"$report" && fail "the Strum window opened over a visible Quick Start card"
strum_open() { report=$(window_report); grep -q "^roll_tool_window strum " <<<"$report"; }
waits 5 strum_open || fail "Ctrl+G opened no Strum window: $(grep "^roll_tool_window" <<<"$report")"
count=$(sed -n "s/^roll_notes count=//p" <<<"$report")
[ "$count" = 1 ] || fail "the roll shows ${count:-no} notes with the Strum window open, not 1"
echo "Ctrl+G opened Strum and hid the Quick Start card"

control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
