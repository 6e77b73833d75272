#!/usr/bin/env bash
# The kit panel's pad menus, MIXER and export in the Standalone under a virtual X server with openbox, driven through
# its test control channel (each menu item pressed by its text, the fader drags one press with a path each), in one launch
# on a state that plays the built-in kit with two sox-made sounds on pads 1 and 2:
# - pad 1's right-click menu -> "Rename…" opens the panel's own text dialog: the typed name and Return rename it;
# - its menu -> "Colour" -> "Blue" (the seventh colour) colours it;
# - the detail area's "OUTPUT ▾" -> "Out 5-6" (the third item below the menu's heading) sends it to bus 2;
# - on the MIXER page, row 1's level and pan faders are dragged to the left and a press on its "S" solos it (the
#   pad is soloed then, and not before);
# - "SAVE ▾" -> "Export kit with sounds…" (the second enabled item: "Save kit" is off for a kit never saved)
#   through JUCE's own file dialog, given a name without extension, writes a .vlkitz package.
# The saved state holds pad 1's new name, colour, output, level, pan and solo; the package (python3 zipfile) holds
# the kit document with the same pad and both sounds.
# Usage: standalone-kit-mixer-export-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 sox

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
package="$home/journey-export.vlkitz"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Kick:note=36:file=$home/kick.wav" \
    "1:name=Snare:note=38:file=$home/snare.wav" || fail "the state could not be written"

control_launch "$home/standalone.log"
source "$scripts/standalone-kit-panel.sh"
control_show_kit kit

# 1. Pad 1 (canvas cell 12, 80, 85.5 x 70): Rename… in its menu, the name typed into the text dialog
kit_press 50 115 button=right || fail "pad 1 took no right press"
kit_menu "Rename" || fail "pad 1'"'"'s menu offers no Rename…"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Rename… opened no text dialog"
control type id=dialog.field text= >/dev/null
control key key=ctrl+a >/dev/null
control type text="Boom
" >/dev/null
kit_pad_is 0 name Boom || fail "the dialog did not rename pad 1 (it is $(kit_pad 0 name))"

# 2. Its menu'"'"'s Colour opens the colour menu: Blue
kit_press 50 115 button=right || fail "pad 1 took no right press"
kit_menu "Colour" opens || fail "pad 1'"'"'s menu offers no Colour"
kit_menu "Blue" || fail "the colour menu offers no Blue"
kit_pad_is 0 colour ff3f9fd8 || fail "Blue did not colour pad 1 (it is $(kit_pad 0 colour))"

# 3. The detail area'"'"'s OUTPUT button (808, 224, 140 x 20): Out 5-6
kit_press 878 234 || fail "the OUTPUT button took no press"
kit_menu "Out 5-6" || fail "the OUTPUT menu offers no Out 5-6"
kit_pad_is 0 output 2 || fail "Out 5-6 left pad 1 on output $(kit_pad 0 output)"

# 4. MIXER (74, 48, 58 x 22); row 1'"'"'s level fader runs 156 to 274 and its pan fader 282 to 330 at y 93 (each
# dragged through the channel, one press with a path), its solo button is (359, 86, 9 x 15)
kit_press 103 59 || fail "the MIXER tab took no press"
kit_page_is mixer || fail "the MIXER tab did not show the MIXER page"
# From the canvas x $1 along the row through the points $2 (the last where it lets go), one move for each
drag() {
    local from to
    from=$(kit_local "$1" 93); to=$(kit_local "${2##* }" 93)
    control press id=kit.panel x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" steps="$(wc -w <<<"$2")" \
        | grep -q "\"pressed\": true" || fail "the fader took no drag from $1"
}
moved() { [ "$(kit_pad 0 "$1")" != "$2" ]; }
level_before=$(kit_pad 0 level)
drag 215 "205 195 185 180"
waits 5 moved level "$level_before" || fail "the level drag left pad 1'"'"'s level at $level_before"
pan_before=$(kit_pad 0 pan)
drag 306 "300 296 294"
waits 5 moved pan "$pan_before" || fail "the pan drag left pad 1'"'"'s pan at $pan_before"
[ "$(kit_pad 0 solo)" = 1 ] && fail "pad 1 is soloed before its S was pressed"
kit_press 363.5 93.5 || fail "row 1'"'"'s S took no press"
kit_pad_is 0 solo 1 || fail "the S button of row 1 did not solo pad 1"
echo "row 1 soloed by its S"

