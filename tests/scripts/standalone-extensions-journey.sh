#!/usr/bin/env bash
# Extensions in the Standalone under a virtual X server with openbox, driven with xdotool; one launch. Before it, a
# test extension "marker" (a command that adds a note on C5 at beat 0) is put into the private home's Extensions
# folder, approved in trust.json with its folder's fingerprint (as Turn On records it) and given the shortcut
# Ctrl+Alt+K in library.json (as the shortcut capture stores it). Then:
# 1. File > Extensions > About Extensions... opens the panel; Copy Developer Guide puts the guide on the clipboard
#    (read with xclip): its five header lines, then exactly six "=====" section lines, the first "===== Guide =====".
# 2. Escape closes the panel; Ctrl+Alt+K in the roll runs the command, and the saved Scrivet holds its note.
# Usage: standalone-extensions-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd python3

# The test extension, approved and bound to Ctrl+Alt+K before the launch
appdata="$home/.config/Harrowfen/Velmora/Extensions"
extension="$home/Documents/Harrowfen/Velmora/Extensions/marker"
mkdir -p "$appdata" "$extension"
printf '%s' '{"id": "marker", "name": "Marker", "version": "1.0"}' >"$extension/manifest.json"
printf '%s' "vlm.command({id: 'mark', title: 'Mark', run: function (ctx) {
  return {add: [{pitch: 72, start: 0, length: 1, velocity: 90}]}; }});" >"$extension/main.js"
python3 - "$extension" "$appdata" <<'PY'
# The folder's fingerprint: SHA-256 over its files in path order, each framed as a 0 byte, the path's length
# (8 bytes, little-endian), the path, the contents' length and the contents.
import hashlib, json, os, sys
folder, appdata = sys.argv[1], sys.argv[2]
digest = hashlib.sha256()
for name in sorted(os.listdir(folder)):
    data = open(os.path.join(folder, name), "rb").read()
    path = name.encode()
    digest.update(b"\0" + len(path).to_bytes(8, "little") + path + len(data).to_bytes(8, "little") + data)
json.dump({"marker": digest.hexdigest()}, open(os.path.join(appdata, "trust.json"), "w"))
json.dump({"starred": ["marker"], "shortcuts": {"marker/mark": "ctrl + alt + K"}},
          open(os.path.join(appdata, "library.json"), "w"))
PY

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

"$binary" >"$home/standalone.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}; height=${geometry#*x}
sleep 1

# 1. About Extensions from the File menu: the Extensions submenu follows "Show Velmora Folder"; its last item is
#    About Extensions...
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
printf "before" | xclip -selection clipboard
# The Copy Developer Guide button: the accent-filled box in the left part of the centred panel
copy_button() { picture accentbox $((width / 2 - 300)) 60 240 $((height - 160)); }
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $((width - 320)) 33 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    if waits 5 menu_shown; then
        sleep 0.6
        xdotool key --delay 150 Down Down Down Down Down Down Down Down Right Up Return
        box=$(waits 3 test -n "$(copy_button)" && copy_button)
        [ -n "$box" ] && break
    fi
    xdotool key Escape Escape
    refocus
    [ "$attempt" -eq 3 ] && fail "About Extensions did not open from File > Extensions"
done
read -r left right top bottom <<<"$box"
echo "About Extensions shows Copy Developer Guide at $left..$right x $top..$bottom"
xdotool mousemove --window "$w" $(((left + right) / 2)) $(((top + bottom) / 2)) sleep 0.2 click 1
guide_copied() { xclip -selection clipboard -o 2>/dev/null | head -n 1 | grep -q "^Velmora Extensions - developer guide (API level 3, Velmora "; }
waits 5 guide_copied || fail "the clipboard holds no guide: $(xclip -selection clipboard -o 2>/dev/null | head -c 200)"
guide=$(xclip -selection clipboard -o)
header=$(head -n 5 <<<"$guide")
expected="Everything needed to write an extension: what it is and the rules (Guide), the complete API (vlm.d.ts),
and two working example tools (velocity-shape; step-grid, which draws its own canvas - API level 2).
An extension is a folder in the Extensions folder holding
manifest.json and main.js; Velmora reloads it when a file in it is saved."
[ "$(tail -n 4 <<<"$header")" = "$expected" ] || fail "the guide starts otherwise: $header"
sections=$(grep "^=====" <<<"$guide")
[ "$(wc -l <<<"$sections")" -eq 6 ] || fail "the guide has these section lines: $sections"
[ "$(head -n 1 <<<"$sections")" = "===== Guide =====" ] || fail "the first section is $(head -n 1 <<<"$sections")"
echo "the clipboard holds the guide: $(head -n 1 <<<"$header"), $(wc -c <<<"$guide") bytes, 6 sections from Guide"

# 2. Escape closes the panel; Ctrl+Alt+K in the roll runs the shortcut's command
xdotool key Escape
closed() { [ -z "$(picture accentbox "$left" "$top" $((right - left)) $((bottom - top)))" ]; }
waits 5 closed || fail "Escape left the About panel open"
xdotool mousemove --window "$w" $((width / 2)) $((height / 2)) sleep 0.3 key ctrl+alt+k
sleep 1.5
quit "$w" || fail "the window did not quit cleanly"
notes=$(state notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ] || fail "Ctrl+Alt+K did not add the one note on C5: $notes"
echo "Ctrl+Alt+K ran Marker's command from the roll: the saved notes are $notes"
echo "PASS"
JOURNEY
