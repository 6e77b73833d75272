#!/usr/bin/env bash
# The rack guide in the Standalone, under a virtual X server with openbox, driven with xdotool. With no synth hosted
# the page switch opens the instrument browser; its Loomwork tile turns the rack on and the rack page shows, and
# the first showing brings up the guide card over the window (found by its accent-green "GOT IT" in the picture:
# the card covers the File menu, so the window report is copied once it has gone). A click on "GOT IT" closes it and settings.json keeps "rackGuideSeen"; the rack
# page's "+ ADD" menu's "Loomwork guide..." (its first enabled item without a synth) opens it again and Escape
# closes it. The state saved on quit keeps the rack on. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-guide-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" standalone_journey 170 <<'JOURNEY'
fail() {
    echo "FAIL: $*"
    echo "---- the Standalone's log"
    tail -n 60 "$home/standalone.log" 2>/dev/null
    exit 1
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
[ "$(json rackGuideSeen)" != "True" ] || fail "a new home has seen the rack guide already"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
# At a UI scale of 100 % the File button sits 256 px left of the right edge, 23 px down
file_button_x=256; file_button_y=23
sleep 0.5

# "x y w h" of the first rectangle after NAME on a report line starting with NAME, from a report on stdin
area_after() { sed -n "s/^$1.* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" | head -n 1; }
# The guide card covers the whole window, File button and all, so no window report can be copied while it shows:
# its "GOT IT" is found in the picture instead, as "x y w h": the filled accent button at the bottom right of the
# card in the window's middle (the lowest accent block right of the middle, 50 to 155 px below it, 40 to 120 px
# wide and 20 to 50 px high); empty while no card shows
got_it() {
    picture accentbox $((width / 2)) $((height / 2 + 50)) 200 105 | awk "{ w = \$2 - \$1 + 1; h = \$4 - \$3 + 1 }
        w >= 40 && w <= 120 && h >= 20 && h <= 50 { print \$1, \$3, w, h }"
}
guide_shown() { [ -n "$(got_it)" ]; }
guide_gone() { [ -z "$(got_it)" ]; }
# A report once the guide has gone from the picture, in shown: it must show the rack page and name no guide card
report_without_guide() {
    shown=$(window_report)
    grep -q "^rack_header " <<<"$shown" || fail "$1: the report shows no rack page: $(grep "^rack_\|^status_line" <<<"$shown")"
    ! grep -q "^rack_guide " <<<"$shown" || fail "$1: the report still names the guide card"
}

# The Sound page: the instrument browser and its engine strip; the Loomwork tile (the fifth) turns the rack on
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 1.5
shown=$(window_report)
read -r tx ty tw th <<<"$(sed -n "s/^engine_strip_tile 4 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${th:-}" ] || fail "the Sound page shows no Loomwork tile: $(grep engine_strip <<<"$shown")"
xdotool mousemove --window "$w" $((tx + tw / 2)) $((ty + th / 2)) sleep 0.3 click 1
xdotool mousemove --window "$w" 40 $((height - 40))

waits 10 guide_shown || fail "the rack page's first showing brought up no guide card"
read -r gx gy gw gh <<<"$(got_it)"
echo "the guide card shows, GOT IT at $gx,$gy ${gw}x$gh"
[ "$(json rackGuideSeen)" = "True" ] || fail "the guide showed but settings.json keeps no rackGuideSeen"

xdotool mousemove --window "$w" $((gx + gw / 2)) $((gy + gh / 2)) sleep 0.3 click 1
xdotool mousemove --window "$w" 40 $((height - 40))
waits 5 guide_gone || fail "GOT IT left the guide card showing"
report_without_guide "after GOT IT"
echo "GOT IT closed the guide; rackGuideSeen=$(json rackGuideSeen)"

# The rack page's + ADD menu: "Loomwork guide..." is its first item a key reaches without a synth
read -r ax ay aw ah <<<"$(area_after rack_add <<<"$shown")"
[ -n "${ah:-}" ] && [ "$aw" -gt 0 ] || fail "the report names no + ADD button: $(grep "^rack_" <<<"$shown" | head -n 5)"
opened=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $((ax + aw / 2)) $((ay + ah / 2)) sleep 0.3 click 1
    if waits 5 popup_menu_shown; then
        sleep 0.5
        xdotool key --delay 150 Down Return
        waits 5 guide_shown && { opened=1; break; }
    fi
    echo "no guide from the + ADD menu (attempt $attempt): Escape, the focus goes round, again"
    xdotool key Escape Escape
    refocus
done
[ -n "$opened" ] || fail "the + ADD menu's Loomwork guide... brought up no guide card"
echo "the + ADD menu's Loomwork guide... opened the card again"

xdotool key Escape
waits 5 guide_gone || fail "Escape left the guide card showing"
report_without_guide "after Escape"
echo "Escape closed the guide"

quit "$w" || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^rack on=1" <<<"$rack" || fail "the state saved on quit has the rack off: $rack"
echo "PASS"
JOURNEY
