#!/usr/bin/env bash
# The Synth Map in the Standalone under a virtual X server with openbox, driven through its test control channel;
# one launch. The saved state hosts the ZynAddSubFX LV2 synth (skipped, code 77, where zynaddsubfx-lv2 is not
# installed); once it has loaded (the window report's hosted_synth line), File > Extensions > Synth Map... (enabled
# while a synth is loaded)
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; zyn_uri="$5"
settings="$home/.config/$title.settings"
map="$home/Documents/Harrowfen/Velmora/Extensions/ZynAddSubFX Synth Map.json"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-chooser-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
python3 "$scripts/standalone-state.py" hosted "$settings" ZynAddSubFX LV2 "$zyn_uri" || fail "could not write the state"
control_launch "$home/standalone.log"
# The item is on once the synth has loaded
report_has "^hosted_synth ready ZynAddSubFX" || fail "ZynAddSubFX did not load: $(window_report | grep "^hosted_synth\|^status_line")"

# File > Extensions, then its "Synth Map..."
control_press header.file || fail "the File button took no press"
control_menu Extensions || fail "the File menu offers no Extensions"
control_menu "Synth Map..." || fail "File > Extensions offers no Synth Map..."
control_wait 10 find text="Save the Synth Map" -- showing=true >/dev/null \
    || fail "File > Extensions > Synth Map... opened no chooser \"Save the Synth Map\""
echo "Synth Map... opened its chooser"

# Return in the chooser'"'"'s file name box accepts the proposed file
control_focus_chooser "Save the Synth Map"
control key key=End >/dev/null
control key key=Return >/dev/null
[ "$(control_field showing find text="Save the Synth Map")" = true ] && control key key=Return >/dev/null
control_chooser_closed "Save the Synth Map" "the proposed file"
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
