#!/usr/bin/env bash
# The Scan panel in the Standalone under a virtual X server with openbox, driven through its test control channel: a
# sox-made 440 Hz tone of 3 s dropped from outside on the roll (XDND, with the test drag source velmora_test_file_drag)
# opens "Scan Audio"; Scan adds the layer and the Scan panel shows on its VIEW page. Its ABOVE NOTES pill puts the scan
# over the notes (the setting "scanOverlayOnTop" in the saved settings), the layer's settings button opens LAYER
# SETTINGS and two presses of A4 tuning's plus raise the layer's A4 to 442 Hz (the window report). The pointer resting
# on CLEAR brings up that control's help card (the report's roll_hover_card, as the card is painted), which goes once
# the pointer leaves. A dropped file that is no picture says "Image not loaded" and places nothing; a PNG shows half
# opaque with its IMAGE panel, whose Opacity slider pressed at a quarter gives 0.25 and whose "Clear Image" removes it.
# Usage: standalone-scan-panel-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

standalone_journey 220 standalone-file-drop.sh standalone-scan-melody.sh <<'JOURNEY'
file_drag="$plugins"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"scanOverlayOnTop\": false, \"scanPanelTab\": 1}"
audio="$home/tone 440.wav"
sox -n -r 44100 -c 1 -b 16 "$audio" synth 3 sine 440 vol 0.5 || fail "sox made no tone"

control_launch "$home/standalone.log"

# Rectangles of a report line ($1): "x,y wxh" after a name ($2), as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press on the middle of a rectangle "x y w h" through the channel
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] || return 1
    window_op press $((x + rw / 2)) $((y + rh / 2))
}

# 1. The dropped tone opens the Scan Audio card; Scan adds its layer
file_drop $((width / 2)) $((height / 2 + 60)) "$audio" || fail "the drag did not end"
card=$(report_line "roll_scan_card " "^roll_scan_card .*duration=3\.000")
echo "$card"
[[ "$card" == *"duration=3.000"* ]] || fail "the dropped file opened no card with its 3 s waveform"
click_on "$(area "$card" scan)" || fail "the report gives no Scan button"

# 2. The layer analysed, the Scan panel shows its VIEW page
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* analysing=0")
echo "$panel"
[[ "$panel" == *" analysing=0"* ]] || fail "no Scan panel shows the analysed layer"
[[ "$panel" == *" a4=440.0 octave=0 "* ]] || fail "the new layer is not tuned to A4 = 440 Hz"

# The VIEW tab (the page the panel opened on is the conversion's choice)
if [[ "$panel" != *" tab=1"* ]]; then
    click_on "$(area "$panel" view)" || fail "the report gives no VIEW tab"
    panel=$(report_line "roll_scan_panel " "^roll_scan_panel tab=1 ")
    echo "$panel"
fi
[[ "$panel" != *" tab=4"* ]] || fail "the VIEW tab did not open the VIEW page"

# 3. ABOVE NOTES draws the scan over the notes
click_on "$(area "$panel" above)" || fail "the report gives no ABOVE NOTES pill"

# 4. The layer's settings open; A4 tuning's plus, pressed twice, raises A4 to 442 Hz
click_on "$(area "$panel" settings)" || fail "the report gives no settings button for the layer"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* tune_plus [0-9-]*,[0-9-]* [1-9]")
echo "$panel"
plus=$(area "$panel" tune_plus)
[ -n "$plus" ] && [ "$plus" != "0 0 0 0" ] || fail "the layer settings did not open (no A4 tuning plus)"
click_on "$plus"
report_line "roll_scan_panel " "^roll_scan_panel .* a4=441\.0 " >/dev/null
click_on "$plus"
panel=$(report_line "roll_scan_panel " "^roll_scan_panel .* a4=442\.0 ")
echo "$panel"
[[ "$panel" == *" a4=442.0 "* ]] || fail "two presses of A4 tuning's plus did not give 442 Hz"

# 5. The pointer resting on CLEAR shows its help card (the report's roll_hover_card: as the card is painted, its
# opacity rising to 1 half a second after the pointer came to rest), and the card goes once the pointer has left
panel=$(window_report | grep "^roll_scan_panel ")
read -r cx cy cw ch <<<"$(area "$panel" clear)"
[ -n "${ch:-}" ] || fail "the report gives no CLEAR button"
window_op hover $((cx + cw / 2)) $((cy + ch / 2)) && window_op hover $((cx + cw / 2 + 1)) $((cy + ch / 2)) \
    || fail "the pointer did not reach CLEAR"
help_card=$(report_line "roll_hover_card " "^roll_hover_card opacity=1\.00 ")
echo "help card over CLEAR: $help_card"
[[ "$help_card" == "roll_hover_card opacity=1.00 "?* ]] || fail "no help card came up over CLEAR"
window_op hover $((cx - 200)) $((cy - 200)) || fail "the pointer did not leave CLEAR"
control_wait 5 report -- "text=~\A(?![\s\S]*^roll_hover_card opacity=(?!0\.00 ))" >/dev/null \
    || fail "the help card stayed after the pointer left CLEAR"

# 6. A picture file that is no picture is refused with a message; a real one shows with its IMAGE panel, whose
# Opacity slider and "Clear Image" answer
printf "not a picture" >"$home/broken.png"
python3 - "$home/stripes.png" <<'PNG'
import struct, sys, zlib
width, height = 64, 32
rows = b"".join(b"\0" + b"".join(bytes((255 if (x // 8) % 2 else 40, 120, 40)) for x in range(width))
               for _ in range(height))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PNG
drop_x=$((width / 3)); drop_y=$((height / 2))
file_drop "$drop_x" "$drop_y" "$home/broken.png" || fail "the drag of the broken picture did not end"
control_wait 10 report -- "text=~^roll_toast shown=[01] Image not loaded\$" >/dev/null \
    || fail "the broken picture gave no \"Image not loaded\" message"
report=$(window_report)
grep -q "^roll_image_panel " <<<"$report" && fail "the broken picture placed an image"

file_drop "$drop_x" "$drop_y" "$home/stripes.png" || fail "the drag of the picture did not end"
image=$(report_line "roll_image_panel " "^roll_image_panel .* opacity=0\.50 size=64x32")
echo "$image"
[[ "$image" == *" opacity=0.50 size=64x32"* ]] || fail "the dropped picture did not show half opaque with its panel"
read -r ix iy iw ih <<<"$(area "$image" opacity)"
[ -n "${ih:-}" ] && [ "$iw" -gt 0 ] || fail "the IMAGE panel gives no Opacity slider"
window_op press $((ix + iw / 4)) $((iy + ih / 2)) || fail "the Opacity slider took no press"
image=$(report_line "roll_image_panel " "^roll_image_panel .* opacity=(?!0\.50 )")
echo "$image"
opacity=$(sed -n "s/.* opacity=\([0-9.]*\) .*/\1/p" <<<"$image")
python3 -c "assert abs(float(\"$opacity\") - 0.25) < 0.03" || fail "the Opacity slider pressed at a quarter gives $opacity"
click_on "$(area "$image" clear)" || fail "the IMAGE panel gives no Clear Image button"
control_wait 5 report -- "text=~\A(?![\s\S]*^roll_image_panel )" >/dev/null || fail "Clear Image left the picture"

control_quit || fail "the Standalone did not quit cleanly"
top=$(json scanOverlayOnTop)
echo "scanOverlayOnTop saved as $top"
[ "$top" = "True" ] || fail "ABOVE NOTES was not saved (scanOverlayOnTop $top)"
echo "PASS"
JOURNEY
