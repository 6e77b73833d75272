#!/usr/bin/env bash
# The Layers card in the Standalone under a virtual X server with openbox, driven through its test control channel:
# a Scrivet of two
# patterns (the roll shows "Pattern 2", whose own note lies at beats 2 to 6; "Pattern 1" holds a note at beats 16 to
# 24, both on pitch 72, which the view shows alone over the whole roll, beats 0 to 32). The other pattern's note
# shows as a faint ghost (the window report's roll_ghost_note lines: the ghosts the roll draws); the Layers corner
# button (28 px above the help button) opens the card, a paint probe on its row names the card's paint layer; a press
# on the row (where the report's roll_layers_row places it) hides the ghost and a second one shows it again; hidden
# once more, the saved state holds "ghHide" 1.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel) as in
# standalone-b2-quickstart-journey.sh.
# Usage: standalone-b3-layers-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# A press at the window's point $1, $2 (its physical pixels, the report's units at 100 %) through the channel
click_at() { control_press_in_window editor "$1" "$2" || fail "the point $1,$2 took no press"; }
ghost_lines() { window_report | grep "^roll_ghost_note "; }
# Pattern 1's ghost note (pitch 72, beats 16 to 24) is drawn ($1 yes) or not ($1 no), once a report says so
ghost_is() {
    if [ "$1" = yes ]; then
        report_has "^roll_ghost_note 72 16\\.000 8\\.000 "
    else
        control_wait 10 report -- "text=~\\A(?![\\s\\S]*^roll_ghost_note )" >/dev/null
    fi
}

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:16:8 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:2:4 \
    || fail "could not seed the two patterns"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
control_launch "$home/standalone.log"

report=$(control_probe_at 600 420) || fail "the paint probe wrote no report"
read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((600 - px)); oy=$((420 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
layers_x=$((ox + gx + gw - 20)); layers_y=$((oy + base - 40 - 28))
echo "roll at $ox,$oy (${rw}x$rh, header $hh), grid $gx $gy $gw $gh; Layers button at $layers_x,$layers_y"

ghost_is yes || fail "no ghost of Pattern 1 at beats 16 to 24: $(ghost_lines)"
echo "the ghost of Pattern 1 shows: $(ghost_lines)"

# The Layers button opens the card; its first row lists Pattern 1 (the card stands 328 px left of the roll's right
# edge, 8 px below the header; the row lies 60 px down it, 22 px high)
click_at "$layers_x" "$layers_y"
control hover id=status_bar >/dev/null
card_x=$((ox + rw - 328)); card_y=$((oy + hh + 8))
eye_x=$((card_x + 100)); eye_y=$((card_y + 71))
card_probed() { report=$(control_probe_at "$eye_x" "$eye_y") && tr -d "\r" <"$report" | grep -q "^      \* drawLinkPanel: "; }
waits 5 card_probed || fail "the Layers button opened no card at $eye_x,$eye_y: $(tr -d "\r" <"$report" | grep "^      \* " | tail -n 4)"
report_has "^roll_layers_row 1 at " || fail "the report places no row of Pattern 1: $(window_report | grep "^roll_layers")"
read -r ex ey ew eh <<<"$(window_report | sed -n "s/^roll_layers_row 1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
[ "$eye_x" -ge "$ex" ] && [ "$eye_x" -lt $((ex + ew)) ] && [ "$eye_y" -ge "$ey" ] && [ "$eye_y" -lt $((ey + eh)) ] \
    || fail "Pattern 1's row lies at $ex,$ey ${ew}x$eh, not where the probe found it ($eye_x,$eye_y)"
echo "the Layers card lists Pattern 1 at $ex,$ey ${ew}x$eh"

# The row hides the ghost, a second press shows it again
click_at "$eye_x" "$eye_y"
ghost_is no || fail "the ghost still shows after hiding Pattern 1: $(ghost_lines)"
click_at "$eye_x" "$eye_y"
ghost_is yes || fail "the ghost does not show after showing Pattern 1 again: $(ghost_lines)"
echo "the row hides and shows the ghost"

click_at "$eye_x" "$eye_y"
ghost_is no || fail "the ghost still shows after hiding Pattern 1 once more: $(ghost_lines)"
control_quit || fail "the window did not quit cleanly"
saved=$(python3 "$scripts/standalone-arrangement.py" ghosts "$settings") || fail "no saved ghost choice"
[ "$saved" = "mode 0 hide 1" ] || fail "the saved state holds \"$saved\", not Pattern 1 hidden"
echo "the saved state keeps Pattern 1 hidden ($saved)"
echo "PASS"
JOURNEY
