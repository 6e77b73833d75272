#!/usr/bin/env bash
# The lesson "Sound" pointing at the window's own controls, in the Standalone under a virtual X server with openbox,
# driven through its test control channel, the window at 1400 x 850 and the UI scale 100 %. Every place pressed comes
# from the window report: "lesson_anchor" (the window's answer for each target, in the window's coordinates),
# "lesson_editor", the overlay's "lesson_overlay" and "lesson_button" lines, "engine_strip_tile" and the MIDI Settings
# layout "midi_settings_chips" (where a dialog opened now lays out its bend rows). What the lesson paints over the open
# MIDI Settings dialog (its bubble, its outline round the bend rows) is read from the window's picture (xwd).
# 1. File > Help > Learn > "Sound" starts lesson 1 at "sound"; its target is the header's page switch (its green
#    pixels lie inside it) and a click there opens the Sound page, which finishes the step.
# 2. "instrument" points at the engine strip's first tile; SKIP goes on to "back", whose target is the page switch
#    again: a click there goes back to the Piano Roll page and on to "play".
# 3. On "play" a click on the target of "mpe" (the output pill) opens MIDI Settings: the lesson steps aside (its
#    bubble goes and nothing of it moves over the bend rows); Escape closes the dialog and the lesson comes back.
# 4. SKIP passes over "mpe" (done when the dialog opened) to "bendrange", which has no target while MIDI Settings is
#    closed; the pill opens it again and now the lesson stays, its outline pulsing round the bend rows; Escape (the
#    dialog's Done) finishes the step and the lesson (mode=done).
# 5. File > Help > "Help..." opens the roll's Quick Start card (lesson_help open=1).
# Usage: standalone-lesson-targets-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3

standalone_journey 300 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | head -n 1; }
# The window's answer for a lesson target in report $1, as "x y w h"
anchor() { area "$(grep "^lesson_anchor $2 " <<<"$1" | tr -d "\r")" "$2"; }
centre() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] && [ "$cw" -gt 0 ] && [ "$ch" -gt 0 ] || return 1
    echo "$((cx + cw / 2)) $((cy + ch / 2))"
}
# A press at the point $1, $2 of the window (its pixels: the UI scale is 100 %) through the channel: whatever shows
# there takes it, as under a user's pointer
click_at() {
    control press id=editor x=$(($1 - editor_x)) y=$(($2 - editor_y)) | grep -q '"ok": true' \
        || fail "the window took no press at $1,$2"
}
click_on() {
    local point
    point=$(centre "$1") || return 1
    # shellcheck disable=SC2086
    click_at $point
}
lesson_button() { area "$(grep "^lesson_button $2 " <<<"$1" | tr -d "\r")" "$2"; }
overlay_line() { grep "^lesson_overlay " <<<"$1" | tr -d "\r"; }
mode_of() { sed -n "s/^lesson_overlay mode=\([a-z]*\) .*/\1/p" <<<"$1"; }
step_of() { sed -n "s/^lesson_overlay .* step=\([a-z.-]*\) .*/\1/p" <<<"$1"; }
lesson_of() { sed -n "s/^lesson_overlay .* lesson=\([0-9]*\) .*/\1/p" <<<"$1"; }

# A report in which the Python regular expression $1 (^ and $ at each line) finds a match, within 10 s; sets report
# (the last one when none came)
report_matching() {
    local answer status=0
    answer=$(control_wait 10 report -- "text=~$1") || status=1
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer")
    return "$status"
}
# Waits for the overlay to reach a mode and a step ("-" for any); sets report
wait_lesson() {
    local step="$2"
    [ "$step" = "-" ] && step='[a-z.-]*'
    report_matching "^lesson_overlay mode=$1( .*)? step=$step "
}
# The region above the bend rows once two pictures in a row show it the same (the dialog drawn whole)
settled_ring() {
    local a b
    a=$(ring)
    for _ in $(seq 1 40); do
        b=$(ring)
        [ "$a" = "$b" ] && { echo "$b"; return 0; }
        a=$b
    done
    return 1
}
# The window's picture is read until the region above the bend rows ($1: "x y w h") differs from $2 (within $3
# seconds, false when it stayed the same)
ring_changes() {
    local until=$(($(date +%s) + $3))
    while [ "$(date +%s)" -lt "$until" ]; do
        [ "$(picture region $1)" != "$2" ] && return 0
    done
    return 1
}

