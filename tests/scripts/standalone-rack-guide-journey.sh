#!/usr/bin/env bash
# The rack guide in the Standalone, under a virtual X server with openbox, driven through its test control channel
# (with the rack page's session, standalone-rack-synth-session.sh). With no synth hosted the page switch opens the
# instrument browser; its Loomwork tile turns the rack on and the rack page shows, and the first showing brings up
# the guide card over the window (the window report's rack_guide, with its "GOT IT"). A click on "GOT IT" closes it
# and settings.json keeps "rackGuideSeen"; the rack page's "+ ADD" menu's "Loomwork guide..." opens it again and
# Escape closes it. The state saved on quit keeps the rack on. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-guide-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" standalone_journey 170 standalone-rack-synth-session.sh <<'JOURNEY'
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
rack_launch 1400 850

# "x y w h" of the first rectangle after NAME on a report line starting with NAME, from a report on stdin
area_after() { sed -n "s/^$1.* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" | head -n 1; }
# "x y w h" of the guide card's GOT IT, from a report on stdin
got_it() { sed -n "s/^rack_guide .* got_it \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" | head -n 1; }
# A report once the guide card has gone, in shown: it must show the rack page and name no guide card
report_without_guide() {
    control_wait 5 report -- "text=~^rack_header " "text=~\A(?![\s\S]*^rack_guide )" >/dev/null
    shown=$(window_report)
    grep -q "^rack_header " <<<"$shown" || fail "$1: the report shows no rack page: $(grep "^rack_\|^status_line" <<<"$shown")"
    ! grep -q "^rack_guide " <<<"$shown" || fail "$1: the report still names the guide card"
}

# The Sound page: the instrument browser and its engine strip; the Loomwork tile (the fifth) turns the rack on
control_press header.page || fail "the page switch took no press"
report_with "^engine_strip_tile 4 " || fail "the Sound page shows no Loomwork tile: $(grep engine_strip <<<"$shown")"
read -r tx ty tw th <<<"$(sed -n "s/^engine_strip_tile 4 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${th:-}" ] || fail "the Sound page shows no Loomwork tile: $(grep engine_strip <<<"$shown")"
rack_at press $((tx + tw / 2)) $((ty + th / 2)) || fail "the Loomwork tile took no press"

report_with "^rack_guide .* got_it " || fail "the rack page's first showing brought up no guide card"
read -r gx gy gw gh <<<"$(got_it <<<"$shown")"
echo "the guide card shows, GOT IT at $gx,$gy ${gw}x$gh"
[ "$(json rackGuideSeen)" = "True" ] || fail "the guide showed but settings.json keeps no rackGuideSeen"

rack_at press $((gx + gw / 2)) $((gy + gh / 2)) || fail "GOT IT took no press"
report_without_guide "after GOT IT"
echo "GOT IT closed the guide; rackGuideSeen=$(json rackGuideSeen)"

# The rack page's + ADD menu: "Loomwork guide..." brings the card up again
read -r ax ay aw ah <<<"$(area_after rack_add <<<"$shown")"
[ -n "${ah:-}" ] && [ "$aw" -gt 0 ] || fail "the report names no + ADD button: $(grep "^rack_" <<<"$shown" | head -n 5)"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "Loomwork guide...  (how copies, MPE and cards work)" || fail "+ ADD's menu offers no Loomwork guide..."
report_with "^rack_guide .* got_it " || fail "the + ADD menu's Loomwork guide... brought up no guide card"
echo "the + ADD menu's Loomwork guide... opened the card again"

control key key=Escape >/dev/null
report_without_guide "after Escape"
echo "Escape closed the guide"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^rack on=1" <<<"$rack" || fail "the state saved on quit has the rack off: $rack"
echo "PASS"
JOURNEY
