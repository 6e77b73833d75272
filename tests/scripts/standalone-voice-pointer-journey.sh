#!/usr/bin/env bash
# The Voice / Input Settings window of the Standalone under a virtual X server with openbox, driven with xdotool. A
# right click on the header's mic button opens it. Dragging the input meter's NOTE ON handle moves the note gate (its
# accent mark moves to the dropped place, NOTE OFF's linked mark with it); dragging the first card divider widens
# the AUDIO card by as much (the second divider stays); a double click on the divider puts the cards back; dragging
# the height grip down grows the window and moves the meter down by the same; a double click on the grip collapses
# the cards again. The window closed and opened again keeps the gate and the card weights. Every step is read back from the window's picture (the marks are painted from the tracker's gates,
# the cards from the editor's weights) or its size.
# Usage: standalone-voice-pointer-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || fail "settings.json"
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True, pillCalloutDismissed=True)
json.dump(values, open(path, "w"))
EOF
launch_window "$home/standalone.log"

main=$w
panel_window() { v=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1); [ -n "$v" ]; }
no_panel_window() { ! panel_window; }
open_panel() {
    w=$main
    open_voice_settings_from_mic 3
    w=$settings_window
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 1
}
open_panel
size() { xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p"; }
read -r pw ph <<<"$(size | tr x " ")"
echo "the voice window is $pw x $ph"
[ "$pw" -eq 480 ] || fail "the voice window is $pw wide, not the panel'"'"'s 480 at UI scale 1"

# The panel at UI scale 1, its rows found from the tab strip under them (its seven labels read in the picture,
# TABS_AT design pixels down): the cards'"'"' title row at y 100 and their views round 146 (dividers 8 wide between
# them), the grip 205..214, the meter 217..231 with its bar from x 14 to 414 (-60..0 dB)
tabs_y=$(picture tabs 7 60 $((ph - 40)) 12 $((pw - 12)))
[ -n "$tabs_y" ] || fail "the voice window shows no strip of seven tabs"
dy=$((tabs_y - 249))
echo "the tab strip'"'"'s labels are at y $tabs_y"
at() { echo $(( $1 + dy )); }
bar_x() { awk -v db="$1" "BEGIN { printf \"%d\", 14 + (db + 60) / 60 * 400 }"; }
first() { tr " " "\n" | head -n 1; }
mark_on() { picture green "$1" 14 414 | first; }
mark_off() { picture amber "$1" 14 | tr " " "\n" | awk "\$1 <= 414" | head -n 1; }
near() { [ -n "$1" ] && [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 2 ]; }
drag() { # x0 y0 x1 y1
    xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.15
    for k in 1 2 3 4 5; do
        xdotool mousemove --window "$w" $(( $1 + ($3 - $1) * k / 5 )) $(( $2 + ($4 - $2) * k / 5 )) sleep 0.08
    done
    xdotool mouseup 1 sleep 0.4
}
double() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click --repeat 2 --delay 90 1 sleep 0.5; }

# 1. NOTE ON from its start (-18 dB) to -45 dB; NOTE OFF, linked, follows
on=$(mark_on $(at 224))
near "$on" "$(bar_x -18)" || fail "the NOTE ON mark is at x ${on:-nowhere}, not at -18 dB ($(bar_x -18))"
drag "$on" "$(at 224)" "$(bar_x -45)" "$(at 224)"
moved() { near "$(mark_on $(at 224))" "$(bar_x -45)"; }
waits 3 moved || fail "the NOTE ON mark is at x $(mark_on $(at 224)) after the drag, not at -45 dB ($(bar_x -45))"
# NOTE OFF, linked to NOTE ON, lies under its mark: no amber mark shows elsewhere on the bar
[ -z "$(mark_off $(at 224))" ] || fail "a NOTE OFF mark shows at x $(mark_off $(at 224)), apart from NOTE ON"
echo "NOTE ON dragged from x $on to $(mark_on $(at 224)) (-45 dB), NOTE OFF with it"

# 2. The first divider 40 pixels right widens AUDIO by 40; a double click puts the cards back
gaps() { picture gaps "$(at 100)" 0 479 9; }
before=$(gaps)
# Each divider shows as two gaps either side of its grip line: the first divider is g1 g2, the second g3 g4
read -r g0 g1 g2 g3 g4 _ <<<"$before"
[ -n "$g4" ] || fail "no card dividers on the cards'"'"' title row (gaps: $before)"
d0=$(( (${g1%-*} + ${g1#*-}) / 2 ))
drag "$d0" "$(at 146)" $((d0 + 40)) "$(at 146)"
widened() {
    read -r _ h1 h2 h3 _ <<<"$(gaps)"
    near "${h1%-*}" $(( ${g1%-*} + 40 )) && near "${h2%-*}" $(( ${g2%-*} + 40 )) && [ "$h3" = "$g3" ]
}
waits 3 widened || fail "after the divider drag the gaps are $(gaps), before $before"
echo "the AUDIO card widened by 40: gaps $before -> $(gaps)"

# The editor keeps the weights and the tracker the gate: the window closed and opened again shows both
wmctrl -i -c "$w"
waits 5 no_panel_window || fail "the voice window did not close"
open_panel
waits 3 widened || fail "the reopened window shows the gaps $(gaps), not the widened AUDIO card"
near "$(mark_on $(at 224))" "$(bar_x -45)" || fail "the reopened window shows NOTE ON at x $(mark_on $(at 224)), not at -45 dB"
echo "closed and opened again, the window keeps the widened card and NOTE ON at -45 dB"
read -r _ h1 _ <<<"$(gaps)"
double $(( (${h1%-*} + ${h1#*-}) / 2 )) "$(at 146)"
back() { [ "$(gaps)" = "$before" ]; }
waits 3 back || fail "a double click on the divider left the gaps at $(gaps), not $before"
echo "a double click on the divider put the cards back"

# 3. The grip 60 down grows the window and moves the meter down by 60; a double click collapses the cards
drag 240 "$(at 209)" 240 "$(at 269)"
grown() { [ "$(size)" = "${pw}x$((ph + 60))" ] && near "$(mark_on $(at 284))" "$(bar_x -45)"; }
waits 3 grown || fail "after the grip drag the window is $(size) (was ${pw}x$ph), meter mark at $(mark_on $(at 284))"
echo "the grip grew the window to $(size); the meter moved to y $(at 284)"
double 240 "$(at 269)"
collapsed() { near "$(mark_on $(at 224))" "$(bar_x -45)"; }
waits 3 collapsed || fail "a double click on the grip left the meter away from y $(at 224)"
echo "a double click on the grip collapsed the cards"
' _ "$binary" "$title" "$home" "$scripts"
