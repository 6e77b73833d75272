#!/usr/bin/env bash
# The guided set-up's VOLUME in the Standalone, on a private dummy JACK server with its inputs open, under a virtual X
# server with openbox, driven through its test control channel. The mic button opens "Voice / Input Settings" on
# CAL; START GUIDED SETUP opens the VOLUME card, whose record button takes the room (silence), the quietest note (a
# soft sox-made tone played into the inputs) and the loudest note (a loud one), each pressed once to start and once
# to stop once its sound has played through; PITCH follows, its two takes (a held A2, then a held A4) ending by
# themselves. The window report's voice_track line then holds the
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

source "$(dirname "$0")/standalone-voice-session.sh"
voice_calibration_tones

standalone_journey 150 jack-capture.sh <<'EOF'
fail() { echo "FAIL: $*"; exit 1; }

source "$scripts/standalone-voice-session.sh"
control_voice_jack_launch
before=$(window_report | sed -n "s/^voice_track //p")
echo "before: $before"
control_voice_settings_open

# START GUIDED SETUP: VOLUME, then PITCH
control_guided_volume_and_pitch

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
control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
EOF
