#!/usr/bin/env bash
# The kit panel's kit and file commands in the Standalone under a virtual X server with openbox, driven through its
# test control channel (each menu item and chooser control pressed by its text), in one launch on a state that plays
# the built-in kit with no sounds loaded:
# 1. "SAVE ▾" -> "Build kit from a folder or zip…" and, in the folder chooser, the folder of three sox-made sounds:
#    "Built 3 sounds from Drums";
# 2. "SAVE ▾" -> "Save kit as…" with a name typed: "Saved Mine.vlkit", then "SAVE ▾" -> "Save kit": "Kit saved";
# 3. the sounds' folder moved away, LOAD -> Mine.vlkit: "3 sounds missing - LOCATE one to find the rest";
# 4. "FIND MISSING…" and the folder the sounds went to: "Found 3 sounds";
# 5. SLICE -> "LOAD SOUND…" -> a python-made loop of eight hits (confirming "Slice a new sound" over the changed
#    kit, then "Replace loaded pads?" over the three sounds): "8 slices from loop.wav"; the header's Undo brings the
#    three sounds back and its Redo slices again.
# Each message is read from the window report's kit lines; the state saved on quitting holds the eight slices on pads
# 1 to 8 and the kit file written holds the three sounds.
# Usage: standalone-kit-files-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox

standalone_journey 240 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
mkdir -p "$home/Drums"
sox -n -r 48000 -c 1 "$home/Drums/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/Drums/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
sox -R -n -r 48000 -c 1 "$home/Drums/hat.wav" synth 0.1 pinknoise fade 0 0.1 0.09 || fail "sox made no hat"
# Eight decaying bursts, one every half second, over a quiet bed
python3 - "$home/loop.wav" <<'EOF' || fail "the loop could not be written"
import math, random, struct, sys, wave
random.seed(3)
rate = 44100
frames = []
for n in range(rate * 4):
    since = n % (rate // 2)
    value = (0.005 + 0.7 * math.exp(-since / 1500.0)) * random.uniform(-1.0, 1.0)
    frames.append(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32767)))
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(b"".join(frames))
EOF
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Kick:note=36" || fail "the kit could not be written"

control_launch "$home/standalone.log"
source "$scripts/standalone-kit-panel.sh"
control_show_kit kit
# The kit lines of a fresh window report
kit_lines() { window_report | grep "^kit_"; }
# Waits until the report's kit lines hold the message $1
status_shown() { grep -qxF "kit_status_shown $1" <<<"$(kit_lines)"; }
expect_status() {
    waits 10 status_shown "$1" || fail "the kit panel did not show \"$1\": $(kit_lines)"
    echo "shown: $1"
}

# 1. SAVE ▾ (72, 8, 66 x 22): "Build kit from a folder or zip…"
kit_press 105 19 || fail "SAVE took no press"
kit_menu "Build kit from" || fail "SAVE offers no Build kit from…"
control_answer_chooser_folder "Choose a folder (or a .zip) of drum sounds" "$home/Drums"
expect_status "Built 3 sounds from Drums"

# 2. "Save kit as…", then "Save kit" (enabled once the kit has a file)
kit_press 105 19 || fail "SAVE took no press"
kit_menu "Save kit as" || fail "SAVE offers no Save kit as…"
control_answer_chooser_path "Save kit" "$home/Mine"
expect_status "Saved Mine.vlkit"
[ -s "$home/Mine.vlkit" ] || fail "Save kit as wrote no $home/Mine.vlkit"
kit_press 105 19 || fail "SAVE took no press"
kit_menu "Save kit" || fail "SAVE offers no Save kit"
expect_status "Kit saved"

# 3. The sounds move; LOAD (12, 8, 54 x 22) the kit file again
mkdir -p "$home/Moved"
mv "$home/Drums" "$home/Moved/Drums" || fail "the sounds could not be moved"
kit_press 39 19 || fail "LOAD took no press"
control_answer_chooser_path "Load kit" "$home/Mine.vlkit"
expect_status "3 sounds missing - LOCATE one to find the rest"

# 4. FIND MISSING… (12, 426, 150 x 22) and the folder above the sounds' new one (its subfolders are searched too)
kit_press 87 437 || fail "FIND MISSING took no press"
control_answer_chooser_folder "Choose the folder your kit's sounds are in" "$home/Moved"
expect_status "Found 3 sounds"
grep -q "^kit_pads .* loaded=3 missing=0 " <<<"$(kit_lines)" || fail "the kit still misses sounds: $(kit_lines)"

# 5. SLICE (136, 48, 58 x 22), then LOAD SOUND… (12, 80, 120 x 24); the found sounds left the kit changed, so the
# "Slice a new sound" card asks first and Return confirms
kit_press 165 59 || fail "the SLICE tab took no press"
kit_page_is slice || fail "the SLICE tab did not show the SLICE page"
kit_press 72 92 || fail "LOAD SOUND took no press"
control_answer_chooser_path "Choose a loop or a long sound to slice" "$home/loop.wav"
slice_asked() { grep -q "^kit_dialog Slice a new sound" <<<"$(kit_lines)"; }
# The slices would replace the three sounds on pads 1 to 3: the kit asks, and Return replaces them
replace_asked() { grep -q "^kit_dialog Replace loaded pads?" <<<"$(kit_lines)"; }
asked() { slice_asked || replace_asked; }
waits 10 asked && slice_asked && control key key=Return >/dev/null
waits 5 replace_asked || fail "slicing over the three loaded pads did not ask first: $(kit_lines)"
control key key=Return >/dev/null
expect_status "8 slices from loop.wav"
grep -q "^kit_pads .* slices=8 " <<<"$(kit_lines)" || fail "the kit holds no 8 slices: $(kit_lines)"

# The header's Undo brings the three sounds back in one step, and Redo slices again
sounds_back() { grep -q "^kit_pads .* loaded=3 missing=0 slices=0 " <<<"$(kit_lines)"; }
sliced() { grep -q "^kit_pads .* slices=8 " <<<"$(kit_lines)"; }
control_press header.undo || fail "the header's Undo took no press"
waits 5 sounds_back || fail "Undo did not bring the three sounds back: $(kit_lines)"
control_press header.redo || fail "the header's Redo took no press"
waits 5 sliced || fail "Redo did not slice again: $(kit_lines)"

control_quit || fail "the Standalone did not quit cleanly"

for pad in 0 7; do
    name=$(python3 "$scripts/standalone-state.py" kitpad "$settings" "$pad" name)
    file=$(python3 "$scripts/standalone-state.py" kitpad "$settings" "$pad" file)
    echo "pad $((pad + 1)) saved: $name, $file"
    [ "$name" = "Slice $((pad + 1))" ] || fail "pad $((pad + 1)) is named \"$name\", not Slice $((pad + 1))"
    [ "$file" = "$home/loop.wav" ] || fail "pad $((pad + 1)) plays \"$file\", not the loop"
done

python3 - "$home/Mine.vlkit" <<'EOF' || fail "the saved kit file does not hold the three sounds"
import sys
import xml.etree.ElementTree as ET
kit = ET.parse(sys.argv[1]).getroot()
files = sorted(p.get("file", "").rsplit("/", 1)[-1] for p in kit.findall("Pad") if p.get("file"))
print("the kit file holds", files)
sys.exit(0 if files == ["hat.wav", "kick.wav", "snare.wav"] else 1)
EOF
echo "kit files journey passed"
JOURNEY
