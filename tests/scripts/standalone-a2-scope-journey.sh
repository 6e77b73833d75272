#!/usr/bin/env bash
# The header scope and the output-mode pill in the Standalone on a private dummy JACK server under a virtual X
# server, driven with xdotool. One long note at pitch 72 in the state; Space plays it through the built-in synth.
# The scope (found by its slate outline in the header's left block) shows a flat line while nothing sounds and a
# trace while the note plays (accent pixels above and below its centre line); its right-click settings menu picks
# "Style" > "Filled" by the keyboard: settings.json saves headerScopeStyle 1 at once and the band fills more of the
# scope than the line did. The output pill ("MPE: 48st", the saved state's MPE output with 48 semitones) stands left
# of the transport glyphs: a click on it opens MIDI Settings, which retires the pill's first-run call-out
# (pillCalloutDismissed) and covers the window's middle. Then, with two clips on the playlist, the playback pill at
# the right of the scope's label switches playback: a click turns its "TIMELINE" into "PATTERN" and
# saves the pattern as the source ("plSrc" 0), a click in the next session brings the timeline back ("plSrc" 1).
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-a2-scope-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-a2-scope"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-state.py" set "$settings" editorW=1400 editorH=850 || fail "the window size could not be set"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": false, \"headerScopeShown\": true, \"headerScopeStyle\": 0}"

launch_window "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# 1. The output pill ("MPE: 48st") stands 8 px left of the transport group, whose backdrop has the header'"'"'s
# widest slate (0x475569) outline; the first-run call-out beside the pill covers the scope until MIDI Settings
# retires it
transport=$(picture lines 475569 140 | awk "\$1 < 24 { print \$2; exit }")
[ -n "$transport" ] || fail "no transport group in the header"
pill_x=$((transport - 50))
[ "$(picture greencount $((pill_x - 20)) 14 40 20)" -ge 10 ] || fail "no accent pill left of the transport at x $pill_x"
middle() { picture region $((width / 2 - 150)) $((height / 2 - 100)) 300 200; }
before=$(middle)
xdotool mousemove --window "$w" "$pill_x" 24 sleep 0.3 click 1
dismissed() { [ "$(json pillCalloutDismissed)" = "True" ]; }
waits 5 dismissed || fail "a click on the output pill did not open MIDI Settings (the call-out stays)"
covered() { [ "$(middle)" != "$before" ]; }
waits 5 covered || fail "MIDI Settings did not show over the window"
echo "a click on the output pill at x $pill_x opened MIDI Settings"
xdotool key Escape
uncovered() { [ "$(middle)" = "$before" ]; }
waits 5 uncovered || fail "Escape left MIDI Settings open"

# 2. The scope: the slate (0x475569) top edge of the header'"'"'s leftmost wide outline left of the pill; its waveform
# lies in its left part (the label and the playback pill take the right), its centre line 12 rows below the edge
box=$(picture lines 475569 80 | awk -v right="$pill_x" "\$1 < 24 && \$3 < right - 60 { print; exit }")
[ -n "$box" ] || fail "no scope outline in the header: $(picture lines 475569 60 | head -n 5)"
read -r sy sx0 sx1 <<<"$box"
left=$((sx0 + 2)); centre=$((sy + 12))
echo "the scope spans x $sx0 to $sx1 from row $sy"
# Accent pixels of the waveform 3 to 7 rows above and below its centre line
off_centre() { echo $(( $(picture greencount "$left" $((centre - 7)) 36 5) + $(picture greencount "$left" $((centre + 3)) 36 5) )); }

sleep 1
quiet=$(off_centre)
[ "$quiet" -le 4 ] || fail "the silent scope draws $quiet pixels off its centre line"

# A click on the note gives the roll the keyboard focus, then Space plays it
xdotool mousemove --window "$w" $((width / 2)) $((height * 3 / 5)) sleep 0.3 click 1 sleep 0.3 key space
line=0
traced() { line=$(off_centre); [ "$line" -ge 12 ]; }
waits 10 traced || fail "the playing note draws no trace in the scope ($line pixels off its centre line)"
echo "the line trace of the playing note: $line pixels off the centre line"

# The settings menu by a right-click on the waveform; Down 20 times passes "Lock to" (4), "Cycles shown" (5),
# "Range" (5), "Gain" (4) and "Line" to reach "Filled"
for _ in 1 2 3; do
    xdotool mousemove --window "$w" $((left + 14)) "$centre" sleep 0.3 click 3
    waits 5 popup_menu_shown && break
    xdotool key Escape
