#!/usr/bin/env bash
# The online catalogue's whole road in the Standalone, one launch under a virtual X server with openbox, driven
# through its test control channel. A local HTTPS server (https-test-server.py, its own certificate) serves the catalogue: an index listing
# the developer guide's velocity-shape example (resources/extensions-sdk/examples/velocity-shape) zipped here, with
# the zip's SHA-256 and a one-colour thumbnail. The Standalone reads it through its test catalogue variables
# (VELMORA_EXTENSIONS_TEST_INDEX and VELMORA_EXTENSIONS_TEST_CA, honoured for https://127.0.0.1 only). With a
# private home and no extension installed the rail shows no puzzle button (it shows one once an extension folder
# exists), so File > Extensions > Extension Library... opens the Library ("library.panel", whose state gives the
# tab shown), on its Online tab:
# 1. the example's card shows the thumbnail (the cards view's state gives the colour in the middle of the thumbnail
#    it paints);
# 2. a press on the card shows its menu, whose first item, Install, downloads the release, checks its digest and
#    installs it: the review card ("extensions.review") waits, the installed folder holds the example's files, nothing is trusted yet and
#    nothing is left in Downloads;
# 3. Turn On trusts it (trust.json holds its id with a fingerprint), and a press on its card in the Library (now on
#    its Installed tab) opens its tool: the tool panel's Apply button ("extensions.tool_panel.apply") shows.
# After Ctrl+Q the fetched index.json and library.json (its next fetch time) are read back.
# Usage: standalone-extensions-online.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 openssl

fixture="$scripts/../../resources/extensions-sdk/examples/velocity-shape"
mkdir -p "$home/server/files"
python3 "$scripts/https-test-server.py" "$home/server" "$home/server/port" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 1 100); do
    [ -s "$home/server/port" ] && break
    sleep 0.1
done
[ -s "$home/server/port" ] || { echo "FAIL: the local HTTPS server did not start"; exit 1; }
address="https://127.0.0.1:$(cat "$home/server/port")"
python3 "$scripts/standalone-extension.py" catalogue "$fixture" "$home/server/files" "$address" >/dev/null \
    || { echo "FAIL: the catalogue could not be made"; exit 1; }

export VELMORA_EXTENSIONS_TEST_INDEX="$address/index.json" VELMORA_EXTENSIONS_TEST_CA="$home/server/cert.pem"
standalone_journey 100 <<'JOURNEY'
fixture="$scripts/../../resources/extensions-sdk/examples/velocity-shape"
data="$home/.config/Harrowfen/Velmora/Extensions"
installed="$home/Documents/Harrowfen/Velmora/Extensions/velocity-shape"

fail() { echo "FAIL: $*"; exit 1; }
cards() { control_field state.cards find id=library.items; }
# The middle "x y" of the first card's part $1 (picture: its picture, text: the text band under it), in the cards
# view's own coordinates
first_card_at() {
    cards | python3 -c "import json, sys
cards = json.load(sys.stdin) or []
cards or sys.exit(1)
x, y, w, h = cards[0][:4]
print(x + w / 2, y + (h / 3 if sys.argv[1] == 'picture' else h - 20))" "$1"
}
# File > Extensions > Extension Library... opens the Library
open_library() {
    control_press header.file || fail "the File button took no press"
    control_menu "Extensions" "Extension Library..." || fail "File > Extensions offers no Extension Library..."
    control_wait 8 find id=library.panel -- showing=true >/dev/null \
        || fail "File > Extensions > Extension Library... showed no Library window"
    echo "the Library window shows at $(control_field in_window find id=library.panel)"
}

control_launch "$home/online.log"
open_library

# Nothing is installed, so it opened on the Online tab
control_wait 5 find id=library.panel -- state.source=1 >/dev/null \
    || fail "the Library did not open on its Online tab: $(control_field state find id=library.panel)"

# 1. The example's card shows the thumbnail once it has been downloaded: the middle of the picture it paints is the
#    thumbnail's colour
control_wait 10 find id=library.items -- "state.cards.0.5=FF00C8" >/dev/null \
    || fail "the card shows no thumbnail: $(cards) $(ls "$data" 2>/dev/null)"
echo "the card shows the thumbnail: $(cards)"

# 2. A press on the card below its picture shows its menu, under its heading the item Install
at=$(first_card_at text) || fail "the Library shows no card"
control press id=library.items x="${at% *}" y="${at#* }" | grep -q '"pressed": true' || fail "the card took no press"
control_menu "Install" || fail "a press on the card showed no menu with Install"

control_wait 15 find id=extensions.review -- showing=true >/dev/null || fail "no review card after Install: $(tail -n 5 "$home/online.log")"
echo "the review card shows at $(control_field in_window find id=extensions.review)"
for file in manifest.json main.js; do
    cmp -s "$fixture/$file" "$installed/$file" || fail "the installed folder does not hold the release's $file"
done
[ -z "$(ls -A "$data/Downloads" 2>/dev/null)" ] || fail "the download was left in Downloads: $(ls "$data/Downloads")"
! grep -q "velocity-shape" "$data/trust.json" 2>/dev/null || fail "the extension was trusted before Turn On"

# 3. Turn On
control_press extensions.review.turn_on || fail "the review card's Turn On took no press"
on() { grep -qE "\"velocity-shape\": *\"[0-9a-f]{64}\"" "$data/trust.json" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$data/trust.json" 2>/dev/null)"
control_wait 5 find id=extensions.review -- "showing!=true" >/dev/null || fail "the review card stayed after Turn On"
echo "trust.json: $(tr -d "\r\n" <"$data/trust.json")"

# Its card on the Installed tab runs its one entry at a press: the tool panel opens with its Apply button
open_library
control_wait 5 find id=library.panel -- state.source=0 >/dev/null \
    || fail "the Library did not open on its Installed tab: $(control_field state find id=library.panel)"
control_wait 5 find id=library.items -- "state.cards.0.4~" >/dev/null || fail "the Installed tab shows no card: $(cards)"
at=$(first_card_at picture) || fail "the Installed tab shows no card"
control press id=library.items x="${at% *}" y="${at#* }" | grep -q '"pressed": true' \
    || fail "the installed card took no press"
control_wait 8 find id=extensions.tool_panel.apply -- showing=true >/dev/null || fail "a press on the installed card opened no tool panel"
echo "the tool panel is open: Apply at $(control_field in_window find id=extensions.tool_panel.apply)"

control_quit || fail "the Standalone did not quit cleanly"
# The fetched catalogue was kept as index.json, and library.json holds when to fetch it next
grep -q "\"velocity-shape\"" "$data/index.json" 2>/dev/null || fail "the fetched catalogue was not kept in index.json"
grep -qE "\"indexNext\": *[0-9]+" "$data/library.json" 2>/dev/null \
    || fail "library.json holds no next fetch time: $(cat "$data/library.json" 2>/dev/null)"
echo "library.json: $(tr -d "\r\n" <"$data/library.json")"
echo "PASS"
JOURNEY
