#!/usr/bin/env bash
# Values edited on the rack page's cards in the Standalone, under a virtual X server with openbox, driven through its
# test control channel (the knobs dragged through it too), as a musician edits them. The test sine "Velmora Test Sine"
# (tests/plugins) goes on layer 1 through "Open in Loomwork" (standalone-rack-synth-session.sh); the catalogue does not
# know it, so it plays as copies. The window report gives each card's rows (rack_row) and steppers (rack_stepper) with
# what they show, and the copies box of the layer card (rack_copies). The + ADD menu adds a TRANSPOSE notes card ("Add a
# notes node" > "Transpose") and the layer's AUDIO UTILITY ("Add an audio utility", the layer's item). The transpose
# card's SEMITONES stepper goes up three steps with its plus and down one with its minus (+2). A drag 20 px up on the
# utility's PAN knob turns it right by 20, the same drag with Shift held by 4 more (fine steps: a fifth of the change);
# its GAIN knob dragged 20 px up reads +5 dB. "3" and Return in the layer card's copies box run three copies; a letter
# changes nothing; Ctrl+C on the layer card answers a message that the status line shows over the rack page. The state
# saved on quit keeps every change: layer 1 with three copies, its utility with the pan and gain the knobs showed, and
# the transpose node at +2 semitones. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-edit-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 300 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork


# The + ADD menu, then the items $@ in it, one after the other (a submenu's item after the submenu)
add_menu() {
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$shown")"
    [ -n "${ah:-}" ] || fail "the report names no + ADD button: $(grep "^rack_" <<<"$shown" | head -n 5)"
    menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || return 1
    control_menu "$@" || fail "the + ADD menu offers no $*"
    park
}

# "card x y w h value" of the stepper labelled $2 on a card whose id starts with $1, from a report on stdin
stepper_of() {
    sed -n "s/^rack_stepper \($1[^ ]*\) [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2 | \(.*\)\$/\1 \2 \3 \4 \5 \6/p" | head -n 1
}
# "x y w h value" of row $2 of card $1, from a report on stdin
row_of() {
    sed -n "s/^rack_row $1 $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) [^|]* | \(.*\)\$/\1 \2 \3 \4 \5/p" | head -n 1
}
# "x y w h copies" of the copies box of layer 1's card, from a report on stdin
copies_box() {
    sed -n "s/^rack_copies L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) \([0-9]*\)\$/\1 \2 \3 \4 \5/p" | head -n 1
}
# A report once it holds a line matching $1 (a grep pattern), on which the command $3... sets value; false unless
# value is then $2
report_until() {
    local pattern="$1" want="$2"
    shift 2
    report_seconds=10 report_with "$pattern"
    "$@"
    [ "${value:-}" = "$want" ]
}

# The TRANSPOSE notes card: + ADD > "Add a notes node" > "Transpose"
add_menu "Add a notes node  (wire Velmora's NOTES in, then into layers)" Transpose || fail "the + ADD button opened no menu"
transpose_stepper() { read -r tcard tx ty tw th value <<<"$(stepper_of G SEMITONES <<<"$shown")"; }
# (a stepper's line, with the value $1)
stepper_line() { echo "^rack_stepper G[^ ]* [0-9]* [0-9-]*,[0-9-]* [0-9]*x[0-9]* SEMITONES | $1\$"; }
report_until "$(stepper_line 0)" 0 transpose_stepper \
    || fail "Transpose in the + ADD menu gave no card with SEMITONES at 0: $(grep "^rack_card\|^rack_stepper\|^status_message" <<<"$shown")"
echo "the + ADD menu gave the transpose card $tcard, its SEMITONES stepper at $tx,$ty ${tw}x$th"

# Its plus three times, each step shown before the next, then its minus once
step_transpose() {
    rack_at press "$1" $((ty + th / 2)) || fail "the SEMITONES stepper took no press"
    park
}
for want in +1 +2 +3; do
    step_transpose $((tx + tw * 99 / 112))
    report_until "$(stepper_line "$want")" "$want" transpose_stepper || fail "the plus of SEMITONES shows \"${value:-}\", not $want"
done
step_transpose $((tx + tw * 13 / 112))
report_until "$(stepper_line +2)" +2 transpose_stepper || fail "the minus of SEMITONES shows \"${value:-}\", not +2"
echo "the SEMITONES stepper went up three steps and down one: $value"

# The layer's AUDIO UTILITY: + ADD > "Add an audio utility" > the layer
add_menu "Add an audio utility  (gain / pan / mute)" "Layer 1  Velmora Test Sine" || fail "the + ADD button opened no menu"
pan_row() { read -r px py pw ph value <<<"$(row_of U0 1 <<<"$shown")"; }
# (a row's line of the utility, with the value $2)
row_line() { echo "^rack_row U0 $1 [0-9-]*,[0-9-]* [0-9]*x[0-9]* [^|]* | $2\$"; }
report_until "$(row_line 1 C)" C pan_row \
    || fail "the audio utility in the + ADD menu gave no PAN knob at C: $(grep "^rack_card\|^rack_row U\|^status_message" <<<"$shown")"
echo "the + ADD menu gave the layer's audio utility, its PAN knob at $px,$py ${pw}x$ph"

# A knob drag: pressed in the middle of the row, 20 px up in steps of 4 px, with the key $1 held (none or shift) from
# the press to the release (a drag through the channel)
drag_up() {
    local hold=()
    [ -n "$1" ] && hold=(modifiers="$1")
    local x=$(($2 + $4 / 2)) y=$(($3 + $5 / 2))
    rack_drag "$x" "$y" "$x" $((y - 20)) steps=5 "${hold[@]}" || fail "the knob at $x,$y took no drag"
    park
}
# The percent a pan text ("C", "R 20", "L 5") names, right positive
pan_percent() { case "$1" in C) echo 0 ;; R\ *) echo "${1#R }" ;; L\ *) echo "-${1#L }" ;; *) echo "?" ;; esac; }

