#!/usr/bin/env bash
# The voice panel's ROUTES, OUT and TRIG pages as a user meets them, in the Standalone under a virtual X server with
# openbox, driven through its test control channel. The header's mic button, right-pressed, opens "Voice / Input
# Settings" (positions below are the panel's at UI scale 1, where it is 480 wide; the panel's width gives the scale).
# ROUTES: "+ ADD ROUTE" under the rows gives the first signal without a row a row of its own; the first row's signal
# box, set to that same signal from its list, swaps the two rows. OUT: the Notes box set to "Plain notes - no bends"
# enables Timing, whose list gives "1/4 dotted"; "Polish printed notes" is pressed. TRIG: "Sounds active" is pressed.
# Read back: the window report gives plain notes on a 1.5-beat grid and the sounds active (the tracker not yet
# listening: no sound is taught); settings.json keeps the flipped polish switch; and Ctrl+Q saves the state whose route
# rows show the swap.
# Usage: standalone-voice-pages-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }
routes() { python3 "$scripts/standalone-state.py" routes "$settings"; }

control_first_launch

# The rows a fresh panel shows: its saved rows, else the switched-on routes, in route order
fresh=$(routes | python3 -c "
import sys
lines = sys.stdin.read().splitlines()
slots = lines[0].split(\" \", 1)[1].strip() if lines and \" \" in lines[0] else \"\"
rows = [int(s) for s in slots.split(\",\") if s.strip()] if slots else [i for i, l in enumerate(lines[1:]) if l.split()[1] == \"1\"]
print(\",\".join(map(str, rows)))
")
echo "a fresh panel shows the route rows $fresh"
rows=$(tr "," "\n" <<<"$fresh" | grep -c .)
[ "$rows" -ge 1 ] && [ "$rows" -le 9 ] || fail "a fresh panel should show 1 to 9 rows, not $rows"
# The first route without a row, which "+ ADD ROUTE" offers first; after the swap the first row shows it and the
# new row the first row'"'"'s old route
expected=$(python3 -c "
rows = [int(r) for r in \"$fresh\".split(\",\")]
free = next(r for r in range(11) if r not in rows)
print(\",\".join(map(str, [free] + rows[1:] + [rows[0]])))
print(free)
")
expected_slots=$(sed -n 1p <<<"$expected")
added=$(sed -n 2p <<<"$expected")
polish_before=$(json voicePolishPass)
echo "expected rows after the add and the swap: $expected_slots; polish starts as $polish_before"

control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"
control_voice_settings_open right

# ROUTES (the tab at 305, 250): "+ ADD ROUTE" under the rows, its first item
vpress 305 250 || fail "the ROUTES tab took no press"
control_press text="+ ADD ROUTE" || fail "+ ADD ROUTE took no press"
control_menu_nth 1 || fail "+ ADD ROUTE opened no menu"
route_rows() { control_text state | python3 "$scripts/standalone-state.py" routes - | sed -n "s/^slots //p"; }
# The first row'"'"'s signal box (51, 411, 96 x 20) lists the eleven signals in route order: the added one
vpress 99 421 || fail "the first row'"'"'s signal box took no press"
control_menu_nth $((added + 1)) || fail "the first row'"'"'s signal box opened no list"
swapped() { [ "$(route_rows)" = "$expected_slots" ]; }
waits 5 swapped || fail "the rows read $(route_rows), not the added and swapped $expected_slots"

# OUT (the tab at 435, 250): Notes (29, 290, 190 x 26) to plain notes, then Timing (310, 350, 141 x 26) to
# "1/4 dotted"; "Polish printed notes" sits at 29, 479 once plain notes show
vpress 435 250 || fail "the OUT tab took no press"
vpress 124 303 || fail "the Notes box took no press"
control_menu "Plain notes - no bends" || fail "the Notes box offers no plain notes"
report_has() { window_report | grep -q "$1"; }
waits 5 report_has "^voice_out plain=1 " || fail "the Notes box did not switch to plain notes"
vpress 380 363 || fail "the Timing box took no press"
control_menu "1/4 dotted" || fail "the Timing box offers no 1/4 dotted"
waits 5 report_has "^voice_out .* timing_beats=1.500000 " || fail "Timing \"1/4 dotted\" did not give a 1.5-beat grid"
vpress 60 489 || fail "Polish printed notes took no press"
polish_flipped() { [ "$(json voicePolishPass)" != "$polish_before" ]; }
waits 5 polish_flipped || fail "\"Polish printed notes\" did not flip the saved setting"

# TRIG (the tab at 370, 250): "Sounds active" at 22, 275
vpress 370 250 || fail "the TRIG tab took no press"
vpress 60 286 || fail "Sounds active took no press"
# No sound is taught yet: the sounds are on, but the tracker listens only once one of them can fire
waits 5 report_has "^voice_sounds active=1 listening=0 " || fail "\"Sounds active\" did not switch the sounds on"
report=$(window_report)
grep "^voice_out \|^voice_sounds " <<<"$report" | cut -c1-160
echo "settings.json keeps voicePolishPass $(json voicePolishPass) (it was $polish_before)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(routes)
slots=$(sed -n "s/^slots //p" <<<"$saved")
echo "the saved route rows: $slots"
[ "$slots" = "$expected_slots" ] || fail "the saved rows ($slots) are not the added and swapped ones ($expected_slots)"
echo "a route row added and two rows swapped, plain notes on a 1/4 dotted grid, the polish switch flipped and the"
echo "voice sounds switched on; each read back"
' _ "$binary" "$title" "$home" "$scripts"
