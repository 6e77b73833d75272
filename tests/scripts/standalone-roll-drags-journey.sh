#!/usr/bin/env bash
# The roll's ruler, scrub and key column drags in the Standalone under a virtual X server (openbox without its
# Alt+right drag, a window resize that would take the scrub), driven through its test control channel, the drags
# too: a press that keeps its button down, moves with it held (move_held) and lets go at the end. The state holds one note at pitch 72 (beats 28 to 29) and a view of beats 0 to 32 over the
# note area; where the note area and the beats lie comes from the window report's "roll_view" line, the flags, the
# play cursor and the key column from its "roll_ruler" line and what the scrub sounds from its "roll_scrub" line.
#  - The loop menu's "Set loop markers on bar 3" loops beats 8 to 12; the start flag dragged to beat 4 and the end
#    flag to beat 14 move the loop: the report reads loop_start=4 and loop_end=14, and the state saved on quit holds
#    the loop on from 4 with its markers' end at 14.
#  - A left press on the ruler at beat 18 dragged to beat 24 moves the play cursor there: the report reads
#    cursor=24 and the saved state's "uiMarker" is 24.
#  - An Alt+right drag over the note area from beat 20 (no note) across the note to beat 31 sounds the note only
#    while the pointer is over it: the scrub sounds nothing at beat 20, the note over it and nothing past it.
#  - The key column's right edge dragged 60 px right widens the column: the saved setting "pianoKeyUserWidth" is
#    the column's old width + 57 (kept to 28..240) and the report's key edge moves with it.
# Usage: standalone-roll-drags-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

# The system openbox configuration without its Alt+right bindings
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }
export openbox_config="$home/openbox-rc.xml"

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

# The window x of a beat of the view of beats 0 to 32 (a beat may have a fraction), in the window's pixels
beat_x() { roll_xy "$1" 72 | cut -d " " -f 1; }

# The report's "roll_ruler" line, and one of its values (ruler_value NAME, from the line in ruler)
read_ruler() {
    ruler=$(window_report | grep "^roll_ruler " | tr -d "\r")
    [ -n "$ruler" ] || fail "the window report has no roll_ruler line"
}
ruler_value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$ruler"; }
same() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 1e-6 else 1)" "$1" "$2"; }

# flags_at START END: the report's start flag hangs at beat START and its end flag at beat END (within 8 px)
near() { [ "$1" -ge $(($2 - 8)) ] && [ "$1" -le $(($2 + 8)) ]; }
flags_at() {
    read_ruler
    near "$(ruler_value start_flag_x)" "$(beat_x "$1")" && near "$(ruler_value end_flag_x)" "$(beat_x "$2")"
}
flags() { echo "start $(ruler_value start_flag_x), end $(ruler_value end_flag_x)"; }
cursor_at() { read_ruler; same "$(ruler_value cursor)" "$1"; }

