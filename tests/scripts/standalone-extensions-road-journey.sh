#!/usr/bin/env bash
# An extension's whole road in the Standalone under a virtual X server with openbox, driven with xdotool, in one
# launch from a home with no extension installed and one note (E4 at beat 4) in the roll:
# 1. File > Extensions > Extension Library... opens the Library on its Online tab; "Install from Zip..." and the
#    chooser install a zip made here (the extension "marker", one command that adds a C5 at beat 0): its folder
#    holds its files and the review card waits, nothing trusted yet.
# 2. Turn On on the review card trusts it: trust.json holds its id with the fingerprint of its files.
# 3. In the Library again (its Installed tab), a click on its card runs its one command: the roll holds two notes
#    (the window report's roll_notes line).
# 4. Ctrl+Z in the roll takes the command's note away again, in one step: the roll holds the one note, and the state
#    saved on quitting holds E4 alone.
# Usage: standalone-extensions-road-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd python3

# One extension with one command, zipped in a folder of its id
python3 - "$home/marker.zip" <<'PYEOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("marker/manifest.json", '{"id":"marker","name":"Marker","version":"1.0","description":"Marks bar 1."}')
    z.writestr("marker/main.js", "vlm.command({id: 'mark', title: 'Mark', run: function (ctx) {\n"
               "  return {add: [{pitch: 72, start: 0, length: 1, velocity: 90}]}; }});")
PYEOF

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

first_launch
state put "$settings" 1:64:4:1 || fail "the saved state takes no note"
# The window's own UI scale: open_extensions_library and the window report find the File button there
json _ '{"viewTipDismissed": true, "pillCalloutDismissed": true}'
launch_window "$home/extensions-road.log"
notes_shown() { window_report | sed -n "s/^roll_notes count=\([0-9]*\).*/\1/p"; }
[ "$(notes_shown)" = 1 ] || fail "the roll does not start with its one note"

# 1. The Library, its "Install from Zip..." (the footer, 88 px in, 28 px above the bottom edge) and the chooser
library=$(open_extensions_library)
[ -n "$library" ] || fail "File > Extensions > Extension Library... showed no Library window"
read -r left top bottom scale <<<"$library"
echo "the Library window spans x $left, y $top to $bottom at a UI scale of $scale"
at() { awk -v base="$1" -v offset="$2" -v scale="$scale" "BEGIN { printf \"%d\", base + offset * scale }"; }
library_on_online_tab "$left" "$top" "$scale" || fail "the Library did not open on its Online tab"
xdotool mousemove --window "$w" "$(at "$left" 88)" "$(at "$bottom" -28)" sleep 0.2 click 1
chooser() { xdotool search --onlyvisible --name "^Install an Extension\$" 2>/dev/null | head -n 1; }
chooser_shown() { [ -n "$(chooser)" ]; }
waits 8 chooser_shown || fail "Install from Zip... opened no chooser titled Install an Extension"
c=$(chooser)
xdotool windowactivate --sync "$c" 2>/dev/null
sleep 0.5
# The chooser's file name box runs across its width, 63 px above its bottom edge
cgeometry=$(xdotool getwindowgeometry "$c" | sed -n "s/.*Geometry: //p")
xdotool mousemove --window "$c" $((${cgeometry%x*} / 2)) $((${cgeometry#*x} - 63)) sleep 0.2 click 1
sleep 0.3
xdotool type --delay 15 "$home/marker.zip"
xdotool key Return
sleep 0.4
chooser_shown && xdotool key Return
chooser_gone() { ! chooser_shown; }
waits 8 chooser_gone || fail "the chooser did not take the zip"

card=
card_shown() { card=$(editor_window_box 560); [ -n "$card" ]; }
waits 8 card_shown || fail "no review card after the install"
read -r cleft ctop cbottom scale <<<"$card"
folder=$(find "$home/Documents" -type d -name marker | head -n 1)
[ -n "$folder" ] && [ -f "$folder/manifest.json" ] && [ -f "$folder/main.js" ] \
    || fail "the zip was not installed into the Extensions folder: $(find "$home/Documents" -type f)"
data=$(find "$home/.config" -type d -path "*/Velmora/Extensions" | head -n 1)
[ -n "$data" ] || fail "no Extensions data folder under $home/.config"
trust="$data/trust.json"
! grep -q "marker" "$trust" 2>/dev/null || fail "the extension was trusted before Turn On"
echo "1. installed into $folder; the review card spans x $cleft, y $ctop to $cbottom"

# 2. Turn On, at the review card's bottom right
xdotool mousemove --window "$w" "$(at "$cleft" 435)" "$(at "$cbottom" -32)" sleep 0.2 click 1
on() { grep -qE "\"marker\": *\"[0-9a-f]{64}\"" "$trust" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
card_gone() { [ -z "$(editor_window_box 560)" ]; }
waits 5 card_gone || fail "the review card stayed after Turn On"
echo "2. trust.json: $(tr -d "\r\n" <"$trust")"

# 3. The Library on its Installed tab: a click on the first card (60 px in, 150 px down) runs its one command
library=$(open_extensions_library)
[ -n "$library" ] || fail "the Library did not open again"
read -r left top bottom scale <<<"$library"
library_on_online_tab "$left" "$top" "$scale" && fail "the Library did not open on its Installed tab"
xdotool mousemove --window "$w" "$(at "$left" 60)" "$(at "$top" 150)" sleep 0.3 click 1
sleep 1
library_gone() { [ -z "$(editor_window_box 860)" ]; }
library_gone || xdotool key Escape
waits 5 library_gone || fail "the Library stayed open after its command ran"
two_notes() { [ "$(notes_shown)" = 2 ]; }
two_notes || { sleep 1; two_notes; } || fail "a click on the card did not run Marker's command (notes: $(notes_shown))"
echo "3. the card's click ran Mark: the roll holds two notes"

# 4. Ctrl+Z in the roll (the pointer over its middle gives it the keys)
xdotool mousemove --window "$w" $((width / 2)) $((height / 2)) sleep 0.3 key ctrl+z
sleep 0.8
one_note() { [ "$(notes_shown)" = 1 ]; }
one_note || { xdotool mousemove --window "$w" $((width / 2)) $((height / 2)) sleep 0.3 click 1 key Escape ctrl+z; sleep 0.8; one_note; } \
    || fail "Ctrl+Z did not take the command's note away (notes: $(notes_shown))"
quit "$w" || fail "the Standalone did not quit cleanly"
saved=$(state notes "$settings" | cut -d " " -f 2- | tr "\n" ";")
[ "$saved" = "64 4 1;" ] || fail "the saved state holds the notes $saved, not E4 alone"
echo "4. Ctrl+Z took the note away: the saved state holds $saved"
echo "PASS: installed from a zip, reviewed and turned on, run from the Library and undone"
JOURNEY
