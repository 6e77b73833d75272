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

standalone_journey 170 standalone-file-drop.sh standalone-scan-melody.sh <<'JOURNEY'
scan_melody_to_convert_page

# 4. Fine-tune opens, HEATMAP (OLD) is chosen, and Convert runs the heatmap conversion
read -r fx fy fw fh <<<"$(area fine_tune "$panel")"
[ -n "$fw" ] || fail "the report gives no Fine-tune row"
press "$fx" "$fy" "$fw" "$fh"
# The method row lies below the fold of the panel: the wheel over the card scrolls it into view
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* card ")
read -r cx cy cw ch <<<"$(area card "$panel")"
window_op wheel $((cx + cw / 2)) $((cy + ch / 2)) steps=-8 || fail "the card took no wheel"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* method_heatmap [0-9-]*,[0-9-]* [1-9]")
echo "$panel"
read -r hx hy hw hh <<<"$(area method_heatmap "$panel")"
[ -n "$hw" ] && [ "$hw" -gt 0 ] || fail "Fine-tune shows no HEATMAP (OLD) method: $panel"
press "$hx" "$hy" "$hw" "$hh"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* method=1 ")
echo "$panel"
[[ "$panel" == *" method=1 "* ]] || fail "HEATMAP (OLD) is not the chosen method"
# The card lays itself out again for the chosen method: Convert is pressed where the report places it then, and once
# more where it lies now should a loaded machine's layout have moved it from under the press
toast=
for _ in 1 2; do
    read -r ax ay aw ah <<<"$(area convert_button "$panel")"
    [ -n "$aw" ] || fail "the report gives no Convert button"
    press "$ax" "$ay" "$aw" "$ah"
    toast=$(report_line "roll_toast " "^roll_toast .* notes extracted" 12)
    [[ "$toast" == *" notes extracted"* ]] && break
    panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* method=1 ")
done
echo "$toast"
[[ "$toast" == *" notes extracted"* ]] || fail "the heatmap conversion put no notes into the scrivet"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* running=0 ")
[[ "$panel" == *" running=0 "* ]] || fail "the heatmap conversion still runs: $panel"

control_quit || fail "the Standalone did not quit cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
points=$(python3 "$scripts/standalone-state.py" points "$settings")
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "saved at tempo $tempo: $(echo "$notes" | tr "\n" ";") pitch points: $(echo "$points" | tr "\n" ";")"
python3 - "$notes" "$tempo" "$points" <<EOF || fail "the saved notes do not hold the melody"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
notes = [(r[0], int(r[1]), float(r[2]), float(r[3])) for r in rows]
tempo = float(sys.argv[2]) if sys.argv[2].strip() else 120.0
bends = {}
for r in (l.split() for l in sys.argv[3].splitlines() if l.strip()):
    bends.setdefault(r[0], []).append((float(r[2]), float(r[3])))
# What a note sounds at a beat: its pitch and its pitch curve there (semitones, between its points)
def sounds(ident, pitch, start, length, beat):
    curve = sorted(bends.get(ident, []))
    if not curve:
        return pitch
    t = (beat - start) / length
    if t <= curve[0][0]:
        return pitch + curve[0][1]
    for (t0, v0), (t1, v1) in zip(curve, curve[1:]):
        if t <= t1:
            return pitch + (v0 if t1 <= t0 else v0 + (v1 - v0) * (t - t0) / (t1 - t0))
    return pitch + curve[-1][1]
assert len(notes) >= 3, ("three tones, three notes at least", notes)
assert all(0 <= p <= 127 for i, p, s, l in notes), notes
for pitch, middle in ((69, 0.25), (71, 0.75), (72, 1.25)):
    beat = middle * tempo / 60.0
    sounding = [sounds(i, p, s, l, beat) for i, p, s, l in notes if s <= beat <= s + l]
    assert any(abs(p - pitch) <= 1 for p in sounding), (pitch, beat, sounding, notes)
EOF
echo "PASS"
JOURNEY
