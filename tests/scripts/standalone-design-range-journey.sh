#!/usr/bin/env bash
# Note Design's Global pitch range in the Standalone under a virtual X server with openbox, driven through its test
# control channel: a note coloured by pitch ("exprCol" 3) in a Scrivet whose pitch mapping is "Global"; the note's
# menu > "Change Design..." opens the Note Design card with its Range chips (where the window report's
# roll_design_range line puts them). "440hz" typed into the MIN chip's field with Return makes MIN pitch 69 (the
# report); "h4" typed into it is refused with the status line's message and MIN stays 69, as does MAX at 127.
# Quitting saves MIN 69 ("exprPitchMin").
# Usage: standalone-design-range-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
range() { window_report | grep "^roll_design_range "; }
value() { sed -n "s/.* $1=\([0-9.-]*\).*/\1/p"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:4:8:exprCol=3 && state set "$settings" exprPitchGlobal=1 \
    || fail "the saved state takes no note coloured by pitch"
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 700
report_has "^peer bounds [0-9-]+,[0-9-]+ 1000x700" || fail "the window did not take 1000 x 700"
report_has "^roll_note 1 72 " || fail "the roll does not show the note"
# The middle of the note (beats 4 to 12) on its row
read -r nx ny <<<"$(window_report | sed -n "s/^roll_view beat0_x=\([0-9.]*\) beat_width=\([0-9.]*\) pitch60_y=\([0-9.-]*\) row_height=\([0-9.]*\) .*/\1 \2 \3 \4/p" \
    | awk '{ printf "%d %d\n", $1 + 8 * $2, $3 - 12 * $4 + $4 / 2 }')"
[ -n "${ny:-}" ] || fail "the report has no roll view"

# The note's menu > "Change Design..."
control_press_in_window roll "$nx" "$ny" button=right || fail "the note took no right press"
control_menu "Change Design..." || fail "the note menu offers no Change Design..."
report_has "^roll_design_range .* min_chip -?[0-9]+,-?[0-9]+ [1-9]" || fail "Change Design... opened no Note Design card with a MIN chip"
line=$(range)
echo "$line"
[[ "$line" == *"global=1"* ]] || fail "the card is not in Global pitch mapping"
read -r mx my mw mh < <(sed -n "s/.* min_chip \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$line")
min_x=$((mx + mw / 2)); min_y=$((my + mh / 2))

# Types into the MIN chip's field and ends it with Return
type_min() {
    control_press_in_window roll "$min_x" "$min_y" || fail "the MIN chip took no press"
    control key key=ctrl+a >/dev/null
    control key key=Backspace >/dev/null
    control type text="$1" >/dev/null
    control key key=Return >/dev/null
}

# 1. "440hz": MIN is A4, pitch 69
type_min 440hz
report_has "^roll_design_range .* min=69\\.000 " || fail "440hz did not make MIN 69: $(range)"
line=$(range)
echo "$line"
[ "$(value max <<<"$line")" = "127.000" ] || fail "MAX moved: $line"

# 2. "h4" is no note name: refused with the status line's message (it lasts 3 s), nothing changes
message="Type a note name such as C4 or F#3, a MIDI note or a frequency such as 440hz"
type_min h4
report_has "^status_line $message\$" || fail "h4 was refused without its message (status line: $(status_line))"
line=$(range)
echo "$line"
[ "$(value min <<<"$line")" = "69.000" ] || fail "h4 changed MIN: $line"
[ "$(value max <<<"$line")" = "127.000" ] || fail "h4 changed MAX: $line"
echo "h4 was refused ($message); MIN stays 69"

control_quit || fail "the window did not quit cleanly"
saved=$(state attrs "$settings" exprPitchMin)
echo "saved exprPitchMin: $saved"
python3 -c "import sys; sys.exit(0 if abs(float('$saved' or 'nan') - 69) < 1e-6 else 1)" \
    || fail "the saved state holds MIN $saved, not 69"
echo "PASS"
JOURNEY
