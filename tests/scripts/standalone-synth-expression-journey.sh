#!/usr/bin/env bash
# Velocity and pressure heard through the built-in synth, in the Standalone on a private dummy JACK server under a
# virtual X server with openbox, driven through its test control channel. The saved state holds one long note (C4,
# beats 0 to 256) and the expression panel open; the header's play button plays it and a second of its held sound is
# measured on the JACK output (its RMS level).
# 1. The synth as it starts maps velocity and pressure to nothing: the Velocity and Pressure lanes say they are not
#    heard (the window report's roll_lane_not_heard), and the synth panel's VELOCITY pad reads NOT MAPPED.
# 2. On the Sound page a right-click on the LEVEL knob, "Modulate by" > "Velocity", and again "Modulate by" >
#    "Pressure", add a Velocity and a Pressure route to Level; the VELOCITY and PRESSURE pads then read "-> LEVEL"
#    and back on the roll neither lane says it is not heard.
# 3. What the pads show reaches the sound: the note at velocity 127 (and the full pressure of a note without a drawn
#    pressure curve) sounds louder with the routes than without them; the next launches (the routes kept in the saved
#    state) play it at velocity 47, softer, and at velocity 47 with its pressure drawn at 0, softer again.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-synth-expression-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-synth-expression"

standalone_journey 300 jack-capture.sh <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
report=
read_report() { report=$(window_report); }

# Starts the Standalone on the saved state, on JACK, once the roll holds its note
launch() {
    control_launch "$home/synth-expression.log"
    jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
    notes_are 1 || fail "the roll does not hold the note (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
}
# The note the next launch plays: its velocity ($1) and, when given, the pressure it holds throughout ($2, 0..1; a
# note without a drawn pressure curve plays full pressure)
note_is() {
    state put "$settings" "1:60:0:256:vel=$1" || fail "the note could not be written into $settings"
    [ -z "${2:-}" ] || state press "$settings" 1 "0:$2" "1:$2" || fail "the pressure could not be written"
}

# Presses the point X, Y of the window in its own units (where the report places things), the rest the press's own
press_units() {
    local at
    at=$(python3 -c "import re, sys; s = float(re.search(r'scale=([\d.]+)', sys.argv[1]).group(1))
print(round($1 * s), round($2 * s))" "$view") || return 1
    control_press_in_window editor ${at% *} ${at#* } "${@:3}"
}
# The middle "x y" of the area after "$2 at " on the report line beginning with "$1 "
middle_of() {
    sed -n "s/^$1 .*$2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '{ print $1 + $3 / 2, $2 + $4 / 2 }'
}

# The header's play button plays the note; the RMS level (dBFS) of a second of its held sound goes to level
play_level() {
    header_play_and_hold
    level=$(python3 "$scripts/standalone-jack-audio.py" level "$home/held.wav")
    header_play_stop
}
louder() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) - float(sys.argv[2]) > float(sys.argv[3]) else 1)" "$@"; }

