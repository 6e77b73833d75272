#!/usr/bin/env bash
# The voice panel's ROUTES, OUT and TRIG pages as a user meets them, in the Standalone under a virtual X server with
# openbox, driven with xdotool. The header's mic button, right-clicked, opens "Voice / Input Settings" (positions
# below are the panel's at UI scale 1, where it is 480 wide; the window's width gives the scale).
# ROUTES: "+ ADD ROUTE" under the rows gives the first signal without a row a row of its own; the first row's signal
# box, set to that same signal by keys, swaps the two rows. OUT: the Notes box set to "Plain notes - no bends" enables
# Timing, whose list is walked by keys from the "1/32" it then shows up to "1/4 dotted"; "Polish printed notes" is
# clicked. TRIG: "Sounds active" is clicked. Read back: the window report (File > Help > Copy Window Report, with
# the voice window closed) gives plain notes on a 1.5-beat grid and the sounds active (the tracker not yet listening: no
# sound is taught); settings.json keeps the flipped polish switch; and Ctrl+Q saves the state whose route rows show
# the swap.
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

first_launch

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

launch_window "$home/standalone.log"
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")

open_voice_settings_from_mic 3
vw=$settings_window
vwidth=$(xdotool getwindowgeometry "$vw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
echo "the voice settings window is $vw, $vwidth px wide"
sleep 1

# A design length on the panel in the window'"'"'s pixels, and a click there
at() { awk -v v="$1" -v s="$vwidth" "BEGIN { printf \"%d\", v * s / 480 }"; }
press() { xdotool mousemove --window "$vw" "$(at "$1")" "$(at "$2")" sleep 0.2 click 1 sleep 0.5; }
# A click that opens a menu (a box'"'"'s list or a button'"'"'s menu), then keys into it
choose() {
    local attempt
    for attempt in 1 2 3; do
        press "$1" "$2"
        waits 5 popup_menu_shown && break
        xdotool key Escape
        refocus
    done
    popup_menu_shown || fail "$3 opened no menu"
    sleep 0.4
    shift 3
    xdotool key --delay 150 "$@"
    sleep 0.8
}

# ROUTES (the tab at 305, 250): the rows start at 409, 26 apart; "+ ADD ROUTE" sits under the last
press 305 250
choose 82 $((409 + 26 * rows + 12)) "+ ADD ROUTE" Down Return
# The first row'"'"'s signal box (51, 411, 96 x 20) lists the eleven signals from its own: down to the added one
keys=$(python3 -c "n = $added - int(\"$fresh\".split(\",\")[0]); print(\" \".join([\"Down\"] * n if n > 0 else [\"Up\"] * -n))")
choose 99 421 "the first row'"'"'s signal box" $keys Return

# OUT (the tab at 435, 250): Notes (29, 290, 190 x 26) to plain notes, then Timing (310, 350, 141 x 26) from "1/32"
# (id 17) eight items up to "1/4 dotted" (id 9); "Polish printed notes" sits at 29, 479 once plain notes show
press 435 250
choose 124 303 "the Notes box" Down Return
sleep 0.5
choose 380 363 "the Timing box" Up Up Up Up Up Up Up Up Return
press 60 489

# TRIG (the tab at 370, 250): "Sounds active" at 22, 275
press 370 250
press 60 286

# The window report, with the voice window closed so that the File menu is in reach
wmctrl -i -c "$vw"
settings_gone() { [ -z "$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null)" ]; }
waits 5 settings_gone || fail "the voice settings window did not close"
xdotool windowactivate --sync "$w" 2>/dev/null
report=$(window_report)
out=$(grep "^voice_out " <<<"$report")
sounds=$(grep "^voice_sounds " <<<"$report")
echo "$out"
echo "$sounds"
grep -q " plain=1 " <<<"$out" || fail "the Notes box did not switch to plain notes"
grep -q " timing_beats=1.500000 " <<<"$out" || fail "Timing \"1/4 dotted\" did not give a 1.5-beat grid"
# No sound is taught yet: the sounds are on, but the tracker listens only once one of them can fire
grep -q "^voice_sounds active=1 listening=0 " <<<"$sounds" || fail "\"Sounds active\" did not switch the sounds on"
polish_after=$(json voicePolishPass)
echo "settings.json keeps voicePolishPass $polish_after (it was $polish_before)"
[ "$polish_after" != "$polish_before" ] || fail "\"Polish printed notes\" did not flip the saved setting"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(routes)
slots=$(sed -n "s/^slots //p" <<<"$saved")
echo "the saved route rows: $slots"
[ "$slots" = "$expected_slots" ] || fail "the saved rows ($slots) are not the added and swapped ones ($expected_slots)"
echo "a route row added and two rows swapped, plain notes on a 1/4 dotted grid, the polish switch flipped and the"
echo "voice sounds switched on; each read back"
' _ "$binary" "$title" "$home" "$scripts"