# Two rectangles ("x y w h") within a pixel of each other
near_rect() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    [ "${#a[@]}" -eq 4 ] && [ "${#b[@]}" -eq 4 ] || return 1
    for i in 0 1 2 3; do
        [ $((a[i] - b[i])) -le 1 ] && [ $((b[i] - a[i])) -le 1 ] || return 1
    done
}

first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true, "showWhatsNewOnStartup": false, "showSynthQuickStart": false, "lessonsDone": 0}' \
    || fail "the settings could not be written"
control_launch "$home/lesson-targets.log"
xdotool windowsize --sync "$w" 1400 850
width=1400
height=850
at=$(control_wait 10 find id=editor -- "in_window.2=$width" "in_window.3=$height") \
    || fail "the editor did not take the window's size $width x $height"
read -r editor_x editor_y < <(python3 -c "import json, sys; print(*json.loads(sys.argv[1])['in_window'][:2])" "$at")

# 1. File > Help > Learn > Sound
control_press header.file && control_menu "Help" "Learn" "Sound" || fail "the File menu offers no Help > Learn > Sound"
wait_lesson step sound || fail "File > Help > Learn > Sound did not start at sound: $(overlay_line "$report")"
[ "$(lesson_of "$report")" = 1 ] || fail "the lesson started is not lesson 1: $(overlay_line "$report")"
grep "^editor bounds \|^lesson_anchor \|^lesson_editor " <<<"$report"
grep -q "^editor bounds 0,0 1400x850 " <<<"$report" || fail "the editor is not laid out at 1400 x 850"
grep -q "^lesson_editor stand_aside=0 bendrange_needed=1 " <<<"$report" || fail "the window's lesson state is off"
grep -q "^lesson_anchor bendrange 0,0 0x0 done=0" <<<"$report" || fail "bendrange has a target with MIDI Settings closed"

switch=$(anchor "$report" sound)
read -r sx sy sw sh <<<"$switch"
[ -n "${sh:-}" ] && [ "$sw" -gt 20 ] && [ $((sy + sh)) -le 60 ] || fail "the page switch's target is not in the header: $switch"
[ "$(anchor "$report" back)" = "$switch" ] || fail "back points elsewhere than sound"
green=$(picture green $((sy + sh / 2)) "$sx" $((sx + sw - 1)) | head -n 1)
[ -n "$green" ] || fail "no green of the page switch inside the target $switch"
echo "sound points at the page switch $switch (its green from x $green)"

click_on "$switch"
wait_lesson step instrument || fail "the click on the page switch did not finish sound: $(overlay_line "$report")"
grep -q "^lesson_anchor sound .* done=1" <<<"$report" || fail "the Sound page does not count as sound done"

# 2. instrument: the engine strip's first tile
tile=$(sed -n "s/^engine_strip_tile 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" \
    | head -n 1)
instrument=$(anchor "$report" instrument)
echo "instrument points at $instrument, the strip's first tile is $tile"
near_rect "$instrument" "$tile" || fail "instrument ($instrument) is not the first engine tile ($tile)"

click_on "$(lesson_button "$report" next)" || fail "the bubble gives no SKIP on instrument"
wait_lesson step back || fail "SKIP did not go on to back: $(overlay_line "$report")"
[ "$(anchor "$report" back)" = "$switch" ] || fail "the page switch moved: $(anchor "$report" back)"
click_on "$switch"
wait_lesson step play || fail "the page switch did not finish back: $(overlay_line "$report")"
grep -q "^lesson_anchor back .* done=1" <<<"$report" || fail "the Piano Roll page does not count as back done"

# 3. On play: MIDI Settings in the way. Its bend rows (per-note row, MPE output) as a dialog opened now lays them out
pill=$(anchor "$report" mpe)
read -r px py pw ph <<<"$pill"
[ -n "${ph:-}" ] && [ $((py + ph)) -le 60 ] || fail "the output pill's target is not in the header: $pill"
chips=$(grep "^midi_settings_chips 0 " <<<"$report" | tr -d "\r" | cut -d " " -f 3-)
read -r ux uy uw uh < <(awk '{
    for (i = 1; i < NF; i += 2) {
        split($i, xy, ","); split($(i + 1), wh, "x");
        if (wh[1] <= 0 || wh[2] <= 0) continue;
        l = xy[1]; t = xy[2]; r = l + wh[1]; b = t + wh[2];
        if (!seen || l < L) L = l; if (!seen || t < T) T = t; if (!seen || r > R) R = r; if (!seen || b > B) B = b;
        seen = 1 }
    if (seen) print L, T, R - L, B - T }' <<<"$chips")