# Shows the lane $1 (0 velocity, 1 pressure) with a press on its tab
show_lane() {
    local at
    at=$(report_middle "roll_lane_tab $1") || fail "the expression panel shows no tab $1"
    roll_press_at ${at% *} ${at#* } || fail "the tab of lane $1 took no press"
    report_has "^roll_expression open=1 tab=$1 " || fail "the tab of lane $1 did not show it"
}
# Whether lane $1, shown, says it is not heard ($2: 1) or says nothing of it (0)
lane_heard_notice() {
    show_lane "$1"
    read_report
    if [ "$2" = 1 ]; then
        grep -q "^roll_lane_not_heard $1 .* is not heard: " <<<"$report" \
            || fail "lane $1 does not say it is not heard: $(grep "^roll_lane\|^roll_expression" <<<"$report" | tr "\n" ";")"
        echo "lane $1 says: $(sed -n "s/^roll_lane_not_heard $1 //p" <<<"$report")"
    else
        ! grep "^roll_lane_not_heard" <<<"$report" || fail "lane $1 still says it is not heard"
        echo "lane $1 says nothing of not being heard"
    fi
}
# The Sound page and back, with the header's page switch; where the instrument browser shows instead of the synth
# panel, its engine strip's Synth tile picks the synth
to_sound_page() {
    local tile
    control_press header.page || fail "the page switch took no press"
    control_wait 10 report -- "text=~^(builtin_synth shown=1|engine_strip_tile 0 )" >/dev/null \
        || fail "the Sound page shows neither the synth panel nor the instrument browser"
    read_report
    tile=$(sed -n "s/^engine_strip_tile 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
    if [ -n "$tile" ]; then
        read -r tx ty tw th <<<"$tile"
        control_press_in_window editor $((tx + tw / 2)) $((ty + th / 2)) || fail "the Synth tile took no press"
    fi
    control_wait 10 report -- "text=~^builtin_synth shown=1" >/dev/null || fail "the Sound page shows no synth panel"
    read_report
}
to_roll() {
    control_press header.page || fail "the page switch took no second press"
    report_has "^roll_expression open=1 " || fail "the roll did not come back"
}
# A right-click on the LEVEL knob, then "Modulate by" > $1; waits for the route from source $2 to Level (6)
modulate_level_by() {
    local at
    at=$(middle_of builtin_synth_knob Level) || true
    [ -n "$at" ] || at=$(sed -n "s/^builtin_synth_knob Level at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2/p" <<<"$report")
    [ -n "$at" ] || fail "the report places no LEVEL knob: $(grep "^builtin_synth" <<<"$report" | tr "\n" ";")"
    press_units ${at% *} ${at#* } button=right || fail "the LEVEL knob took no right-click"
    control_menu "Modulate by" "$1" || fail "the LEVEL knob's menu offers no Modulate by > $1"
    control_wait 10 report -- "text=~^builtin_synth_route [0-9]+ source=$2 target=6 depth=0.5000 bipolar=0 enabled=1" \
        >/dev/null || fail "Modulate by > $1 made no $1 route to Level"
    read_report
}

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true}' \
    || fail "the settings could not be written"
note_is 127
state set "$settings" exprPanelOpen=1 useBuiltInSynth=1 useSamplerMode=0 useSoundFontMode=0 useKitMode=0 \
    || fail "the state could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
launch

# 1. Nothing maps velocity or pressure: both lanes say so, and so does the VELOCITY pad
lane_heard_notice 1 1
lane_heard_notice 0 1
play_level
plain=$level
echo "velocity 127 without a route: $plain dBFS"
to_sound_page
grep -q "^builtin_synth_pad 3 NOT MAPPED\$" <<<"$report" \
    || fail "the VELOCITY pad does not read NOT MAPPED: $(grep "^builtin_synth_pad" <<<"$report" | tr "\n" ";")"

# 2. Velocity and Pressure to Level from the LEVEL knob's menu; the pads and lanes then say they are heard
modulate_level_by Velocity 4
modulate_level_by Pressure 5
grep -q "^builtin_synth_pad 3 -> LEVEL\$" <<<"$report" && grep -q "^builtin_synth_pad 0 -> LEVEL\$" <<<"$report" \
    || fail "the pads do not read -> LEVEL: $(grep "^builtin_synth_pad" <<<"$report" | tr "\n" ";")"
echo "the VELOCITY and PRESSURE pads read -> LEVEL"
to_roll
lane_heard_notice 0 0
lane_heard_notice 1 0

# 3. The routes are heard: velocity 127 louder than without them, velocity 47 softer, no pressure softer again
play_level
strong=$level
echo "velocity 127 with the route: $strong dBFS"
louder "$strong" "$plain" 4 || fail "the Velocity route did not make velocity 127 louder ($plain, then $strong dBFS)"
control_quit || fail "the Standalone did not quit cleanly"

note_is 47
launch
play_level
soft=$level
echo "velocity 47 with the route: $soft dBFS"
louder "$strong" "$soft" 2.5 || fail "velocity 47 is not softer than 127 ($soft against $strong dBFS)"
control_quit || fail "the Standalone did not quit cleanly"

note_is 47 0
launch
play_level
released=$level
echo "velocity 47 with no pressure: $released dBFS"
louder "$soft" "$released" 4 || fail "the note is not softer without pressure ($soft, then $released dBFS)"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
