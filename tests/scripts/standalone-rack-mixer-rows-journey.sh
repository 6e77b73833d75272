#!/usr/bin/env bash
# The mixer page's rack layer rows in the Standalone, under a virtual X server with openbox, driven through its test
# control channel (its drag too). The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1
# through "Open in Loomwork" (standalone-rack-synth-session.sh); a click on the layer card's title, Ctrl+C and two
# Ctrl+V with the pointer on the empty canvas make a rack of three layers (the header reads LAYERS 3). The header's
# mixer button (left of the page switch) opens the mixer page, whose source reads "Loomwork  -  3 layers" over one row per
# layer (the window report's mixer_row: its gain knob, its mute pill, the gain and mute it shows). A drag of 40 px down
# on layer 1's gain knob lowers it by 10 dB (0.25 dB a pixel: a gain of 0.316); Ctrl+Z takes the whole drag back as one
# step (the gain is 1 again, the rack still has three layers) and Ctrl+Shift+Z brings it again. A click on layer 2's
# mute pill mutes it. The state saved on quit holds layer 1's gain of 0.316 and layer 2 muted, layer 3 neither. The
# Standalone's log is printed when a step fails.
# Usage: standalone-rack-mixer-rows-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# Three layers: the first layer card copied and pasted twice
read -r cx cy cw <<<"$(sed -n "s/^rack_card L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
[ -n "${cw:-}" ] || fail "the report names no card of layer 1: $(grep "^rack_card" <<<"$shown")"
rack_at press $((cx + cw / 3)) $((cy + 12)) || fail "the layer card's title took no press"
control key key=ctrl+c >/dev/null
report_with "^status_message Loomwork: copied 1 card" || fail "Ctrl+C on the layer card copied nothing"
park
control key key=ctrl+v >/dev/null
report_seconds=15 report_with "^rack_header LAYERS 2 " || fail "a paste of the layer card made no second layer"
control key key=ctrl+v >/dev/null
report_seconds=15 report_with "^rack_header LAYERS 3 " \
    || fail "two pastes of the layer card made no rack of three layers: $(grep "^rack_header\|^status_message" <<<"$shown")"
echo "the rack has three layers: $(grep "^rack_header" <<<"$shown")"

# The header's mixer button
control_press header.mixer || fail "the header's mixer button took no press"
park
# "knob-x knob-y mute-x mute-y gain muted" of layer $1's row (the middles of its knob and its pill), from shown
row_of() {
    grep "^mixer_row $1 " <<<"$shown" | head -n 1 | sed -E "s/([0-9]),/\\1 /g; s/([0-9])x([0-9])/\\1 \\2/g; s/(gain|muted)=//g" \
        | awk "{ print \$4 + int(\$6 / 2), \$5 + int(\$7 / 2), \$9 + int(\$11 / 2), \$10 + int(\$12 / 2), \$13, \$14 }"
}
report_seconds=10 report_with "^mixer_row 2 " || fail "the mixer button opened no mixer with three layer rows: $(grep "^mixer" <<<"$shown")"
source_line=$(sed -n "s/^mixer_source //p" <<<"$shown")
[ "$source_line" = "Loomwork  -  3 layers" ] || fail "the mixer's source reads \"$source_line\""
echo "the mixer reads \"$source_line\" over $(grep -c "^mixer_row " <<<"$shown") rows"

# A drag of 40 px down on layer 1's gain knob, in steps of 10 px (through the channel)
read -r kx ky mx my gain muted <<<"$(row_of 0)"
[ "$gain" = "1.000" ] || fail "layer 1's row starts at a gain of $gain"
rack_drag "$kx" "$ky" "$kx" $((ky + 40)) steps=4 || fail "layer 1's gain knob took no drag"
park
# Layer $1's row shows a gain of $2 (and a mute of $3 when given), once the report says so
row_becomes() {
    report_with "^mixer_row $1 .* gain=$2 muted=${3:-[01]} "
    read -r kx ky mx my gain muted <<<"$(row_of "$1")"
    [ "${gain:-}" = "$2" ] && { [ -z "${3:-}" ] || [ "$muted" = "$3" ]; }
}
row_becomes 0 0.316 || fail "the drag left layer 1 at a gain of $gain, not 0.316"
echo "the drag lowered layer 1 to a gain of $gain"

# One step: Ctrl+Z takes the whole drag back, Ctrl+Shift+Z brings it again
control key key=ctrl+z >/dev/null
row_becomes 0 1.000 || fail "Ctrl+Z after the drag left layer 1 at a gain of $gain"
grep -q "^rack_header LAYERS 3 " <<<"$shown" || fail "Ctrl+Z after the drag took more back: $(grep "^rack_header" <<<"$shown")"
control key key=ctrl+shift+z >/dev/null
row_becomes 0 0.316 || fail "Ctrl+Shift+Z after the undo left layer 1 at a gain of $gain"
echo "Ctrl+Z takes the drag back in one step and Ctrl+Shift+Z brings it again"

# Layer 2's mute pill
read -r kx ky mx my gain muted <<<"$(row_of 1)"
rack_at press "$mx" "$my" || fail "layer 2's mute pill took no press"
park
row_becomes 1 1.000 1 || fail "a click on layer 2's mute pill left it muted=$muted"
echo "layer 2 is muted"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
# "gain mute" of layer $1 in the saved rack (mute 0 when the layer has no such flag)
saved_layer() {
    grep "^layer $1 " <<<"$rack" | tr " " "\n" | awk -F= "\$1 == \"gain\" { g = \$2 } \$1 == \"mute\" { m = \$2 }
        END { printf \"%.3f %s\n\", g, m == \"\" ? 0 : m }"
}
[ "$(saved_layer 0)" = "0.316 0" ] || fail "the state saved on quit holds layer 1 as \"$(saved_layer 0)\", not gain 0.316 unmuted"
[ "$(saved_layer 1)" = "1.000 1" ] || fail "the state saved on quit holds layer 2 as \"$(saved_layer 1)\", not muted"
[ "$(saved_layer 2)" = "1.000 0" ] || fail "the state saved on quit holds layer 3 as \"$(saved_layer 2)\""
echo "the saved rack holds layer 1 at a gain of 0.316 and layer 2 muted"
echo "PASS"
JOURNEY
