#!/usr/bin/env bash
# Templates in the Standalone under a virtual X server with openbox, driven through its test control channel at 100 %
# and 1400 x 850. The File menu's "Templates" submenu holds "Open Template..." and "Save as Template...".
# 1. A document of 12 notes with an MPE bend range of 24: "Save as Template..." opens "Save Template", where the name
#    typed writes "Wide Bends.vlt" in Documents/Harrowfen/Velmora/Templates, with the toast "Template saved: Wide
#    Bends". python3 reads the file: the root Velmora marked isTemplate="1", CR LF line ends, the bend range, and no
#    Notes, Arrangement, TriggerCues, CCLanes, States or ExtScrivetData, nor scrivetPath or noteCount.
# 2. Another document (3 notes, bend range 48): "Open Template..." on the file applies it ("Template applied: Wide
#    Bends"); the state saved on quit keeps the 3 notes and takes the bend range 24.
# 3. "Default.vlt" (a copy of the template): a new instance (no saved state) starts with its bend range and no notes;
#    an instance restored from its saved state (bend range set to 12 meanwhile) keeps that.
# Usage: standalone-templates-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip python3

standalone_journey 240 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
templates="$home/Documents/Harrowfen/Velmora/Templates"
template="$templates/Wide Bends.vlt"

first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showSynthQuickStart": false}' \
    || fail "could not write the settings"
launch() {
    control_launch "$home/templates.log"
    xdotool windowsize --sync "$w" 1400 850
    width=1400; height=850
    control_wait 10 find id=editor -- "in_window.2=$width" "in_window.3=$height" >/dev/null \
        || fail "the editor did not take the window's size $width x $height"
}
# File > Templates > $1
templates_menu() { control_press header.file && control_menu "Templates" "$1"; }
toasted() { control_wait 10 report -- "text=~^toast_shown $(sed 's/[][().*+?^$|\\]/\\&/g' <<<"$1")\$" >/dev/null; }
toasts() { window_report | grep "^toast_shown" | tr "\n" ";"; }
notes_of() { state notes "$settings" | wc -l; }
bend_of() { state attrs "$settings" mpePitchBendRange | tr -d "\r"; }

# 1. Twelve notes and a bend range of 24, saved as a template
twelve=()
for i in $(seq 0 11); do twelve+=("$((i + 1)):$((60 + i)):$i:1"); done
state put "$settings" "${twelve[@]}" || fail "could not write the notes"
state set "$settings" mpePitchBendRange=24 || fail "could not set the bend range"
[ "$(notes_of)" -eq 12 ] || fail "the state holds $(notes_of) notes, not 12"

launch
templates_menu "Save as Template..." || fail "the File menu offers no Templates > Save as Template..."
control_answer_chooser "Save Template" "Wide Bends"
toasted "Template saved: Wide Bends" || fail "no \"Template saved\" toast: $(toasts)"
[ -f "$template" ] || fail "no $template: $(find "$home/Documents" -type f 2>/dev/null)"
python3 - "$template" <<"PY" || fail "the template is not the document's settings without its music"
import sys, xml.etree.ElementTree as ET
raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"<?xml"), raw[:40]
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "line ends are not CR LF"
root = ET.fromstring(raw)
assert root.tag == "Velmora", root.tag
assert root.get("isTemplate") == "1", root.attrib.get("isTemplate")
assert root.get("mpePitchBendRange") == "24", root.get("mpePitchBendRange")
for tag in ("Notes", "Arrangement", "TriggerCues", "CCLanes", "States", "ExtScrivetData"):
    assert not [c for c in root if c.tag.lower() == tag.lower()], "the template holds " + tag
for name in ("scrivetPath", "noteCount", "patternCount", "boundPattern", "liveState"):
    assert name not in root.attrib, "the template keeps " + name
print("the template keeps", len(root.attrib), "attributes and", [c.tag for c in root][:8], "...")
PY
echo "saved $template"
control_quit || fail "the Standalone did not quit cleanly after the save"
[ "$(notes_of)" -eq 12 ] || fail "saving the template changed the notes: $(notes_of)"

# 2. Another document: three notes, bend range 48; the template applies its settings and keeps the notes
state put "$settings" "1:50:0:2" "2:52:2:2" "3:55:4:2" || fail "could not write the other notes"
state set "$settings" mpePitchBendRange=48 || fail "could not set the other bend range"
before=$(state notes "$settings")
launch
templates_menu "Open Template..." || fail "the File menu offers no Templates > Open Template..."
control_answer_chooser "Open Template" "Wide Bends.vlt"
toasted "Template applied: Wide Bends" || fail "no \"Template applied\" toast: $(toasts)"
control_quit || fail "the Standalone did not quit cleanly after the template"
[ "$(state notes "$settings")" = "$before" ] || fail "the notes changed: $(state notes "$settings") (were $before)"
[ "$(bend_of)" = 24 ] || fail "the bend range is $(bend_of), not the template's 24"
echo "the template applied: bend range 24, the 3 notes kept"

# 3. Default.vlt at a new instance, not at a restored one
cp "$template" "$templates/Default.vlt" || fail "could not make Default.vlt"
rm -f "$settings"
launch
control_quit || fail "the new instance did not quit cleanly"
[ -f "$settings" ] || fail "the new instance saved no state"
[ "$(bend_of)" = 24 ] || fail "the new instance's bend range is $(bend_of), not Default.vlt's 24"
[ "$(notes_of)" -eq 0 ] || fail "the new instance has $(notes_of) notes"
echo "a new instance started from Default.vlt"

state set "$settings" mpePitchBendRange=12 || fail "could not set the bend range again"
launch
control_quit || fail "the restored instance did not quit cleanly"
[ "$(bend_of)" = 12 ] || fail "Default.vlt was applied over a restored state: bend range $(bend_of)"
echo "a restored instance kept its own settings"

echo "PASS: a template saved without its music, applied with the notes kept, and Default.vlt at a new instance"
JOURNEY
