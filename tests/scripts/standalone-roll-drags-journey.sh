#!/usr/bin/env bash
# The roll's ruler, scrub and key column drags in the Standalone under a virtual X server (openbox without its
# Alt+right drag, a window resize that would take the scrub), driven with xdotool. The state holds one note at
# pitch 72 (beats 28 to 29) and a view of beats 0 to 32 over the note area; where the note area lies comes from a
# paint probe, the flags, the play cursor and the key column from the window report's "roll_ruler" line.
#  - The loop menu's "Set loop markers on bar 3" loops beats 8 to 12; the start flag dragged to beat 4 and the end
#    flag to beat 14 move the loop: the report reads loop_start=4 and loop_end=14, and the state saved on quit holds
#    the loop on from 4 with its markers' end at 14.
#  - A left press on the ruler at beat 18 dragged to beat 24 moves the play cursor there: the report reads
#    cursor=24 and the saved state's "uiMarker" is 24.
#  - An Alt+right drag over the note area from beat 20 (no note) across the note to beat 31 sounds the note only
#    while the pointer is over it: its key in the key column lights then and goes dark past it.
#  - The key column's right edge dragged 60 px right widens the column: the saved setting "pianoKeyUserWidth" is
#    the column's old width + 57 (kept to 28..240) and the report's key edge moves with it.
# Usage: standalone-roll-drags-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

# The system openbox configuration without its Alt+right bindings
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }
export openbox_config="$home/openbox-rc.xml"

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The note area from a probe in the middle of the window: sets ox, oy (the roll in the window) and gx gy gw gh
find_note_area() { probe_roll_at 700 450 || fail "the note area was not found"; }

# The window x of a beat of the view of beats 0 to 32 (a beat may have a fraction)
beat_x() { python3 -c "import sys; print(int(round($ox + $gx + $gw * float(sys.argv[1]) / 32)))" "$1"; }

# The report's "roll_ruler" line, and one of its values (ruler_value NAME, from the line in ruler)
read_ruler() {
    ruler=$(window_report | grep "^roll_ruler" | tr -d "\r")
    [ -n "$ruler" ] || fail "the window report has no roll_ruler line"
    echo "report: $ruler"
}
ruler_value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$ruler"; }
same() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 1e-6 else 1)" "$1" "$2"; }

# The flags' accent pixels hanging under the ruler bottom over beats 0 to 16; flags_at START END: the start flag
# hangs at beat START and the end flag at beat END
flags() { picture accentbox $((ox + gx)) $((oy + gy + 1)) $((gw / 2)) 12 top; }
near() { [ "$1" -ge $(($2 - 8)) ] && [ "$1" -le $(($2 + 8)) ]; }
flags_at() {
    local found left right
    found=$(flags)
    [ -n "$found" ] || return 1
    read -r left right _ <<<"$found"
    near "$left" "$(beat_x "$1")" && near "$right" "$(beat_x "$2")"
}

