#!/usr/bin/env bash
# The online catalogue's whole road in the Standalone, one launch under a virtual X server with openbox, driven with
# xdotool. A local HTTPS server (https-test-server.py, its own certificate) serves the catalogue: an index listing
# the developer guide's velocity-shape example (resources/extensions-sdk/examples/velocity-shape) zipped here, with
# the zip's SHA-256 and a one-colour thumbnail. The Standalone reads it through its test catalogue variables
# (VELMORA_EXTENSIONS_TEST_INDEX and VELMORA_EXTENSIONS_TEST_CA, honoured for https://127.0.0.1 only). With a
# private home and no extension installed the rail shows no puzzle button (it shows one once an extension folder
# exists), so File > Extensions > Extension Library... opens the Library, on its Online tab:
# 1. the example's card shows the thumbnail (its colour read from the window's picture);
# 2. a click on the card shows its menu, whose first item, Install, downloads the release, checks its digest and
#    installs it: the review card waits, the installed folder holds the example's files, nothing is trusted yet and
#    nothing is left in Downloads;
# 3. Turn On trusts it (trust.json holds its id with a fingerprint), and a click on its card in the Library (now on
#    its Installed tab) opens its tool: the tool panel's Apply button shows.
# After Ctrl+Q the fetched index.json and library.json (its next fetch time) are read back.
# Usage: standalone-extensions-online.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 openssl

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

HOME="$home" XDG_CONFIG_HOME="$home/.config" VELMORA_EXTENSIONS_TEST_INDEX="$address/index.json" \
    VELMORA_EXTENSIONS_TEST_CA="$home/server/cert.pem" \
    timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; fixture="$5"
data="$home/.config/Harrowfen/Velmora/Extensions"
installed="$home/Documents/Harrowfen/Velmora/Extensions/velocity-shape"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" >"$home/shot.xwd"; }

"$binary" >"$home/online.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
sleep 1.5

library=$(open_extensions_library)
[ -n "$library" ] || fail "File > Extensions > Extension Library... showed no Library window"
read -r left top bottom scale <<<"$library"
echo "the Library window spans x $left, y $top to $bottom at a UI scale of $scale"
at() { awk -v base="$1" -v offset="$2" -v scale="$scale" "BEGIN { printf \"%d\", base + offset * scale }"; }

# Nothing is installed, so it opened on the Online tab
library_on_online_tab "$left" "$top" "$scale" || fail "the Library did not open on its Online tab"

# 1. The list starts 98 px down the window and its first card 16 px into it; the card of an 860-wide window is 266
#    wide with a 149-high picture on top. Across the middle of the picture nearly every pixel is the thumbnail'"'"'s
#    colour once it has been downloaded.
thumbnail_pixels() {
    xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" near "$(at "$top" 190)" "$(at "$left" 20)" \
        "$(at "$left" 278)" ff00c8 | wc -w
}
shown() { [ "$(thumbnail_pixels)" -ge "$(at 0 200)" ]; }
waits 10 shown || fail "the card shows no thumbnail ($(thumbnail_pixels) pixels of its colour): $(ls "$data" 2>/dev/null)"
echo "the card shows the thumbnail: $(thumbnail_pixels) pixels of its colour across it"

# 2. A click on the card below its picture shows its menu; Install is the first item
xdotool mousemove --window "$w" "$(at "$left" 100)" "$(at "$top" 300)" sleep 0.3 click 1
waits 5 popup_menu_shown || fail "a click on the card showed no menu"
sleep 0.6
xdotool key --delay 200 Down Return

card=
card_shown() { card=$(editor_window_box 560); [ -n "$card" ]; }
waits 15 card_shown || fail "no review card after Install: $(tail -n 5 "$home/online.log")"
read -r cleft ctop cbottom scale <<<"$card"
echo "the review card spans x $cleft, y $ctop to $cbottom"
for file in manifest.json main.js; do
    cmp -s "$fixture/$file" "$installed/$file" || fail "the installed folder does not hold the release'"'"'s $file"
done
[ -z "$(ls -A "$data/Downloads" 2>/dev/null)" ] || fail "the download was left in Downloads: $(ls "$data/Downloads")"
! grep -q "velocity-shape" "$data/trust.json" 2>/dev/null || fail "the extension was trusted before Turn On"

# 3. Turn On, at the review card'"'"'s bottom right
xdotool mousemove --window "$w" "$(at "$cleft" 435)" "$(at "$cbottom" -32)" sleep 0.2 click 1
on() { grep -qE "\"velocity-shape\": *\"[0-9a-f]{64}\"" "$data/trust.json" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$data/trust.json" 2>/dev/null)"
gone() { [ -z "$(editor_window_box 560)" ]; }
waits 5 gone || fail "the review card stayed after Turn On"
echo "trust.json: $(tr -d "\r\n" <"$data/trust.json")"

# Its card on the Installed tab runs its one entry at a click: the tool panel opens with its green Apply button
library=$(open_extensions_library)
[ -n "$library" ] || fail "the Library did not open again"
read -r left top bottom scale <<<"$library"
apply_shown() {
    picture
    run=$(python3 "$scripts/standalone-picture.py" greencolumn $((width - 405)) <"$home/shot.xwd" | awk "{ print \$NF }")
    [ -n "$run" ] && [ $(( ${run#*-} - ${run%-*} )) -ge 20 ]
}
xdotool mousemove --window "$w" "$(at "$left" 60)" "$(at "$top" 150)" sleep 0.3 click 1
waits 8 apply_shown || fail "a click on the installed card opened no tool panel"
echo "the tool panel is open: Apply at $((width - 405)),$run"

quit "$w" || fail "the Standalone did not quit cleanly"
# The fetched catalogue was kept as index.json, and library.json holds when to fetch it next
grep -q "\"velocity-shape\"" "$data/index.json" 2>/dev/null || fail "the fetched catalogue was not kept in index.json"
grep -qE "\"indexNext\": *[0-9]+" "$data/library.json" 2>/dev/null \
    || fail "library.json holds no next fetch time: $(cat "$data/library.json" 2>/dev/null)"
echo "library.json: $(tr -d "\r\n" <"$data/library.json")"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$fixture"
