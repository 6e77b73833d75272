#!/usr/bin/env bash
# An extension's whole road in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the Library "library.panel" with its tab, its cards "library.items" and its buttons
# by their text), in one launch from a home with no extension installed and one note (E4 at beat 4) in the roll:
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

standalone_journey 150 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
notes_shown() { window_report | sed -n "s/^roll_notes count=\([0-9]*\).*/\1/p"; }
# Waits up to $1 s for the check $2... (files on the disk)
until_true() {
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# File > Extensions > Extension Library...; waits until the Library shows
open_library() {
    control_press header.file || fail "the File button took no press"
    control_menu "Extensions" "Extension Library..." || fail "the File menu has no Extensions > Extension Library..."
    control_wait 10 find id=library.panel -- showing=true "state.source~" >/dev/null \
        || fail "File > Extensions > Extension Library... showed no Library window"
}

control_first_launch
state put "$settings" 1:64:4:1 || fail "the saved state takes no note"
json _ '{"viewTipDismissed": true, "pillCalloutDismissed": true}'
control_launch "$home/extensions-road.log"
[ "$(notes_shown)" = 1 ] || fail "the roll does not start with its one note"

# 1. The Library, its "Install from Zip..." and the chooser
open_library
control_wait 5 find id=library.panel -- state.source=1 >/dev/null || fail "the Library did not open on its Online tab"
control_press "text=Install from Zip…" || fail "the Library shows no Install from Zip… button"
control_answer_chooser_path "Install an Extension" "$home/marker.zip"

control_wait 10 find text="Turn On" -- showing=true >/dev/null || fail "no review card after the install"
folder=$(find "$home/Documents" -type d -name marker | head -n 1)
[ -n "$folder" ] && [ -f "$folder/manifest.json" ] && [ -f "$folder/main.js" ] \
    || fail "the zip was not installed into the Extensions folder: $(find "$home/Documents" -type f)"
data=$(find "$home/.config" -type d -path "*/Velmora/Extensions" | head -n 1)
[ -n "$data" ] || fail "no Extensions data folder under $home/.config"
trust="$data/trust.json"
! grep -q "marker" "$trust" 2>/dev/null || fail "the extension was trusted before Turn On"
echo "1. installed into $folder; the review card shows"

# 2. Turn On on the review card
control_press "text=Turn On" || fail "Turn On took no press"
on() { grep -qE "\"marker\": *\"[0-9a-f]{64}\"" "$trust" 2>/dev/null; }
until_true 8 on || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
control_wait 5 find text="Turn On" -- "showing!=true" >/dev/null || fail "the review card stayed after Turn On"
echo "2. trust.json: $(tr -d "\r\n" <"$trust")"

# 3. The Library on its Installed tab: a press on the first card runs its one command
open_library
control_wait 5 find id=library.panel -- state.source=0 >/dev/null && \
    control_wait 5 find id=library.items -- "state.card_0~," >/dev/null \
    || fail "the Library did not open on its Installed tab with a card"
control press id=library.items at=card_0 | grep -q '"pressed": true' || fail "the card took no press"
control_wait 5 find id=library.panel -- "showing!=true" >/dev/null || {
    control key key=Escape >/dev/null
    control_wait 5 find id=library.panel -- "showing!=true" >/dev/null
} || fail "the Library stayed open after its command ran"
control_wait 5 report -- "text=~^roll_notes count=2\$" >/dev/null \
    || fail "a press on the card did not run Marker's command (notes: $(notes_shown))"
echo "3. the card's press ran Mark: the roll holds two notes"

# 4. Ctrl+Z in the roll (the pointer over it gives it the keys)
control hover id=roll >/dev/null
control key key=ctrl+z >/dev/null
control_wait 5 report -- "text=~^roll_notes count=1\$" >/dev/null \
    || fail "Ctrl+Z did not take the command's note away (notes: $(notes_shown))"
control_quit || fail "the Standalone did not quit cleanly"
saved=$(state notes "$settings" | cut -d " " -f 2- | tr "\n" ";")
[ "$saved" = "64 4 1;" ] || fail "the saved state holds the notes $saved, not E4 alone"
echo "4. Ctrl+Z took the note away: the saved state holds $saved"
echo "PASS: installed from a zip, reviewed and turned on, run from the Library and undone"
JOURNEY
