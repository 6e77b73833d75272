#!/usr/bin/env bash
# The TRIG page's kit files as a user meets them, in the Standalone on a private dummy JACK server with its inputs
# open, under a virtual X server with openbox, driven through its test control channel. On TRIG "Sounds active" goes
# on and twelve sox-made kicks teach the first sound; SAVE KIT opens "Save kit" at "Kit.vlkit" in the profiles
# folder's "Kits", and Return writes it ("Kit saved"). The written kit, read with python3, is a VLKit whose one Trig
# element holds the twelve taught takes: their levels, 32-value banks and take audio (22050 Hz, as long as the take the
# first pad plays). The sound is then changed (renamed, CLEAR throws its takes away) and LOAD KIT of the saved kit
# brings it back: name, twelve takes, the Kick's guard, and the first take playing again in its one-shot slot. Read back
# from the window report's voice_sounds line and the file.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-kit-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox \
    soxi

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-kit"

standalone_journey 110 jack-capture.sh standalone-voice-session.sh standalone-voice-trig-session.sh \
    standalone-chooser-session.sh <<'EOF'
report=
fail() { echo "FAIL: $*"; grep "^voice_sounds\|^toast" <<<"$report"; exit 1; }


make_hits || fail "sox could not make the hits"
control_open_trig
control_teach "$home/kicks.wav"
vreport
taught=$(sounds_line)
echo "taught: $taught"
grep -q " pads=0:12:- " <<<"$taught" || fail "the kicks did not teach twelve takes"
names=$(sed -n "s/.* names=\([^ ]*\).*/\1/p" <<<"$taught")
slot=$(sed -n "s/.* slots=\([0-9]*\),.*/\1/p" <<<"$taught")
[ "${slot:-0}" -gt 0 ] || fail "the first take is not the first pad's sample"

# SAVE KIT (37 right of the grid's left edge, 297 under its top): "Save kit" proposes Kit.vlkit, Return keeps it
control_click_page 37 297 || fail "SAVE KIT took no press"
control_focus_chooser "Save kit"
control key key=End >/dev/null
control key key=Return >/dev/null
kit="$home/Documents/Harrowfen/Velmora/Voice Profiles/Kits/Kit.vlkit"
kit_written() { [ -s "$kit" ]; }
waits 10 kit_written || fail "SAVE KIT wrote no Kit.vlkit ($(find "$home" -name "*.vlkit"))"
kit_saved() { vreport; grep -q "^toast_shown Kit saved\$" <<<"$report" && grep -q " kit=Kit.vlkit " <<<"$(sounds_line)"; }
waits 5 kit_saved || fail "no \"Kit saved\" toast, or Kit.vlkit is not the open kit"

python3 - "$kit" "$slot" "$names" <<'PY' || fail "the written kit does not hold the taught takes"
import sys
import xml.etree.ElementTree as ET
path, slot, name = sys.argv[1], int(sys.argv[2]), sys.argv[3].replace("_", " ")
text = open(path, "rb").read().decode("utf-8")
assert text.startswith('<?xml version="1.0" encoding="UTF-8"?>\r\n'), "no XML declaration with CR LF"
root = ET.fromstring(text)
assert root.tag == "VLKit" and not root.attrib, root.tag
trigs = root.findall("Trig")
assert len(trigs) == 1 and len(root) == 1, [c.tag for c in root]
a = trigs[0].attrib
print("the kit's sound:", a["name"], "note", a["note"], "type", a["type"], "guard", a["guardMs"], "takes",
      a["takeCount"])
assert a["name"] == name, a["name"]
assert a["takeCount"] == "12" and a["tmplN"] == "12" and a["type"] == "0" and a["guardMs"] == "45.0", a
for key, decimals in (("takeDb", 2), ("takeDbE", 2), ("takeBr", 3)):
    values = a[key].split(",")
    assert len(values) == 13 and values[-1] == "", key
    assert all(len(v.split(".")[1]) == decimals for v in values[:-1]), key
levels = [float(v) for v in a["takeDb"].split(",")[:-1]]
assert max(levels) - min(levels) > 8, "the soft to hard kicks: %s" % levels
for i in range(12):
    bank = a["bank%d" % i].split(",")
    assert len(bank) == 33 and bank[-1] == "" and any(float(v) != 0 for v in bank[:-1]), "bank%d" % i
    count, dot, _ = a["aud%d" % i].partition(".")
    assert dot and int(count) > 0 and int(count) % 2 == 0, "aud%d" % i
    if i == 0:
        # The first pad plays take 1 at 48 kHz; the kit keeps it at 22050 Hz
        assert abs(int(count) // 2 - slot * 22050 // 48000) <= 1, (count, slot)
assert "bank12" not in a and "aud12" not in a
PY

# The sound changed: a letter more in its name (the name box, 150 right, 97 under), CLEAR (94 left of the grid's
# right edge, 149 under) throws its takes away
control_click_page 150 97 || fail "the sound's name took no press"
control key key=End >/dev/null
control type text="x
" >/dev/null
control_click_page -94 149 || fail "CLEAR took no press"
changed() { vreport; grep -q " pads=0:0:- " <<<"$(sounds_line)" && grep -q " names=${names}x\$" <<<"$(sounds_line)"; }
waits 5 changed
echo "changed: $(sounds_line)"
grep -q " pads=0:0:- " <<<"$(sounds_line)" || fail "CLEAR kept the takes"
grep -q " names=${names}x\$" <<<"$(sounds_line)" || fail "the sound was not renamed"

# LOAD KIT (115 right, 297 under): "Load kit" in the Kits folder, Kit.vlkit typed into its file box
control_click_page 115 297 || fail "LOAD KIT took no press"
control_answer_chooser "Load kit" "Kit.vlkit"
kit_loaded() { vreport; grep -q " kit=Kit.vlkit pads=0:12:- " <<<"$(sounds_line)"; }
waits 5 kit_loaded
loaded=$(sounds_line)
echo "loaded: $loaded"
grep -q " count=1 selected=0 kit=Kit.vlkit pads=0:12:- " <<<"$loaded" || fail "LOAD KIT did not bring the takes back"
grep -q " guards=45.0 heard=Kick names=$names\$" <<<"$loaded" || fail "LOAD KIT did not bring the sound back"
# The first take again, through the kit's 22050 Hz: the same length, give or take the rounding of two resamplings
reslot=$(sed -n "s/.* slots=\([0-9]*\),.*/\1/p" <<<"$loaded")
[ "${reslot:-0}" -gt $((slot - 6)) ] && [ "${reslot:-0}" -lt $((slot + 6)) ] \
    || fail "the loaded sound does not play its first take again"

# Ctrl+Q to the main window: the editor takes the keys first
w=$main
control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: Kit.vlkit kept the twelve taught takes, and LOAD KIT brought the changed sound back"
EOF
