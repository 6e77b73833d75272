#!/usr/bin/env bash
# Extensions in the Standalone under a virtual X server with openbox, driven through its test control channel; one
# launch. Before it, a
# test extension "marker" (a command that adds a note on C5 at beat 0) is put into the private home's Extensions
# folder, approved in trust.json with its folder's fingerprint (as Turn On records it) and given the shortcut
# Ctrl+Alt+K in library.json (as the shortcut capture stores it). Then:
# 1. File > Extensions > About Extensions... opens the panel; Copy Developer Guide puts the guide on the clipboard
#    (the system's clipboard, read by another X client: xclip): its five header lines, then exactly six "=====" section lines, the first "===== Guide =====".
# 2. Escape closes the panel; Ctrl+Alt+K in the roll runs the command, and the saved Scrivet holds its note.
# Usage: standalone-extensions-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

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
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_launch "$home/standalone.log"

# 1. About Extensions from the File menu's Extensions, its last item
printf "before" | xclip -selection clipboard
control_press header.file || fail "the File button took no press"
control_menu "Extensions" "About Extensions..." || fail "File > Extensions offers no About Extensions..."
control_wait 5 find text="Copy Developer Guide" -- showing=true >/dev/null || fail "About Extensions did not open from File > Extensions"
echo "About Extensions shows Copy Developer Guide"
control_press text="Copy Developer Guide" || fail "Copy Developer Guide took no press"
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
control key key=Escape >/dev/null
control_wait 5 find text="Copy Developer Guide" -- "showing!=true" >/dev/null || fail "Escape left the About panel open"
read -r rw rh <<<"$(control_field size find id=roll | tr -d "[],")"
control hover id=roll x=$((rw / 2)) y=$((rh / 2)) >/dev/null
control key key=ctrl+alt+k >/dev/null
marked() { [ "$(control_text state | state notes - | awk '{ print $2, $3 + 0, $4 + 0 }')" = "72 0 1" ]; }
waits 5 marked || fail "Ctrl+Alt+K did not add the one note on C5: $(control_text state | state notes -)"
control_quit || fail "the window did not quit cleanly"
notes=$(state notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ] || fail "Ctrl+Alt+K did not add the one note on C5: $notes"
echo "Ctrl+Alt+K ran Marker's command from the roll: the saved notes are $notes"
echo "PASS"
JOURNEY
