#!/usr/bin/env bash
# Values edited on the rack page's cards in the Standalone, under a virtual X server with openbox, driven with
# xdotool, as a musician edits them. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open
# in Loomwork" (standalone-rack-synth-session.sh); the catalogue does not know it, so it plays as copies. The window
# report gives each card's rows (rack_row) and steppers (rack_stepper) with what they show, and the copies box of the
# layer card (rack_copies). The + ADD menu, driven with keys, adds a TRANSPOSE notes card ("Add a notes node", its
# third item "Transpose") and the layer's AUDIO UTILITY ("Add an audio utility", the layer's item). The transpose
# card's SEMITONES stepper goes up three steps with its plus and down one with its minus (+2). A drag 20 px up on
# the utility's PAN knob turns it right by 20, the same drag with Shift held by 4 more (fine steps: a fifth of the
# change); its GAIN knob dragged 20 px up reads +5 dB. "3" and Return in the layer card's copies box run three
# copies; a letter changes nothing; Ctrl+C on the layer card answers a message that the status line shows over the
# rack page. The state
# saved on quit keeps every change: layer 1 with three copies, its utility with the pan and gain the knobs showed,
# and the transpose node at +2 semitones. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-edit-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 300 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork


# The + ADD menu, then the keys $@ in it (a menu skips its headers, separators and greyed items)
add_menu() {
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$shown")"
    [ -n "${ah:-}" ] || fail "the report names no + ADD button: $(grep "^rack_" <<<"$shown" | head -n 5)"
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $((ax + aw / 2)) $((ay + ah / 2)) sleep 0.3 click 1
        if waits 5 popup_menu_shown; then
            sleep 0.5
            xdotool key --delay 150 "$@"
            sleep 0.5
            park
            return 0
        fi
        echo "no + ADD menu (attempt $attempt): Escape, the focus goes round, again"
        xdotool key Escape Escape
        refocus
    done
    return 1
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
# Reports (up to four) until the command $@ on the report, which sets value, leaves value at want
report_until() {
    local want="$1"
    shift
    rounds_rack_edit_journey_1=$(report_time 4)
    while report_round "$rounds_rack_edit_journey_1"; do
        rack_report && "$@"
        [ "${value:-}" = "$want" ] && return 0
    done
    return 1
}

# The TRANSPOSE notes card: "Add a notes node" is the menu's 16th item that takes a pick (layer 1 runs one copy, so
# "Unlink one copy" is greyed), "Transpose" the third of its submenu
add_menu $(printf "Down %.0s" $(seq 16)) Right Down Down Return || fail "the + ADD button opened no menu"
transpose_stepper() { read -r tcard tx ty tw th value <<<"$(stepper_of G SEMITONES <<<"$shown")"; }
report_until 0 transpose_stepper \
    || fail "Transpose in the + ADD menu gave no card with SEMITONES at 0: $(grep "^rack_card\|^rack_stepper\|^status_message" <<<"$shown")"
echo "the + ADD menu gave the transpose card $tcard, its SEMITONES stepper at $tx,$ty ${tw}x$th"

# Its plus three times, each step shown before the next, then its minus once
step_transpose() {
    xdotool mousemove --window "$w" "$1" $((ty + th / 2)) sleep 0.3 click 1
    sleep 0.4
    park
}
for want in +1 +2 +3; do
    step_transpose $((tx + tw * 99 / 112))
    report_until "$want" transpose_stepper || fail "the plus of SEMITONES shows \"${value:-}\", not $want"
done
step_transpose $((tx + tw * 13 / 112))
report_until +2 transpose_stepper || fail "the minus of SEMITONES shows \"${value:-}\", not +2"
echo "the SEMITONES stepper went up three steps and down one: $value"

# The layer's AUDIO UTILITY: "Add an audio utility" is the 12th item that takes a pick, its submenu the layer
add_menu $(printf "Down %.0s" $(seq 12)) Right Return || fail "the + ADD button opened no menu"
pan_row() { read -r px py pw ph value <<<"$(row_of U0 1 <<<"$shown")"; }
report_until C pan_row \
    || fail "the audio utility in the + ADD menu gave no PAN knob at C: $(grep "^rack_card\|^rack_row U\|^status_message" <<<"$shown")"
echo "the + ADD menu gave the layer's audio utility, its PAN knob at $px,$py ${pw}x$ph"

# A knob drag: pressed in the middle of the row, 20 px up in steps of 4 px, with the key $1 held (none or shift); one
# xdotool run, which holds the key from the press to the release
drag_up() {
    local hold=() release=() moves=()
    [ -n "$1" ] && hold=(keydown "$1" sleep 0.3) && release=(keyup "$1")
    for _ in 1 2 3 4 5; do moves+=(mousemove_relative -- 0 -4 sleep 0.05); done
    xdotool mousemove --window "$w" $(($2 + $4 / 2)) $(($3 + $5 / 2)) sleep 0.3 "${hold[@]}" mousedown 1 sleep 0.2 \
        "${moves[@]}" sleep 0.2 mouseup 1 "${release[@]}"
    sleep 0.5
    park
}
# The percent a pan text ("C", "R 20", "L 5") names, right positive
pan_percent() { case "$1" in C) echo 0 ;; R\ *) echo "${1#R }" ;; L\ *) echo "-${1#L }" ;; *) echo "?" ;; esac; }

