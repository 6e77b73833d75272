#!/usr/bin/env bash
# The guided set-up's VOLUME in the Standalone, on a private dummy JACK server with its inputs open, under a virtual X
# server with openbox, driven with xdotool. The mic button opens "Voice / Input Settings" on CAL; START GUIDED SETUP
# opens the VOLUME card, whose record button takes the room (silence), the quietest note (a soft sox-made tone played
# into the inputs) and the loudest note (a loud one), each pressed once to start and once to stop; PITCH follows, its
# two takes (a held A2, then a held A4) ending by themselves. The window report's voice_track line then holds the
# gates, the loudness range and the trusted range set from the voice, and they agree with the working profile
# "VoiceProfile.xml" the set-up saved (gateOn = 10^(gateOnDb/20), quietDb = loudFloorDb, loudDb = 0, rangeLo and
# rangeHi = the sung notes less 3 and plus 5).
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-calibration-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-calibration"

sox -n -r 48000 -c 1 -b 16 "$home/quiet.wav" synth 4 sine 220 vol 0.03 \
    && sox -n -r 48000 -c 1 -b 16 "$home/loud.wav" synth 4 sine 220 vol 0.5 \
    && sox -n -r 48000 -c 1 -b 16 "$home/low.wav" synth 6 sine 110 vol 0.3 \
    && sox -n -r 48000 -c 1 -b 16 "$home/high.wav" synth 6 sine 440 vol 0.3 \
    || { echo "FAIL: sox could not make the tones"; exit 1; }

standalone_journey 150 jack-capture.sh <<'EOF'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
python3 -c "import json, sys; p = sys.argv[1]; v = json.load(open(p)); v.update(pillCalloutDismissed=True)
json.dump(v, open(p, \"w\"))" "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"
launch_window "$home/standalone.log"
jack_wait_ports "$title" in || fail "the Standalone opened no JACK input ports"

# Only the played tones reach the inputs
for port in $inputs; do
    for source in $(jack_lsp -c "$port" 2>/dev/null | sed -n "s/^ \{1,\}//p"); do
        jack_disconnect "$source" "$port" 2>/dev/null
    done
done

main=$w
before=$(window_report | sed -n "s/^voice_track //p")
echo "before: $before"
open_voice_settings_from_mic
sleep 1
vw=$settings_window
vwidth=$(xdotool getwindowgeometry "$vw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
at() {
    local IFS=,
    python3 -c "s = $vwidth / 480; print(*(round(v * s) for v in ($*,)))"
}
press() {
    read -r px py <<<"$(at "$1" "$2")"
    xdotool mousemove --window "$vw" "$px" "$py" sleep 0.2 click 1 sleep 0.4
}

# START GUIDED SETUP (design 240, 289) opens VOLUME; the current take's record button sits at the left of the button
# line at the bottom of its row (the current row is 100 high, the ones done above it 26, 4 apart): 58, 423 + 30 k
press 240 289
take() {
    press 58 "$1"
    [ -n "${2:-}" ] && jack_play tone "$2"
    sleep 2
    press 58 "$1"
    jack_play_stop
    sleep 0.5
}
take 423
take 453 "$home/quiet.wav"
take 483 "$home/loud.wav"
sleep 0.5

# PITCH opens next under the closed VOLUME card: each take ends by itself after five seconds of a held tone, A2
# then A4
for step in "low 457" "high 487"; do
    read -r tone y <<<"$step"
    press 58 "$y"
    jack_play tone "$home/$tone.wav"
    sleep 5.8
    jack_play_stop
    sleep 0.5
done

w=$main
track=$(window_report | sed -n "s/^voice_track //p")
echo "after: $track"
profile=$(find "$home" -name VoiceProfile.xml | head -n 1)
[ -n "$profile" ] || fail "the set-up saved no VoiceProfile.xml"
python3 - "$profile" "$track" <<'PY' || fail "the gates and the range do not follow the measured voice"
import math, re, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def attr(name):
    for e in root.iter():
        if name in e.attrib:
            return float(e.attrib[name])
    sys.exit("no %s in the profile" % name)
track = dict(kv.split("=") for kv in sys.argv[2].split())
on_db, off_db, floor_db = attr("gateOnDb"), attr("gateOffDb"), attr("loudFloorDb")
quiet, room = attr("quietPeakDb"), attr("noiseFloorDb")
print("profile: room %.1f quiet %.1f gate on %.1f off %.1f floor %.1f" % (room, quiet, on_db, off_db, floor_db))
assert quiet < -1 and quiet > room + 10, "the quiet take was not heard above the room"
assert abs(float(track["gateOn"]) - 10 ** (on_db / 20)) < 2e-4, "gateOn"
assert abs(float(track["gateOff"]) - 10 ** (off_db / 20)) < 2e-4, "gateOff"
assert abs(on_db - (quiet - 8)) < 0.05, "Gate On is 8 dB under the quietest note"
# Note Off linked to Note On (the INPUT page's default) gives one gate; unlinked it lies 2..6 dB lower
assert off_db == on_db or on_db - 6.01 <= off_db <= on_db - 1.99, "Gate Off"
assert abs(float(track["quietDb"]) - floor_db) < 0.01, "quietDb"
assert abs(float(track["loudDb"])) < 0.01, "loudDb"
lo, hi = attr("pitchLoNote"), attr("pitchHiNote")
print("pitch range %.1f..%.1f, tracker %s..%s" % (lo, hi, track["rangeLo"], track["rangeHi"]))
assert abs(lo - 42) <= 1 and abs(hi - 74) <= 1, "the range is A2 - 3 to A4 + 5"
assert abs(float(track["rangeLo"]) - lo) < 0.01 and abs(float(track["rangeHi"]) - hi) < 0.01, "the tracker range"
PY
quit "$main" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
EOF
