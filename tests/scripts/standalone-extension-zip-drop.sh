#!/usr/bin/env bash
# A zip dropped from outside on the Extensions Library in the Standalone under a virtual X server with openbox, the
# Library opened, its cards found, the review card and the question read and answered through the test control
# channel (the drop itself is an X drag from another client, as a file manager's is): the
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

control_launch "$home/zip-drop.log"

# Opens the Library with File > Extensions and drops the zip $1 on the middle of its card area (an XDND drag from
# another X client, velmora_test_file_drag)
drop_on_library() {
    local at
    control_press header.file || fail "the File button took no press"
    control_menu "Extensions" "Extension Library..." || fail "the File menu has no Extensions > Extension Library..."
    control_wait 10 find id=library.items -- showing=true >/dev/null \
        || fail "File > Extensions > Extension Library... showed no Library window"
    at=$(control find id=library.items | python3 -c "import json, sys
x, y, w, h = json.load(sys.stdin)[\"in_window\"]; print(x + w // 2, y + h // 2)")
    echo "the Library'"'"'s cards lie around $at"
    file_drop ${at% *} ${at#* } "$1" || fail "the drag of $1 did not end"
}

# The review card shows; Turn On, and the card goes
card_shown() { control_wait 8 find text="Turn On" -- showing=true >/dev/null; }
turn_on() {
    card_shown || fail "no review card after the drop"
    control_press "text=Turn On" || fail "Turn On took no press"
    control_wait 5 find text="Turn On" -- "showing!=true" >/dev/null || fail "the review card stayed after Turn On"
}
# Whether the question "Update Velocity Lift to 1.1?" shows (waiting up to $1 s for it to come, or to go with "gone")
question="Update Velocity Lift to 1.1?"
question_shown() { [ "$(control_field showing find text="$question")" = true ]; }
fingerprint() { python3 -c "import json,sys; print(json.load(open(sys.argv[1])).get(\"velocity-lift\", \"\"))" \
    "$trust" 2>/dev/null; }
version() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[\"version\"])" \
    "$folder/manifest.json" 2>/dev/null; }

# 1. A new extension dropped on the Library installs and waits for review, untrusted
drop_on_library "$home/velocity-lift-1.0.zip"
card_shown || fail "no review card after the drop of a new extension"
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
control_wait 5 find text="$question" -- showing=true >/dev/null || fail "the drop of 1.1 over 1.0 asked no question"
[ "$(version)" = "1.0" ] || fail "the installed 1.0 was replaced before the question was answered"
[ "$(control_field showing find text="Turn On")" != true ] || fail "the review card showed before the question was answered"
control key key=Return >/dev/null
replaced() { [ "$(version)" = "1.1" ]; }
waits 8 replaced || fail "answering the question did not install 1.1 (the folder holds $(version))"
control_wait 5 find text="$question" -- "showing!=true" >/dev/null || fail "the question stayed after it was answered"
echo "1.1 replaced 1.0 once the question was answered"
turn_on
second=
retrusted() { second=$(fingerprint); [[ "$second" =~ ^[0-9a-f]{64}$ ]] && [ "$second" != "$first" ]; }
waits 8 retrusted || fail "Turn On did not trust the new files: $(cat "$trust" 2>/dev/null)"
grep -q "Lift 1.1" "$folder/main.js" || fail "the installed folder does not hold the 1.1 files"
echo "trust.json: $(tr -d "\r\n" <"$trust")"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
