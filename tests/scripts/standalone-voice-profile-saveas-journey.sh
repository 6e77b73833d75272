#!/usr/bin/env bash
# The CAL page's SAVE AS, RESET and DEL in the Standalone under a virtual X server with openbox, driven through its
# test control channel. The header's mic button, right-pressed, opens "Voice / Input Settings" (positions below are the
# panel's at UI scale 1, where it is 480 wide). On CAL (tab at 45, 250), under the input advice line and the open VOLUME
# card with its three take rows, the profile line (y 624; 456 with every card closed) holds the "Calibration..."
# box (133), SAVE AS (244), SCAN, RESET (355) and DEL (404).
# 1. SAVE AS opens "Save calibration" proposing the dated name of a fresh calibration; Return keeps it, which writes
#    "Voice <year>-<month>-<day> <hours><minutes>.vvc" in Documents/Voice Profiles (read with python3: a voice
#    profile named so, dated within three minutes of now, and the active VoiceProfile.xml names it). The box then
#    shows it under "Calibrated": one step up from it, over the heading and the separator, is the typical voice
#    "Child", which becomes the active profile.
# 2. RESET returns to a first run: the window report tells the toast "Calibration cleared" and, on its voice_cal
#    line, no profile, no open card, no guided mode, no measurement done and nothing chosen in the box, which still
#    lists the saved profile; the working VoiceProfile.xml holds a cleared calibration where it held Child's.
# 3. The box, opened with nothing chosen, goes up to its last entry, the saved profile, which loads; DEL moves its
#    file from the profiles folder to the desktop trash, with its restore information, and the box lists it no more.
# Usage: standalone-voice-profile-saveas-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
control_launch "$home/standalone.log"

source "$scripts/standalone-voice-session.sh"
control_voice_settings_open right
found() { find "$home" -path "*/$1" -type f 2>/dev/null | head -n 1; }
saved() { [ -n "$(find "$home" -path "*/Voice Profiles/Voice *.vvc" -type f 2>/dev/null | head -n 1)" ]; }
active() { python3 -c "import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get(\"name\"))" "$(found "Voice Presets/VoiceProfile.xml")"; }

# SAVE AS on a fresh calibration: the dialog proposes the dated name, Return keeps it
vpress 45 250 || fail "the CAL tab took no press"
vpress 244 624 || fail "SAVE AS took no press"
control_wait 10 find text="Save calibration" -- showing=true >/dev/null || fail "no \"Save calibration\" dialog opened"
label=$(control_field size find text="file:")
[ -n "$label" ] || fail "the \"Save calibration\" dialog shows no file: box"
control press text="file:" x=$(($(python3 -c "import json, sys; print(json.loads(sys.argv[1])[0])" "$label") + 60)) \
    y=$(python3 -c "import json, sys; print(json.loads(sys.argv[1])[1] // 2)" "$label") >/dev/null
control key key=End >/dev/null
control key key=Return >/dev/null
control_wait 10 find text="Save calibration" -- showing!=true >/dev/null \
    || fail "the \"Save calibration\" dialog did not close on Return"
waits 10 saved || fail "SAVE AS wrote no dated profile ($(ls "$home"/Documents/"Voice Profiles" 2>&1))"
profile=$(find "$home" -path "*/Voice Profiles/Voice *.vvc" -type f | head -n 1)
python3 - "$profile" <<EOF || fail "the saved profile is not the dated calibration"
import datetime, os, re, sys
import xml.etree.ElementTree as ET
name = os.path.basename(sys.argv[1])[:-4]
m = re.fullmatch(r"Voice (\d{4})-(\d{2})-(\d{2}) (\d{2})(\d{2})", name)
assert m, name
when = datetime.datetime(*map(int, m.groups()))
assert abs((datetime.datetime.now() - when).total_seconds()) < 180, (name, datetime.datetime.now())
assert ET.parse(sys.argv[1]).getroot().get("name") == name, ET.parse(sys.argv[1]).getroot().attrib
EOF
proposed=$(basename "$profile" .vvc)
is_active() { [ "$(active)" = "$1" ]; }
waits 5 is_active "$proposed" || fail "the active profile is not $proposed after SAVE AS ($(active))"
echo "SAVE AS kept the proposed name: $profile"

