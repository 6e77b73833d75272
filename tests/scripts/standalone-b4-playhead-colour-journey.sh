#!/usr/bin/env bash
# The playhead line takes the theme colour in the Standalone on a private dummy JACK server under a virtual X server
# with openbox, driven through its test control channel: one long note at pitch 72 (beats 0 to 32). The gear's
# "Change Design" opens "Design"; a press on the "Graphite" theme cell (playhead 0xF97316) makes it current, Escape
# closes the panel and Space plays: pictures taken while it plays show, inside the note area, a column of pixels of
# that orange (on three rows) that moves right, and no column of the first theme amber 0xFBBF24. Space stops; the
# "Midnight" cell (playhead 0xFBBF24) is pressed, and the line played again is that amber, with no orange column left.
# Before playing no line of either colour shows.
# The Design panel ("design.panel") keeps the theme cells it painted and the current theme in its state; the header
# tells PLAYING and IDLE in the editor's state.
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
# The system's pointer goes to the window's corner, clear of the canvas, so that no hover look shows in a picture
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }

# Settings (the gear) > "Change Design", then a press on the theme cell named $1; Escape closes the panel
choose_theme() {
    control_press header.settings || fail "the gear took no press"
    control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
    control_wait 10 find id=design.panel -- showing=true "state.theme_$1~," "state.theme_$1.2!=0" >/dev/null \
        || fail "Change Design did not open the Design panel with a $1 cell"
    control press id=design.panel at="theme_$1" | grep -q '"pressed": true' || fail "the $1 cell took no press"
    control_wait 5 find id=design.panel -- "state.theme=$1" >/dev/null \
        || fail "the press on the $1 cell did not make it the current theme"
    echo "Design: $1 is the current theme"
    control key key=Escape >/dev/null
    control_wait 3 find id=design.panel -- "showing!=true" >/dev/null \
        || { control key key=Escape >/dev/null; control_wait 3 find id=design.panel -- "showing!=true" >/dev/null; } \
        || fail "Escape left the Design panel open"
    park
}

# A press on the canvas, then Space, until the header tells $1 (PLAYING or IDLE)
space() {
    control_press_in_window roll "$x" "$y" || fail "the roll took no press"
    control key key=space >/dev/null
    control_wait 5 find id=editor -- "state.status~$1" >/dev/null \
        || fail "Space did not make the header tell $1: $(control_field state.status find id=editor)"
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
# Pictures until one shows a column of colour $1 right of x $2 (when given), within 10 s: prints its x
capture() {
    local at _
    for _ in $(seq 1 50); do
        xwd -silent -id "$w" >"$shot" 2>/dev/null && at=$(column "$1") && [ -n "$at" ] && [ "$at" -gt "${2:--1}" ] \
            && { echo "$at"; return 0; }
        sleep 0.2
    done
    return 1
}
# Plays, and proves the line is colour $1 and moving, with no column of colour $2
plays_in() {
    local a b
    space PLAYING
    a=$(capture "$1") || { space IDLE; fail "no playhead column of $1 while playing ($3)"; }
    b=$(capture "$1" "$a") || { space IDLE; fail "the $1 line did not move right of x $a while playing ($3)"; }
    other=$(column "$2")
    space IDLE
    echo "$3: the $1 line at x $a, then at x $b"
    [ -z "$other" ] || fail "a column of $2 stays on the canvas at x $other after the switch to $3"
}

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
park
x=$((width / 2))
y=$((height * 3 / 5))
waits 10 header_drawn || fail "the window shows no header"
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "the header does not tell IDLE before playing"

xwd -silent -id "$w" >"$shot"
[ -z "$(column fbbf24)$(column f97316)" ] || fail "a playhead line shows before playing"

choose_theme Graphite
plays_in f97316 fbbf24 "Graphite"
choose_theme Midnight
plays_in fbbf24 f97316 "Midnight"

control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
