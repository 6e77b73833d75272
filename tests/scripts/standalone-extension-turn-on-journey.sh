#!/usr/bin/env bash
# Turning an extension on in the Standalone and then finding its tools where the status line says they are, under a
# virtual X server with openbox, through the test control channel; one launch. A test extension "marker"
# (a command Mark that adds a note on pitch 72 at beat 0, and a tool Shape) lies in the Extensions folder, not yet
# reviewed. Then:
# 1. File > Extensions > Extension Library...  (1 to review) opens the Library; a press on the card shows the review
#    card, and Turn On trusts it (trust.json read back). The status line says "Marker is on - its tools are in
#    File > Extensions", and the menu of its two entries that follows is closed untouched: no note yet.
# 2. File > Extensions now lists Marker's Mark and Shape...; Mark runs the command: the state holds its one note.
# Usage: standalone-extension-turn-on-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

extension="$home/Documents/Harrowfen/Velmora/Extensions/marker"
mkdir -p "$extension"
printf '%s' '{"id": "marker", "name": "Marker", "version": "1.0"}' >"$extension/manifest.json"
printf '%s' "vlm.command({id: 'mark', title: 'Mark', run: function (ctx) {
  return {add: [{pitch: 72, start: 0, length: 1, velocity: 90}]}; }});
vlm.tool({id: 'shape', title: 'Shape', preview: function () { return {}; }});" >"$extension/main.js"

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
notes() { control_text state | python3 "$scripts/standalone-state.py" notes -; }
trust="$home/.config/Harrowfen/Velmora/Extensions/trust.json"

control_launch "$home/standalone.log"
[ -z "$(notes)" ] || fail "the roll starts with notes: $(notes)"

# 1. The Library from the File menu; the card of the extension that waits for review opens its review card
control_press header.file || fail "the File button took no press"
control_menu "Extensions" "Extension Library...  (1 to review)" || fail "File > Extensions offers no Library to review"
control_wait 8 find id=library.panel -- showing=true >/dev/null \
    || fail "File > Extensions > Extension Library... showed no Library window"
# The middle of Marker's card, once the cards view places it
card=$(control_wait 5 find id=library.items -- showing=true "state.cards=~'Marker'" | python3 -c "import json, sys
cards = [c for c in json.load(sys.stdin).get('state', {}).get('cards', []) if c[4] == 'Marker']
print(*(cards and [cards[0][0] + cards[0][2] / 2, cards[0][1] + cards[0][3] / 2] or []))")
[ -n "$card" ] || fail "the Library shows no card of Marker: $(control_field state find id=library.items)"
control press id=library.items x="${card% *}" y="${card#* }" | grep -q '"pressed": true' \
    || fail "Marker's card took no press"
control_press text="Turn On" || fail "the card showed no review card with Turn On"
on() { grep -qE "\"marker\": *\"[0-9a-f]{64}\"" "$trust" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
# The status line follows the trust file's write
status_on() { [ "$(control_text status)" = "Marker is on - its tools are in File > Extensions" ]; }
waits 5 status_on || fail "the status line after Turn On: $(control_text status)"
status=$(control_text status)
echo "after Turn On the status line says: $status"
# The extension's two entries are offered at once; that menu goes untouched
control_wait 5 find "text=Mark" item=true -- showing=true >/dev/null || fail "Turn On offered no menu of its entries"
control key key=Escape >/dev/null
control_wait 5 find "text=Mark" item=true -- "showing!=true" >/dev/null || fail "Escape left the entries' menu open"
[ -z "$(notes)" ] || fail "the command ran before it was chosen: $(notes)"

# 2. File > Extensions lists the tools; Mark runs
control_press header.file || fail "the File button took no press"
control_menu "Extensions" || fail "the File menu shows no Extensions"
control_wait 5 find "text=Shape..." item=true -- showing=true >/dev/null || fail "File > Extensions lists no Shape..."
control_menu "Mark" || fail "File > Extensions lists no Mark"
added() { [ "$(notes | awk "{ print \$2, \$3 + 0, \$4 + 0 }")" = "72 0 1" ]; }
waits 8 added || fail "File > Extensions > Mark did not add the one note on pitch 72: $(notes)"
echo "File > Extensions > Mark ran Marker's command: the notes are $(notes)"
control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