# The box shows the saved profile; one step up, over the Calibrated heading, is Child
vpress 133 624 || fail "the calibration box took no press"
# (the typical voices listed first, Child the last of them, then the saved profile)
listed() {
    items=$(control list all=true | python3 -c "import json, sys
print(chr(10).join(c[\"text\"] for c in json.load(sys.stdin)[\"components\"] if c.get(\"menu_item\")))")
    [ -n "$items" ]
}
waits 5 listed || fail "the calibration box opened no list"
python3 -c "import sys; items = sys.argv[1].splitlines(); c = \"Child\"
sys.exit(0 if c in items and sys.argv[2] in items and items.index(c) < items.index(sys.argv[2]) else 1)" \
    "$items" "$proposed" || fail "the box does not list the saved profile after the typical voices: $(tr "\n" ";" <<<"$items")"
control_menu "Child" || fail "the calibration box lists no Child"
waits 5 is_active "Child" || fail "one step up from the saved profile is not Child ($(active))"
echo "the calibration box lists the saved profile after the typical voices"

# The working profile is Child: its range and vowels
profile_values() {
    python3 - "$(found "Voice Presets/VoiceProfile.xml")" <<EOF
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
vowels = root.findall("Vowel")
print(root.get("name") or "-", root.get("haveLevels"), float(root.get("pitchLoNote")), float(root.get("pitchHiNote")),
      len(vowels), sum(int(v.get("reps")) for v in vowels))
EOF
}
[ "$(profile_values)" = "Child 0 55.0 86.0 5 5" ] || fail "Child is not the working profile ($(profile_values))"
# The voice_cal line up to the progress of the calibration (the profile, the open card, guided mode, the measurements
# done, the entry of the box and the saved profiles)
cal_line() { sed -n "s/^voice_cal //p" <<<"$1" | sed "s/ progress=.*//"; }

# 2. RESET: a first run again, the saved profile kept
vpress 355 624 || fail "RESET took no press"
cleared() { report=$(window_report); grep -q "^toast_shown Calibration cleared\$" <<<"$report"; }
waits 5 cleared \
    || fail "no \"Calibration cleared\" toast ($(grep "^toast_shown" <<<"$report" | tr "\n" ";"))"
[ "$(cal_line "$report")" = "profile=- open=-1 guided=0 done=000 box=- saved=${proposed// /_}" ] \
    || fail "RESET did not return to a first run ($(cal_line "$report"))"
[ "$(profile_values)" = "- 0 0.0 0.0 5 0" ] || fail "the working profile is not cleared ($(profile_values))"
[ -f "$profile" ] || fail "RESET removed the saved profile"
echo "RESET cleared the calibration: $(cal_line "$report")"

# 3. The box with nothing chosen: Up goes to its last entry, the saved profile
vpress 133 456 || fail "the calibration box took no press after RESET"
control_menu "$proposed" || fail "the calibration box lists no $proposed after RESET"
waits 5 is_active "$proposed" || fail "the saved profile did not load after RESET ($(active))"
report=$(window_report)
grep -q " box=${proposed// /_} " <<<"$(cal_line "$report") " || fail "the box does not show $proposed ($(cal_line "$report"))"
# The loaded profile holds no levels, so VOLUME opens again (or, were it complete, no card): the profile line follows
open=$(cal_line "$report" | sed -n "s/.* open=\([-0-9]*\) .*/\1/p")
y=$([ "$open" = "-1" ] && echo 456 || echo 624)

vpress 404 "$y" || fail "DEL took no press"
trashed() { [ -f "$home/.local/share/Trash/files/$proposed.vvc" ]; }
waits 5 trashed || fail "DEL did not move $proposed.vvc to the trash ($(ls "$home/.local/share/Trash/files" 2>&1))"
[ -f "$profile" ] && fail "$proposed.vvc is still in the profiles folder"
[ -f "$home/.local/share/Trash/info/$proposed.vvc.trashinfo" ] || fail "the trashed profile has no restore information"
report=$(window_report)
[ "$(cal_line "$report" | sed -n "s/.* saved=//p")" = "-" ] || fail "the box still lists a saved profile ($(cal_line "$report"))"
echo "DEL moved $proposed.vvc to the trash and the box lists it no more: $(cal_line "$report")"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
