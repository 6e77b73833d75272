#!/usr/bin/env bash
# The Scan Audio card in the Standalone under a virtual X server with openbox, driven through its test control channel
# (the drop through the X server): a sox-made 440 Hz tone of 5 s named "Groove 128bpm take2.wav" dropped
# from outside on the roll (XDND, with the test drag source velmora_test_file_drag) opens "Scan Audio" with the file's
# waveform and 128 in its Audio BPM field (the name's tempo); Escape closes it without a layer; dropped again, the
# section's ends are dragged to 1 s and 3 s (the end by the half of its handle beyond the waveform box), 100 is typed as
# the audio's BPM and Scan adds the scan layer, read back from the window report: "Groove 128bpm take2.wav
# [0:01.0-0:03.0]" with its section and audio tempo, and the card closed; the tempo match the name's tempo switched on
# leaves the Standalone's tempo at 100 in the saved state.
# Usage: standalone-scan-audio-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
source "$scripts/standalone-scan-melody.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
audio="$home/Groove 128bpm take2.wav"
sox -n -r 44100 -c 1 -b 16 "$audio" synth 5 sine 440 vol 0.5 || fail "sox made no tone"

control_launch "$home/standalone.log"

# 1. The file dropped on the middle of the roll opens the card; its waveform is read on a thread of its own
drop_and_read() {
    file_drop $((width / 2)) $((height / 2 + 60)) "$audio" || fail "the drag did not end"
    card=$(report_line "roll_scan_card " "^roll_scan_card .*duration=5\.000" 20)
    echo "$card"
    [[ "$card" == *"duration=5.000"* ]] || fail "the dropped file opened no card with its 5 s waveform"
}
drop_and_read

# Escape drops the file: the card closes and no layer is added; the file is dropped again for the rest
control key key=Escape >/dev/null
control_wait 5 report -- "text=~\A(?![\s\S]*^roll_scan_card )" >/dev/null
report=$(window_report)
grep -q "^roll_scan_card " <<<"$report" && fail "Escape left the card open"
grep -q "^roll_scan_layer " <<<"$report" && fail "Escape added a layer"
drop_and_read
[[ "$card" == *"bpm_text=128"* ]] || fail "the Audio BPM field does not hold the name'"'"'s 128"

# Rectangles of the card'"'"'s report line: "x,y wxh" after a name
area() { sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$card"; }
read -r bx by bw bh <<<"$(area waveform)"
[ -n "$bw" ] || fail "the report gives no waveform box"
at() { python3 -c "print(round($bx + $bw * $1 / 5.0))"; }
middle=$((by + bh / 2))

# 2. The start handle dragged to 1 s, the end handle by its right half (beyond the box, which ends at the file'"'"'s end)
# to 3 s (drags through the channel)
window_drag "$(at 0)" "$middle" "$(at 1)" "$middle" steps=4 || fail "the start handle took no drag"
window_drag $(($(at 5) + 2)) "$middle" "$(at 3)" "$middle" steps=4 || fail "the end handle took no drag"

# 3. 100 typed as the audio'"'"'s BPM
read -r fx fy fw fh <<<"$(area bpm)"
[ -n "$fw" ] || fail "the report gives no BPM field"
press "$fx" "$fy" "$fw" "$fh"
control key key=End >/dev/null
control key key=BackSpace times=6 >/dev/null
control type text=100 >/dev/null
card=$(report_line "roll_scan_card " "^roll_scan_card .*bpm_text=100")
echo "$card"
section=$(sed -n "s/.* section=\([0-9.]*\)-\([0-9.]*\) .*/\1 \2/p" <<<"$card")
python3 -c "
import sys
start, end = (float(v) for v in \"$section\".split())
assert abs(start - 1.0) < 0.03 and abs(end - 3.0) < 0.03, (start, end)
" || fail "the section is $section, not about 1 to 3 s"
[[ "$card" == *"bpm_text=100"* ]] || fail "the Audio BPM field does not hold the typed 100"

# 4. Scan adds the layer and closes the card
read -r sx sy sw sh <<<"$(area scan)"
press "$sx" "$sy" "$sw" "$sh"
control_wait 10 report -- "text=~^roll_scan_layer " "text=~\A(?![\s\S]*^roll_scan_card )" >/dev/null
report=$(window_report)
layer=$(grep "^roll_scan_layer " <<<"$report")
echo "$layer"
grep -q "^roll_scan_card " <<<"$report" && fail "the card is still open after Scan"
[ "$(grep -c "^roll_scan_layer " <<<"$report")" = 1 ] || fail "Scan did not add exactly one layer"
start=$(sed -n "s/.* section=\([0-9.]*\)-.*/\1/p" <<<"$layer")
[[ "$layer" == *" active=1 tempo=100.00 channel=0 "* ]] || fail "the layer does not take the typed tempo"
[[ "$layer" == *" Groove 128bpm take2.wav [0:01.0-0:03.0]" ]] \
    || [[ "$layer" == *" Groove 128bpm take2.wav [0:0"[0-9]"."[0-9]"-0:0"[0-9]"."[0-9]"]" ]] \
    || fail "the layer is not named after the file and its section"
python3 -c "assert abs(float(\"$start\") - 1.0) < 0.03" || fail "the layer scans from $start s, not 1 s"

control_quit || fail "the Standalone did not quit cleanly"

# "Match project tempo" (on: the name gave a tempo) set the Standalone'"'"'s transport to the typed 100
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "the state saved with the tempo $tempo"
python3 -c "assert abs(float(\"$tempo\") - 100.0) < 1e-6" || fail "the tempo is $tempo, not the matched 100"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
