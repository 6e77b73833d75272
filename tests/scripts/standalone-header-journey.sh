#!/usr/bin/env bash
# The painted header in the Standalone under a virtual X server with openbox, driven with xdotool. The power dot is lit
# in the play colour; a click turns it off (no notes, no MIDI out) and the Scrivet saved on quit keeps it off; a second
# launch shows it off and a click lights it again. The first-run call-out beside the output-mode pill shows until its
# close mark is clicked, and settings.json then keeps it closed. On the Sound page the synth browser's "?" opens the
# Synth Section card over a darkened window; its tick box and "Got it" close it and turn "showSynthQuickStart" off. A
# window 650 wide shows the monogram instead of the wordmark.
# Each step waits, by reading the window's picture, until the window is drawn as the step leaves it.
# Usage: standalone-header-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

# The header is drawn: its right half holds the page switch's green outline
header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() { picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1; }

press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 700 600; }

# The power dot (12, 19.5, 9 x 9 at scale 1): its lower edge shows below the Standalone window's Options button.
# Lit: the play colour (green well above red); off: the dark grey 0xFF2A313C.
dot_green() { local rgb; rgb=$(picture pixel 16 27); set -- $rgb; [ $(($2 - $1)) -ge 60 ]; }
dot_grey() { ! dot_green; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": false, \"headerScopeShown\": false, \"showSynthQuickStart\": true}"
launch

# 1. The power switch: lit at the start; hovering it shows its message on the status line (the roll's lower part
# changes, nothing else moves there); off after a click, still off in the saved Scrivet and after a restart
waits 10 dot_green || fail "the power dot is not lit at the start"
park
sleep 1
roll_part() { picture region 0 $((height / 2)) "$width" $((height / 2)); }
before=$(roll_part)
xdotool mousemove --window "$w" 16 30
status_shown() { [ "$(roll_part)" != "$before" ]; }
waits 5 status_shown || fail "hovering the power dot shows nothing on the status line"
echo "hovering the power dot shows its message"
press 16 30
park
waits 5 dot_grey || fail "a click on the power dot left it lit"
echo "the power dot is off"
quit "$w" || fail "the window did not quit cleanly"
[ "$(python3 "$scripts/standalone-state.py" attrs "$settings" outputEnabled)" = "0" ] \
    || fail "the saved Scrivet has the output on"
launch
waits 10 dot_grey || fail "after a restart the power dot is lit again"
press 16 30
park
waits 5 dot_green || fail "a second click did not light the power dot"
echo "the power dot is lit again"

# 2. The call-out: its outline is accent green, left of the pill; on row 7, above the (green) pill, its last green
# pixel is the card's right edge; its close mark (14 x 14) stands 18 left of that edge, 3 below its top (the card
# is 40 high around row 24)
callout_right() { picture green 7 200 $((width / 2)) | tr " " "\n" | sed -n "\$p"; }
right=$(callout_right)
[ -n "$right" ] || fail "no first-run call-out beside the pill"
echo "the call-out ends at $right"
press $((right - 11)) 14
park
callout_gone() { [ -z "$(callout_right)" ]; }
waits 5 callout_gone || fail "the close mark left the call-out"
[ "$(json pillCalloutDismissed)" = "True" ] || fail "settings.json does not keep the call-out closed"
echo "the call-out is closed for good"

# 3. The Synth Section card from the synth browser's "?" on the Sound page (the browser fills the page below the
# 48-high header: its 26-square "?" stands 172 right of the 1040-wide column's left edge, 62 below its top + 8)
press "$(switch_x)" 24
park
column=$(( (width - 1040) / 2 ))
sleep 1
press $((column + 172 + 13)) $((48 + 62 + 13))
card_left=$(( (width - 560) / 2 )); card_top=$(( (height - 484) / 2 ))
button_x=$((card_left + 560 - 32 - 62)); button_y=$((card_top + 484 - 30 - 19))
tick_x=$((card_left + 32 + 8)); tick_y=$button_y
dark_corner() { local rgb; rgb=$(picture pixel 5 $((height - 10))); set -- $rgb; [ "$1" -lt 12 ] && [ "$2" -lt 12 ] && [ "$3" -lt 12 ]; }
accent_button() { local rgb; rgb=$(picture pixel $((button_x - 40)) $((button_y + 10))); set -- $rgb; [ $(($2 - $1)) -ge 60 ]; }
card_shown() { dark_corner && accent_button; }
waits 5 card_shown || fail "the browser's ? did not show the Synth Section card"
echo "the Synth Section card shows"
press $tick_x $tick_y
press $button_x $button_y
park
card_gone() { ! dark_corner; }
waits 5 card_gone || fail "Got it left the card"
[ "$(json showSynthQuickStart)" = "False" ] || fail "the ticked box did not turn the card off"
echo "Got it closed the card for good"

# 4. A narrow window: the monogram (22 x 22 at x 30) replaces the wordmark. At (38, 31) the wordmark's first
# letter is accent green, the monogram's left arm white.
white_at() { local rgb; rgb=$(picture pixel 38 31); set -- $rgb; [ "$1" -gt 180 ] && [ "$2" -gt 180 ] && [ "$3" -gt 180 ]; }
! white_at || fail "the wide window shows no wordmark"
xdotool windowsize "$w" 650 600
waits 10 white_at || fail "a window 650 wide shows no monogram"
echo "a narrow window shows the monogram"
echo "PASS"
JOURNEY