drag_up "" "$px" "$py" "$pw" "$ph"
report_until "R 20" pan_row || fail "a drag 20 px up on PAN shows \"${value:-}\", not R 20"
echo "a drag 20 px up turned PAN to $value"
pan_row
drag_up shift "$px" "$py" "$pw" "$ph"
report_until "R 24" pan_row \
    || fail "a drag 20 px up with Shift on PAN shows \"${value:-}\", not R 24 (fine: a fifth of the 20): $(grep "^rack_card U\|^rack_row U" <<<"$shown")"
pan=$value
echo "the same drag with Shift turned PAN on by a fifth as much, to $pan"

gain_row() { read -r gx gy gw gh value <<<"$(row_of U0 0 <<<"$shown")"; }
gain_row
[ -n "${gh:-}" ] || fail "the audio utility shows no GAIN knob: $(grep "^rack_row U" <<<"$shown")"
drag_up "" "$gx" "$gy" "$gw" "$gh"
report_until "+5.0 DB" gain_row || fail "a drag 20 px up on GAIN shows \"${value:-}\", not +5.0 DB"
echo "a drag 20 px up turned GAIN to $value"

# The copies box: "3" and Return run three copies, a letter changes nothing
type_copies() {
    read -r bx by bw bh _ <<<"$(copies_box <<<"$shown")"
    [ -n "${bh:-}" ] || fail "the report names no copies box on layer 1's card: $(grep "^rack_card L\|^rack_copies" <<<"$shown")"
    xdotool mousemove --window "$w" $((bx + bw / 2)) $((by + bh / 2)) sleep 0.3 click 1
    sleep 0.6
    xdotool type --delay 120 "$@"
    xdotool key Return
    sleep 0.5
    park
}
copies_shown() { read -r _ _ _ _ value <<<"$(copies_box <<<"$shown")"; }
type_copies 3
report_until 3 copies_shown || fail "typing 3 into the copies box left it at \"${value:-}\""
echo "typing 3 gave three copies"
type_copies x
report_until 3 copies_shown || fail "typing a letter changed the copies to \"${value:-}\""
echo "typing a letter keeps three copies"

# Ctrl+C on the layer card leaves the rack's message, which the status line shows over the rack page
read -r cx cy cw <<<"$(sed -n "s/^rack_card L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
[ -n "${cw:-}" ] || fail "the report names no card of layer 1: $(grep "^rack_card" <<<"$shown")"
xdotool mousemove --window "$w" $((cx + cw / 3)) $((cy + 12)) sleep 0.3 click 1 sleep 0.3 key ctrl+c
waits 5 status_message_is "Loomwork:*" || fail "Ctrl+C on the layer card left no message of the rack: \"$status\""
message=$status
line=$(sed -n "s/^status_line //p" <<<"$shown")
shown_now=$(sed -n "s/^status_line_shown //p" <<<"$shown")
[ "$line" = "$message" ] && [ "$shown_now" = yes ] \
    || fail "over the rack page the status line shows \"$line\" ($shown_now), not the message \"$message\""
echo "the status line over the rack page shows \"$line\""
park
report_until 3 copies_shown || fail "Ctrl+C changed the copies to \"${value:-}\""

quit "$w" || fail "the Standalone did not quit cleanly"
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
