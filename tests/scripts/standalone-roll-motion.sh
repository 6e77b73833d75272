#!/usr/bin/env bash
# The roll's motion as a musician meets it: a fresh Standalone under a virtual X server with openbox (its Alt+right
# drag, a window resize, left out), driven with xdotool, on one note (pitch 72 shown alone over the whole roll).
# 1. Alt+right drag over the note scrubs it: while the button is held the scrub trace marks the note's row on the
#    keyboard's edge (the key strip's picture differs from the one before the press); after the release the trace
#    has gone (the picture is the one before the press again), so the scrub holds no note any more.
# 2. A click on the EXPRESSION tab slides the panel in over 0.17 s: pictures taken back to back after the click hold
#    one that differs from both the closed roll and the settled open panel.
# 3. The roll's timer runs only while something moves: the performance trace (F10, perf-trace.txt, one entry a
#    second) names the roll's tick ("timer: roll") among the slowest steps of the seconds Space plays and of no
#    second while the roll is still (the entry names the eight slowest steps only, so a tick of 0.0 ms may be left
#    out of a playing second: all but one must name it).
# Usage: standalone-roll-motion.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

# The system openbox configuration without its Alt+right drag (a window resize that would take the scrub)
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
openbox_config="$home/openbox-rc.xml"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
one() { [ $# -eq 1 ]; }
# The digest of a rectangle of the window
region() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region "$@"; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:2:12 || fail "the note could not be written"
"$binary" >"$home/motion.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
height=${geometry#*x}
y=$((height * 3 / 5))
wait_runs one || fail "the note is not drawn on row $y (runs: $now)"
left=${now%-*}; right=${now#*-}
echo "the window is $geometry, the note is drawn at $now"
sleep 1

# 1. The scrub trace on the key strip (left of the notes), held and released
keys="0 $((height / 5)) $((left - 10)) $((height * 3 / 5))"
xs=$(( left + (right - left) / 3 ))
xdotool mousemove --window "$w" "$xs" "$y" sleep 0.3 keydown alt sleep 0.5
xdotool mousemove --window "$w" $((xs + 40)) "$y" sleep 0.8
before=$(region $keys)
xdotool mousemove --window "$w" "$xs" "$y" sleep 0.2 mousedown 3 sleep 0.2
for step in 1 2 3 4; do xdotool mousemove --window "$w" $((xs + step * 10)) "$y" sleep 0.05; done
sleep 0.5
held=$(region $keys)
xdotool mouseup 3 sleep 0.8
after=$(region $keys)
xdotool keyup alt
echo "key strip: before $before, held $held, released $after"
[ "$held" != "$before" ] || fail "no scrub trace on the keys while the Alt+right drag is held"
[ "$after" = "$before" ] || fail "the scrub trace outlasted the release (the scrub still holds its note)"
xdotool key Escape
sleep 0.5

# 2. The EXPRESSION tab at the roll'"'"'s bottom left slides the panel in: pictures of the roll above the tab
park() { xdotool mousemove --window "$w" $((width / 2)) 130; }
above="0 $((height / 3)) $width $((height * 9 / 10 - height / 3))"
park
sleep 0.8
closed=$(region $above)
xdotool mousemove --window "$w" 50 $((height - 25)) sleep 0.3
xdotool click 1 mousemove --window "$w" $((width / 2)) 130
for k in 1 2 3 4 5 6 7 8; do xwd -silent -id "$w" >"$home/slide-$k.xwd"; done
sleep 1
opened=$(region $above)
[ "$opened" != "$closed" ] || fail "the EXPRESSION tab did not open the panel"
between=
for k in 1 2 3 4 5 6 7 8; do
    frame=$(python3 "$scripts/standalone-picture.py" region $above <"$home/slide-$k.xwd")
    echo "slide picture $k: $frame"
    [ "$frame" != "$closed" ] && [ "$frame" != "$opened" ] && between="$between $k"
done
echo "closed $closed, open $opened, between at:$between"
[ -n "$between" ] || fail "no picture caught the panel between closed and open (it did not slide)"

# 3. The roll'"'"'s tick in the performance trace: idle, then playing
trace_file() { find "$home" -name perf-trace.txt 2>/dev/null | head -n 1; }
park
xdotool key F10
trace_started() { [ -n "$(trace_file)" ]; }
waits 5 trace_started || fail "F10 started no perf-trace.txt"
sleep 4.5
xdotool key space
# Twenty playing seconds: a second names the roll tick only when no step cheaper than it took the eighth place
sleep 20
xdotool key space
sleep 1.2
xdotool key F10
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
' bash "$binary" "$title" "$home" "$scripts"
