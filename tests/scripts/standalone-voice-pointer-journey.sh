#!/usr/bin/env bash
# The Voice / Input Settings window of the Standalone under a virtual X server with openbox, driven through its test
# control channel. A right press on the header's mic button opens it. Dragging the input meter's NOTE ON handle moves
# the note gate (its handle moves to the dropped place, NOTE OFF's linked handle with it); dragging the first card
# divider widens the AUDIO card by as much (the second divider stays); a double click on the divider puts the cards
# back; dragging the height grip down grows the window and moves the meter down by the same; a double click on the
# grip collapses the cards again. The window closed (through the window manager) and opened again keeps the gate and
# the card weights. Every step is read back from the panel's state ("voice.settings": where its paint put the cards,
# the dividers, the grip, the meter's bar and the gate's handles, drawn from the tracker's gates and the editor's
# weights) or its size.
# Usage: standalone-voice-pointer-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "settings.json"
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"

open_panel() {
    control_voice_settings_open right
    control_wait 10 find id=voice.settings -- "state.meter_bar.2!=0" "state.dividers.0.2!=0" >/dev/null \
        || fail "the voice window paints no meter or card dividers: $(control_field state find id=voice.settings)"
}
# A value of the panel's state ("grip", "dividers.0", "meter_bar.1"...), read now
st() { control_field "state.$1" find id=voice.settings; }
# The middle "x y" of the state's rectangle $1
middle() { python3 -c "import json, sys; x, y, w, h = json.loads(sys.argv[1]); print(x + w / 2, y + h / 2)" "$(st "$1")"; }
size() { control_field in_window find id=voice.settings | python3 -c "import json, sys; print(*json.load(sys.stdin)[2:])"; }
# The x of the level $1 dB on the meter's bar; the x of gate handle $1 (0 NOTE ON, 1 NOTE OFF)
bar_x() { python3 -c "import json, sys; x, y, w, h = json.loads(sys.argv[1]); print(round(x + (float(sys.argv[2]) + 60) / 60 * w))" "$(st meter_bar)" "$1"; }
handle_x() { python3 -c "import json, sys; x, y, w, h = json.loads(sys.argv[1]); print(round(x + w / 2))" "$(st "gate_handles.$1")"; }
near() { [ -n "$1" ] && [ -n "$2" ] && [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 2 ]; }
# A drag through the channel on the panel from ($1, $2) to ($3, $4), in five steps
drag() {
    control press id=voice.settings x="$1" y="$2" to_x="$3" to_y="$4" steps=5 | grep -q '"pressed": true' \
        || fail "the panel took no drag at $1, $2"
}
double() {
    control press id=voice.settings x="$1" y="$2" clicks=2 | grep -q '"pressed": true' || fail "the panel took no double click at $1, $2"
}
park() { control hover id=voice.settings x=2 y=2 >/dev/null; }

open_panel
read -r pw ph <<<"$(size)"
echo "the voice window is $pw x $ph"
[ "$pw" -eq 480 ] || fail "the voice window is $pw wide, not the panel's 480 at UI scale 1"

# 1. NOTE ON from its start (-18 dB) to -45 dB; NOTE OFF, linked, follows
on=$(handle_x 0)
near "$on" "$(bar_x -18)" || fail "the NOTE ON handle is at x ${on:-nowhere}, not at -18 dB ($(bar_x -18))"
read -r _ my <<<"$(middle meter_bar)"
drag "$on" "$my" "$(bar_x -45)" "$my"
park
moved() { near "$(handle_x 0)" "$(bar_x -45)"; }
waits 5 moved || fail "the NOTE ON handle is at x $(handle_x 0) after the drag, not at -45 dB ($(bar_x -45))"
# NOTE OFF, linked to NOTE ON, lies under its handle
near "$(handle_x 1)" "$(handle_x 0)" || fail "the NOTE OFF handle is at x $(handle_x 1), apart from NOTE ON at $(handle_x 0)"
echo "NOTE ON dragged from x $on to $(handle_x 0) (-45 dB), NOTE OFF with it"

# 2. The first divider 40 pixels right widens AUDIO by 40; a double click puts the cards back
before=$(st dividers)
divider_x() { python3 -c "import json, sys; print(json.loads(sys.argv[1])[int(sys.argv[2])][0])" "$(st dividers)" "$1"; }
d0=$(divider_x 0); d1=$(divider_x 1)
read -r dx dy <<<"$(middle dividers.0)"
drag "$dx" "$dy" "$(python3 -c "print($dx + 40)")" "$dy"
park
widened() { near "$(divider_x 0)" $((d0 + 40)) && [ "$(divider_x 1)" = "$d1" ]; }
waits 5 widened || fail "after the divider drag the dividers are $(st dividers), before $before"
echo "the AUDIO card widened by 40: dividers $before -> $(st dividers)"

# The editor keeps the weights and the tracker the gate: the window closed and opened again shows both
wmctrl -i -c "$(printf "0x%x" "$(voice_window)")"
control_wait 5 find id=voice.settings -- "showing!=true" >/dev/null || fail "the voice window did not close"
open_panel
waits 5 widened || fail "the reopened window shows the dividers $(st dividers), not the widened AUDIO card"
near "$(handle_x 0)" "$(bar_x -45)" || fail "the reopened window shows NOTE ON at x $(handle_x 0), not at -45 dB"
echo "closed and opened again, the window keeps the widened card and NOTE ON at -45 dB"
read -r dx dy <<<"$(middle dividers.0)"
double "$dx" "$dy"
park
back() { [ "$(st dividers)" = "$before" ]; }
waits 5 back || fail "a double click on the divider left the dividers at $(st dividers), not $before"
echo "a double click on the divider put the cards back"

# 3. The grip 60 down grows the window and moves the meter down by 60; a double click collapses the cards
meter_y() { python3 -c "import json, sys; print(round(json.loads(sys.argv[1])[1]))" "$(st meter_bar)"; }
meter0=$(meter_y)
read -r gx gy <<<"$(middle grip)"
drag "$gx" "$gy" "$gx" "$(python3 -c "print($gy + 60)")"
park
grown() { [ "$(size)" = "$pw $((ph + 60))" ] && near "$(meter_y)" $((meter0 + 60)) && near "$(handle_x 0)" "$(bar_x -45)"; }
waits 5 grown || fail "after the grip drag the window is $(size) (was $pw $ph), the meter at y $(meter_y) (was $meter0)"
echo "the grip grew the window to $(size); the meter moved to y $(meter_y)"
read -r gx gy <<<"$(middle grip)"
double "$gx" "$gy"
park
collapsed() { near "$(meter_y)" "$meter0" && near "$(handle_x 0)" "$(bar_x -45)"; }
waits 5 collapsed || fail "a double click on the grip left the meter at y $(meter_y), away from $meter0"
echo "a double click on the grip collapsed the cards"
echo "PASS"
JOURNEY