drag_up "" "$px" "$py" "$pw" "$ph"
report_until "$(row_line 1 "R 20")" "R 20" pan_row || fail "a drag 20 px up on PAN shows \"${value:-}\", not R 20"
echo "a drag 20 px up turned PAN to $value"
pan_row
drag_up shift "$px" "$py" "$pw" "$ph"
report_until "$(row_line 1 "R 24")" "R 24" pan_row \
    || fail "a drag 20 px up with Shift on PAN shows \"${value:-}\", not R 24 (fine: a fifth of the 20): $(grep "^rack_card U\|^rack_row U" <<<"$shown")"
pan=$value
echo "the same drag with Shift turned PAN on by a fifth as much, to $pan"

gain_row() { read -r gx gy gw gh value <<<"$(row_of U0 0 <<<"$shown")"; }
gain_row
[ -n "${gh:-}" ] || fail "the audio utility shows no GAIN knob: $(grep "^rack_row U" <<<"$shown")"
drag_up "" "$gx" "$gy" "$gw" "$gh"
report_until "$(row_line 0 "+5.0 DB")" "+5.0 DB" gain_row || fail "a drag 20 px up on GAIN shows \"${value:-}\", not +5.0 DB"
echo "a drag 20 px up turned GAIN to $value"

# The copies box: "3" and Return run three copies, a letter changes nothing
type_copies() {
    read -r bx by bw bh _ <<<"$(copies_box <<<"$shown")"
    [ -n "${bh:-}" ] || fail "the report names no copies box on layer 1's card: $(grep "^rack_card L\|^rack_copies" <<<"$shown")"
    rack_at press $((bx + bw / 2)) $((by + bh / 2)) || fail "the copies box's number took no press"
    control_wait 5 find id=rack.number_editor -- showing=true >/dev/null || fail "the copies box opened no number editor"
    control type id=rack.number_editor text="$1" >/dev/null
    control key key=Return >/dev/null
    control_wait 5 find id=rack.number_editor -- found=false >/dev/null || fail "Return left the number editor open"
    park
}
copies_line="^rack_copies L0 [0-9-]*,[0-9-]* [0-9]*x[0-9]* 3\$"
copies_shown() { read -r _ _ _ _ value <<<"$(copies_box <<<"$shown")"; }
type_copies 3
report_until "$copies_line" 3 copies_shown || fail "typing 3 into the copies box left it at \"${value:-}\""
echo "typing 3 gave three copies"
type_copies x
report_until "$copies_line" 3 copies_shown || fail "typing a letter changed the copies to \"${value:-}\""
echo "typing a letter keeps three copies"

# Ctrl+C on the layer card leaves the rack's message, which the status line shows over the rack page
read -r cx cy cw <<<"$(sed -n "s/^rack_card L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
[ -n "${cw:-}" ] || fail "the report names no card of layer 1: $(grep "^rack_card" <<<"$shown")"
rack_at press $((cx + cw / 3)) $((cy + 12)) || fail "the layer card's title took no press"
control key key=ctrl+c >/dev/null
report_with "^status_message Loomwork:" \
    || fail "Ctrl+C on the layer card left no message of the rack: \"$(sed -n "s/^status_message //p" <<<"$shown")\""
message=$(sed -n "s/^status_message //p" <<<"$shown")
# The status line takes the message at the editor's next tick
report_with "^status_line Loomwork:" >/dev/null
line=$(sed -n "s/^status_line //p" <<<"$shown")
shown_now=$(sed -n "s/^status_line_shown //p" <<<"$shown")
[ "$line" = "$message" ] && [ "$shown_now" = yes ] \
    || fail "over the rack page the status line shows \"$line\" ($shown_now), not the message \"$message\""
echo "the status line over the rack page shows \"$line\""
park
report_until "$copies_line" 3 copies_shown || fail "Ctrl+C changed the copies to \"${value:-}\""

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer=$(grep "^layer 0 " <<<"$rack")
[[ " $layer " == *" copies=3 "* ]] || fail "the state saved on quit holds layer 1 without three copies: $rack"
[[ " $layer " == *" util=1 "* ]] || fail "the state saved on quit holds layer 1 without its audio utility: $layer"
saved_pan=$(sed -n "s/.* pan=\([^ ]*\).*/\1/p" <<<" $layer ")
saved_gain=$(sed -n "s/.* gain=\([^ ]*\).*/\1/p" <<<" $layer ")
python3 -c "
import sys
pan, gain, shown = float(sys.argv[1] or 0), float(sys.argv[2] or 0), float(sys.argv[3])
sys.exit(0 if round(pan * 100) == shown and abs(gain - 10 ** (5 / 20)) < 0.01 else 1)" \
    "$saved_pan" "$saved_gain" "$(pan_percent "$pan")" \
    || fail "the state saved on quit holds layer 1 with pan \"$saved_pan\" and gain \"$saved_gain\", not $pan and +5 dB: $layer"
echo "the saved rack holds layer 1 with three copies, pan $saved_pan and gain $saved_gain"
node=$(grep "^node [^ ]* ntranspose " <<<"$rack")
[[ " $node " == *" semis=2 "* ]] || fail "the state saved on quit holds no transpose node at +2 semitones: $rack"
echo "the saved rack holds the transpose node: $node"
echo "PASS"
JOURNEY
