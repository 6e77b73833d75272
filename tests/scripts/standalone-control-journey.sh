#!/usr/bin/env bash
# The Standalone's test control channel end to end, under a virtual X server with openbox. Started without
# VELMORA_TEST_CONTROL it opens no socket; pointed at a folder others may write to it refuses with one line and runs
# on. With a private folder: "find" gives the header's File button where the X server has it (inside the window's
# geometry), a missing id answers found:false and the channel goes on; a press on the power dot, a real click through
# the window, turns the output off in the state the host would save, and the saved Scrivet keeps it off after Ctrl+Q
# (a key press through the window); "report" gives the window report and "status" its status line.
# Usage: standalone-control-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# 1. No channel unless a test asks for one; a folder others may write to is refused
control_socket=
start_standalone "$home/plain.log"
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
standalone_alive "the start without a channel"
[ -z "$(ls -A "$home/.control")" ] || fail "a Standalone started without VELMORA_TEST_CONTROL made $(ls -A "$home/.control")"
! grep -q "Test control channel" "$home/plain.log" || fail "a Standalone without VELMORA_TEST_CONTROL spoke of a channel"
quit "$w" || fail "the plain Standalone did not quit cleanly"

mkdir -p "$home/open"
chmod 777 "$home/open"
control_socket="$home/open/standalone.sock"
start_standalone "$home/refused.log"
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
grep -q "^Test control channel refused: .* is writable by other users\$" "$home/refused.log" \
    || fail "no refusal of a folder others may write to: $(grep "Test control" "$home/refused.log")"
[ ! -e "$control_socket" ] || fail "the Standalone listens in a folder others may write to"
echo "refused: $(grep "^Test control channel refused" "$home/refused.log")"
quit "$w" || fail "the refused Standalone did not quit cleanly"

# 2. A private folder: the socket is the user's alone
use_control
control_launch "$home/control.log"
[ "$(stat -c %a "$control_socket")" = 600 ] || fail "the socket has mode $(stat -c %a "$control_socket")"

file=$(control find id=header.file) || fail "find answered no: $file"
echo "find header.file: $file"
read -r fx fy fw fh < <(control_field bounds find id=header.file | tr -d "[]," )
# Where the X server has the window (xwininfo's absolute corner; xdotool's position adds the frame's offset)
X=$(xwininfo -id "$w" | sed -n "s/.*Absolute upper-left X: *//p")
Y=$(xwininfo -id "$w" | sed -n "s/.*Absolute upper-left Y: *//p")
WIDTH=$width HEIGHT=$height
[ "$fw" -gt 10 ] && [ "$fx" -ge "$X" ] && [ $((fx + fw)) -le $((X + WIDTH)) ] && [ "$fy" -ge "$Y" ] \
    && [ $((fy + fh)) -le $((Y + HEIGHT)) ] || fail "the File button at $fx,$fy ${fw}x$fh is outside the window at $X,$Y ${WIDTH}x$HEIGHT"
[ "$(control_field showing find id=header.file)" = true ] || fail "the File button does not show"
[ "$(control_field found find id=no.such.control)" = false ] || fail "a missing id was found"
[ "$(control_field found find id=header.play)" = true ] || fail "after a missing id the channel answers no more"

# 3. The power dot, pressed where the editor painted it: the state the host would save has the output off
output_enabled() { control_text state | python3 "$scripts/standalone-state.py" attrs - outputEnabled; }
[ "$(output_enabled)" = 1 ] || fail "the output is off at the start ($(output_enabled))"
control_power_dot press || fail "the press on the power dot was not taken"
control_wait 5 state -- "text~outputEnabled=\"0\"" >/dev/null || fail "the power dot left the output on"
echo "the power dot turned the output off"

# 4. The window report and its status line
report=$(control_text report)
grep -q "^== Velmora window report ==\$" <<<"$report" || fail "the report has no title line: $(head -c 200 <<<"$report")"
grep -qE "^editor bounds 0,0 [0-9]+x[0-9]+ " <<<"$report" || fail "the report has no editor bounds"
status=$(control_text status)
[ -n "$status" ] || fail "no status line"
[ "$status" = "$(sed -n "s/^status_line //p" <<<"$report")" ] || fail "the status answer differs from the report's: $status"
echo "status line: $status"

# 5. Ctrl+Q through the window: the Standalone ends with 0 and the saved Scrivet keeps the output off
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(python3 "$scripts/standalone-state.py" attrs "$settings" outputEnabled)" = 0 ] \
    || fail "the saved Scrivet has the output on"
[ ! -e "$control_socket" ] || fail "the socket outlived the Standalone"
echo "PASS"
JOURNEY
