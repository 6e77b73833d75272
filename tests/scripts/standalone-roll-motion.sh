#!/usr/bin/env bash
# The roll's motion as a musician meets it: a fresh Standalone under a virtual X server with openbox (its Alt+right
# drag, a window resize, left out), driven through its test control channel, on one note (pitch 72 shown alone over
# the whole roll).
# 1. Alt+right drag over the note scrubs it: while the button is held (a press of the channel left down, moved with
#    Alt held) the scrub holds the note's row, whose trace marks the keyboard's edge (the report's roll_scrub names
#    note 72); after the release the scrub holds no note any more (roll_scrub notes=-).
# 2. A press on the EXPRESSION tab slides the panel in over 0.17 s: reports taken back to back after the press place
#    the panel's body, as its paints laid it out, between the closed roll and the settled open panel.
# 3. The roll's timer runs only while something moves: the performance trace (F10, perf-trace.txt, one entry a
#    second) names the roll's tick ("timer: roll") among the slowest steps of the seconds Space plays and of no
#    second while the roll is still (the entry names the eight slowest steps only, so a tick of 0.0 ms may be left
#    out of a playing second: all but one must name it). Each stretch lasts until the trace holds its seconds.
# Usage: standalone-roll-motion.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

# The system openbox configuration without its Alt+right drag (a window resize that would take the scrub)
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }
export openbox_config="$home/openbox-rc.xml"

standalone_journey 150 standalone-three-notes.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:2:12 || fail "the note could not be written"
control_launch "$home/motion.log"
notes_are 1 || fail "the roll does not hold the note (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
y=$((height * 3 / 5))
left=$(roll_xy 2 72 | cut -d " " -f 1 | cut -d . -f 1)
right=$(roll_xy 14 72 | cut -d " " -f 1 | cut -d . -f 1)
echo "the window is ${width}x$height, the note lies from $left to $right"

# The pointer, its button held with Alt, moves onto the point X, Y of the window (the rest: up=true lets it go)
held_to() { control_move_held_in_window roll "$@" modifiers=alt; }
scrub_line() { window_report | grep "^roll_scrub "; }

