#!/usr/bin/env bash
# Voice presets and profiles in the Standalone under a virtual X server with openbox, driven with xdotool. The
# header's mic button, right-clicked, opens "Voice / Input Settings" (positions below are the panel's at UI scale
# 1, where it is 480 wide). 1. Its SAVE (418, 13, 50 x 20) opens "Save voice preset"; the name MyVoice typed into
# its file box writes MyVoice.vvp in Documents/Voice Presets (read with python3: a VLVoicePreset whose Recorder has
# the low cut at 55 Hz). The wheel turns the INPUT page's LOW CUT knob (334, 297, 60 x 50); choosing MyVoice in the
# "Preset..." box (12, 13, 402 x 20) loads it: the window report tells the toast "Preset loaded: MyVoice" and the
# knob looks as it did before the wheel. 2. On CAL, under the input advice line and the open VOLUME card, SAVE AS
# (244, 624) opens "Save calibration"; the name Mine saves Mine.vvc in Documents/Voice Profiles; choosing "Adult
# male" and then Mine in the "Calibration..." box (133, 624) makes each the active profile (VoiceProfile.xml names
# it); DEL (404, 624) moves Mine.vvc to the desktop trash, with its restore information.
# Usage: standalone-voice-presets-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 200 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
launch_window "$home/standalone.log"

source "$scripts/standalone-voice-session.sh"
source "$scripts/standalone-chooser-session.sh"
voice_settings_open 3
echo "the voice settings window is $vw, $vwidth px wide"
sleep 1

panel_picture() { xwd -silent -id "$vw" | python3 "$scripts/standalone-picture.py" "$@"; }
found() { find "$home" -path "*/$1" -type f 2>/dev/null | head -n 1; }
exists() { [ -n "$(found "$1")" ]; }

# 1. SAVE: the whole panel as MyVoice.vvp
press 443 23
answer_chooser "Save voice preset" "MyVoice" "$vw"
waits 10 exists "Voice Presets/MyVoice.vvp" || fail "SAVE wrote no MyVoice.vvp"
preset=$(found "Voice Presets/MyVoice.vvp")
python3 - "$preset" <<EOF || fail "MyVoice.vvp is not the panel as a voice preset"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "VLVoicePreset", root.tag
assert len(root.find("Engine").attrib) == 82
assert float(root.find("Recorder").get("hpfHz")) == 55.0, root.find("Recorder").attrib
EOF
echo "SAVE wrote $preset"

# The LOW CUT knob turned by the wheel: its picture changes
press 110 250
knob() { panel_picture region $(at 334 297 60 50); }
before=$(knob)
read -r kx ky <<<"$(at 364 322)"
xdotool mousemove --window "$vw" "$kx" "$ky" sleep 0.2 click --repeat 8 --delay 60 4 sleep 0.3 mousemove --window "$vw" $(at 240 70)
sleep 0.5
turned=$(knob)
[ "$turned" != "$before" ] || fail "the wheel did not turn LOW CUT"

# The "Preset..." box: its one entry, MyVoice
press 213 23
waits 5 popup_menu_shown || fail "the preset box opened no list"
sleep 0.4
xdotool key --delay 150 Down Return
sleep 1.5
report=$(window_report)
grep -q "^toast_shown Preset loaded: MyVoice\$" <<<"$report" \
    || fail "no \"Preset loaded: MyVoice\" toast ($(grep "^toast_shown" <<<"$report" | tr "\n" ";"))"
xdotool windowactivate --sync "$vw" 2>/dev/null
press 110 250
[ "$(knob)" = "$before" ] || fail "after loading MyVoice the LOW CUT knob does not look as it did when saved"
echo "MyVoice loaded: the toast is told and LOW CUT is back"

# 2. CAL: SAVE AS, load, DEL
press 45 250
press 244 624
answer_chooser "Save calibration" "Mine" "$vw"
waits 10 exists "Voice Profiles/Mine.vvc" || fail "SAVE AS wrote no Mine.vvc"
active() { python3 -c "import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get(\"name\"))" "$(found "Voice Presets/VoiceProfile.xml")"; }
[ "$(active)" = "Mine" ] || fail "the active profile is not Mine after SAVE AS ($(active))"
echo "SAVE AS wrote $(found "Voice Profiles/Mine.vvc")"

# The box shows Mine: five up (over the separator) is Adult male, then five down Mine again
press 133 624
waits 5 popup_menu_shown || fail "the calibration box opened no list"
sleep 0.4
xdotool key --delay 150 Up Up Up Up Up Return
sleep 1
is_active() { [ "$(active)" = "$1" ]; }
waits 5 is_active "Adult male" || fail "choosing Adult male did not make it the calibration ($(active))"
press 133 624
waits 5 popup_menu_shown || fail "the calibration box opened no list again"
sleep 0.4
xdotool key --delay 150 Down Down Down Down Down Return
sleep 1
waits 5 is_active "Mine" || fail "choosing Mine did not load it ($(active))"
echo "the calibration box loaded Adult male, then Mine"

press 404 624
trashed() { [ -f "$home/.local/share/Trash/files/Mine.vvc" ]; }
waits 5 trashed || fail "DEL did not move Mine.vvc to the trash ($(ls "$home/.local/share/Trash/files" 2>&1))"
exists "Voice Profiles/Mine.vvc" && fail "Mine.vvc is still in the profiles folder"
[ -f "$home/.local/share/Trash/info/Mine.vvc.trashinfo" ] || fail "the trashed profile has no restore information"
echo "DEL moved Mine.vvc to the trash"

quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
