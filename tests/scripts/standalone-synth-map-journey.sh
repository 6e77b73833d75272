#!/usr/bin/env bash
# The Synth Map in the Standalone under a virtual X server with openbox, driven with xdotool; one launch. The saved
# state hosts the ZynAddSubFX LV2 synth (skipped, code 77, where zynaddsubfx-lv2 is not installed); once it has
# loaded, File > Extensions > Synth Map... (the sixth item of the Extensions menu, enabled while a synth is loaded)
# opens the chooser "Save the Synth Map" proposing "ZynAddSubFX Synth Map.json" in the Extensions folder; Return
# in its file name box accepts it, and the file read back with python3's json describes the synth: "format" "LV2",
# its name and its parameters.
# Usage: standalone-synth-map-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
zyn_uri="http://zynaddsubfx.sourceforge.net"

[ -d /usr/lib/lv2/ZynAddSubFX.lv2 ] || { echo "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; zyn_uri="$5"
settings="$home/.config/$title.settings"
map="$home/Documents/Harrowfen/Velmora/Extensions/ZynAddSubFX Synth Map.json"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 "$scripts/standalone-state.py" hosted "$settings" ZynAddSubFX LV2 "$zyn_uri" || fail "could not write the state"
launch_window "$home/standalone.log"

# File > Extensions (the eighth item of the File menu), then the sixth item of its menu. While the synth is still
# loading the item is disabled and the keys skip it to About Extensions: that panel is closed and the menu tried again.
chooser_window() { xdotool search --onlyvisible --name "Save the Synth Map" 2>/dev/null | head -n 1; }
chooser_shown() { [ -n "$(chooser_window)" ]; }
for attempt in $(seq 1 8); do
    xdotool mousemove --window "$w" $((width - 320)) 33 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    if waits 5 popup_menu_shown; then
        sleep 0.6
        xdotool key --delay 150 Down Down Down Down Down Down Down Down Right Down Down Down Down Down Return
        waits 3 chooser_shown && break
    fi
    xdotool key Escape Escape
    refocus
    sleep 1
done
chooser=$(chooser_window)
[ -n "$chooser" ] || fail "File > Extensions > Synth Map... opened no chooser \"Save the Synth Map\""
echo "Synth Map... opened its chooser (try $attempt)"

# Return in the chooser'"'"'s file name box (along its foot, 63 above its lower edge) accepts the proposed file
xdotool windowactivate --sync "$chooser" 2>/dev/null
sleep 0.5
chooser_height=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: [0-9]*x//p")
chooser_width=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
xdotool mousemove --window "$chooser" $((chooser_width / 2)) $((chooser_height - 63)) sleep 0.3 click 1
sleep 0.3
xdotool key End Return
sleep 1
chooser_shown && xdotool key Return
map_written() { [ -s "$map" ]; }
waits 10 map_written || fail "no Synth Map at $map: $(ls "$(dirname "$map")" 2>&1)"
echo "the chooser saved $map"

python3 - "$map" <<EOF || fail "the Synth Map does not describe the hosted ZynAddSubFX"
import json, sys
data = json.load(open(sys.argv[1], encoding="utf-8"))
synth, params = data["synth"], data["params"]
print("kind", data["kind"], "synth", synth["name"], synth["format"], "params", len(params), "of", synth["paramCount"])
assert data["kind"] == "velmora-synth-map"
assert synth["format"] == "LV2" and synth["name"] == "ZynAddSubFX"
assert len(params) > 0 and all(p.get("name") for p in params)
assert any(p["name"] == "Slot 1" for p in params)
EOF
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$zyn_uri"
