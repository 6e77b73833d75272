#!/usr/bin/env bash
# What the roll asks of the window, in the Standalone under a virtual X server with openbox, driven through its test
# control channel but for the drop: a Scrivet file dropped
# from outside on the roll (XDND, with the test drag source velmora_test_file_drag) opens after the Open Scrivet
# question is answered with Return, so the roll holds the dropped file's two notes instead of the one it had; the
# header's Playlist button then docks the playlist above the roll. Both are read back from the state saved on quit
# (its notes, the arrangement's "plOpen").
# Usage: standalone-a2-wiring-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

first_launch

# UI scale 100 %, no view-switch tip, the playlist closed
json=$(find "$home/.config" -name settings.json | head -n 1)
[ -n "$json" ] || fail "no settings.json under $home/.config"
python3 - "$json" <<EOF || fail "the application settings could not be written"
import json, sys
values = json.load(open(sys.argv[1]))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True, playlistOpen=False)
json.dump(values, open(sys.argv[1], "w"))
EOF

# The Scrivet to drop holds two notes (67 and 71); the Standalone starts with one (60)
cp "$settings" "$home/dropped.settings"
python3 "$scripts/standalone-state.py" put "$home/dropped.settings" 1:67:0:2 2:71:2:2 \
    || fail "the dropped Scrivet'"'"'s notes could not be written"
python3 - "$scripts/standalone-state.py" "$home/dropped.settings" "$home/Dropped.vl" <<EOF \
    || fail "the Scrivet file could not be written"
import importlib.util, sys, xml.etree.ElementTree as ET
spec = importlib.util.spec_from_file_location("standalone_state", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
block = state.decode_memory_block(state.state_value(ET.parse(sys.argv[2])).get("val"))
open(sys.argv[3], "wb").write(block)
EOF
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:1 || fail "the starting note could not be written"
[ "$(python3 "$scripts/standalone-state.py" notes "$settings" | cut -d " " -f 2 | tr "\n" " ")" = "60 " ] \
    || fail "the Standalone does not start with the one note 60"

use_control
control_launch "$home/standalone.log"

# 1. The Scrivet dropped in the middle of the roll asks how to open it; Return, once the question has the keys, opens
# it
file_drop $((width / 2)) $((height / 2 + 60)) "$home/Dropped.vl" || fail "the drag did not end"
control_wait 10 find id=dialog.open_scrivet -- showing=true >/dev/null || fail "the dropped Scrivet raised no question"
control type id=dialog.open_scrivet text="
" >/dev/null
control_wait 10 find id=dialog.open_scrivet -- found=false >/dev/null || fail "Return left the open question up"
control_wait 10 state -- "text~pitch=\"71\"" >/dev/null || fail "the dropped Scrivet'"'"'s notes are not in the roll"

# 2. The header'"'"'s Playlist button docks the playlist
control_press header.playlist || fail "the Playlist button took no press"
control_wait 5 state -- "text~plOpen=\"1\"" >/dev/null || fail "the Playlist button did not open the playlist"
control_quit || fail "the Standalone did not quit cleanly"

pitches=$(python3 "$scripts/standalone-state.py" notes "$settings" | cut -d " " -f 2 | sort -n | tr "\n" " ")
echo "the roll saved with the pitches $pitches"
[ "$pitches" = "67 71 " ] || fail "the dropped Scrivet did not open: the roll holds \"$pitches\", not 67 and 71"
# The playlist'"'"'s view state is kept on the arrangement'"'"'s element
open=$(python3 - "$scripts/standalone-state.py" "$settings" <<EOF
import importlib.util, sys
spec = importlib.util.spec_from_file_location("standalone_state", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
print(next((e.get("plOpen") for e in state.state_root(sys.argv[2]).iter() if e.get("plOpen") is not None), ""))
EOF
)
echo "the playlist saved as plOpen=$open"
[ "$open" = "1" ] || fail "the Playlist button did not open the playlist (plOpen \"$open\")"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
