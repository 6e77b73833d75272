#!/usr/bin/env bash
# A named note state switched while the Standalone plays, on a private dummy JACK server under a virtual X server
# with openbox, driven through its test control channel. The one note (F#, MIDI 66, beats 4 to 6) is looped from beat
# 0 to 8 by the header's Loop button (no markers: to the notes' end in whole bars); the STATES panel logs it as A, the
# emptied roll as B, and a press on row A while stopped switches back at once. "Next bar" is chosen as the DAW switch
# timing. The header's Play starts playback; a press on row B in the first half of the loop does not switch at once:
# the panel's subtitle says "Switching to B ..." while the playhead walks on through the loop's second half, and the
# switch lands (the roll empties) when the loop wraps to its start. The state saved on quit holds B current and
# "stateAutoTiming" 1.
# The window report places the STATES button, the panel's buttons, rows and timing segments and gives its subtitle
# ("roll_states_..."), the notes the roll shows and the playhead's beat.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-b3-state-switch-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b3-state-switch"

standalone_journey 100 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# A press on the roll at the middle of the area "X,Y WxH" that follows "$2 " on the report line beginning with $1
press_on() {
    local x y
    report_has "^$1 .*${2:+$2 }-?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+" || fail "the window report places no \"$1 $2\""
    read -r x y <<<"$(window_report | python3 -c "import re, sys
m = re.search(r'^' + re.escape(sys.argv[1]) + r' (?:.*?' + re.escape(sys.argv[2]) + r' )?(-?\d+),(-?\d+) (\d+)x(\d+)', sys.stdin.read(), re.M)
m or sys.exit(1); x, y, w, h = map(int, m.groups()); print(x + w // 2, y + h // 2)" "$1" "${2:-}")"
    [ -n "${y:-}" ] || fail "the window report places no \"$1 $2\""
    control_press_in_window roll "$x" "$y" || fail "the roll took no press on \"$1 $2\""
}
panel() { window_report | sed -n "s/^roll_states_panel //p"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:66:4:2 && state set "$settings" uiFollow=0 || fail "the saved state takes no notes"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
report_has "^roll_notes count=1" || fail "the roll does not show the note"

# The Loop button loops the notes' bars: beats 0 to 8
control_press header.loop || fail "the Loop button took no press"
report_has "^roll_ruler .* loop_on=1" || fail "the Loop button did not loop"

# A (the note), B (the emptied roll), then A again at once while stopped
press_on roll_states_button at
report_has "^roll_states_panel " || fail "the STATES button opened no panel"
press_on roll_states_panel log
report_has "^roll_state_row 1 " || fail "the panel logged no state A: $(panel)"
read -r nx ny nw nh <<<"$(window_report | sed -n "s/^roll_view .* note_area \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
control_press_in_window roll $((nx + 120)) $((ny + 120)) || fail "the roll took no press"
control key key=ctrl+a >/dev/null
control key key=Delete >/dev/null
report_has "^roll_notes count=0" || fail "Ctrl+A and Delete left the note"
press_on roll_states_panel log
report_has "^roll_state_row 2 " || fail "the panel logged no state B: $(panel)"
press_on "roll_state_row 1" box
report_has "^roll_notes count=1" || fail "a press on row A while stopped did not switch back at once"
press_on "roll_states_timing 1" at
echo "A and B logged, A shown, Next bar chosen: $(panel)"

# Play; once the playhead is in the loop's first half, a press on row B
control_press header.play || fail "the Play button took no press"
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "Play did not make the header tell PLAYING"
# (one connection waits for the beat and presses at once, then reads the beat again)
read -r bx by <<<"$(window_report | sed -n "s/^roll_state_row 2 box \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" \
    | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }')"
[ -n "${by:-}" ] || fail "the window report places no row B"
pressed=$(python3 - "$control_socket" "$scripts" "$bx" "$by" <<'PY'
import re, sys
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    roll = control.find(id="roll")
    x, y, w, h = roll["in_window"]
    sw, sh = roll["size"]
    at = ((float(sys.argv[3]) - x) * sw / w, (float(sys.argv[4]) - y) * sh / h)
    def beat():
        found = re.search(r"^roll_playhead beat=([-0-9.]+)", control.text("report"), re.M)
        return float(found.group(1)) if found else -1.0
    if not control.wait_until(lambda: 0.0 <= beat() < 1.5, 10, interval=0.02):
        sys.exit(1)
    if not control.request("press", id="roll", x=at[0], y=at[1]).get("pressed"):
        sys.exit(2)
    print(beat())
PY
) || fail "no playhead walked through the loop's start, or row B took no press"
echo "row B pressed with the playhead at beat $pressed"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 4 else 1)" "$pressed" \
    || fail "the press on row B came in the loop's second half (beat $pressed)"

# Waiting through the loop's second half, landing once it wraps: each report's beat and subtitle until the switch
# lands (or 10 s pass)
seen=$(python3 - "$control_socket" "$scripts" <<'PY'
import re, sys, time
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    samples = []
    def landed():
        text = control.text("report")
        beat = re.search(r"^roll_playhead beat=([-0-9.]+)", text, re.M)
        panel = re.search(r"^roll_states_panel .* \| (.*)$", text, re.M)
        waiting = panel is not None and panel.group(1).startswith("Switching to B")
        samples.append("%s:%d" % (beat.group(1) if beat else "-", waiting))
        return not waiting
    control.wait_until(landed, 10)
print(" ".join(samples))
PY
)
echo "the playhead's beat and the waiting switch (beat:waiting): $seen"
python3 - $seen <<'PY' || exit 1
import sys
samples = [(float(b), w == "1") for b, w in (s.split(":") for s in sys.argv[1:])]
if not samples or not samples[0][1]:
    sys.exit("FAIL: the press on row B did not leave the switch waiting for the next loop")
late = [b for b, w in samples if w and b >= 5]
if not late:
    sys.exit("FAIL: the switch did not wait through the loop's second half (beats 5 to 8)")
if samples[-1][1]:
    sys.exit("FAIL: the switch never landed")
if samples[-1][0] > 2:
    sys.exit("FAIL: the switch landed with the playhead at beat %.3f, not at the loop's start" % samples[-1][0])
print("the switch waited with the playhead at beat %.3f and landed with it at beat %.3f" % (max(late), samples[-1][0]))
PY
report_has "^roll_notes count=0" || fail "the landed switch did not show B's empty roll"

control_quit || fail "the window did not quit cleanly"
saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 1p)" = "current B" ] || fail "the saved state has not B current"
[ "$(state attrs "$settings" stateAutoTiming)" = "1" ] || fail "the saved timing is $(state attrs "$settings" stateAutoTiming), not Next bar"
echo "B is current and the DAW switch timing is Next bar"
echo "PASS"
JOURNEY
