#!/usr/bin/env bash
# The header of a small Standalone window, under a virtual X server with openbox, driven through its test control
# channel. At 1024 x 700 (the window may round its width by a pixel to whole logical units), with the UI scale at
# 100 % and again at 125 %, the window report places the header's mixer button and scope, the Playlist button shows,
# and a press on it shows the docked playlist and a second hides it.
# Usage: standalone-narrow-header-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
playlist_shown() { window_report | sed -n "s/^playlist_view shown=\([01]\) .*/\1/p"; }
shown_is() { [ "$(playlist_shown)" = "$1" ]; }

control_first_launch

for scale in 100 125; do
    json _ "{\"uiScale\": $scale, \"uiScaleChosen\": true, \"viewTipDismissed\": true,
             \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true,
             \"headerScopeShown\": true, \"playlistOpen\": false}"
    control_launch "$home/narrow-$scale.log"
    xdotool windowsize --sync "$w" 1024 700
    report_has "^peer bounds [0-9-]+,[0-9-]+ 102[3-5]x70[0-1]" \
        || fail "the window did not take 1024 x 700 at $scale %: $(window_report | grep "^peer bounds")"

    report_has "^header_mixer [0-9-]+,[0-9-]+ [1-9]" || fail "at $scale % the header has no mixer button"
    report_has "^visualiser_header_scope [0-9-]+,[0-9-]+ [1-9]" || fail "at $scale % the header has no scope"
    control_wait 5 find id=header.playlist -- showing=true >/dev/null \
        || fail "at $scale % the header's Playlist button is gone"

    shown_is 0 || fail "at $scale % the playlist shows before the Playlist button is pressed"
    control_press header.playlist || fail "at $scale % the Playlist button took no press"
    waits 4 shown_is 1 || fail "at $scale % the Playlist button did not show the playlist"
    control_press header.playlist || fail "at $scale % the Playlist button took no second press"
    waits 4 shown_is 0 || fail "at $scale % a second press on the Playlist button did not hide the playlist"
    echo "at $scale % the 1024 x 700 header keeps the mixer button, the scope and a working Playlist button"

    control_quit || fail "the Standalone did not quit at $scale %"
done

echo "PASS"
JOURNEY
