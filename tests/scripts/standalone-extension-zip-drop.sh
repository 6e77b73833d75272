#!/usr/bin/env bash
# A zip dropped from outside on the Extensions Library in the Standalone under a virtual X server with openbox: the
# zip of a new extension, dragged through XDND (the test program velmora_test_file_drag as the source) onto the
# Library, installs and waits on the review card; Turn On trusts it (trust.json read back). A zip of its version 1.1
# dropped on the Library again asks before it replaces the installed 1.0: the installed folder keeps 1.0 until the
# question is answered, then holds 1.1 and goes back to review; Turn On trusts the new files' fingerprint.
# Usage: standalone-extension-zip-drop.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

# Versions 1.0 and 1.1 of one extension with one command, each zipped in a folder of its id
python3 - "$home" <<'PYEOF'
import sys, zipfile
for version in ("1.0", "1.1"):
    with zipfile.ZipFile(f"{sys.argv[1]}/velocity-lift-{version}.zip", "w") as z:
        z.writestr("velocity-lift/manifest.json",
                   '{"id":"velocity-lift","name":"Velocity Lift","version":"%s","description":"Lifts velocities."}'
                   % version)
        z.writestr("velocity-lift/main.js",
                   "vlm.command({id:'lift', title:'Lift %s', run: function(){ return {}; }});" % version)
PYEOF

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

"$binary" >"$home/zip-drop.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 1.5
at() { awk -v base="$1" -v offset="$2" -v scale="$scale" "BEGIN { printf \"%d\", base + offset * scale }"; }

# Opens the Library with File > Extensions and drops the zip $1 on the middle of its card area
drop_on_library() {
    local library left top bottom
    library=$(open_extensions_library)
    [ -n "$library" ] || fail "File > Extensions > Extension Library... showed no Library window"
    read -r left top bottom scale <<<"$library"
    echo "the Library window spans x $left, y $top to $bottom at a UI scale of $scale"
    file_drop "$(at "$left" 430)" $(((top + bottom) / 2)) "$1" || fail "the drag of $1 did not end"
}

# The review card (560 wide) shows; Turn On at its bottom right, and the card goes
card=
card_shown() { card=$(editor_window_box 560); [ -n "$card" ]; }
turn_on() {
    local cleft ctop cbottom
    waits 8 card_shown || fail "no review card after the drop"
    read -r cleft ctop cbottom scale <<<"$card"
    echo "the review card spans x $cleft, y $ctop to $cbottom"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" "$(at "$cleft" 435)" "$(at "$cbottom" -32)" sleep 0.2 click 1
    gone() { [ -z "$(editor_window_box 560)" ]; }
    waits 5 gone || fail "the review card stayed after Turn On"
}
# Whether a question card (420 wide, its notched outline 0x242c3d at its top and bottom) covers the window
question_shown() {
    picture lines 242c3d 300 | awk -v s="$scale" "{ n = \$3 - \$2 + 1 }
        n >= 380 * s && n <= 422 * s { rows++; if (first == \"\") first = \$1; last = \$1 }
        END { exit !(rows >= 2 && last - first > 100) }"
}
fingerprint() { python3 -c "import json,sys; print(json.load(open(sys.argv[1])).get(\"velocity-lift\", \"\"))" \
    "$trust" 2>/dev/null; }
version() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[\"version\"])" \
    "$folder/manifest.json" 2>/dev/null; }

# 1. A new extension dropped on the Library installs and waits for review, untrusted
drop_on_library "$home/velocity-lift-1.0.zip"
waits 8 card_shown || fail "no review card after the drop of a new extension"
! question_shown || fail "the drop of a new extension asked a question"
folder="$(find "$home" -type d -name velocity-lift -not -path "$home/.local/share/Trash/*" | head -n 1)"
[ -n "$folder" ] && [ "$(version)" = "1.0" ] || fail "the dropped zip was not installed into an Extensions folder"
data="$(find "$home/.config" -type d -path "*/Velmora/Extensions" | head -n 1)"
[ -n "$data" ] || fail "no Extensions data folder under $home/.config"
trust="$data/trust.json"
[ -z "$(fingerprint)" ] || fail "the extension was trusted before Turn On"
turn_on
first=
trusted() { first=$(fingerprint); [[ "$first" =~ ^[0-9a-f]{64}$ ]]; }
waits 8 trusted || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
echo "1.0 installed from the drop and trusted with $first"

# 2. Version 1.1 dropped on the Library asks before it replaces 1.0 (Update Velocity Lift to 1.1?)
drop_on_library "$home/velocity-lift-1.1.zip"
waits 5 question_shown || fail "the drop of 1.1 over 1.0 asked no question"
[ "$(version)" = "1.0" ] || fail "the installed 1.0 was replaced before the question was answered"
[ -z "$(editor_window_box 560)" ] || fail "the review card showed before the question was answered"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 0.3
xdotool key Return
replaced() { [ "$(version)" = "1.1" ]; }
waits 8 replaced || fail "answering the question did not install 1.1 (the folder holds $(version))"
! question_shown || fail "the question stayed after it was answered"
echo "1.1 replaced 1.0 once the question was answered"
turn_on
second=
retrusted() { second=$(fingerprint); [[ "$second" =~ ^[0-9a-f]{64}$ ]] && [ "$second" != "$first" ]; }
waits 8 retrusted || fail "Turn On did not trust the new files: $(cat "$trust" 2>/dev/null)"
grep -q "Lift 1.1" "$folder/main.js" || fail "the installed folder does not hold the 1.1 files"
echo "trust.json: $(tr -d "\r\n" <"$trust")"
quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