[ -n "${uh:-}" ] || fail "the report lays out no bend rows: $chips"
echo "mpe points at the output pill $pill; the bend rows will be at $ux,$uy ${uw}x$uh"
bubble=$(sed -n "s/^lesson_card \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
read -r bx by bw bh <<<"$bubble"
[ -n "${bh:-}" ] || fail "the report gives no bubble on play"

# The strip just above the bend rows, where the lesson's outline runs 3 pixels out
ring() { picture region $((ux - 8)) $((uy - 7)) $((uw + 16)) 6; }
bubble_contrast() { picture contrast "$bx" "$by" "$bw" "$bh"; }
before=$(bubble_contrast)
click_on "$pill"
control_wait 10 find id=midi_settings -- showing=true >/dev/null || fail "the output pill opened no MIDI Settings on play"
report_matching "^lesson_editor stand_aside=1 " || fail "the lesson does not stand aside for MIDI Settings on play"
# Stood aside, nothing of the lesson moves over the bend rows: their edge stays the same for 1.4 s (the outline's
# pulse, where it shows, changes it within 0.9 s)
first=$(settled_ring) || fail "the bend rows' edge never stays still on play"
ring_changes "$((ux - 8)) $((uy - 7)) $((uw + 16)) 6" "$first" 2 && fail "something of the lesson moves over the bend rows on play"
aside=$(bubble_contrast)
echo "MIDI Settings on play: bubble contrast $before before, $aside now; the rows' edge ${first%% *} stays"
panel_left=$(((width - 500) / 2))
if [ $((bx + bw)) -le "$panel_left" ] || [ "$bx" -ge $((panel_left + 500)) ]; then
    [ "$aside" -lt "$before" ] || fail "the bubble still shows over the window while MIDI Settings is open"
fi
control key key=Escape >/dev/null
report_matching "^midi_settings open=0 " || fail "Escape left MIDI Settings open"
wait_lesson step play || fail "Escape did not bring the lesson back on play: $(overlay_line "$report")"
report_matching "^lesson_editor stand_aside=0 " || fail "the lesson still stands aside"

# 4. SKIP passes over mpe to bendrange; the pill opens MIDI Settings on it
click_on "$(lesson_button "$report" next)" || fail "the bubble gives no SKIP on play"
wait_lesson step bendrange || fail "SKIP on play did not pass over mpe to bendrange: $(overlay_line "$report")"
grep -q "^lesson_editor stand_aside=0 bendrange_needed=1 " <<<"$report" || fail "bendrange does not ask for MIDI Settings"
click_on "$pill"
control_wait 10 find id=midi_settings -- showing=true >/dev/null || fail "the output pill opened no MIDI Settings on bendrange"
first=$(ring)
ring_changes "$((ux - 8)) $((uy - 7)) $((uw + 16)) 6" "$first" 4 \
    || fail "no lesson outline pulses round the bend rows on bendrange"
echo "on bendrange the lesson's outline pulses round the bend rows"
control key key=Escape >/dev/null
wait_lesson done - || fail "Done in MIDI Settings did not finish the lesson: $(overlay_line "$report")"
report_matching "^midi_settings open=0 " || fail "Escape left MIDI Settings open"
click_on "$(lesson_button "$report" dismiss)" || fail "the done card gives no DONE"
wait_lesson hidden - || fail "DONE did not close the lessons: $(overlay_line "$report")"

# 5. File > Help > Help... opens the Quick Start card
grep -q "^lesson_help open=0 " <<<"$report" || fail "the Quick Start card is open before Help..."
control_press header.file && control_menu "Help" "Help..." || fail "the File menu offers no Help > Help..."
report_matching "^lesson_help open=1 " || fail "Help... did not open the Quick Start card"
grep "^lesson_help \|^lesson_quickstart_link " <<<"$report"
grep -q "^lesson_quickstart_link " <<<"$report" || fail "the Quick Start card shows no lessons link"

control_quit || fail "the Standalone did not quit cleanly"
done_bits=$(json lessonsDone)
[ $((done_bits & 2)) -eq 2 ] || fail "settings.json holds lessonsDone $done_bits, without lesson 1"
echo "PASS"
JOURNEY
