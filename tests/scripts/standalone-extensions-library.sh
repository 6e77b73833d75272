#!/usr/bin/env bash
# The Extensions Library in the Standalone: a fresh Standalone with a private home and no extension installed, under
# a virtual X server with openbox, driven with xdotool. File > Extensions > Extension Library... opens the Library on
# its Online tab (nothing is installed); "Install from Zip..." with a zip made here shows the review card of the new
# extension; Turn On approves it: trust.json then holds its id with the fingerprint of its files, and the installed
# folder holds its manifest.
# Usage: standalone-extensions-library.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

# One extension with one command, zipped in a folder of its id
python3 - "$home/velocity-lift.zip" <<'PYEOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("velocity-lift/manifest.json",
               '{"id":"velocity-lift","name":"Velocity Lift","version":"1.0","description":"Lifts velocities."}')
    z.writestr("velocity-lift/main.js",
               "vlm.command({id:'lift', title:'Lift', run: function(){ return {}; }});")
PYEOF

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

"$binary" >"$home/library.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 1.5

# 1. File > Extensions > Extension Library...
library=$(open_extensions_library)
[ -n "$library" ] || fail "File > Extensions > Extension Library... showed no Library window"
read -r left top bottom scale <<<"$library"
echo "the Library window spans x $left, y $top to $bottom at a UI scale of $scale"
at() { awk -v base="$1" -v offset="$2" -v scale="$scale" "BEGIN { printf \"%d\", base + offset * scale }"; }

# Nothing is installed, so it opened on the Online tab
library_on_online_tab "$left" "$top" "$scale" || fail "the Library did not open on its Online tab"

# 2. "Install from Zip..." (the footer, 18 px in, 29 px above the bottom edge) opens the chooser; the zip is typed in
xdotool mousemove --window "$w" "$(at "$left" 88)" "$(at "$bottom" -28)" sleep 0.2 click 1
chooser() { xdotool search --onlyvisible --name "^Install an Extension\$" 2>/dev/null | head -n 1; }
waits 8 test -n "$(chooser)" || fail "Install from Zip... opened no chooser titled Install an Extension"
c=$(chooser)
xdotool windowactivate --sync "$c" 2>/dev/null
sleep 0.5
# The file name field of the chooser runs across its width, 63 px above its bottom edge
cgeometry=$(xdotool getwindowgeometry "$c" | sed -n "s/.*Geometry: //p")
xdotool mousemove --window "$c" $((${cgeometry%x*} / 2)) $((${cgeometry#*x} - 63)) sleep 0.2 click 1
sleep 0.3
xdotool type --delay 15 "$home/velocity-lift.zip"
xdotool key Return
sleep 0.4
xdotool key Return
waits 8 test -z "$(chooser)" || fail "the chooser did not take the zip"

# 3. The review card (560 wide) waits with Turn On at its bottom right
card=
card_shown() { card=$(editor_window_box 560); [ -n "$card" ]; }
waits 8 card_shown || fail "no review card after the install"
read -r cleft ctop cbottom scale <<<"$card"
echo "the review card spans x $cleft, y $ctop to $cbottom"
folder="$(find "$home" -type d -name velocity-lift | head -n 1)"
[ -n "$folder" ] && [ -f "$folder/manifest.json" ] || fail "the zip was not installed into an Extensions folder"
# The app-data folder of the extensions: .../Velmora/Extensions under the private configuration folder
data="$(find "$home/.config" -type d -path "*/Velmora/Extensions" | head -n 1)"
[ -n "$data" ] || fail "no Extensions data folder under $home/.config"
trust="$data/trust.json"
! grep -q "velocity-lift" "$trust" 2>/dev/null || fail "the extension was trusted before Turn On"

xdotool mousemove --window "$w" "$(at "$cleft" 435)" "$(at "$cbottom" -32)" sleep 0.2 click 1
on() { grep -qE "\"velocity-lift\": *\"[0-9a-f]{64}\"" "$trust" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
gone() { [ -z "$(editor_window_box 560)" ]; }
waits 5 gone || fail "the review card stayed after Turn On"
echo "trust.json: $(tr -d "\r\n" <"$trust")"
quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
