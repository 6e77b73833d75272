#!/usr/bin/env bash
# The lessons from the roll's [?] button, in the Standalone under a virtual X server with openbox, driven through its
# test control channel. The home starts with the lessons never seen ("tutorialSeen" false) and none done; every place
# pressed comes from the window report (lesson_help, lesson_quickstart_link, lesson_card, lesson_button, roll_grid) and
# the overlay's state is read back from its lesson_overlay line.
# 1. The lesson card the start-up shows (the welcome card, a first lesson) is closed by its cross, a Quick Start card
#    it opened by its close box. The [?] button opens the Quick Start card; its "LESSONS" link opens the lesson list
#    (mode=list), whose first row starts lesson 0 at "place".
# 2. On the real roll: a press on empty grid places a note (roll_notes count=1, the step goes on to "convert"); a
#    press selects that note and a double-click on it gives it pitch points (the step goes on to "lift").
# 3. SKIP goes on to "bend", BACK returns to "lift"; a press beside the bubble reaches the roll and places a
#    second note (the step stays).
# 4. The steps a musician does with the pointer and the keys: dragging the curved note's segment up completes "lift";
#    on "play" Space starts playback and completes it; Shift + a drag of the note copies it ("dup", the roll shows one
#    note more); a middle-button drag over empty grid completes "nav"; BACK returns to "nav" and four wheel notches
#    over the roll complete it again. SKIP passes "bend", "erase" and the zoom steps; after the last the done card
#    shows (mode=done) and DONE closes the overlay (mode=hidden). The drags go through the channel, whose moves follow
#    the press at once: a press held still on a segment a quarter second grabs the whole note instead.
# 5. The lesson list again from [?]: its language button opens the language menu, which lists the eleven languages
#    by their own names under its heading (Escape closes it). The second row starts "Sound"; SKIP to its "play"
#    (passing over "back", as the Piano Roll page shows), where Space completes it ("mpe" follows); the close cross
#    closes the lesson.
# 6. Ctrl+Q: settings.json holds "lessonsDone" 1 (lesson 0) and "tutorialSeen" true.
# Usage: standalone-lessons-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 260 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | head -n 1; }
# The centre of such a rectangle as "x y"
centre() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] || return 1
    echo "$((cx + cw / 2)) $((cy + ch / 2))"
}
# A press at the point $1, $2 of the window (its units, as the report places things) through the channel: whatever
# shows there takes it; the rest are the press's own NAME=VALUE...
press_at() { roll_press_at "$@" || fail "the window took no press at $1,$2"; }
press_on() {
    local point
    point=$(centre "$1") || return 1
    # shellcheck disable=SC2086
    press_at $point
}
# A drag from the point $1, $2 of the window by $3, $4 (its units) through the channel, the rest the press's own
# NAME=VALUE... (modifiers=shift, button=middle)
drag_by() {
    local from to
    from=$(roll_from_window "$1" "$2") && to=$(roll_from_window $(($1 + $3)) $(($2 + $4))) \
        || fail "the roll's place in the window is not known"
    control press id=roll x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" steps=6 "${@:5}" \
        | grep -q '"pressed": true' || fail "the roll took no drag from $1,$2"
}
# The first rectangle of the report line that starts with $2 in report $1, as "x y w h"
line_area() { grep "^$2 " <<<"$1" | head -n 1 | sed -n "s/^[^,]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }
# A lesson control of the last paint by name (close, back, next, primary, dismiss, row_0, ...) in report $1
lesson_button() { area "$(grep "^lesson_button $2 " <<<"$1")" "$2"; }
overlay_line() { grep "^lesson_overlay " <<<"$1"; }
mode_of() { sed -n "s/^lesson_overlay mode=\([a-z]*\) .*/\1/p" <<<"$1"; }
step_of() { sed -n "s/^lesson_overlay .* step=\([a-z-]*\) .*/\1/p" <<<"$1"; }

# A report in which the Python regular expression $1 (^ and $ at each line) finds a match, within 20 s; sets report
# (the last one when none came)
report_matching() {
    local answer status=0
    answer=$(control_wait 20 report -- "text=~$1") || status=1
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer")
    return "$status"
}
# Waits up to 20 s for the overlay to reach a mode (a regular expression) and a step ("-" for any); sets report
wait_lesson() {
    local step="$2"
    [ "$step" = "-" ] && step="[a-z-]*"
    report_matching "^lesson_overlay mode=(?:$1) step=$step "
}

control_first_launch
# The lessons were never seen and none was done (the Quick Start card then opens on its own at start)
json _ '{"tutorialSeen": false, "showQuickStartOnOpen": false, "lessonsDone": 0}' \
    || fail "the settings could not be written"
control_launch "$home/lessons.log"
roll_view || fail "the window report tells nothing of the roll's view"

# 1. The start-up shows the lessons, once its delay has passed: their close cross closes them; then the [?] path to
#    the lesson list
# (the card's buttons are placed by its first paint, which may come a report after the overlay shows)
report_matching '\A(?=[\s\S]*^lesson_overlay mode=(?:welcome|step|list) )(?=[\s\S]*^lesson_button close )' \
    || fail "the start-up showed no lesson card with its close cross: $(grep "^lesson_" <<<"$report")"
overlay_line "$report"
echo "the start-up showed the lessons ($(mode_of "$report")): their close cross closes them"
press_on "$(lesson_button "$report" close)" || fail "the start-up's lesson card has no close cross"
wait_lesson hidden - || fail "the close cross did not close the lessons: $(overlay_line "$report")"

# The [?] button and its Quick Start card's "LESSONS" link open the lesson list
open_lesson_list() {
    local help link
    report=$(window_report)
    help=$(area "$(grep "^lesson_help " <<<"$report")" at)
    [ -n "$help" ] || fail "the report gives no [?] button: $(grep "^lesson_" <<<"$report")"
    if grep -q "^lesson_quickstart_link " <<<"$report"; then
        echo "the Quick Start card is open: its close box closes it first"
        press_on "$(area "$(grep "^lesson_quickstart_link " <<<"$report")" close)" || fail "the card gives no close box"
        report_matching "^lesson_help open=0 " || fail "the close box did not close the Quick Start card"
    fi
    press_on "$help"
    report_matching "^lesson_quickstart_link " || fail "[?] did not open the Quick Start card with its lessons link"
    grep "^lesson_help \|^lesson_quickstart_link " <<<"$report"
    link=$(line_area "$report" lesson_quickstart_link)
    press_on "$link"
    wait_lesson list - || fail "the lessons link did not open the lesson list: $(overlay_line "$report")"
    grep "^lesson_card \|^lesson_button row_" <<<"$report"
}
# The lesson list's row $1 starts its lesson at the step $2
start_row() {
    local row
    row=$(lesson_button "$report" "row_$1")
    [ -n "$row" ] || fail "the lesson list gives no row $1"
    press_on "$row"
    wait_lesson step "$2" || fail "the row $1 did not start its lesson at $2: $(overlay_line "$report")"
}
open_lesson_list
start_row 0 place

# 2. The first steps on the real roll: a note placed in the grid's row of pitch 60 (or the middle of the window when
#    that row is off the view, clear of the bubble), then a double-click on it
card=$(line_area "$report" lesson_card)
read -r cardx cardy cardw cardh <<<"$card"
read -r gx gy gw gh <<<"$(area "$(grep "^roll_grid " <<<"$report")" note60_beat0)"
[ -n "${gh:-}" ] || fail "the report gives no roll grid"
nx=$((gx + gw * 3 / 2))
ny=$((gy + gh / 2))
if [ "$ny" -lt 140 ] || [ "$ny" -gt $((cardy - 20)) ]; then
    ny=$((cardy / 2 + 60))
fi
echo "a note goes at $nx,$ny (bubble at $card, $(grep "^roll_grid " <<<"$report" | cut -d " " -f 1-4))"
press_at "$nx" "$ny"
wait_lesson step convert || fail "placing a note did not complete the step place: $(overlay_line "$report")"
count=$(sed -n "s/^roll_notes count=//p" <<<"$report")
[ "$count" = 1 ] || fail "the roll shows $count notes after the placement, not 1"

# The note (a bar long while a lesson places it) is selected first, with a press on its left part (far enough from
# the double-click for the two not to count as one gesture), then double-clicked in its middle (a double-click gives
# points only to the selected note it lands on)
mx=$((nx + gw * 2))
press_at $((mx - gw)) "$ny"
report_matching "^roll_selection notes=1 " || fail "a press on the note did not select it: $(grep "^roll_selection" <<<"$report")"
press_at "$mx" "$ny" clicks=2
wait_lesson step lift || fail "the double-click did not complete the step convert: $(overlay_line "$report")"

# 3. SKIP, BACK and a press beside the bubble
press_on "$(lesson_button "$report" next)" || fail "the bubble gives no SKIP button"
wait_lesson step bend || fail "SKIP did not go on to bend: $(overlay_line "$report")"
press_on "$(lesson_button "$report" back)" || fail "the bubble gives no BACK link on the fourth step"
wait_lesson step lift || fail "BACK did not return to lift: $(overlay_line "$report")"
press_at $((cardx - 40)) $((cardy + cardh / 2))
report_matching "^roll_notes count=2$" || fail "a press beside the bubble did not reach the roll: $(grep "^roll_notes" <<<"$report") notes, not 2"
[ "$(step_of "$report")" = lift ] || fail "a press beside the bubble moved the lesson: $(overlay_line "$report")"

# 4. The steps done as a musician does them, SKIP past the others
skip_to() {
    press_on "$(lesson_button "$report" next)" || fail "no SKIP button before $1"
    wait_lesson step "$1" || fail "SKIP did not reach $1: $(overlay_line "$report")"
}
notes() { sed -n "s/^roll_notes count=//p" <<<"$(window_report)"; }

# The segment under the first note's middle dragged 30 units up lifts it
drag_by "$mx" "$ny" 0 -30
wait_lesson step bend \
    || fail "dragging the note's segment up did not complete lift: $(overlay_line "$report") $(grep "^roll_note \|^status_line " <<<"$report")"
skip_to play
control key key=space >/dev/null || fail "the control channel took no Space"
wait_lesson step dup || fail "Space did not complete play: $(overlay_line "$report")"
control key key=space >/dev/null
# The note is pressed where its lifted segment now lies
before=$(notes)
drag_by "$mx" $((ny - 30)) 0 $((gh * 3)) modifiers=shift
wait_lesson step erase \
    || fail "Shift + a drag of the note did not complete dup ($(notes) notes, $before before): $(overlay_line "$report")"
[ "$(notes)" = $((before + 1)) ] || fail "the Shift drag left $(notes) notes, not $((before + 1))"

# A middle-button drag over empty grid above the notes, then (after BACK) the wheel
skip_to nav
ey=$((ny - gh * 6))
[ "$ey" -gt 140 ] || ey=$((ny + gh * 6))
drag_by "$nx" "$ey" 60 0 button=middle
wait_lesson step zoomx || fail "a middle-button drag did not complete nav: $(overlay_line "$report")"
press_on "$(lesson_button "$report" back)" || fail "the bubble gives no BACK link on zoomx"
wait_lesson step nav || fail "BACK did not return to nav: $(overlay_line "$report")"
control wheel id=roll steps=-4 >/dev/null || fail "the control channel turned no wheel over the roll"
wait_lesson step zoomx || fail "four wheel notches did not complete nav: $(overlay_line "$report")"
skip_to zoomy
press_on "$(lesson_button "$report" next)" || fail "no SKIP button on the last step"
wait_lesson done - || fail "SKIP on the last step did not show the done card: $(overlay_line "$report")"
grep "^lesson_card \|^lesson_button " <<<"$report"
press_on "$(lesson_button "$report" dismiss)" || fail "the done card gives no DONE"
wait_lesson hidden - || fail "DONE did not close the lessons: $(overlay_line "$report")"

# 5. The list's language button opens the language menu with every language's own name; Escape closes it. The
#    second row starts the Sound lesson, whose "play" Space completes.
open_lesson_list
press_on "$(lesson_button "$report" language)" || fail "the lesson list gives no language button"
names=$(control_wait 10 list all=true -- "components~Bahasa Indonesia" | python3 -c "import json, sys
print('|'.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))")
echo "the language menu: $names"
[ "$names" = "Lessons language (lessons only)|English|简体中文|繁體中文|日本語|한국어|Русский|Español|Português (Brasil)|Tiếng Việt|ภาษาไทย|Bahasa Indonesia" ] \
    || fail "the language menu does not list the eleven languages by their own names"
control key key=Escape >/dev/null
control_wait 10 find text=English item=true -- "showing!=true" >/dev/null || fail "Escape did not close the menu"
wait_lesson list - || fail "closing the language menu closed the lesson list: $(overlay_line "$report")"
start_row 1 sound
# ("back" is passed over: the Piano Roll page shows already)
for step in instrument play; do
    skip_to "$step"
done
control key key=space >/dev/null || fail "the control channel took no Space"
wait_lesson step mpe || fail "Space did not complete the Sound lesson's play: $(overlay_line "$report")"
control key key=space >/dev/null
press_on "$(lesson_button "$report" close)" || fail "the Sound lesson's bubble has no close cross"
wait_lesson hidden - || fail "the close cross did not close the Sound lesson: $(overlay_line "$report")"

# 6. What the settings keep
control_quit || fail "the Standalone did not quit cleanly"
done_bits=$(json lessonsDone)
seen=$(json tutorialSeen)
echo "lessonsDone=$done_bits tutorialSeen=$seen"
[ "$done_bits" = 1 ] || fail "settings.json holds lessonsDone $done_bits, not 1"
[ "$seen" = True ] || fail "settings.json holds tutorialSeen $seen, not true"
echo "PASS"
JOURNEY
