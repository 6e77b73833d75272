#!/usr/bin/env bash
# The roll's own overlays as a user meets them: a fresh Standalone under a virtual X server with openbox, driven
# through its test control channel, with right clicks on notes set to press-and-hold ("rightClickMode" 1 in
# settings.json) and three notes on one row. A right button held on a note keeps the note (a long hold opens the
# note's menu instead of deleting it) once Escape closes the menu. Then the Scrivet's playback offset ("playOffsetMs",
# -40 ms) shows the amber PLAYBACK badge over the roll's top left corner on the next launch (the report's roll_offset_badge: where its last paint put it, an empty box without the offset).
# Usage: standalone-roll-overlays.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_launch_with_three_notes "$home/hold.log" '{"rightClickMode": 1}'

# A right button held on a note opens the note menu from the editor's timer once 250 ms have passed, before the
# hold ring (which fills over a held segment's 2.2 s) would show: the menu and the release are
# standalone-roll-hold-menu.sh's. Here the hold (a press of the channel held a second, the application's timers
# running meanwhile) leaves the notes as they were once Escape closes its menu
at=$(roll_local 7 72)
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
roll_press 7 72 button=right hold_ms=1000 || fail "the middle note took no right press"
control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null || fail "the long hold opened no note menu"
control key key=Escape >/dev/null
menu_gone() { ! control list all=true | grep -q '"menu_item": true'; }
waits 5 menu_gone || fail "Escape did not close the note menu"
notes_are 3 || fail "the long hold deleted a note (notes: $notes)"
echo "the long hold keeps the note"

# The playback offset badge: none is painted without the offset (the report's roll_offset_badge), one is with it
badge() { window_report | sed -n "s/^roll_offset_badge at //p"; }
control hover id=status_bar >/dev/null
without=$(badge)
[[ "$without" == *" 0x"* || "$without" == *"x0" ]] || fail "a badge is painted without an offset: $without"
control_quit || fail "the Standalone did not quit cleanly"

python3 "$scripts/standalone-state.py" set "$settings" playOffsetMs=-40 || fail "the offset could not be written"
control_launch "$home/offset.log"
notes_are 3 || fail "the roll does not hold the three notes on the third launch (notes: $notes)"
badge_shown() { local now; now=$(badge); [ -n "$now" ] && [[ "$now" != *" 0x"* && "$now" != *"x0" ]]; }
waits 10 badge_shown || fail "no offset badge is painted with the offset: $(badge)"
# Over the note area's top left: the upper left quarter of the window
read -r bx by bw bh < <(badge | sed "s/[,x]/ /g")
[ "$bx" -lt $((width / 2)) ] && [ "$by" -lt $((height / 2)) ] && [ "$bw" -gt 0 ] \
    || fail "the offset badge is painted at $(badge), not in the window's upper left quarter"
echo "the offset badge shows at $(badge) with the offset, none without"
echo "PASS"
JOURNEY
