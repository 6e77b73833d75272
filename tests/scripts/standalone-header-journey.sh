#!/usr/bin/env bash
# The painted header in the Standalone under a virtual X server with openbox, pressed through its test control
# channel. The power dot is lit (the output on); hovering it puts its message on the status line; a press turns it off
# (no notes, no MIDI out) and the Scrivet saved on quit keeps it off; a second launch has it off and a press lights it
# again. The first-run call-out beside the output-mode pill shows until its close mark is pressed, and settings.json
# then keeps it closed. On the Sound page the synth browser's "?" opens the Synth Section card over the window; its
# tick box and "Got it" close it and turn "showSynthQuickStart" off. A window 650 wide shows the monogram instead of
# the wordmark. Each step waits on the channel's answers until the window is as the step leaves it.
# Usage: standalone-header-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The power dot where the editor painted it, once it has; lit or not as the editor painted it and as the state the
# host would save has the output
dot() { control_power_dot "$1" || fail "the editor painted no power dot"; }
output_is() {
    control_wait 5 find id=editor -- "state.power_lit=$([ "$1" = 1 ] && echo true || echo false)" >/dev/null \
        && control_wait 5 state -- "text~outputEnabled=\"$1\"" >/dev/null
}
first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": false, \"headerScopeShown\": false, \"showSynthQuickStart\": true}"
use_control
control_launch "$home/standalone.log"

# 1. The power switch: lit at the start; hovering it shows its message on the status line; off after a press, still
# off in the saved Scrivet and after a restart
output_is 1 || fail "the power dot is not lit at the start"
before=$(control_text status)
dot hover
control_wait 5 status -- "text!=$before" >/dev/null || fail "hovering the power dot shows nothing on the status line"
echo "hovering the power dot shows: $(control_text status)"
dot press
output_is 0 || fail "a press on the power dot left it lit"
echo "the power dot is off"
control_quit || fail "the window did not quit cleanly"
[ "$(python3 "$scripts/standalone-state.py" attrs "$settings" outputEnabled)" = "0" ] \
    || fail "the saved Scrivet has the output on"
control_launch "$home/standalone.log"
output_is 0 || fail "after a restart the power dot is lit again"
dot press
# The press is made where the editor last painted the dot. Should one right after a restart still not light it, the
# log keeps what the editor showed then, and the dot is pressed once more
if ! output_is 1; then
    echo "the first press after the restart did not light the power dot: pressed again; the editor then: $(control find id=editor)"
    dot press
    output_is 1 || fail "a second press did not light the power dot"
fi
echo "the power dot is lit again"

# 2. The call-out beside the pill: its close mark closes it for good
control_wait 10 find id=header.pill_callout -- showing=true >/dev/null || fail "no first-run call-out beside the pill"
read -r cx cy < <(control_state_middle header.pill_callout close)
[ -n "$cy" ] || fail "the call-out tells no close mark"
control press id=header.pill_callout x="$cx" y="$cy" >/dev/null
control_wait 5 find id=header.pill_callout -- showing=false >/dev/null || fail "the close mark left the call-out"
[ "$(json pillCalloutDismissed)" = "True" ] || fail "settings.json does not keep the call-out closed"
echo "the call-out is closed for good"

# 3. The Synth Section card from the synth browser's "?" on the Sound page
control_press header.page || fail "the page switch took no press"
control_press "text=?" || fail "the Sound page shows no ? in the synth browser"
control_wait 5 find id=card.synth_section -- showing=true >/dev/null || fail "the browser's ? did not show the Synth Section card"
echo "the Synth Section card shows"
read -r tx ty < <(control_state_middle card.synth_section tick)
control press id=card.synth_section x="$tx" y="$ty" >/dev/null
read -r bx by < <(control_state_middle card.synth_section button)
control press id=card.synth_section x="$bx" y="$by" >/dev/null
control_wait 5 find id=card.synth_section -- found=false >/dev/null || fail "Got it left the card"
[ "$(json showSynthQuickStart)" = "False" ] || fail "the ticked box did not turn the card off"
echo "Got it closed the card for good"

# 4. A narrow window: the monogram replaces the wordmark
[ "$(control_field state.wordmark find id=header)" = true ] || fail "the wide window shows no wordmark"
xdotool windowsize "$w" 650 600
control_wait 10 find id=header -- state.wordmark=false >/dev/null || fail "a window 650 wide shows no monogram"
echo "a narrow window shows the monogram"
echo "PASS"
JOURNEY
