#!/usr/bin/env bash
# The playhead line takes the theme colour in the Standalone on a private dummy JACK server under a virtual X server
# with openbox, driven with xdotool: one long note at pitch 72 (beats 0 to 32). Settings > "Change Design" opens
# "Design"; a press on the fourth theme cell ("Graphite", playhead 0xF97316) makes it current, Escape closes the
# modal and Space plays: two pictures taken while it plays show, inside the note area, a column of pixels of that
# orange (on three rows) that has moved right between them, and no column of the first theme amber 0xFBBF24. Space
# stops; the first cell ("Midnight", playhead 0xFBBF24) is pressed, and the line played again is that amber, with no
# orange column left. Before playing no line of either colour shows.
# The modal is found by its tab strip (three idle tabs 110.75 logical pixels apart, filled 0x0B0E17); the theme cells
# are five to a row, (440 - 24) / 5 wide and 6 apart, their previews 70 under the THEMES tab top.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b4-playhead-colour-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b4-playhead-colour"

standalone_journey 150 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)) sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; park; }

# Settings (the gear, 56 in from the right edge) > "Change Design": the fifth item that can be chosen, after User
# Preferences, MIDI, Audio and Recording Settings
open_design() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || return 1
    sleep 0.5
    xdotool key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Return
    park
}
tabs=
tabs_shown() { tabs=$(picture runs 150 $((height - 1)) 0b0e17 3 60); [ -n "$tabs" ]; }
# Opens the modal (up to three tries) and presses theme cell $1 (0 the first); sets strip_y, themes_left and s
choose_theme() {
    local try found=
    for try in 1 2 3; do
        open_design && waits 5 tabs_shown && { found=1; break; }
        xdotool key Escape
        sleep 1
    done
    [ -n "$found" ] || fail "Change Design did not open the Design panel (no tab strip)"
    sleep 0.5
    tabs_shown || fail "the Design panel went away"
    read -r strip_y first second _ <<<"$tabs"
    s=$(python3 -c "print((${second%-*} - ${first%-*}) / 110.75)")
    themes_left=$(python3 -c "print(${first%-*} - 1 - 110.75 * $s)")
    read -r cx cy <<<"$(python3 -c "c = (440 - 24) / 5; print(round($themes_left + (c * ($1 + 0.5) + 6 * $1) * $s), round($strip_y - 3 * $s + 70 * $s))")"
    echo "Design: tab strip at y $strip_y, THEMES from x $themes_left, scale $s; theme cell $1 at $cx, $cy"
    click_at "$cx" "$cy"
    sleep 0.5
    xdotool key Escape
    closed() { ! tabs_shown; }
    waits 3 closed || { xdotool key Escape; waits 3 closed; } || fail "Escape left the Design panel open"
}

space() {
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3
    xdotool key space
    park
}

# The x of a column of colour $1 (within 40 a channel) on the rows y - 40, y and y + 40 of the note area, right of
# the key strip; empty when none. One picture serves the three rows.
shot="$home/shot.xwd"
column() {
    local xs=
    for row in $((y - 40)) "$y" $((y + 40)); do
        xs="$xs|$(python3 "$scripts/standalone-picture.py" near "$row" $((width / 8)) $((width - 20)) "$1" <"$shot")"
    done
    python3 -c "import sys; rows = [set(map(int, r.split())) for r in sys.argv[1].split(\"|\")[1:]]; common = sorted(set.intersection(*rows)); print(common[0] if common else \"\")" "$xs"
}
# A picture with a column of colour $1 (up to 4 tries): prints its x
capture() {
    local at
    for _ in 1 2 3 4; do
        xwd -silent -id "$w" >"$shot" 2>/dev/null && at=$(column "$1") && [ -n "$at" ] && { echo "$at"; return 0; }
        sleep 0.4
    done
    return 1
}
# Plays, and proves the line is colour $1 and moving, with no column of colour $2
plays_in() {
    local a b
    space
    sleep 1.5
    if ! a=$(capture "$1"); then
        # On a loaded machine the key can land before the window has the focus back from the closed modal: with no
        # line of either colour nothing plays, so Space is pressed once more
        xwd -silent -id "$w" >"$shot" 2>/dev/null
        [ -z "$(column "$2")" ] || { space; fail "the playhead line is still $2 after the switch to $3"; }
        echo "$3: no line after the first Space; pressing it again"
        space
        sleep 1.5
        a=$(capture "$1") || { space; fail "no playhead column of $1 while playing ($3)"; }
    fi
    sleep 1.5
    b=$(capture "$1") || { space; fail "the playhead column of $1 went away while playing ($3)"; }
    xwd -silent -id "$w" >"$shot" 2>/dev/null
    other=$(column "$2")
    space
    echo "$3: the $1 line at x $a, then at x $b"
    [ "$b" -gt "$a" ] || fail "the $1 line did not move right while playing ($a, then $b)"
    [ -z "$other" ] || fail "a column of $2 stays on the canvas at x $other after the switch to $3"
    sleep 1
}

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
park
x=$((width / 2))
y=$((height * 3 / 5))
sleep 1

xwd -silent -id "$w" >"$shot"
[ -z "$(column fbbf24)$(column f97316)" ] || fail "a playhead line shows before playing"

choose_theme 3
plays_in f97316 fbbf24 "Graphite"
choose_theme 0
plays_in fbbf24 f97316 "Midnight"

quit "$w" || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
