#!/usr/bin/env bash
# The Audio Send Standalone under a virtual X server: its window shows the bus box, the SENDING switch and the status
# line ("No Velmora on bus A" in amber once its first ticks found no receiver). The bus box's menu picks "Bus C" with
# keys from the current item, a click on "SENDING" switches the send off and the status line turns to the grey "Send paused"; the state
# saved on quit holds bus 2 (C) with sending off. The window's picture is read through xwd: the editor is found by its
# background colour, the status line by the colours of its text.
# Usage: standalone-audiosend-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# "x y" of the editor in the window: the top-left of the pixels of its background colour 0x0a0a10
editor_origin() {
    xwd -silent -id "$w" | python3 "$scripts/standalone-audiosend-picture.py" origin
}

# How many pixels of the status line (the editor's rows 152 to 180, columns 20 to 300) are near colour $1 (rrggbb)
status_pixels() {
    xwd -silent -id "$w" | python3 "$scripts/standalone-audiosend-picture.py" count "$1" \
        $((ex + 20)) $((ey + 152)) 280 28
}

status_is_amber() { [ "$(status_pixels eab308)" -ge 20 ]; }
status_is_grey() { [ "$(status_pixels 555568)" -ge 20 ] && [ "$(status_pixels eab308)" -lt 5 ]; }
editor_found() { read -r ex ey <<<"$(editor_origin)"; [ -n "${ey:-}" ]; }

start_standalone "$home/audiosend.log"
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
waits 15 editor_found || fail "no Audio Send editor in the window"
echo "editor at $ex, $ey of the window"

# Nobody reads bus A here
waits 10 status_is_amber || fail "the status line does not show the amber 'No Velmora on bus A'"

# The bus box's picture: a pick that a loaded machine lost leaves it showing "Bus A"
bus_box() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region $((ex + 30)) $((ey + 52)) 90 20; }
xdotool mousemove --window "$w" $((ex + 300)) $((ey + 5))
sleep 0.3
bus_a=$(bus_box)

# The bus box's menu opens on the current "Bus A"; the pointer goes off the menu, two Downs reach "Bus C"
picked=0
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $((ex + 72)) $((ey + 62)) sleep 0.4 click 1
    if waits 5 popup_menu_shown; then
        xdotool mousemove --window "$w" $((ex + 300)) $((ey + 5))
        sleep 0.6
        for _ in 1 2; do xdotool key --delay 150 Down; done
        xdotool key Return
        sleep 0.8
        popup_menu_shown && { xdotool key Escape; continue; }
        [ "$(bus_box)" = "$bus_a" ] && { echo "the bus box still shows Bus A (attempt $attempt)"; refocus; continue; }
        picked=1
        break
    fi
    echo "no menu from the bus box (attempt $attempt)"
    xdotool key Escape
    refocus
done
[ "$picked" -eq 1 ] || fail "the bus box's menu did not pick an item"
waits 5 status_is_amber || fail "the status line does not stay amber ('No Velmora on bus C') on bus C"

# SENDING off: the status line turns grey
xdotool mousemove --window "$w" $((ex + 174)) $((ey + 62)) sleep 0.3 click 1
waits 5 status_is_grey || fail "the status line does not turn to the grey 'Send paused'"

quit "$w" || fail "the Audio Send did not quit cleanly"
[ -f "$settings" ] || fail "no saved state at $settings"
read -r bus enabled <<<"$(python3 "$scripts/standalone-state.py" attrs "$settings" bus enabled | tr '\n' ' ')"
[ "$bus" = "2" ] || fail "the saved bus is '$bus', not 2 (Bus C)"
[ "$enabled" = "0" ] || fail "the saved switch is '$enabled', not 0 (paused)"
echo "PASS: Bus C picked, sending paused, the status line followed and the state was saved"
JOURNEY
