#!/usr/bin/env bash
# Audio converted to notes in the Standalone under a virtual X server with openbox: a sox-made melody (sine tones of
# 440, 494 and 523 Hz, 0.5 s each) dropped from outside on the roll (XDND, with the test drag source
# velmora_test_file_drag) opens "Scan Audio"; "Convert to notes" set to Melody and Scan add the scan layer, and once
# the scan has run its conversion starts by itself on the scan panel's CONVERT page. "Accept n notes" there inserts
# the preview: the saved state holds notes of pitches 69, 71 and 72 (within a semitone) where the tones sound.
# Usage: standalone-scan-convert-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

standalone_journey 170 standalone-file-drop.sh standalone-scan-melody.sh <<'JOURNEY'
scan_melody_to_convert_page

# 4. "Accept n notes" inserts the preview
read -r ax ay aw ah <<<"$(area convert_button "$panel")"
[ -n "$aw" ] || fail "the report gives no Accept button"
press "$ax" "$ay" "$aw" "$ah"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .*status=Inserted ")
echo "$panel"
[[ "$panel" == *"status=Inserted "* ]] || fail "Accept inserted nothing"

control_quit || fail "the Standalone did not quit cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "saved at tempo $tempo: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$tempo" <<EOF || fail "the saved notes do not hold the melody"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
notes = [(int(r[1]), float(r[2]), float(r[3])) for r in rows]
tempo = float(sys.argv[2]) if sys.argv[2].strip() else 120.0
assert len(notes) >= 3, ("three tones, three notes at least", notes)
for pitch, middle in ((69, 0.25), (71, 0.75), (72, 1.25)):
    beat = middle * tempo / 60.0
    sounding = [p for p, s, l in notes if s <= beat <= s + l]
    assert any(abs(p - pitch) <= 1 for p in sounding), (pitch, beat, notes)
EOF
echo "PASS"
JOURNEY
