#!/usr/bin/env bash
# The kit panel's pad menus, MIXER and export in the Standalone under a virtual X server with openbox, driven with
# xdotool, in one launch on a state that plays the built-in kit with two sox-made sounds on pads 1 and 2:
# - pad 1's right-click menu -> "Rename…" opens the panel's own text dialog: the typed name and Return rename it;
# - its menu -> "Colour" -> "Blue" (the seventh colour) colours it;
# - the detail area's "OUTPUT ▾" -> "Out 5-6" (the third item below the menu's heading) sends it to bus 2;
# - on the MIXER page, row 1's level and pan faders are dragged to the left and a click on its "S" solos it (the
#   button is lit in the painted panel, and not before);
# - "SAVE ▾" -> "Export kit with sounds…" (the second enabled item: "Save kit" is off for a kit never saved)
#   through JUCE's own file dialog, given a name without extension, writes a .vlkitz package.
# The saved state holds pad 1's new name, colour, output, level, pan and solo; the package (python3 zipfile) holds
# the kit document with the same pad and both sounds.
# Usage: standalone-kit-mixer-export-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
package="$home/journey-export.vlkitz"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Kick:note=36:file=$home/kick.wav" \
    "1:name=Snare:note=38:file=$home/snare.wav" || fail "the state could not be written"

launch_window "$home/standalone.log"
show_builtin_card kit
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }
press() { read -r px py <<<"$(at "$1" "$2")"; xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 click "${3:-1}"; }
# Picks the item the keys reach in the menu the last press opened
pick() {
    waits 5 popup_menu_shown || fail "no menu opened for $1"
    sleep 0.4
    shift
    xdotool key --delay 120 "$@" Return
    sleep 0.5
}

# 1. Pad 1 (canvas cell 12, 80, 85.5 x 70): Rename… is the second item of its menu
press 50 115 3
pick "the pad" Down Down
sleep 0.5
xdotool type --delay 40 "Boom"
xdotool key Return
sleep 0.5

# 2. Its menu'"'"'s fourth item, Colour, opens the colour menu: Blue is its seventh
press 50 115 3
pick "the pad" Down Down Down Down
pick "the colour" Down Down Down Down Down Down Down

# 3. The detail area'"'"'s OUTPUT button (808, 224, 140 x 20): Main, Out 3-4, Out 5-6
press 878 234
pick "OUTPUT" Down Down Down

# 4. MIXER (74, 48, 58 x 22); row 1'"'"'s level fader runs 156 to 274 and its pan fader 282 to 330 at y 93, its
# solo button is (359, 86, 9 x 15)
press 103 59
sleep 0.5
drag() {
    read -r px py <<<"$(at "$1" 93)"
    xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 mousedown 1
    for x in $2; do
        read -r mx my <<<"$(at "$x" 93)"
        xdotool mousemove --window "$w" "$mx" "$my" sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.3
}
drag 215 "205 195 185 180"
drag 306 "300 296 294"
# The button is lit once clicked: its sides are drawn in the accent green (a faint grey outline before), counted on
# three rows across it
solo_greens() {
    local y sx sy ex count=0
    for y in 92 94 96; do
        read -r sx sy <<<"$(at 358 "$y")"
        read -r ex _ <<<"$(at 369 "$y")"
        count=$((count + $(picture green "$sy" "$sx" "$ex" | wc -w)))
    done
    echo "$count"
}
unlit=$(solo_greens)
press 363.5 93.5
solo_lit() { [ "$(solo_greens)" -ge $((unlit + 4)) ]; }
waits 3 solo_lit || fail "the S button of row 1 is not lit after the click ($unlit green pixels before, $(solo_greens) after)"
echo "row 1 solo lit: $unlit green pixels across the button before the click, $(solo_greens) after"

# 5. SAVE ▾ (72, 8, 66 x 22): Export kit with sounds… through the file dialog, its "file:" box 63 above its foot
press 105 19
pick "SAVE" Down Down
chooser_shown() { [ -n "$(xdotool search --onlyvisible --name "Export kit with sounds" 2>/dev/null | head -n 1)" ]; }
waits 10 chooser_shown || fail "Export kit with sounds… opened no chooser"
chooser=$(xdotool search --onlyvisible --name "Export kit with sounds" | head -n 1)
xdotool windowactivate --sync "$chooser" 2>/dev/null
sleep 0.5
chooser_height=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: [0-9]*x//p")
chooser_width=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
xdotool mousemove --window "$chooser" $((chooser_width / 2)) $((chooser_height - 63)) sleep 0.3 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "${package%.vlkitz}"
# The first Return takes the dialog to the folder with the name in the box, the second saves
xdotool key Return
sleep 0.5
chooser_shown && xdotool key Return
package_written() { [ -s "$package" ]; }
waits 10 package_written || fail "the export wrote no $package"
sleep 0.5
quit "$w" || fail "the Standalone did not quit cleanly"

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