# 5. SAVE ▾ (72, 8, 66 x 22): Export kit with sounds… through the file dialog: its file box (right of its "file:"
# label) takes the name
kit_press 105 19 || fail "SAVE took no press"
kit_menu "Export kit with sounds" || fail "SAVE offers no Export kit with sounds…"
control_wait 10 find text="Export kit with sounds" -- showing=true >/dev/null || fail "Export kit with sounds… opened no chooser"
label=$(control_field size find text="file:")
[ -n "$label" ] || fail "the chooser shows no file: box"
control press text="file:" x=$(($(python3 -c "import json, sys; print(json.loads(sys.argv[1])[0])" "$label") + 60)) \
    y=$(python3 -c "import json, sys; print(json.loads(sys.argv[1])[1] // 2)" "$label") >/dev/null
control key key=ctrl+a >/dev/null
control type text="${package%.vlkitz}" >/dev/null
# The first Return takes the dialog to the folder with the name in the box, the second saves
control key key=Return >/dev/null
[ "$(control_field showing find text="Export kit with sounds")" = true ] && control key key=Return >/dev/null
package_written() { [ -s "$package" ]; }
waits 10 package_written || fail "the export wrote no $package"
control_quit || fail "the Standalone did not quit cleanly"

read -r name colour output level pan solo <<<"$(python3 "$scripts/standalone-state.py" kitpad "$settings" 0 \
    name colour output level pan solo | tr "\n" " ")"
echo "pad 1 saved: name $name, colour $colour, output $output, level $level, pan $pan, solo $solo"
[ "$name" = "Boom" ] || fail "pad 1 is named \"$name\", not Boom"
[ "$colour" = "ff3f9fd8" ] || fail "pad 1 has the colour $colour, not Blue (ff3f9fd8)"
[ "$output" = "2" ] || fail "pad 1 plays on output \"$output\", not 2 (Out 5-6)"
python3 -c "import sys; sys.exit(0 if -50 <= float(\"$level\") <= -40 else 1)" \
    || fail "pad 1'"'"'s level is $level dB, not about -45 dB"
python3 -c "import sys; sys.exit(0 if -0.7 <= float(\"$pan\") <= -0.3 else 1)" \
    || fail "pad 1'"'"'s pan is $pan, not about -0.5"
[ "$solo" = "1" ] || fail "pad 1 is not soloed"
read -r other other_solo other_output <<<"$(python3 "$scripts/standalone-state.py" kitpad "$settings" 1 name solo output \
    | tr "\n" " ")"
[ "$other" = "Snare" ] && [ "$other_solo" = "0" ] && [ -z "$other_output" ] \
    || fail "pad 2 changed too: name $other, solo $other_solo, output $other_output"

python3 - "$package" "$home" <<EOF || fail "the exported package is not the kit with its sounds"
import sys, zipfile
import xml.etree.ElementTree as ET
package, home = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(package) as z:
    names = z.namelist()
    print("the package holds", names)
    documents = [n for n in names if n.endswith(".vlkit")]
    assert len(documents) == 1, "no single kit document"
    assert z.read("Sounds/kick.wav") == open(home + "/kick.wav", "rb").read(), "kick.wav differs"
    assert z.read("Sounds/snare.wav") == open(home + "/snare.wav", "rb").read(), "snare.wav differs"
    root = ET.fromstring(z.read(documents[0]))
pads = {p.get("i"): p for p in root.iter("Pad")}
pad = pads["0"]
assert pad.get("name") == "Boom" and pad.get("colour") == "ff3f9fd8" and pad.get("output") == "2", pad.attrib
assert pad.get("solo") == "1" and pad.get("relPath") == "Sounds/kick.wav", pad.attrib
assert pads["1"].get("relPath") == "Sounds/snare.wav", pads["1"].attrib
EOF
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
