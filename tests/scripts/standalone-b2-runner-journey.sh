#!/usr/bin/env bash
# Ctrl+Shift+R, the runner: the Standalone on a private dummy JACK server under a virtual X server, one bent note at
# pitch 60 over beats 0 to 32 (its curve rising 2 semitones) in a view of 12 rows. A click on the note focuses it,
# Space plays. While it plays, the runner shows only after Ctrl+Shift+R: a figure standing on the note's curve at
# the playhead (the curve rising from the note's row into the rows above it), drawn neither before it nor after a
# second Ctrl+Shift+R. Driven through the Standalone's test control channel: the note pressed where the window
# report's roll_view line places it, the keys through the channel's key op; the report's roll_runner line tells
# whether the runner is drawn, the point on the curve under its feet and the playhead's x from the same moment, so the
# moving playhead cannot race the check.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b2-runner-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b2-runner"

standalone_journey 90 jack-capture.sh <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
runner() { window_report | grep "^roll_runner "; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }

# The bent note in a view of rows 66 down to 55 (128 / 12 a row), the view standing still, and the JACK device
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:32:PP=0/0,1/2 \
    && python3 "$scripts/standalone-state.py" set "$settings" viewScrollY=61 viewZoomY=10.6667 uiFollow=0 \
    || fail "the bent note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"

control_launch "$home/b2-runner.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
roll_view || fail "the window report tells nothing of the roll's view"

# The press focuses the note (on its body at beat 4, where its curve has risen little), Space plays
roll_press 4 60 || fail "the note took no press"
control_wait 5 report -- "text=~^roll_selection notes=1 .*primary=1\\b" >/dev/null || fail "the press did not focus the note: $(window_report | grep "^roll_selection")"
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null \
    || { control key key=space >/dev/null; control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null; } \
    || fail "Space did not play: the header says \"$(control_field state.status find id=editor)\""

off=$(runner)
echo "playing, runner off: $off"
[ "$(field "$off" on)" = 0 ] && [ "$(field "$off" shown)" = 0 ] || fail "the runner shows before Ctrl+Shift+R: $off"

control key key=ctrl+shift+r >/dev/null
control_wait 5 report -- "text=~^roll_runner on=1 shown=1 " >/dev/null || fail "Ctrl+Shift+R showed no runner: $(runner)"
on=$(runner)
echo "after Ctrl+Shift+R: $on"
# On the note's curve at the playhead: from the middle of pitch 60's row up to two rows above it
python3 - "$on" "$view" <<'PY' || fail "the runner does not stand on the note's curve at the playhead: $on ($view)"
import re, sys
r = {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", sys.argv[1])}
v = {k: float(n) for k, n in re.findall(r"(\w+)=([-\d.]+)", sys.argv[2])}
middle = v["pitch60_y"] + 0.5 * v["row_height"]
assert abs(r["x"] - r["playhead_x"]) <= 2.0, ("not at the playhead", r)
assert middle - 2.0 * v["row_height"] - 1.0 <= r["y"] <= middle + 1.0, ("not on the curve", r, middle)
assert r["size"] > 0, r
PY

control key key=ctrl+shift+r >/dev/null
control_wait 5 report -- "text=~^roll_runner on=0 shown=0 " >/dev/null || fail "a second Ctrl+Shift+R left the runner: $(runner)"
echo "after a second Ctrl+Shift+R: $(runner)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
