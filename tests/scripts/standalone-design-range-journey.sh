#!/usr/bin/env bash
# Note Design's Global pitch range in the Standalone under a virtual X server with openbox, driven with xdotool: a
# note coloured by pitch ("exprCol" 3) in a Scrivet whose pitch mapping is "Global"; the note's menu > "Change
# Design..." opens the Note Design card with its Range chips (where the window report's roll_design_range line puts
# them). "440hz" typed into the MIN chip's field with Return makes MIN pitch 69 (the report); "h4" typed into it is
# refused with the status line's message and MIN stays 69, as does MAX at 127. Quitting saves MIN 69
# ("exprPitchMin").
# Where the roll lies comes from a paint probe, as in standalone-b4-design-journey.sh.
# Usage: standalone-design-range-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
note_runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y"; }
range() { window_report | grep "^roll_design_range "; }
value() { sed -n "s/.* $1=\([0-9.-]*\).*/\1/p"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:4:8:exprCol=3 && state set "$settings" exprPitchGlobal=1 \
    || fail "the saved state takes no note coloured by pitch"
launch_window "$home/standalone.log"
file_button_x=256; file_button_y=23
xdotool windowsize --sync "$w" 1000 700
width=1000; height=700
sleep 1
probe_roll_at 500 330 || fail "no roll geometry"
y=$((oy + gy + gh / 2))
xdotool mousemove --window "$w" $((ox + 10)) $((oy + gy + 10)) sleep 0.6
runs=$(note_runs)
first=${runs%% *}
left=${first%-*}; right=${first#*-}
[ -n "$left" ] || fail "the note is not drawn on row $y"

# The note's menu > "Change Design..."
note_menu_change_design $(( (left + right) / 2 )) "$y" || fail "the note menu did not open"
sleep 0.8
line=$(range)
echo "$line"
[ -n "$line" ] || fail "Change Design... opened no Note Design card"
[[ "$line" == *"global=1"* ]] || fail "the card is not in Global pitch mapping"
read -r mx my mw mh < <(sed -n "s/.* min_chip \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$line")
[ "${mw:-0}" -gt 0 ] || fail "the card shows no MIN chip"
min_x=$((mx + mw / 2)); min_y=$((my + mh / 2))

# Types into the MIN chip's field and ends it with Return
type_min() {
    xdotool mousemove --window "$w" "$min_x" "$min_y" sleep 0.3 click 1 sleep 0.6
    xdotool key --delay 60 ctrl+a BackSpace
    xdotool type --delay 80 "$1"
    xdotool key --delay 100 Return
    sleep 0.6
}

# 1. "440hz": MIN is A4, pitch 69
type_min 440hz
line=$(range)
echo "$line"
[ "$(value min <<<"$line")" = "69.000" ] || fail "440hz did not make MIN 69: $line"
[ "$(value max <<<"$line")" = "127.000" ] || fail "MAX moved: $line"

# 2. "h4" is no note name: refused with the status line's message, nothing changes (read at once: the message
# lasts 3 s)
type_min h4
report=$(window_report)
line=$(grep "^roll_design_range " <<<"$report")
echo "$line"
[ "$(value min <<<"$line")" = "69.000" ] || fail "h4 changed MIN: $line"
[ "$(value max <<<"$line")" = "127.000" ] || fail "h4 changed MAX: $line"
message=$(sed -n "s/^status_line //p" <<<"$report")
[ "$message" = "Type a note name such as C4 or F#3, a MIDI note or a frequency such as 440hz" ] \
    || fail "h4 was refused without its message (status line: $message)"
echo "h4 was refused ($message); MIN stays 69"

quit "$w" || fail "the window did not quit cleanly"
saved=$(state attrs "$settings" exprPitchMin)
echo "saved exprPitchMin: $saved"
python3 -c "import sys; sys.exit(0 if abs(float('$saved' or 'nan') - 69) < 1e-6 else 1)" \
    || fail "the saved state holds MIN $saved, not 69"
echo "PASS"
JOURNEY