# The pointer, its button held, moves onto the point X, Y of the window; the rest the request's own NAME=VALUE...
# (up=true lets the button go there, modifiers=alt)
held_to() { control_move_held_in_window roll "$@"; }
# drag X0 Y X1 BUTTON [CHECK...]: a press at X0, Y (button 1 left, 3 right) that keeps its button down, moved in 6
# steps to X1 and let go there, once the check (a command and its arguments) passes when one is given: the report
# shows what the drag moved while it holds
drag() {
    local step button=left
    [ "$4" = 3 ] && button=right
    control_hold_in_window roll "$1" "$2" button="$button" || fail "the roll took no press at $1, $2"
    for step in 1 2 3 4 5 6; do
        held_to $(($1 + ($3 - $1) * step / 6)) "$2" || fail "the held pointer did not move"
    done
    [ $# -le 4 ] || waits 5 "${@:5}"
    held_to "$3" "$2" up=true || fail "the held button did not come up"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
width_before=$(json pianoKeyUserWidth)
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
resized() { [ "$(control_field in_window.2 find id=editor)" = 1400 ]; }
waits 10 resized || fail "the window did not take the width of 1400"
notes_are 1 || fail "the roll does not hold the one note (notes: $notes)"
resized_view() { roll_view && [ "$(note_area | cut -d " " -f 3)" -gt 1000 ]; }
waits 10 resized_view || fail "the window report tells nothing of the resized roll's view: $view"
read -r ax ay aw ah <<<"$(note_area)"
echo "note area at $ax,$ay ${aw}x$ah"
ruler_y=$((ay - 6))
flag_y=$((ay + 7))

# The loop from the ruler's menu over bar 3 (beat 10)
control_press_in_window roll "$(beat_x 10)" "$ruler_y" button=right || fail "the ruler took no right press"
control_menu "Set loop markers on bar 3" || fail "a right press on the ruler opened no menu with \"Set loop markers on bar 3\""
waits 5 flags_at 8 12 || fail "no loop flags at beats 8 and 12 ($(flags))"
echo "the loop flags hang at $(flags)"

# The start flag (its triangle points right of its line) to beat 4, the end flag (left of its line) to beat 14
drag $(($(beat_x 8) + 4)) "$flag_y" $(($(beat_x 4) + 5)) 1 flags_at 4 12
waits 5 flags_at 4 12 || fail "the dragged start flag does not hang at beat 4 ($(flags), beat 4 at $(beat_x 4))"
drag $(($(beat_x 12) - 4)) "$flag_y" $(($(beat_x 14) + 2)) 1 flags_at 4 14
waits 5 flags_at 4 14 || fail "the dragged end flag does not hang at beat 14 ($(flags), beat 14 at $(beat_x 14))"
read_ruler
echo "report: $ruler"
same "$(ruler_value loop_start)" 4 && same "$(ruler_value loop_end)" 14 && [ "$(ruler_value loop_on)" = 1 ] \
    || fail "after the flag drags the loop is not on from 4 to 14"
echo "the flags moved the loop to beats 4 to 14"

# The play cursor: a ruler press at beat 18 dragged to beat 24
cursor_before=$(ruler_value cursor)
same "$cursor_before" 24 && fail "the play cursor stands at beat 24 before its drag"
drag "$(beat_x 18)" "$ruler_y" $(($(beat_x 24) + 1)) 1 cursor_at 24
waits 5 cursor_at 24 || fail "the play cursor dragged to beat 24 stands at $(ruler_value cursor)"
echo "the play cursor moved from beat $cursor_before to beat 24"

# The scrub: the note (pitch 72, the whole note area's height) sounds only while the scrub is over it
scrub_y=$((ay + ah / 2 + 20))
scrub=
scrubbing() {
    scrub=$(window_report | grep "^roll_scrub " | tr -d "\r")
    python3 -c "import re, sys; b = float(re.search(r'beat=([-\d.]+)', sys.argv[1]).group(1)); sys.exit(0 if abs(b - float(sys.argv[2])) < 0.6 else 1)" "$scrub" "$1" \
        && grep -q " notes=$2\$" <<<"$scrub"
}
# (the right button held with Alt through the channel; let go before a failure is told)
let_go() { held_to "$(beat_x 31)" "$scrub_y" up=true modifiers=alt; }
control_hold_in_window roll "$(beat_x 20)" "$scrub_y" button=right modifiers=alt || fail "the roll took no Alt+right press"
waits 5 scrubbing 20 - || { let_go; fail "the scrub at beat 20, where no note sounds, reads: $scrub"; }
for b in 22 24 26 27 28.5; do held_to "$(beat_x "$b")" "$scrub_y" modifiers=alt; done
waits 5 scrubbing 28.5 72 || { let_go; fail "the scrub over the note does not sound it: $scrub"; }
for b in 30 31; do held_to "$(beat_x "$b")" "$scrub_y" modifiers=alt; done
waits 5 scrubbing 31 - || { let_go; fail "the scrub past the note still sounds: $scrub"; }
let_go || fail "the held right button did not come up"
echo "the scrub sounded the note only while over it"

# The key column's right edge dragged 60 px right
read_ruler
edge=$(ruler_value key_edge_x)
drag $((edge - 3)) $((ay + ah / 3)) $((edge + 57)) 1
roll_x=$(control_field in_window.0 find id=roll)
want=$((edge - roll_x + 57))
[ "$want" -gt 240 ] && want=240
width_saved() {
    saved=$(json pianoKeyUserWidth)
    [ -n "$saved" ] && [ "$saved" != None ] && [ "$saved" -ge $((want - 3)) ] && [ "$saved" -le $((want + 3)) ]
}
waits 5 width_saved || fail "the edge drag saved pianoKeyUserWidth $saved, not about $want"
echo "pianoKeyUserWidth: $width_before before, $saved after the edge drag (want about $want)"
read_ruler
[ "$(ruler_value key_width)" = "$saved" ] || fail "the report's key width $(ruler_value key_width) is not the saved $saved"
[ "$(ruler_value key_edge_x)" -ge $((edge + 50)) ] || fail "the key column's edge stayed at $(ruler_value key_edge_x)"
echo "the key column widened from its edge at $edge to $(ruler_value key_edge_x)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
read -r _ gh_off start _ raw man <<<"$(python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1)"
echo "saved loop: off=$gh_off start=$start markers' end=$raw by hand=$man"
[ "$gh_off" = 0 ] && [ "$man" = 1 ] && same "$start" 4 && same "$raw" 14 || fail "the saved loop is not on from 4 to 14"
marker=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiMarker)
same "$marker" 24 || fail "the saved play cursor (uiMarker) is $marker, not 24"
echo "saved play cursor: $marker"
echo "PASS"
JOURNEY
