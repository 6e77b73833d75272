#!/usr/bin/env bash
# A note coloured by expression in the Standalone under a virtual X server with openbox, driven through its test
# control channel: two notes drawn with the Pencil on the one row in view (pitch 72, which the saved view stretches
# over the whole roll), the first one's menu > "Change Design..." opens the Note Design card; FILL "By expression",
# the source Vel, the "Sunset" gradient preset and Apply colour that note by its velocity. Quitting saves the Scrivet
# into the settings file: the note keeps "exprCol" 1 and Sunset's four "ExprGS" stops, the other note has neither;
# after a relaunch the note is drawn exactly as before.
# The window report gives the roll's view, the notes and the card's controls ("roll_design_area"); the note's colour
# and its drawing are read from the window's picture (what is painted is what this proves).
# Usage: standalone-b4-design-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# The pointer rests on the status bar, clear of the notes and their hover looks, once the roll shows no hover
rest() { control hover id=status_bar >/dev/null; report_has "^roll_pointer held=0"; }
# A press on the roll at the middle of the report's area on the line beginning with $1, once the report shows it
press_area() {
    local x y
    report_has "^$1 at " || fail "the window report places no \"$1\": $(window_report | grep "^roll_design" | paste -s -d "|")"
    read -r x y <<<"$(report_middle "$1")"
    control_press_in_window roll "$x" "$y" "${@:2}" || fail "the roll took no press on \"$1\""
}

# The window at 1000 x 700 (the editor at that size, as the report tells); sets nx, ny, nw, nh (the note area), y (the
# row's middle), beat0 and beat_width
open_roll() {
    control_launch "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 700
    report_has "^peer bounds [0-9-]+,[0-9-]+ 1000x700" || fail "the window did not take 1000 x 700"
    local view
    view=$(window_report | grep "^roll_view ")
    read -r beat0 beat_width nx ny nw nh <<<"$(sed -n "s/^roll_view beat0_x=\([0-9.]*\) beat_width=\([0-9.]*\) .* note_area \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4 \5 \6/p" <<<"$view")"
    [ -n "${nh:-}" ] || fail "the report has no roll view: $view"
    y=$((ny + nh / 2))
}
# "LEFT RIGHT" in the window of note $1 (its id) from the report
note_span() {
    window_report | sed -n "s/^roll_note $1 [0-9]* \([0-9.]*\) \([0-9.]*\) .*/\1 \2/p" \
        | awk -v b0="$beat0" -v bw="$beat_width" '{ printf "%d %d\n", b0 + $1 * bw, b0 + ($1 + $2) * bw }'
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" || fail "the saved state takes no view"
open_roll
echo "note area $nx,$ny ${nw}x$nh"

# Two notes drawn with the Pencil, a fifth and three fifths into the note area
for part in 1 3; do
    control_press_in_window roll $((nx + nw * part / 5)) "$y" || fail "the roll took no press"
done
rest
report_has "^roll_notes count=2" || fail "the two presses did not draw two notes: $(window_report | grep "^roll_note")"
first=$(window_report | sed -n "s/^roll_note \([0-9]*\) .*/\1/p" | head -n 1)
read -r left right <<<"$(note_span "$first")"
echo "notes: $(window_report | grep "^roll_note " | paste -s -d ",")"

# The first note's menu > "Change Design..."
control_press_in_window roll $(( (left + right) / 2 )) "$y" button=right || fail "the note took no right press"
control_menu "Change Design..." || fail "the note menu offers no Change Design..."
report_has "^roll_design_area panel at " || fail "no Note Design card opened"
echo "the Note Design card is open at $(window_report | sed -n "s/^roll_design_area panel at //p")"
press_area "roll_design_area fill_by_expression"
press_area "roll_design_area source.0"
press_area "roll_design_area gradient_preset.3"
press_area "roll_design_area apply"
rest
report_has "\\A(?![\\s\\S]*^roll_design_area )" || fail "Apply did not close the card"

# The note's body below its label band, inside its outline (the window's picture)
note_picture() { picture region $((left + 3)) $((ny + nh / 3)) $((right - left - 5)) $((nh / 2)); }
before=$(note_picture)
read -r r g b < <(picture pixel $(( (left + right) / 2 )) "$y")
echo "the note is drawn in $r $g $b"
[ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ] || fail "the note does not show the Sunset colour: $r $g $b"
control_quit || fail "the window did not quit cleanly"

ids=$(state notes "$settings" | cut -d " " -f 1 | tr "\n" " ")
read -r one two <<<"$ids"
[ -n "${two:-}" ] || fail "the saved state does not hold two notes: $ids"
echo "note $one: exprCol $(state note "$settings" "$one" exprCol), note $two: exprCol $(state note "$settings" "$two" exprCol)"
[ "$(state note "$settings" "$one" exprCol)" = "1" ] || fail "the first note is not coloured by velocity"
stops=$(state children "$settings" "$one" ExprGS p c | tr A-F a-f | tr "\n" " ")
echo "its gradient: $stops"
[ "$stops" = "0 ff4c1d95 0.33 ffec4899 0.66 fff97316 1 fffbbf24 " ] || fail "the first note does not keep Sunset: $stops"
[ -z "$(state note "$settings" "$two" exprCol)" ] && [ -z "$(state children "$settings" "$two" ExprGS p)" ] \
    || fail "the other note took a colour by expression"

open_roll
rest
report_has "^roll_notes count=2" || fail "the relaunch does not show the two notes"
read -r left right <<<"$(note_span "$first")"
after=$(note_picture)
[ "$after" = "$before" ] || fail "the note is drawn otherwise after the relaunch"
echo "after the relaunch the note is drawn as before"
control_quit || fail "the relaunched window did not quit cleanly"
echo "PASS"
JOURNEY
