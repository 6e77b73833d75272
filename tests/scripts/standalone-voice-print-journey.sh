#!/usr/bin/env bash
# A sox-made glide printed to notes in the Standalone, on a private dummy JACK server (for its stream rate) under a
# virtual X server with openbox, driven through its test control channel (the drop from outside through the X
# server's drag and drop). The saved state puts the play cursor at beat 4 and switches the JAW route on (to CC 76).
# The mic button opens "Voice / Input Settings"; on its TUNE page the AUTO-TUNE dial is dragged down to 0 (its value read through
# the channel) and the polish of printed curves is off (settings.json), so that the print keeps the sung pitch. A
# two-second exponential glide from 110 Hz to 440 Hz, dropped on the panel (XDND), becomes the voice file (the
# report's voice_input line tells FILE chosen), and "PRINT to notes" prints it. The state saved at the quit holds
# one note at beat 4 whose pitch curve rises with the glide and stays within 20 cents of what aubiopitch hears in
# the file (once the two analysers' window stamps are aligned), and the lane "Voice JAW (global CC76)" with at most
# 4000 points within the printed beats.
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

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
python3 -c "import json, sys; p = sys.argv[1]; v = json.load(open(p)); v.update(pillCalloutDismissed=True, voicePolishPass=False)
json.dump(v, open(p, \"w\"))" "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"
python3 "$scripts/standalone-state.py" set "$settings" uiMarker=4 || fail "the play cursor could not be set"
python3 "$scripts/standalone-state.py" voiceroute "$settings" jaw 1 76 || fail "the JAW route could not be set"
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"
control_voice_settings_open
main=$w
w=$(voice_window)
[ -n "$w" ] || fail "no window titled Voice / Input Settings"

# TUNE (the tab at 240, 250): the AUTO-TUNE knob dragged down through the channel to 0 (twelve steps of 40 window
# pixels)
vpress 240 250 || fail "the TUNE tab took no press"
control_wait 5 find text=AUTO-TUNE -- showing=true >/dev/null || fail "no AUTO-TUNE knob on TUNE"
read -r knob_x knob_y knob_to <<<"$(control find text=AUTO-TUNE | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a[\"size\"]; print(w / 2, h / 2, h / 2 + 12 * 40 * h / a[\"in_window\"][3])")"
echo "AUTO-TUNE knob at $knob_x $knob_y of its own, at $(control_field value find text=AUTO-TUNE)"
control press text=AUTO-TUNE x="$knob_x" y="$knob_y" to_x="$knob_x" to_y="$knob_to" steps=12 \
    | grep -q "\"pressed\": true" || fail "the AUTO-TUNE knob took no drag"
control_wait 5 find text=AUTO-TUNE -- value=0 >/dev/null \
    || fail "the AUTO-TUNE knob did not come down to 0 ($(control_field value find text=AUTO-TUNE))"

# The glide dropped from outside on the panel becomes the input (FILE is chosen), PRINT prints it once it can
read -r drop_x drop_y <<<"$(vwindow 240 600)"
file_drop "$drop_x" "$drop_y" "$home/glide.wav" || fail "the drag did not end"
file_input() { window_report | grep "^voice_input " | grep " fileInput=1 " | grep -qv " fileLength=0"; }
waits 5 file_input || fail "the dropped WAV did not become the input: $(window_report | grep "^voice_input ")"
control_wait 10 find text="PRINT to notes" -- showing=true enabled=true >/dev/null || fail "PRINT to notes is not offered"
control_press text="PRINT to notes" || fail "PRINT to notes took no press"
printed() { [ "$(control_text state | python3 "$scripts/standalone-state.py" notes - | grep -c .)" -ge 1 ]; }
waits 10 printed || fail "PRINT placed no note"

control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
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
