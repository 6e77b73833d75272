#!/usr/bin/env bash
# Scale Highlight in the Standalone under a virtual X server with openbox, driven with xdotool. The pattern holds six
# notes that sound like D major (D longest, then F# and A) with one F natural outside it. The Grid & Feel menu item
# "Scale..." (its sixth item) opens the window at the roll's lower right, 360 x 176 with the highlight off: its Done
# button is the lowest accent block. The message there names the guess; switching "Scale" on grows the window to 488
# and lights the guessed root, D (the third root button), which the roll takes as its key. "Snap to scale" moves the
# F into D major and "Done" closes the window. The state saved on quit holds the key (scaleRoot 2, scaleMode 0, the
# highlight on) and the notes read back show the F snapped while the notes in the scale kept their pitches.
# Window lengths (scale 1): Done 96 x 30 centred, 12 above the bottom; the Scale switch right of its label at y 50 to
# 78; root buttons at y 104, 27 apart from x 18; Snap to scale at 18, 398, 159 x 26.
# Usage: standalone-c3-scale-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 90 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.5; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:62:0:4 2:66:4:2 3:69:6:2 4:71:8:1 5:64:9:1 6:65:10:1 \
    || fail "the saved state takes no notes"

launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 700
sleep 1
report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
echo "roll at $ox,$oy, $rw x $rh"

# The Grid & Feel pill at the left of the playback bar: Tuning..., Snapping, Groove..., then "Scale..."
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" 25 67 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    waits 5 popup_menu_shown && break
    [ "$attempt" -eq 3 ] && fail "the Grid & Feel pill opened no menu"
done
sleep 0.5
xdotool key --delay 120 Down Down Down Down Return
xdotool mousemove --window "$w" $((ox + 60)) $((oy + rh / 2)) sleep 0.6

# The short window at the lower right: y = roll height - 246, x = roll width - 380 kept left of the 52 wide side
# column, so roll width - 412; its Done button 134 down
wx=$((ox + rw - 412)); wy=$((oy + rh - 246))
dy=$((wy + 134))
done_box() { picture accentbox $((wx + 100)) $((dy - 8)) 160 46; }
done_shown() { [ -n "$(done_box)" ]; }
waits 5 done_shown || fail "Scale... opened no Scale Highlight window at $wx,$wy"
read -r left right top bottom < <(done_box)
echo "Done of the short window at $left-$right, $top-$bottom"
[ "$((top - dy))" -ge -2 ] && [ "$((top - dy))" -le 2 ] && [ "$((left - wx - 132))" -ge -2 ] \
    && [ "$((left - wx - 132))" -le 2 ] || fail "the window is not 360 x 176 at the lower right (Done at $left,$top)"
[ -n "$(picture ink $((wy + 84)) $((wy + 112)) $((wx + 18)) $((wx + 340)))" ] || fail "the window shows no message"

# "Scale" on: the window grows to 488, moved up so that its bottom stays 4 above the roll bottom (never above the
# header), and lights the guessed root
click_at $((wx + 95)) $((wy + 64))
xdotool mousemove --window "$w" $((ox + 60)) $((oy + rh / 2)) sleep 0.6
top_roll=$((rh - 246))
limit=$((rh - 492 > hh ? rh - 492 : hh))
new_top=$((top_roll >= hh ? (top_roll < limit ? top_roll : limit) : hh))
wy=$((oy + new_top))
dy=$((wy + 446))
waits 5 done_shown || fail "switching Scale on did not grow the window to 488 (no Done at $((wx + 132)),$dy)"
read -r left right top bottom < <(done_box)
echo "the window grew: top now $wy, Done at $left-$right, $top-$bottom"
read -r rl _ _ _ < <(picture accentbox $((wx + 18)) $((wy + 104)) 324 26)
[ -n "${rl:-}" ] || fail "no root button is lit"
root=$(( (rl - wx - 18 + 13) / 27 ))
echo "the lit root button is number $root"
[ "$root" -eq 2 ] || fail "the guessed root is $root, not D (2)"

# Snap to scale, then Done
click_at $((wx + 97)) $((wy + 411))
click_at $((wx + 180)) $((wy + 461))
xdotool mousemove --window "$w" $((ox + 60)) $((oy + rh / 2)) sleep 0.6
# The Done button (its own accent block, as found above) goes with the window
gone() { [ "$(done_box)" != "$left $right $top $bottom" ]; }
waits 5 gone || fail "Done did not close the window"
echo "the window closed (the band now shows: $(done_box))"
sleep 1
quit "$w" || fail "the window did not quit cleanly"

read -r highlight sroot mode < <(state attrs "$settings" scaleHighlight scaleRoot scaleMode | tr "\n" " ")
echo "saved key: highlight $highlight, root $sroot, mode $mode"
case "$highlight" in 1|true) ;; *) fail "the highlight is not saved on: $highlight" ;; esac
[ "$sroot" = "2" ] && [ "$mode" = "0" ] || fail "the saved key is root $sroot mode $mode, not D major"
notes=$(state notes "$settings" | tr "\n" ";")
echo "notes: $notes"
pitch() { state notes "$settings" | awk -v id="$1" "\$1 == id { print \$2 }"; }
snapped=$(pitch 6)
[ "$snapped" = "64" ] || [ "$snapped" = "66" ] || fail "the F (65) was not snapped into D major: $snapped"
[ "$(pitch 1) $(pitch 2) $(pitch 3) $(pitch 4) $(pitch 5)" = "62 66 69 71 64" ] \
    || fail "notes in the scale moved: $notes"
echo "PASS"
JOURNEY
