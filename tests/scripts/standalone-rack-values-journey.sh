#!/usr/bin/env bash
# The copies box of a layer card on the rack page in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in
# Loomwork" (standalone-rack-synth-session.sh); the catalogue does not know it, so it plays as copies, one to start with
# (a synth the catalogue knows, such as "Vital", plays as one instance). The window report gives the copies box of each
# card with the copies it shows (rack_copies). The box's plus makes two copies. A click on the box's number opens its
# number editor: "3" and Return run three copies; "12" and Return ask "Use 12 copies?" first, and Return on the question
# runs twelve; "14", Return and Escape on the question keep twelve; a letter and Return change nothing. The box's minus
# takes one copy away and Ctrl+Z on the rack page gives it back. The state saved on quit keeps layer 1 with twelve
# copies. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-values-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 230 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# "card x y w h copies" of the first layer card's copies box, from a report on stdin
copies_box() {
    sed -n "s/^rack_copies \(L[^ ]*\) \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) \([0-9]*\)\$/\1 \2 \3 \4 \5 \6/p" | head -n 1
}
# The copies box shows $1 copies, once the report says so (new copies of the instrument take a moment to load)
copies_become() {
    report_seconds=15 report_with "^rack_copies L[^ ]* [0-9-]*,[0-9-]* [0-9]*x[0-9]* $1\$"
    read -r _ _ _ _ _ copies <<<"$(copies_box <<<"$shown")"
    [ "${copies:-}" = "$1" ]
}
read -r card bx by bw bh copies <<<"$(copies_box <<<"$shown")"
[ -n "${copies:-}" ] || fail "the report names no copies box on a layer card: $(grep "^rack_card\|^rack_copies" <<<"$shown")"
echo "the copies box of $card at $bx,$by ${bw}x$bh shows $copies copies"
[ "$copies" = 1 ] || fail "Open in Loomwork gave the test sine $copies copies, not one"

# A click on the number (the middle 60/112 of the box), then the keys $1 and Return into its number editor, which
# then closes
type_copies() {
    rack_at press $((bx + bw / 2)) $((by + bh / 2)) || fail "the copies box's number took no press"
    control_wait 5 find id=rack.number_editor -- showing=true >/dev/null || fail "the copies box opened no number editor"
    control type id=rack.number_editor text="$1" >/dev/null
    control key key=Return >/dev/null
    control_wait 5 find id=rack.number_editor -- found=false >/dev/null || fail "Return left the number editor open"
    park
}
# The question "Use $1 copies?" shows
question_for() { control_wait 5 find "text=Use $1" -- showing=true >/dev/null; }

# The plus: two copies
rack_at press $((bx + bw * 99 / 112)) $((by + bh / 2)) || fail "the copies box's plus took no press"
park
copies_become 2 || fail "the plus of the copies box left it at \"${copies:-}\": $(grep "^rack_card L\|^status_message" <<<"$shown")"
echo "the plus gave two copies"

# "3", Return: three copies
type_copies 3
copies_become 3 || fail "typing 3 into the copies box left it at \"${copies:-}\": $(grep "^rack_copies\|^status_message" <<<"$shown")"
echo "typing 3 gave three copies"

# "12", Return: so many copies are asked about first; Return on the question runs them
type_copies 12
question_for 12 || fail "typing 12 asked no Use 12 copies? question"
control key key=Return >/dev/null
copies_become 12 || fail "typing 12 and confirming left the copies at \"${copies:-}\""
echo "typing 12 asks first and gives twelve copies"

# "14", Return, then Escape on the question: the copies stay
type_copies 14
question_for 14 || fail "typing 14 asked no Use 14 copies? question"
control key key=Escape >/dev/null
control_wait 5 find "text=Use 14" -- found=false >/dev/null || fail "Escape left the question for 14 up"
copies_become 12 || fail "typing 14 and cancelling changed the copies to \"${copies:-}\""
echo "cancelling the question for 14 keeps twelve copies"

# A letter, Return: nothing changes
type_copies x
copies_become 12 || fail "typing a letter changed the copies to \"${copies:-}\""
echo "typing a letter keeps twelve copies"

# The minus: two copies; Ctrl+Z with the pointer on the rack page: three again
rack_at press $((bx + bw * 13 / 112)) $((by + bh / 2)) || fail "the copies box's minus took no press"
park
copies_become 11 || fail "the minus of the copies box left it at \"${copies:-}\""
echo "the minus gave eleven copies"
rack_at hover $((bx + bw / 2)) $((by - 30)) || fail "the pointer did not reach the rack page"
control key key=ctrl+z >/dev/null
park
copies_become 12
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ "${copies:-}" = 12 ] || fail "Ctrl+Z after the minus left the copies at \"${copies:-}\" (status \"$status\")"
echo "Ctrl+Z gave twelve copies again"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer=$(grep "^layer 0 " <<<"$rack")
[[ " $layer " == *" copies=12 "* ]] || fail "the state saved on quit holds layer 1 without twelve copies: $rack"
echo "the saved rack holds layer 1 with twelve copies: $layer"
echo "PASS"
JOURNEY
