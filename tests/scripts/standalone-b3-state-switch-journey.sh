#!/usr/bin/env bash
# A named note state switched while the Standalone plays, on a private dummy JACK server under a virtual X server
# with openbox, driven with xdotool. The one note (F#, MIDI 66, beats 4 to 6) is looped from beat 0 to 8 by the
# header's Loop button (no markers: to the notes' end in whole bars); the STATES panel logs it as A, the emptied roll
# as B, and a click on row A while stopped switches back at once. "Next bar" is chosen as the DAW switch timing. The
# header's Play starts playback; a click on row B in the first half of the loop does not switch at once: the panel
# shows the switch waiting (its amber subtitle "Switching to B at the next loop" and the row's amber outline) while
# the playhead walks on through the loop's second half, and the switch lands when the loop wraps to its start. The
# state saved on quit holds B current and "stateAutoTiming" 1.
# The STATES panel's geometry is the STATES journey's (standalone-b3-states-journey.sh); its DAW switch row is 52 px
# below its top, 16 high, three segments from 82 px in to 20 px before its right edge ("Next bar" the middle one).
# The playhead is the amber line in the note area's lowest rows, left of the panel; the view shows beats 0 to 32 over
# the note area (standalone-state.py put). Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-b3-state-switch-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b3-state-switch"

standalone_journey 100 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

# The panel's top with $1 state rows (a panel with none keeps one row for its "No states yet" line)
panel_top() {
    local rows=$(( $1 > 1 ? $1 : 1 ))
    local top=$(( gy + gh - 10 - (102 + 28 * rows) ))
    echo $(( oy + (top > gy + 8 ? top : gy + 8) ))
}

# The window x of a beat of the view of beats 0 to 32
beat_x() { echo $((ox + gx + gw * $1 / 32)); }

# One picture: "HEAD AMBER", the playhead's x on a low row of the note area left of the panel (- when none) and
# how many amber pixels the panel shows
look() {
    local head amber
    xwd -silent -id "$w" >"$home/shot.xwd"
    head=$(python3 "$scripts/standalone-picture.py" amber $((oy + gy + gh - 6)) $((ox + gx)) <"$home/shot.xwd" \
        | tr " " "\n" | awk -v right="$panel_left" "\$1 < right { print; exit }")
    amber=$(python3 "$scripts/standalone-picture.py" ambers "$panel_left" "$top2" 300 $((28 * 2 + 102)) \
        <"$home/shot.xwd" | cut -d " " -f 1)
    echo "${head:--} $amber"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:66:4:2 && state set "$settings" uiFollow=0 || fail "the saved state takes no notes"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
sleep 1

report=$(probe_at 700 450) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((700 - px)); oy=$((450 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
states_x=$((ox + gx + gw - 32 - 28 + 12)); states_y=$((oy + base - 52 - 28 + 12))
panel_right=$((ox + rw - 60)); panel_left=$((panel_right - 300))
log_x=$((panel_right - 68))
row_x=$((panel_left + 156))
glyphs=$(picture glyphs 20 40 $((width / 3)) "$width")
glyph_x() {
    local run
    run=$(tr " " "\n" <<<"$glyphs" | sed -n "$1p")
    [ -n "$run" ] || fail "no header glyph $1 (glyphs: $glyphs)"
    echo $(( (${run%-*} + ${run#*-}) / 2 ))
}
play_x=$(glyph_x 2); loop_x=$(glyph_x 6)
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh; play at $play_x, loop at $loop_x"

# The Loop button loops the notes' bars: beats 0 to 8
click_at "$loop_x" 24

# A (the note), B (the emptied roll), then A again at once while stopped
click_at "$states_x" "$states_y"
click_at "$log_x" $(( $(panel_top 0) + 19 ))
xdotool mousemove --window "$w" $((ox + gx + 120)) $((oy + gy + 120)) sleep 0.3
xdotool key --delay 250 ctrl+a Delete
sleep 0.4
click_at "$log_x" $(( $(panel_top 1) + 19 ))
top2=$(panel_top 2)
click_at "$row_x" $((top2 + 74 + 14))
click_at $((panel_left + 175)) $((top2 + 60))
echo "A and B logged, A shown, Next bar chosen"

# Play; once the playhead is in the loop's first half, a click on row B
click_at "$play_x" 24
xdotool mousemove --window "$w" "$row_x" $((top2 + 74 + 28 + 14)) sleep 0.3
clicked=
for _ in $(seq 60); do
    read -r head amber <<<"$(look)"
    if [ "$head" != "-" ] && [ "$head" -ge "$(beat_x 0)" ] && [ "$head" -le "$(beat_x 2)" ]; then
        xdotool click 1
        clicked=$head
        break
    fi
    sleep 0.1
done
[ -n "$clicked" ] || fail "no playhead walked through the loop's start (last look: $head $amber)"
echo "row B clicked with the playhead at x $clicked"

# Waiting through the loop's second half, landing once it wraps
late=; landed=
for _ in $(seq 80); do
    read -r head amber <<<"$(look)"
    if [ "$amber" -ge 20 ]; then
        [ "$head" != "-" ] && [ "$head" -ge "$(beat_x 5)" ] && late=$head
    else
        landed=$head
        break
    fi
    sleep 0.05
done
echo "the switch waited with the playhead at x ${late:-none} and landed with it at x ${landed:-none}"
[ -n "$late" ] || fail "the switch did not wait through the loop's second half (beats 5 to 8 from x $(beat_x 5))"
[ -n "$landed" ] || fail "the switch never landed"
[ "$landed" = "-" ] || [ "$landed" -le "$(beat_x 2)" ] \
    || fail "the switch landed with the playhead at x $landed, not at the loop's start"

quit "$w" || fail "the window did not quit cleanly"
saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 1p)" = "current B" ] || fail "the saved state has not B current"
[ "$(state attrs "$settings" stateAutoTiming)" = "1" ] || fail "the saved timing is $(state attrs "$settings" stateAutoTiming), not Next bar"
echo "B is current and the DAW switch timing is Next bar"
echo "PASS"
JOURNEY
