#!/usr/bin/env bash
# "Set up your sound" in the Standalone under a virtual X server with openbox, driven with xdotool: the first visit
# of the Sound page by a fresh instance (no saved state) shows the card over the dimmed window (its 3-px band in
# the accent green, 404 px wide at 100 %); a click on the "Pitch Wheel" tile switches the output
# mode, which the saved state then holds ("midiOutputMode" 1); Esc closes the card and turns "showSynthQuickStart"
# off in settings.json; a relaunch, whose state is read back, shows the Sound page without the card.
# Usage: standalone-sound-setup-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }

# The card's top: the first row with a run of 380 pixels or more of the accent green 0x22c55e (its band)
band_top() { picture lines 22c55e 380 | awk "{ print \$1; exit }"; }
card_shown() { [ -n "$(band_top)" ]; }
card_gone() { ! card_shown; }

# A first launch writes settings.json; its saved state goes, so that the next launch is a fresh instance
first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": true}"
rm -f "$settings"

launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1
width=1000; height=650
card_gone || fail "a card shows before the Sound page opens"
press "$(switch_x)" 24
park
waits 5 card_shown || fail "the first visit of the Sound page showed no set-up card"
top=$(band_top)
left=$((width / 2 - 202))
echo "the set-up card shows, its band at y $top"

# The Pitch Wheel tile: the right one of the two, 71 px below the band, 182 wide after 16 + 182 + 8
press $((left + 16 + 190 + 91)) $((top + 71 + 30))
park
sleep 0.5
xdotool key Escape
waits 5 card_gone || fail "Esc left the card"
[ "$(json showSynthQuickStart)" = "False" ] || fail "closing the card left showSynthQuickStart $(json showSynthQuickStart)"
echo "Esc closed the card and turned the quick start off"
quit "$w" || fail "the window did not quit cleanly"
mode=$(python3 "$scripts/standalone-state.py" attrs "$settings" midiOutputMode)
[ "$mode" = "1" ] || fail "the saved state holds midiOutputMode \"$mode\", not the Pitch Wheel"
echo "the Pitch Wheel tile switched the output mode (saved midiOutputMode 1)"

# A relaunch reads the state back: the Sound page opens without the card, even with the quick start on again
json _ "{\"showSynthQuickStart\": true}"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1
press "$(switch_x)" 24
park
sleep 1.5
card_gone || fail "the relaunched instance showed the set-up card again"
echo "the relaunch shows the Sound page without the card"
quit "$w" || fail "the relaunched window did not quit cleanly"
echo "PASS"
JOURNEY
