#!/usr/bin/env bash
# An extension card's menu in the Standalone, under a virtual X server with openbox, driven with xdotool; one launch.
# A test extension "marker" (one command that adds a note on C5 at beat 0) is installed reviewed. Then:
# 1. File > Extensions > Extension Library... opens the Library on its Installed tab; a right-click on the first card
#    shows the card's menu, and its Shortcuts submenu's first item (Mark) closes the Library and opens the capture.
# 2. Ctrl+Alt+K in the capture stores the shortcut: library.json holds "marker/mark": "ctrl + alt + K".
# 3. Ctrl+Alt+K in the roll runs the command: after Ctrl+Q the saved state holds its one note.
# Usage: standalone-extension-card-menu.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

source_folder="$home/marker"
mkdir -p "$source_folder"
printf '%s' '{"id": "marker", "name": "Marker", "version": "1.0"}' >"$source_folder/manifest.json"
printf '%s' "vlm.command({id: 'mark', title: 'Mark', run: function (ctx) {
  return {add: [{pitch: 72, start: 0, length: 1, velocity: 90}]}; }});" >"$source_folder/main.js"
python3 "$scripts/standalone-extension.py" install "$source_folder" "$home" >/dev/null \
    || { echo "FAIL: the test extension could not be installed"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
library_file="$home/.config/Harrowfen/Velmora/Extensions/library.json"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

"$binary" >"$home/card-menu.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}; height=${geometry#*x}
sleep 1.5

menu_shown() { popup_menu_shown; }

# 1. File > Extensions > Extension Library...
library=$(open_extensions_library)
[ -n "$library" ] || fail "File > Extensions > Extension Library... showed no Library window"
read -r left top bottom scale <<<"$library"
at() { awk -v base="$1" -v offset="$2" -v scale="$scale" "BEGIN { printf \"%d\", base + offset * scale }"; }
echo "the Library window spans x $left, y $top to $bottom at a UI scale of $scale"

# The first card starts 16 px into the list, which starts 98 px down the window; a right-click on its picture shows
# its menu. Up from the bottom: Turn Off, Show Files, then the Shortcuts submenu, whose first item is Mark.
xdotool mousemove --window "$w" "$(at "$left" 60)" "$(at "$top" 150)" sleep 0.3 click 3
waits 5 menu_shown || fail "a right-click on the card showed no menu"
sleep 0.6
xdotool key --delay 200 Up Up Up Right
sleep 0.5
xdotool key Return
sleep 1
closed() { [ -z "$(editor_window_box 860)" ]; }
waits 5 closed || fail "choosing Shortcuts left the Library open"

# 2. The capture takes Ctrl+Alt+K and stores it
xdotool key ctrl+alt+k
stored() { grep -q "\"marker/mark\": *\"ctrl + alt + K\"" "$library_file" 2>/dev/null; }
waits 5 stored || fail "the capture stored no shortcut: $(cat "$library_file" 2>/dev/null)"
echo "library.json: $(tr -d "\r\n" <"$library_file")"
sleep 1

# 3. Ctrl+Alt+K in the roll runs the command
xdotool mousemove --window "$w" $((width / 2)) $((height / 2)) sleep 0.3 key ctrl+alt+k
sleep 1.5
quit "$w" || fail "the window did not quit cleanly"
notes=$(state notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ] || fail "Ctrl+Alt+K did not add the one note on C5: $notes"
echo "Ctrl+Alt+K set from the card menu ran Marker'"'"'s command: the saved notes are $notes"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
