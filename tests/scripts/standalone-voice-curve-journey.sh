#!/usr/bin/env bash
# The voice panel's input curve in the Standalone under a virtual X server with openbox, driven with xdotool. A right
# click on the header's mic button opens "Voice / Input Settings"; its INPUT page shows the input curve pad's straight
# line (its points found in the window's picture by their light discs). A double click on the bend diamond between
# the points at 0.5 and 0.75 inserts a point there and a drag takes it up to 0.95: the picture shows the points where
# the gestures put them, also after the window was closed and opened again (the editor keeps the shape). A right
# click on the end point deletes nothing, one on the new point deletes it.
# Usage: standalone-voice-curve-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "${xvfb_first:-99}" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
# UI scale 1 and the output pill'"'"'s call-out closed long ago: the header'"'"'s glyphs are read without its text
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || fail "settings.json"
import json, sys
values = json.load(open(sys.argv[1]))
values.update(uiScale=100, uiScaleChosen=True, pillCalloutDismissed=True)
json.dump(values, open(sys.argv[1], "w"))
EOF

launch_window "$home/standalone.log"

# The voice window, opened by a right click on the mic: the third glyph right of the header'"'"'s first quarter
open_voice_settings() {
    local glyphs mic tabs_y
    v=
    for _ in 1 2 3; do
        # The header drawn again where a closed window left it: its transport glyphs back from the first quarter on
        sleep 1
        glyphs=$(picture glyphs 20 40 $((width / 4 > 430 ? width / 4 : 430)) "$width")
        [ "$(wc -w <<<"$glyphs")" -ge 9 ] || continue
        mic=$(tr " " "\n" <<<"$glyphs" | sed -n 3p)
        xdotool windowactivate --sync "$w" 2>/dev/null
        xdotool mousemove --window "$w" $(( (${mic%-*} + ${mic#*-}) / 2 )) 30 sleep 0.3 click 3
        for _ in $(seq 30); do
            v=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1)
            [ -n "$v" ] && break 2
            sleep 0.1
        done
        refocus
    done
    [ -n "$v" ] || fail "a right click on the mic opened no voice settings window (header glyphs: $glyphs)"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$v" | sed -n "s/^WIDTH=/vw=/p; s/^HEIGHT=/vh=/p")"
    # The INPUT tab: the second of seven equal tabs across the panel less 12 each side, their labels found in the
    # picture
    tabs_y=$(xwd -silent -id "$v" | python3 "$scripts/standalone-picture.py" tabs 7 60 $((vh - 40)) 12 $((vw - 12)))
    [ -n "$tabs_y" ] || fail "the voice settings window shows no strip of seven tabs"
    xdotool mousemove --window "$v" $((12 + (vw - 24) * 3 / 14)) "$tabs_y" sleep 0.2 click 1 sleep 0.2 \
        mousemove --window "$v" 2 2
    sleep 0.6
}
discs() { xwd -silent -id "$v" | python3 "$scripts/standalone-picture.py" discs 0 0 "$vw" "$vh"; }

open_voice_settings
found=$(discs)
# The pad'"'"'s mapping from the straight line'"'"'s points at 0.25, 0.5, 0.75 and 1, evenly up to the right (the
# point at 0 lies under the input level'"'"'s dot)
read -r ax ay bx by <<<"$(python3 - "$found" <<EOF
import sys
discs = [tuple(map(int, d.split(","))) for d in sys.argv[1].split()]
near = lambda p: any(abs(p[0] - x) <= 2 and abs(p[1] - y) <= 2 for x, y in discs)
for a in discs:
    for b in discs:
        if b[0] - a[0] > 100 and a[1] - b[1] > 100 and all(
                near((a[0] + (b[0] - a[0]) * k / 3, a[1] + (b[1] - a[1]) * k / 3)) for k in (1, 2)):
            print(*a, *b)
            sys.exit(0)
EOF
)"
[ -n "${by:-}" ] || fail "the INPUT page shows no straight input curve (discs: $found)"
echo "the input curve'"'"'s points at 0.25 and 1 are at $ax,$ay and $bx,$by"
at() { python3 -c "print(round($ax + ($bx - $ax) * ($1 - 0.25) / 0.75), round($ay + ($by - $ay) * ($2 - 0.25) / 0.75))"; }

read -r dx dy <<<"$(at 0.625 0.625)"
xdotool mousemove --window "$v" "$dx" "$dy" sleep 0.3 click --repeat 2 --delay 120 1
sleep 0.3
read -r ux uy <<<"$(at 0.625 0.95)"
xdotool mousemove --window "$v" "$dx" "$dy" sleep 0.2 mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$v" "$dx" $((dy + (uy - dy) * step / 6)) sleep 0.05
done
xdotool mouseup 1 sleep 0.2 mousemove --window "$v" 2 2
sleep 0.5

expected=""
for point in "0.25 0.25" "0.5 0.5" "0.625 0.95" "0.75 0.75" "1 1"; do
    expected="$expected $(at $point | tr " " ",")"
done
# Only the pad: its plot from the point at 0 to the point at 1, and a disc'"'"'s width around it
pad_discs() {
    xwd -silent -id "$v" | python3 "$scripts/standalone-picture.py" discs $((ax - (bx - ax) / 3 - 12)) $((by - 12)) \
        $(((bx - ax) * 4 / 3 + 24)) $(((ay - by) * 4 / 3 + 24))
}
shows_shape() {
    python3 - "$(pad_discs)" "$expected" <<EOF
import sys
found = [tuple(map(int, d.split(","))) for d in sys.argv[1].split()]
wanted = [tuple(map(int, d.split(","))) for d in sys.argv[2].split()]
sys.exit(0 if all(any(abs(x - fx) <= 3 and abs(y - fy) <= 3 for fx, fy in found) for x, y in wanted)
         and len(found) == len(wanted) else 1)
EOF
}
waits 3 shows_shape || fail "the curve does not show the inserted and raised point (discs: $(pad_discs), wanted:$expected)"
echo "the double click and the drag gave the curve a sixth point at 0.625, 0.95"

wmctrl -i -c "$(printf "0x%x" "$v")"
window_gone() { [ -z "$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null)" ]; }
waits 5 window_gone || fail "the voice settings window did not close ($(wmctrl -l))"
open_voice_settings
waits 3 shows_shape || fail "the reopened window lost the shape (discs: $(pad_discs), wanted:$expected)"
echo "the reopened window shows the same six points"

# A right click on the end point at 1 deletes nothing; one on the raised point deletes it: the straight line again
read -r ex ey <<<"$(at 1 1)"
xdotool mousemove --window "$v" "$ex" "$ey" sleep 0.2 click 3 sleep 0.2 mousemove --window "$v" "$ux" "$uy" sleep 0.2 \
    click 3 sleep 0.2 mousemove --window "$v" 2 2
expected=""
for point in "0.25 0.25" "0.5 0.5" "0.75 0.75" "1 1"; do
    expected="$expected $(at $point | tr " " ",")"
done
waits 3 shows_shape || fail "the right clicks did not leave the straight line (discs: $(pad_discs), wanted:$expected)"
echo "a right click deleted the inner point and left the end point"

quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
