#!/usr/bin/env bash
# "Set up your sound" in the Standalone under a virtual X server with openbox, driven through its test control
# channel: the first visit of the Sound page by a fresh instance (no saved state) shows the card ("sound_setup") over
# the window; a press on the "Pitch Wheel" tile (the second of the two bend tiles the card's state places) switches
# the output mode (the card then shows it selected), which the saved state then holds ("midiOutputMode" 1); Esc closes the card and turns "showSynthQuickStart"
# off in settings.json; a relaunch, whose state is read back, shows the Sound page without the card.
# Usage: standalone-sound-setup-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
park() { control hover id=status_bar >/dev/null; }
card_shown() { control_wait 5 find id=sound_setup -- showing=true >/dev/null; }
card_gone() { control_wait 5 find id=sound_setup -- "showing!=true" >/dev/null; }
# The header's page switch onto the Sound page, unless the window opened on it (the page it was left on)
to_sound_page() {
    if [ "$(control_field showing find id=roll)" = true ]; then
        control_press header.page || fail "the header's page switch took no press"
        park
    fi
    control_wait 5 find id=roll -- "showing!=true" >/dev/null || fail "the window does not show the Sound page"
}

# A first launch writes settings.json; its saved state goes, so that the next launch is a fresh instance
control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": true}"
rm -f "$settings"

control_launch "$home/standalone.log"
[ "$(control_field showing find id=sound_setup)" = true ] && fail "a card shows before the Sound page opens"
to_sound_page
card_shown || fail "the first visit of the Sound page showed no set-up card"
echo "the set-up card shows at $(control_field in_window find id=sound_setup)"

# The Pitch Wheel tile: the second of the two bend tiles
control_wait 5 find id=sound_setup -- state.bend_mode=0 "state.bend_tiles.1.2!=0" >/dev/null \
    || fail "the card shows no bend tiles with MPE selected: $(control_field state find id=sound_setup)"
at=$(control_field state.bend_tiles.1 find id=sound_setup | python3 -c "import json, sys; x, y, w, h = json.load(sys.stdin); print(x + w / 2, y + h / 2)")
control press id=sound_setup x="${at% *}" y="${at#* }" | grep -q '"pressed": true' || fail "the Pitch Wheel tile took no press"
park
control_wait 5 find id=sound_setup -- state.bend_mode=1 >/dev/null || fail "the Pitch Wheel tile did not switch the output mode"
control key key=Escape >/dev/null
card_gone || fail "Esc left the card"
[ "$(json showSynthQuickStart)" = "False" ] || fail "closing the card left showSynthQuickStart $(json showSynthQuickStart)"
echo "Esc closed the card and turned the quick start off"
control_quit || fail "the window did not quit cleanly"
mode=$(python3 "$scripts/standalone-state.py" attrs "$settings" midiOutputMode)
[ "$mode" = "1" ] || fail "the saved state holds midiOutputMode \"$mode\", not the Pitch Wheel"
echo "the Pitch Wheel tile switched the output mode (saved midiOutputMode 1)"

# A relaunch reads the state back: the Sound page opens without the card, even with the quick start on again
json _ "{\"showSynthQuickStart\": true}"
control_launch "$home/standalone.log"
to_sound_page
# (the Sound page is there: its report line places the synth browser)
report_has "^synth_browse at |^builtin_synth_dial |^host_fit " || fail "the Sound page did not show"
[ "$(control_field showing find id=sound_setup)" != true ] || fail "the relaunched instance showed the set-up card again"
echo "the relaunch shows the Sound page without the card"
control_quit || fail "the relaunched window did not quit cleanly"
echo "PASS"
JOURNEY
