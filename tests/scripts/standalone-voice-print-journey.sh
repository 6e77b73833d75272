#!/usr/bin/env bash
# A sox-made glide printed to notes in the Standalone, on a private dummy JACK server (for its stream rate) under a
# virtual X server with openbox, driven with xdotool. The saved state puts the play cursor at beat 4 and switches
# the JAW route on (to CC 76). The mic button opens "Voice / Input Settings"; on its TUNE page the AUTO-TUNE dial is
# dragged down to 0 (read from the picture) and the polish of printed curves is off (settings.json), so that the print
# keeps the sung pitch. A two-second exponential glide
# from 110 Hz to 440 Hz, dropped on the panel (XDND), becomes the voice file, and "PRINT to notes" prints it. The
# state saved at the quit holds one note at beat 4 whose pitch curve rises with the glide and stays within 20 cents
# of what aubiopitch hears in the file (once the two analysers' window stamps are aligned), and the lane
# "Voice JAW (global CC76)" with at most 4000 points within the printed beats.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-print-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp sox aubiopitch
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-print"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

sox -n -r 48000 -c 1 -b 16 "$home/glide.wav" synth 2 sine 110/440 vol 0.5 || fail "sox made no glide"
aubiopitch -i "$home/glide.wav" -u midi -p yin -B 1024 -H 128 >"$home/aubio.txt" 2>/dev/null \
    || fail "aubiopitch read no pitch"

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
python3 -c "import json, sys; p = sys.argv[1]; v = json.load(open(p)); v.update(pillCalloutDismissed=True, voicePolishPass=False)
json.dump(v, open(p, \"w\"))" "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"
python3 "$scripts/standalone-state.py" set "$settings" uiMarker=4 || fail "the play cursor could not be set"
python3 "$scripts/standalone-state.py" voiceroute "$settings" jaw 1 76 || fail "the JAW route could not be set"
launch_window "$home/standalone.log"
sleep 1

open_voice_settings_from_mic
main=$w
w=$settings_window
sleep 1
panel_width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
at() { python3 -c "print(round($1 * $panel_width / 480), round($2 * $panel_width / 480))"; }
click_at() { xdotool mousemove --window "$w" $(at "$1" "$2") sleep 0.2 click 1 sleep 0.4; }
region_at() {
    read -r rx ry <<<"$(at "$1" "$2")"
    read -r rw rh <<<"$(at "$3" "$4")"
    picture region "$rx" "$ry" "$rw" "$rh"
}

# TUNE, the third of the tab strip'"'"'s idle tabs; its knob row: SMOOTH, AUTO-TUNE, RETUNE, FLEX, HUMANIZE, LOW, HIGH
tabs=$(picture runs 0 "$panel_width" 0a0a10 6 40)
tune=$(cut -d " " -f 4 <<<"$tabs")
[ -n "$tune" ] || fail "no tab strip in the panel"
read -r tab_y <<<"$(cut -d " " -f 1 <<<"$tabs")"
xdotool mousemove --window "$w" $(( (${tune%-*} + ${tune#*-}) / 2 )) $((tab_y + 8)) sleep 0.2 click 1 sleep 0.6
dials() { picture dials 0 $((tab_y + 30)) "$panel_width" $((300 * panel_width / 480)); }
auto_tune() {
    dials | python3 -c "
import sys
dials = [tuple(map(float, d.split(\",\"))) for d in sys.stdin.read().split()]
rows = {}
for cx, cy, p in dials:
    rows.setdefault(round(cy), []).append((cx, cy, p))
row = next((sorted(r) for r in rows.values() if len(r) == 7), None)
print(\"%d %d %.3f\" % row[1] if row else \"\")"
}
read -r knob_x knob_y knob_p <<<"$(auto_tune)"
[ -n "${knob_x:-}" ] || fail "no row of seven dials on TUNE ($(dials))"
echo "AUTO-TUNE dial at $knob_x $knob_y, part $knob_p"
for _ in 1 2 3; do
    xdotool mousemove --window "$w" "$knob_x" "$knob_y" sleep 0.2 mousedown 1
    for step in $(seq 1 12); do xdotool mousemove --window "$w" "$knob_x" $((knob_y + step * 40)) sleep 0.05; done
    xdotool mouseup 1 sleep 0.4
    read -r _ _ knob_p <<<"$(auto_tune)"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.02 else 1)" "${knob_p:-1}" && break
done
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.02 else 1)" "${knob_p:-1}" \
    || fail "the AUTO-TUNE dial did not come down to 0 (part $knob_p)"

# The glide dropped on the panel becomes the voice file: the source line shows it
source_line() { region_at 100 64 240 20; }
mic_line=$(source_line)
xdotool mousemove 200 200
file_drop $(at 240 600) "$home/glide.wav" || fail "the drag did not end"
file_shown() { [ "$(source_line)" != "$mic_line" ]; }
waits 5 file_shown || fail "the dropped WAV did not become the input"
# The range analysis of the load runs on the background worker first: PRINT waits until it is free
sleep 3
click_at 328 74
sleep 4

quit "$main" || fail "Ctrl+Q did not end the Standalone cleanly"
python3 "$scripts/standalone-state.py" notes "$settings" >"$home/notes.txt"
python3 "$scripts/standalone-state.py" points "$settings" >"$home/points.txt"
python3 "$scripts/standalone-state.py" lanes "$settings" >"$home/lanes.txt"
echo "notes:"; cat "$home/notes.txt"
python3 - "$home/notes.txt" "$home/points.txt" "$home/lanes.txt" "$home/aubio.txt" <<EOF || fail "the print is not the glide"
import sys
notes = [line.split() for line in open(sys.argv[1]) if line.strip()]
assert len(notes) == 1, "not one note: %s" % notes
ident, pitch, start, length = notes[0][0], int(notes[0][1]), float(notes[0][2]), float(notes[0][3])
assert abs(start - 4.0) < 0.1, "the note does not start at beat 4 (%s)" % start
assert abs(length - 4.0) < 0.3, "the note is not two seconds long at 120 BPM (%s beats)" % length
points = [(float(p[2]), float(p[3])) for p in (line.split() for line in open(sys.argv[2])) if p[0] == ident]
assert len(points) >= 2, "no pitch curve: %s" % points
curve = [(t * length / 2.0, pitch + v) for t, v in points]  # seconds into the file, MIDI pitch
print("the pitch curve (seconds, MIDI):", " ".join("%.3f,%.2f" % c for c in curve))
assert curve[-1][1] - curve[0][1] > 18, "the curve does not rise with the glide"

def curve_at(seconds):  # straight lines between the points
    for (s0, m0), (s1, m1) in zip(curve, curve[1:]):
        if seconds <= s1:
            return m0 + (m1 - m0) * (seconds - s0) / max(s1 - s0, 1e-9)
    return curve[-1][1]

# Past the onset (the first 0.15 s) it rises all the way
steps = [curve_at(0.15 + 0.1 * i) for i in range(18)]
assert all(b > a for a, b in zip(steps, steps[1:])), "the curve does not rise all the way: %s" % steps
heard = [tuple(map(float, line.split())) for line in open(sys.argv[4]) if line.strip()]
heard = [(t, m) for t, m in heard if m > 20 and 0.15 < t < 1.85]
assert len(heard) > 100, "aubiopitch heard too little of the glide"
# The analysers stamp their windows differently: the best constant shift within 40 ms aligns them
best = min((max(abs(m - curve_at(t + shift / 1000.0)) for t, m in heard), shift) for shift in range(-40, 41))
print("the curve against aubiopitch: %d frames, shifted %+d ms, at most %.1f cents off" % (len(heard), best[1],
                                                                                        best[0] * 100))
assert best[0] <= 0.2, "the curve is more than 20 cents off aubiopitch"

lanes, lane_points = {}, {}
for line in open(sys.argv[3]):
    parts = line.split(maxsplit=3)
    if parts[0] == "lane":
        lanes[parts[1]] = (int(parts[2]), parts[3].strip() if len(parts) > 3 else "")
    elif parts[0] == "lanepoint":
        lane_points.setdefault(parts[1], []).append(float(parts[2]))
jaw = [i for i, (cc, name) in lanes.items() if name == "Voice JAW (global CC76)" and cc == 76]
assert len(jaw) == 1, "no lane Voice JAW (global CC76): %s" % lanes
beats = lane_points.get(jaw[0], [])
print("the JAW lane: %d points from beat %.3f to %.3f" % (len(beats), min(beats or [0]), max(beats or [0])))
assert 2 <= len(beats) <= 4000, "the lane holds %d points" % len(beats)
assert all(3.99 <= b <= 8.1 for b in beats), "lane points outside the printed beats"
EOF
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