# drag X0 Y X1 BUTTON: a press at X0, Y moved in 6 steps to X1 and let go
drag() {
    local step
    xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown "$4" sleep 0.15
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$w" $(($1 + ($3 - $1) * step / 6)) "$2" sleep 0.05
    done
    sleep 0.2
    xdotool mouseup "$4"
    sleep 0.4
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
width_before=$(json pianoKeyUserWidth)
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23
find_note_area
echo "note area at $((ox + gx)),$((oy + gy)) ${gw}x$gh"
ruler_y=$((oy + gy - 6))
flag_y=$((oy + gy + 7))

# The loop from the ruler's menu over bar 3 (beat 10)
xdotool mousemove --window "$w" "$(beat_x 10)" "$ruler_y" sleep 0.3 click 3
waits 5 popup_menu_shown || fail "a right-click on the ruler opened no menu"
xdotool key Down sleep 0.2 key Return
waits 5 flags_at 8 12 || fail "no loop flags at beats 8 and 12 (flags: $(flags))"
echo "the loop flags hang at $(flags)"

# The start flag (its triangle points right of its line) to beat 4, the end flag (left of its line) to beat 14
drag $(($(beat_x 8) + 4)) "$flag_y" $(($(beat_x 4) + 5)) 1
waits 5 flags_at 4 12 || fail "the dragged start flag does not hang at beat 4 (flags: $(flags), beat 4 at $(beat_x 4))"
drag $(($(beat_x 12) - 4)) "$flag_y" $(($(beat_x 14) + 2)) 1
waits 5 flags_at 4 14 || fail "the dragged end flag does not hang at beat 14 (flags: $(flags), beat 14 at $(beat_x 14))"
read_ruler
same "$(ruler_value loop_start)" 4 && same "$(ruler_value loop_end)" 14 && [ "$(ruler_value loop_on)" = 1 ] \
    || fail "after the flag drags the loop is not on from 4 to 14"
echo "the flags moved the loop to beats 4 to 14"

# The play cursor: a ruler press at beat 18 dragged to beat 24
cursor_before=$(ruler_value cursor)
same "$cursor_before" 24 && fail "the play cursor stands at beat 24 before its drag"
drag "$(beat_x 18)" "$ruler_y" $(($(beat_x 24) + 1)) 1
read_ruler
same "$(ruler_value cursor)" 24 || fail "the play cursor dragged to beat 24 stands at $(ruler_value cursor)"
echo "the play cursor moved from beat $cursor_before to beat 24"

# The scrub: key 72 (the whole note area's height) lights only while the scrub is over the note
key_x=$(($(ruler_value key_edge_x) - 14))
key_y=$((oy + gy + gh / 2 + 20))
key() { picture pixel "$key_x" "$key_y"; }
dark=$(key)
xdotool mousemove --window "$w" "$(beat_x 20)" "$key_y" sleep 0.3 keydown alt sleep 0.2 mousedown 3 sleep 0.3
at20=$(key)
for b in 22 24 26 27 28.5; do xdotool mousemove --window "$w" "$(beat_x "$b")" "$key_y" sleep 0.05; done
sleep 0.4
over=$(key)
for b in 30 31; do xdotool mousemove --window "$w" "$(beat_x "$b")" "$key_y" sleep 0.05; done
sleep 0.4
past=$(key)
xdotool mouseup 3 sleep 0.1 keyup alt
sleep 0.4
echo "key 72: before $dark, scrub at beat 20 $at20, over the note $over, past it $past"
[ "$at20" = "$dark" ] || fail "the scrub lit key 72 where no note sounds"
[ "$over" != "$dark" ] || fail "the scrub over the note did not light its key"
[ "$past" = "$dark" ] || fail "the scrub past the note left its key lit"
echo "the scrub sounded the note only while over it"

# The key column's right edge dragged 60 px right
edge=$(ruler_value key_edge_x)
drag $((edge - 3)) $((oy + gy + gh / 3)) $((edge + 57)) 1
saved=$(json pianoKeyUserWidth)
want=$((edge - ox + 57))
[ "$want" -gt 240 ] && want=240
echo "pianoKeyUserWidth: $width_before before, $saved after the edge drag (want about $want)"
[ -n "$saved" ] && [ "$saved" != None ] && [ "$saved" -ge $((want - 3)) ] && [ "$saved" -le $((want + 3)) ] \
    || fail "the edge drag saved pianoKeyUserWidth $saved, not about $want"
read_ruler
[ "$(ruler_value key_width)" = "$saved" ] || fail "the report's key width $(ruler_value key_width) is not the saved $saved"
[ "$(ruler_value key_edge_x)" -ge $((edge + 50)) ] || fail "the key column's edge stayed at $(ruler_value key_edge_x)"
echo "the key column widened from its edge at $edge to $(ruler_value key_edge_x)"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
read -r _ gh_off start _ raw man <<<"$(python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1)"
echo "saved loop: off=$gh_off start=$start markers' end=$raw by hand=$man"
[ "$gh_off" = 0 ] && [ "$man" = 1 ] && same "$start" 4 && same "$raw" 14 || fail "the saved loop is not on from 4 to 14"
marker=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiMarker)
same "$marker" 24 || fail "the saved play cursor (uiMarker) is $marker, not 24"
echo "saved play cursor: $marker"
echo "PASS"
JOURNEY
