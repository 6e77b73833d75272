#!/usr/bin/env bash
# The scan panel's HEATMAP (OLD) method in the Standalone under a virtual X server with openbox: a sox-made melody
# (sine tones of 440, 494 and 523 Hz, 0.5 s each) dropped from outside on the roll (XDND, with the test drag source
# velmora_test_file_drag) and scanned with "Convert to notes" on Melody opens the CONVERT page; there Fine-tune
# opens, HEATMAP (OLD) is chosen and Convert runs the heatmap conversion, which puts its notes straight into the
# scrivet with the toast "n notes extracted": the saved state holds notes of pitches 69, 71 and 72 (within a
# semitone) where the tones sound, though no preview was accepted.
# Usage: standalone-scan-heatmap-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

standalone_journey 170 standalone-file-drop.sh <<'JOURNEY'
file_drag="$plugins"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
audio="$home/melody.wav"
for hz in 440 494 523; do
    sox -n -r 44100 -c 1 -b 16 "$home/tone-$hz.wav" synth 0.5 sine "$hz" vol 0.5 || fail "sox made no $hz Hz tone"
done
sox "$home/tone-440.wav" "$home/tone-494.wav" "$home/tone-523.wav" "$audio" || fail "sox joined no melody"

launch_window "$home/standalone.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# 1. The file dropped on the middle of the roll opens the card
file_drop $((width / 2)) $((height / 2 + 60)) "$audio" || fail "the drag did not end"
card=
for _ in 1 2 3 4 5; do
    card=$(window_report | grep "^roll_scan_card ")
    [[ "$card" == *"duration=1.500"* ]] && break
    sleep 1
done
echo "$card"
[[ "$card" == *"duration=1.500"* ]] || fail "the dropped melody opened no card with its 1.5 s waveform"

# Rectangles of a report line: "x,y wxh" after a name
area() { sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$2"; }
press() { xdotool mousemove --window "$w" $(($1 + $3 / 2)) $(($2 + $4 / 2)) sleep 0.3 click 1 sleep 0.3; }

# 2. "Convert to notes": Melody
read -r mx my mw mh <<<"$(area melody "$card")"
[ -n "$mw" ] || fail "the report gives no Melody button"
refocus
press "$mx" "$my" "$mw" "$mh"
card=$(window_report | grep "^roll_scan_card ")
echo "$card"
[[ "$card" == *" convert=1 "* ]] || fail "Melody is not the chosen conversion"

# 3. Scan: the layer is added, and once scanned it is converted on the CONVERT page by itself
read -r sx sy sw sh <<<"$(area scan "$card")"
press "$sx" "$sy" "$sw" "$sh"
panel=
for _ in $(seq 1 12); do
    panel=$(window_report | grep "^roll_scan_panel ")
    [[ "$panel" == *" running=0 "* && "$panel" != *" previews=0 "* ]] && break
done
echo "$panel"
[[ "$panel" == *"tab=4 "* ]] || fail "the scan panel is not on its CONVERT page"
[[ "$panel" == *" running=0 "* && "$panel" != *" previews=0 "* ]] || fail "the scan converted into no preview by itself"
[[ "$panel" == *"Drag the sliders - Accept inserts them."* ]] || fail "the conversion reports no preview"

# 4. Fine-tune opens, HEATMAP (OLD) is chosen, and Convert runs the heatmap conversion
read -r fx fy fw fh <<<"$(area fine_tune "$panel")"
[ -n "$fw" ] || fail "the report gives no Fine-tune row"
press "$fx" "$fy" "$fw" "$fh"
# The method row lies below the fold of the panel: the wheel over the card scrolls it into view
panel=$(window_report | grep "^roll_scan_panel ")
read -r cx cy cw ch <<<"$(area card "$panel")"
xdotool mousemove --window "$w" $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.2 click --repeat 8 --delay 60 5 sleep 0.5
panel=$(window_report | grep "^roll_scan_panel ")
echo "$panel"
read -r hx hy hw hh <<<"$(area method_heatmap "$panel")"
[ -n "$hw" ] && [ "$hw" -gt 0 ] || fail "Fine-tune shows no HEATMAP (OLD) method: $panel"
press "$hx" "$hy" "$hw" "$hh"
panel=$(window_report | grep "^roll_scan_panel ")
echo "$panel"
[[ "$panel" == *" method=1 "* ]] || fail "HEATMAP (OLD) is not the chosen method"
read -r ax ay aw ah <<<"$(area convert_button "$panel")"
[ -n "$aw" ] || fail "the report gives no Convert button"
press "$ax" "$ay" "$aw" "$ah"
toast=
for _ in $(seq 1 20); do
    toast=$(window_report | grep "^roll_toast ")
    [[ "$toast" == *" notes extracted"* ]] && break
    sleep 0.5
done
echo "$toast"
[[ "$toast" == *" notes extracted"* ]] || fail "the heatmap conversion put no notes into the scrivet"
panel=$(window_report | grep "^roll_scan_panel ")
[[ "$panel" == *" running=0 "* ]] || fail "the heatmap conversion still runs: $panel"

quit "$w" || fail "the Standalone did not quit cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "saved at tempo $tempo: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$tempo" <<EOF || fail "the saved notes do not hold the melody"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
notes = [(int(r[1]), float(r[2]), float(r[3])) for r in rows]
tempo = float(sys.argv[2]) if sys.argv[2].strip() else 120.0
assert len(notes) >= 3, ("three tones, three notes at least", notes)
assert all(0 <= p <= 127 for p, s, l in notes), notes
for pitch, middle in ((69, 0.25), (71, 0.75), (72, 1.25)):
    beat = middle * tempo / 60.0
    sounding = [p for p, s, l in notes if s <= beat <= s + l]
    assert any(abs(p - pitch) <= 1 for p in sounding), (pitch, beat, notes)
EOF
echo "PASS"
JOURNEY