done
popup_menu_shown || fail "a right-click on the scope showed no menu"
sleep 0.5
xdotool key --delay 60 $(printf "Down %.0s" $(seq 20)) Return
saved() { [ "$(json headerScopeStyle)" = "1" ]; }
waits 5 saved || fail "the menu did not save the Filled style (headerScopeStyle $(json headerScopeStyle))"
xdotool mousemove --window "$w" 700 600
filled=0
fuller() { filled=$(off_centre); [ "$filled" -ge $((line * 3 / 2)) ] && [ "$filled" -ge 30 ]; }
waits 5 fuller || fail "the filled style fills $filled pixels off the centre line, the line drew $line"
echo "the filled trace: $filled pixels off the centre line"

quit "$w" || fail "the Standalone did not quit cleanly"
[ "$(json headerScopeStyle)" = "1" ] || fail "the Filled style did not outlive the session"

# 3. The playback pill: with two clips of the pattern on the playlist (a timeline that is not just the pattern) the
# scope'"'"'s label reads "IDLE TIMELINE", its last word drawn as an accent pill ending 10 px inside the scope'"'"'s
# right edge, the waveform well left of it. A click on the pill plays the pattern instead ("plSrc" 0 in the saved
# state), and the pill reads "PATTERN"; in the next session a click brings the timeline back ("plSrc" 1)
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
# With the mouse away from the header: sets sx1 (the scope'"'"'s right end, wider with the longer label: the end of the
# slate run of its top edge, left of the output pill), pill_box ("left right top bottom" of the pill'"'"'s accent ink)
# and label (a digest of the scope'"'"'s right 60 px, the pill and the end of the word before it)
read_pill() {
    xdotool mousemove --window "$w" 700 600 sleep 0.3
    sx1=$(picture near "$sy" "$sx0" $((pill_x - 60)) 475569 | tr " " "\n" \
        | awk "NR == 1 { e = \$1; next } \$1 > e + 2 { exit } { e = \$1 } END { print e }")
    [ -n "$sx1" ] || fail "no scope outline on row $sy from x $sx0"
    pill_box=$(picture accentbox $((sx1 - 60)) $((sy + 2)) 55 20)
    label=$(picture region $((sx1 - 60)) $((sy + 2)) 55 20)
}
click_pill() {
    read -r pl pr pt pb <<<"$pill_box"
    xdotool mousemove --window "$w" $(((pl + pr) / 2)) $(((pt + pb) / 2)) sleep 0.3 click 1
}
label_changed() {
    local was="$label"
    xdotool mousemove --window "$w" 700 600 sleep 0.2
    [ "$(picture region $((sx1 - 60)) $((sy + 2)) 55 20)" != "$was" ]
}

launch_window "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports (second session)"
pill_shown() { read_pill; [ -n "$pill_box" ]; }
waits 5 pill_shown || fail "no playback pill in the scope (x $((sx1 - 60)) to $((sx1 - 5)) from row $sy)"
timeline_box="$pill_box"; timeline_label="$label"
echo "the TIMELINE pill: $pill_box"
click_pill
waits 5 label_changed || fail "a click on the TIMELINE pill at $pill_box left the label unchanged"
read_pill
pattern_label="$label"
[ -n "$pill_box" ] || fail "after the click the scope shows no playback pill (TIMELINE was at $timeline_box)"
echo "the PATTERN pill after a click: $pill_box"
quit "$w" || fail "the Standalone did not quit cleanly after the first pill click"
[ "$(source_saved)" = "0" ] || fail "the click on the pill did not save the pattern as the source (plSrc $(source_saved))"

launch_window "$home/scope.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports (third session)"
read_pill
[ "$label" = "$pattern_label" ] || fail "the third session does not start on the PATTERN pill ($pill_box)"
click_pill
waits 5 label_changed || fail "a second click on the pill at $pill_box left the label unchanged"
read_pill
[ "$label" = "$timeline_label" ] || fail "the second click did not bring back the TIMELINE pill ($pill_box)"
echo "the TIMELINE pill again after a second click: $pill_box"
quit "$w" || fail "the Standalone did not quit cleanly after the second pill click"
[ "$(source_saved)" = "1" ] || fail "the second click did not save the timeline as the source (plSrc $(source_saved))"
' _ "$binary" "$title" "$home" "$scripts"
