#!/usr/bin/env bash
# An extension card's menu in the Standalone, under a virtual X server with openbox, driven through its test control channel; one launch.
# A test extension "marker" (one command that adds a note on C5 at beat 0) is installed reviewed. Then:
# 1. File > Extensions > Extension Library... opens the Library on its Installed tab; a right press on the first card
#    (where the Library's cards view, "library.items", keeps it in its state) shows the card's menu, and its Shortcuts
#    submenu's item Mark closes the Library ("library.panel") and opens the capture.
# 2. Ctrl+Alt+K in the capture stores the shortcut: library.json holds "marker/mark": "ctrl + alt + K".
# 3. Ctrl+Alt+K in the roll runs the command: the live state, and after Ctrl+Q the saved state, hold its one note.
# Usage: standalone-extension-card-menu.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

source_folder="$home/marker"
mkdir -p "$source_folder"
printf '%s' '{"id": "marker", "name": "Marker", "version": "1.0"}' >"$source_folder/manifest.json"
printf '%s' "vlm.command({id: 'mark', title: 'Mark', run: function (ctx) {
  return {add: [{pitch: 72, start: 0, length: 1, velocity: 90}]}; }});" >"$source_folder/main.js"
python3 "$scripts/standalone-extension.py" install "$source_folder" "$home" >/dev/null \
    || { echo "FAIL: the test extension could not be installed"; exit 1; }

standalone_journey 100 <<'JOURNEY'
library_file="$home/.config/Harrowfen/Velmora/Extensions/library.json"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_launch "$home/card-menu.log"

# 1. File > Extensions > Extension Library...
control_press header.file || fail "the File button took no press"
control_menu "Extensions" "Extension Library..." || fail "File > Extensions offers no Extension Library..."
control_wait 8 find id=library.items -- showing=true "state.card_0~," >/dev/null \
    || fail "File > Extensions > Extension Library... showed no Library with a card"
echo "the Library shows the cards $(control_field state.cards find id=library.items)"

# A right press on the first card shows its menu; its Shortcuts submenu offers Mark
control press id=library.items at=card_0 button=right | grep -q '"pressed": true' || fail "the card took no right press"
shortcuts=$(control_wait 5 list all=true -- "components~Shortcuts" | python3 -c "import json, sys
print(next((c['text'] for c in json.load(sys.stdin).get('components', []) if c.get('menu_item') and c['text'].startswith('Shortcuts')), ''))")
[ -n "$shortcuts" ] || fail "the card's menu shows no Shortcuts"
control_menu "$shortcuts" "Mark" || fail "the card's Shortcuts submenu offers no Mark"
control_wait 5 find id=library.panel -- "showing!=true" >/dev/null || fail "choosing Shortcuts left the Library open"

# 2. The capture ("extension.shortcut_capture") takes Ctrl+Alt+K, stores it and closes
control_wait 5 find id=extension.shortcut_capture -- showing=true >/dev/null || fail "Shortcuts > Mark opened no capture"
control key key=ctrl+alt+k >/dev/null
stored() { grep -q "\"marker/mark\": *\"ctrl + alt + K\"" "$library_file" 2>/dev/null; }
waits 5 stored || fail "the capture stored no shortcut: $(cat "$library_file" 2>/dev/null)"
echo "library.json: $(tr -d "\r\n" <"$library_file")"
control_wait 5 find id=extension.shortcut_capture -- "showing!=true" >/dev/null || fail "the capture stayed open after Ctrl+Alt+K"

# 3. Ctrl+Alt+K in the roll runs the command
notes() { control_text state | state notes -; }
# (with the pointer over the roll, as a user's would be)
control hover id=roll >/dev/null
control key key=ctrl+alt+k >/dev/null
one_note() { [ "$(notes | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ]; }
waits 5 one_note || fail "Ctrl+Alt+K did not add the one note on C5: $(notes)"
control_quit || fail "the window did not quit cleanly"
notes=$(state notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ] || fail "Ctrl+Alt+K did not add the one note on C5: $notes"
echo "Ctrl+Alt+K set from the card menu ran Marker's command: the saved notes are $notes"
echo "PASS"
JOURNEY