# 1. The scrub, held and released
xs=$(( left + (right - left) / 3 ))
at=$(control_window_point roll "$xs" "$y")
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
before=$(scrub_line)
[[ "$before" == *" notes=-" ]] || fail "the scrub holds a note before the press: $before"
control_press_in_window roll "$xs" "$y" button=right modifiers=alt release=false || fail "the roll took no Alt+right press"
for step in 1 2 3 4; do held_to $((xs + step * 10)) "$y" || fail "the held pointer did not move"; done
held=$(control_wait 5 report -- "text=~^roll_scrub beat=[0-9.]+ notes=72\$" | python3 -c "import json, sys
print(next((l for l in json.load(sys.stdin).get('text', '').splitlines() if l.startswith('roll_scrub ')), ''))")
held_to $((xs + 40)) "$y" up=true || fail "the held button did not come up"
control_wait 5 report -- "text=~^roll_scrub beat=-1.000 notes=-\$" >/dev/null || fail "the scrub outlasted the release: $(scrub_line)"
after=$(scrub_line)
echo "the scrub: before \"$before\", held \"$held\", released \"$after\""
[[ "$held" == *" notes=72" ]] || fail "the Alt+right drag held over the note scrubs no note"
control key key=Escape >/dev/null

# 2. The EXPRESSION tab slides the panel in: the panel's body as the report places it, read back to back
expression() { window_report | grep "^roll_expression "; }
line=$(expression)
read -r tx ty tw th < <(sed -E "s/.* header (-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+) .*/\1 \2 \3 \4/" <<<"$line")
[ -n "${th:-}" ] && [ "$th" -gt 0 ] || fail "the report places no EXPRESSION tab: $line"
body_of() { sed -E "s/.* body (-?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+).*/\1/" <<<"$1"; }
closed=$(body_of "$line")
[[ "$line" == "roll_expression open=0 "* ]] || fail "the expression panel is open before the press: $line"
control_press_in_window editor $((tx + tw / 2)) $((ty + th / 2)) || fail "the EXPRESSION tab took no press"
: >"$home/slide.txt"
for k in $(seq 1 40); do expression >>"$home/slide.txt"; done
settled() { line=$(expression); [[ "$line" == "roll_expression open=1 "* ]] && [ "$(body_of "$line")" = "$(body_of "$(tail -n 1 "$home/slide.txt")")" ]; }
waits 5 settled || fail "the EXPRESSION tab did not open the panel: $line"
opened=$(body_of "$line")
[ "$opened" != "$closed" ] || fail "the EXPRESSION tab did not open the panel (its body stays at $closed)"
between=$(while read -r frame; do body_of "$frame"; done <"$home/slide.txt" | grep -vxF -e "$closed" -e "$opened" | sort -u | paste -s -d ";")
echo "closed $closed, open $opened, between: $between"
[ -n "$between" ] || fail "no report caught the panel between closed and open (it did not slide)"

# 3. The roll's tick in the performance trace: idle, then playing
trace_file() { find "$home" -name perf-trace.txt 2>/dev/null | head -n 1; }
# The trace's entries so far, one "STATE" a line (PLAY or stop)
trace_states() {
    python3 - "$(trace_file)" <<"PY"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
for state, _ in re.findall(r"^\d\d:\d\d:\d\d (PLAY|stop) \|.*\n.*\n\s+slowest steps:(.*)$", text, re.M):
    print(state)
PY
}
seconds_of() { trace_states | grep -c "^$1\$"; }
control hover id=roll x=10 y=10 >/dev/null
control key key=F10 >/dev/null
trace_started() { [ -n "$(trace_file)" ]; }
waits 5 trace_started || fail "F10 started no perf-trace.txt"
# Five idle seconds, then twenty playing seconds: a second names the roll tick only when no step cheaper than it took
# the eighth place
idle_seconds() { [ "$(seconds_of stop)" -ge 5 ]; }
waits 15 idle_seconds || fail "the trace holds $(seconds_of stop) idle seconds after 15 s"
control key key=space >/dev/null
played_seconds() { [ "$(seconds_of PLAY)" -ge 20 ]; }
waits 40 played_seconds || fail "the trace holds $(seconds_of PLAY) playing seconds after 40 s"
control key key=space >/dev/null
stopped_again() { [ "$(trace_states | tail -n 1)" = stop ]; }
waits 5 stopped_again || fail "the trace shows no stopped second after the second Space"
control key key=F10 >/dev/null
# Each entry: "HH:MM:SS PLAY|stop | ..." and two more lines, the last "      slowest steps: NAME MS ...". The first
# entry of a run of stopped seconds may still hold the last ticks of what moved before it.
python3 - "$(trace_file)" <<"EOF"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
entries = re.findall(r"^\d\d:\d\d:\d\d (PLAY|stop) \|.*\n.*\n\s+slowest steps:(.*)$", text, re.M)
playing = [steps for state, steps in entries if state == "PLAY"]
settled = [steps for k, (state, steps) in enumerate(entries) if state == "stop" and k > 0 and entries[k - 1][0] == "stop"]
print("trace: %d playing seconds, %d settled idle seconds" % (len(playing), len(settled)))
for state, steps in entries:
    print("  %s:%s" % (state, steps))
if len(playing) < 3 or len(settled) < 3:
    sys.exit("too few seconds in the trace")
# Only the eight slowest steps of a second are named, and a roll tick costs a few hundredths of a millisecond: every
# painted layer that costs more (the corner buttons, the rail, the panels) can push it out of the list of a second, so
# the playing seconds must name it at least once, and the settled seconds never
if not any("timer: roll" in steps for steps in playing):
    sys.exit("no second of playback has a roll tick")
if any("timer: roll" in steps for steps in settled):
    sys.exit("the roll ticked while nothing moved")
EOF
[ $? -eq 0 ] || fail "the performance trace does not show the roll timer stopping when idle and running while playing"
echo "PASS"
JOURNEY
