#!/usr/bin/env bash
# Voice presets and profiles in the Standalone under a virtual X server with openbox, driven through its test control
# channel. The header's mic button, right-pressed, opens "Voice / Input Settings" (positions below are the panel's at UI
# scale 1, where it is 480 wide). 1. Its SAVE (418, 13, 50 x 20) opens "Save voice preset"; the name MyVoice typed into
# its file box writes MyVoice.vvp in Documents/Voice Presets (read with python3: a VLVoicePreset whose Recorder has
# the low cut at 55 Hz). The wheel turns the INPUT page's LOW CUT knob (334, 297, 60 x 50); choosing MyVoice in the
# "Preset..." box (12, 13, 402 x 20) loads it: the window report tells the toast "Preset loaded: MyVoice" and the
# knob's low cut (the report's voice_input line) is back where it was before the wheel. 2. On CAL, under the input
# advice line and the open VOLUME card, SAVE AS (244, 624) opens "Save calibration"; the name Mine saves Mine.vvc in
# Documents/Voice Profiles; choosing "Adult male" and then Mine in the "Calibration..." box (133, 624) makes each the
# active profile (VoiceProfile.xml names it); DEL (404, 624) moves Mine.vvc to the desktop trash, with its restore
# information.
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

control_first_launch
control_launch "$home/standalone.log"

source "$scripts/standalone-voice-session.sh"
source "$scripts/standalone-chooser-session.sh"
control_voice_settings_open right

found() { find "$home" -path "*/$1" -type f 2>/dev/null | head -n 1; }
exists() { [ -n "$(found "$1")" ]; }
# The LOW CUT the recorder holds (the report'"'"'s voice_input line)
low_cut() { window_report | sed -n "s/^voice_input .* hpfHz=\([0-9.]*\) .*/\1/p"; }

# 1. SAVE: the whole panel as MyVoice.vvp
vpress 443 23 || fail "SAVE took no press"
control_answer_chooser "Save voice preset" "MyVoice"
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

# The LOW CUT knob turned by the wheel: the recorder'"'"'s low cut moves
vpress 110 250 || fail "the INPUT tab took no press"
before=$(low_cut)
at=$(vlocal 364 322)
control wheel id=voice.settings x="${at% *}" y="${at#* }" steps=8 >/dev/null
turned() { [ "$(low_cut)" != "$before" ]; }
waits 5 turned || fail "the wheel did not turn LOW CUT (it stays at $before Hz)"
echo "the wheel turned LOW CUT from $before to $(low_cut) Hz"

# The "Preset..." box: its one entry, MyVoice
vpress 213 23 || fail "the preset box took no press"
control_menu "MyVoice" || fail "the preset box lists no MyVoice"
toast_told() { window_report | grep -q "^toast_shown Preset loaded: MyVoice\$"; }
waits 5 toast_told || fail "no \"Preset loaded: MyVoice\" toast ($(window_report | grep "^toast_shown" | tr "\n" ";"))"
back() { [ "$(low_cut)" = "$before" ]; }
waits 5 back || fail "after loading MyVoice LOW CUT is $(low_cut) Hz, not the $before it was when saved"
echo "MyVoice loaded: the toast is told and LOW CUT is back"

# 2. CAL: SAVE AS, load, DEL
vpress 45 250 || fail "the CAL tab took no press"
vpress 244 624 || fail "SAVE AS took no press"
control_answer_chooser "Save calibration" "Mine"
waits 10 exists "Voice Profiles/Mine.vvc" || fail "SAVE AS wrote no Mine.vvc"
active() { python3 -c "import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get(\"name\"))" "$(found "Voice Presets/VoiceProfile.xml")"; }
is_active() { [ "$(active)" = "$1" ]; }
waits 5 is_active Mine || fail "the active profile is not Mine after SAVE AS ($(active))"
echo "SAVE AS wrote $(found "Voice Profiles/Mine.vvc")"

# The box shows Mine: Adult male, then Mine again
vpress 133 624 || fail "the calibration box took no press"
control_menu "Adult male" || fail "the calibration box lists no Adult male"
waits 5 is_active "Adult male" || fail "choosing Adult male did not make it the calibration ($(active))"
vpress 133 624 || fail "the calibration box took no second press"
control_menu "Mine" || fail "the calibration box lists no Mine"
waits 5 is_active "Mine" || fail "choosing Mine did not load it ($(active))"
echo "the calibration box loaded Adult male, then Mine"

vpress 404 624 || fail "DEL took no press"
trashed() { [ -f "$home/.local/share/Trash/files/Mine.vvc" ]; }
waits 5 trashed || fail "DEL did not move Mine.vvc to the trash ($(ls "$home/.local/share/Trash/files" 2>&1))"
exists "Voice Profiles/Mine.vvc" && fail "Mine.vvc is still in the profiles folder"
[ -f "$home/.local/share/Trash/info/Mine.vvc.trashinfo" ] || fail "the trashed profile has no restore information"
echo "DEL moved Mine.vvc to the trash"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
