#!/usr/bin/env bash
# The header's transport and view buttons in the Standalone under a virtual X server with openbox, driven with
# xdotool, in one launch: Record arms (its dot fills red), Loop turns the pattern's loop on (the Scrivet saved on quit
# holds the loop on), Follow lights and its right-click "Follow moves" menu unticks "Roll" (settings.json then keeps
# "followScope" 2, the timeline only), and the Settings menu shows its 8 items, of which the last, "Fullscreen  (F11)",
# fills the screen.
# The header's buttons are found by their glyphs (standalone-picture.py glyphs): sound, play, mic, record,
# metronome, loop, the tempo, follow, reveal, left to right from the header's first third.
# Usage: standalone-a2-header-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
press() { xdotool mousemove --window "$w" "$1" 24 sleep 0.3 click "${2:-1}"; }

# The centre of the header glyph $1 (1 = the sound button)
glyph_x() {
    local run
    run=$(tr " " "\n" <<<"$glyphs" | sed -n "$1p")
    [ -n "$run" ] || fail "no header glyph $1 (glyphs: $glyphs)"
    echo $(( (${run%-*} + ${run#*-}) / 2 ))
}

area() { picture region $(($1 - 12)) 12 24 24; }
changed_from() { [ "$(area "$1")" != "$2" ]; }
red_dot() { local found; found=$(picture red $((record_x - 10)) 14 20 20); [ "${found%% *}" -ge 20 ]; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"followScope\": 0}"
launch_window "$home/standalone.log"
park
sleep 1
glyphs=$(picture glyphs 20 40 $((width / 3)) "$width")
record_x=$(glyph_x 4); loop_x=$(glyph_x 6); follow_x=$(glyph_x 8)
echo "record at $record_x, loop at $loop_x, follow at $follow_x (header glyphs: $glyphs)"

# 1. Record: not armed at the start; a click fills its dot red (the pointer parked away, so no hover outline)
! red_dot || fail "the record dot is red before the click"
press "$record_x"
park
waits 5 red_dot || fail "a click on Record did not arm it"
echo "Record is armed"

# 2. Loop: a click turns the pattern loop on and lights the button
before=$(area "$loop_x")
press "$loop_x"
park
waits 5 changed_from "$loop_x" "$before" || fail "a click on Loop left the button as it was"
echo "Loop is lit"

# 3. Follow: a click lights it; its right-click menu opens with "Follow moves", and its first item unticks "Roll"
before=$(area "$follow_x")
press "$follow_x"
park
waits 5 changed_from "$follow_x" "$before" || fail "a click on Follow left the button as it was"
echo "Follow is lit"
press "$follow_x" 3
waits 5 popup_menu_shown || fail "a right-click on Follow opened no menu"
xdotool key Down sleep 0.2 key Return
park
scope_is_timeline() { [ "$(json followScope)" = "2" ]; }
waits 5 scope_is_timeline || fail "unticking Roll left followScope at $(json followScope)"
echo "Follow moves the timeline only"

# 4. Settings: the gear (56 in from the right edge: the 10 margin, the fullscreen button, 4 apart, half of its 28)
# opens the menu; its last item is Fullscreen
refocus
press $((width - 56))
waits 5 popup_menu_shown || fail "the gear opened no menu"
sleep 0.5
menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
menu_width=$(xdotool getwindowgeometry "$menu" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
menu_height=$(xdotool getwindowgeometry "$menu" | sed -n "s/.*Geometry: [0-9]*x//p")
# Text rows at least 5 high are items; the separators are thinner
rows=$(xwd -silent -id "$menu" | python3 "$scripts/standalone-picture.py" inkrows 8 $((menu_width - 10)) 3 $((menu_height - 4)))
items=0
for run in $rows; do [ $(( ${run#*-} - ${run%-*} )) -ge 4 ] && items=$((items + 1)); done
[ "$items" -eq 8 ] || fail "the Settings menu shows $items items, not 8 (rows: $rows)"
echo "the Settings menu shows its 8 items"
xdotool key Up sleep 0.2 key Return
# The full-screen window is a new one (the title bar switches off), at least as wide as the screen
geometry=
full_screen() {
    local window
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n "s/.*Geometry: //p")
    [ -n "$geometry" ] && [ "${geometry%x*}" -ge 1920 ]
}
waits 5 full_screen || fail "Fullscreen from the Settings menu left the window at $geometry"
echo "the Settings menu filled the screen ($geometry)"
w=$(window_of)

quit "$w" || fail "the window did not quit cleanly"
loops=$(python3 "$scripts/standalone-state.py" loops "$settings")
echo "saved loops: $loops"
grep -q "^[0-9]* 0 " <<<"$loops" || fail "the saved Scrivet has no pattern loop on"
[ "$(json followScope)" = "2" ] || fail "settings.json lost followScope"
echo "PASS"
JOURNEY
