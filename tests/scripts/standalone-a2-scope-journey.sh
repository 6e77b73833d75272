#!/usr/bin/env bash
# The header scope and the output-mode pill in the Standalone on a private dummy JACK server under a virtual X
# server, driven through its test control channel. One long note at pitch 72 in the state; Space plays it through the
# built-in synth. The scope ("header.scope") keeps what its last paint drew in its state: the style, the ink it put 3
# to 7 rows above and below its centre line, and the playback pill's text and place. It draws a flat line while
# nothing sounds and a trace while the note plays (ink off its centre line); its right-click settings menu picks
# "Filled": settings.json saves headerScopeStyle 1 at once and the band puts more ink off the centre line than the
# line did (a tenth more at least: a column whose samples span the wave's peaks is inked from peak to peak either way). The output pill ("header.output_pill", the saved state's MPE output with 48 semitones) opens MIDI
# Settings ("midi_settings") at a press, which retires the pill's first-run call-out (pillCalloutDismissed) and covers
# the window; Escape closes it. Then, with two clips on the playlist, the playback pill at the right of the scope's
# label switches playback: a press turns its "TIMELINE" into "PATTERN" and saves the pattern as the source ("plSrc"
# 0), a press in the next session brings the timeline back ("plSrc" 1).
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-a2-scope-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-a2-scope"

standalone_journey 130 jack-capture.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-state.py" set "$settings" editorW=1400 editorH=850 || fail "the window size could not be set"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": false, \"headerScopeShown\": true, \"headerScopeStyle\": 0}"

control_launch "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# 1. The output pill opens MIDI Settings over the window, which retires the pill's first-run call-out
control_wait 5 find id=header.pill_callout -- showing=true >/dev/null || fail "the output pill's first-run call-out does not show"
control_press header.output_pill || fail "the output pill took no press"
dismissed() { [ "$(json pillCalloutDismissed)" = "True" ]; }
waits 5 dismissed || fail "a press on the output pill did not open MIDI Settings (the call-out stays)"
control_wait 5 find id=midi_settings -- showing=true >/dev/null || fail "MIDI Settings did not show over the window"
editor_size=$(control_field size find id=editor)
[ "$(control_field size find id=midi_settings)" = "$editor_size" ] || fail "MIDI Settings does not cover the window"
echo "a press on the output pill opened MIDI Settings over the window ($editor_size)"
control key key=Escape >/dev/null
control_wait 5 find id=midi_settings -- "showing!=true" >/dev/null || fail "Escape left MIDI Settings open"

# 2. The scope: silent, then the note's trace
scope_field() { control_field "state.$1" find id=header.scope; }
control_wait 5 find id=header.scope -- showing=true "state.style=0" >/dev/null || fail "the header shows no scope in the line style"
quiet=$(scope_field off_centre)
[ "${quiet:-99}" -le 4 ] || fail "the silent scope draws $quiet ink off its centre line"

# A press on the roll gives it the keyboard focus, then Space plays the note
control press id=roll | grep -q '"pressed": true' || fail "the roll took no press"
control key key=space >/dev/null
traced=$(control_wait 10 find id=header.scope -- "state.off_centre=~^(1[2-9]|[2-9][0-9]|[0-9]{3,})$") \
    || fail "the playing note draws no trace in the scope ($(scope_field off_centre) ink off its centre line)"
line=$(python3 -c "import json, sys; print(json.load(sys.stdin)['state']['off_centre'])" <<<"$traced")
echo "the line trace of the playing note: $line ink off the centre line"

# The settings menu by a right press on the waveform, its "Filled" item
control press id=header.scope button=right x=20 | grep -q '"pressed": true' || fail "the scope took no right press"
control_menu "Filled" || fail "a right press on the scope showed no menu with Filled"
saved() { [ "$(json headerScopeStyle)" = "1" ]; }
waits 5 saved || fail "the menu did not save the Filled style (headerScopeStyle $(json headerScopeStyle))"
control hover id=status_bar >/dev/null
filled=0
fuller() {
    [ "$(scope_field style)" = 1 ] || return 1
    filled=$(scope_field off_centre)
    [ "$filled" -gt $((line * 11 / 10)) ] && [ "$filled" -ge 30 ]
}
waits 5 fuller || fail "the filled style puts $filled ink off the centre line, the line drew $line"
echo "the filled trace: $filled ink off the centre line"

control_quit || fail "the Standalone did not quit cleanly"
[ "$(json headerScopeStyle)" = "1" ] || fail "the Filled style did not outlive the session"

# 3. The playback pill: with two clips of the pattern on the playlist (a timeline that is not just the pattern) the
# scope's label ends in a "TIMELINE" pill; a press on it plays the pattern instead ("plSrc" 0 in the saved state),
# and the pill reads "PATTERN"; in the next session a press brings the timeline back ("plSrc" 1)
python3 "$scripts/standalone-arrangement.py" seed "$settings" \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:16 1:16:16 \
    || fail "the playlist could not be written into $settings"
source_saved() {
    python3 - "$scripts/standalone-state.py" "$settings" <<EOF
import importlib.util, sys
spec = importlib.util.spec_from_file_location("standalone_state", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
print(next((e.get("plSrc") for e in state.state_root(sys.argv[2]).iter() if e.get("plSrc") is not None), ""))
EOF
}
# A press on the middle of the pill that reads $1, once it does; then waits for it to read $2
press_pill() {
    local answer at
    answer=$(control_wait 5 find id=header.scope -- "state.pill=$1" "state.pill_area.2!=0") \
        || fail "the scope shows no $1 pill: $(scope_field pill) at $(scope_field pill_area)"
    at=$(python3 -c "import json, sys; x, y, w, h = json.load(sys.stdin)['state']['pill_area']; print(x + w / 2, y + h / 2)" <<<"$answer")
    control press id=header.scope x="${at% *}" y="${at#* }" | grep -q '"pressed": true' || fail "the $1 pill took no press"
    control hover id=status_bar >/dev/null
    control_wait 5 find id=header.scope -- "state.pill=$2" >/dev/null \
        || fail "a press on the $1 pill left it reading $(scope_field pill)"
    echo "a press on the $1 pill at $(python3 -c "import json, sys; print(json.load(sys.stdin)['state']['pill_area'])" <<<"$answer") made it read $2"
}

control_launch "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports (second session)"
press_pill TIMELINE PATTERN
control_quit || fail "the Standalone did not quit cleanly after the first pill press"
[ "$(source_saved)" = "0" ] || fail "the press on the pill did not save the pattern as the source (plSrc $(source_saved))"

control_launch "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports (third session)"
press_pill PATTERN TIMELINE
control_quit || fail "the Standalone did not quit cleanly after the second pill press"
[ "$(source_saved)" = "1" ] || fail "the second press did not save the timeline as the source (plSrc $(source_saved))"
echo "PASS"
JOURNEY
