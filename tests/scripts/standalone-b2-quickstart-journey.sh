#!/usr/bin/env bash
# The Quick Start card and the UI scale in the Standalone under a virtual X server with openbox, driven with xdotool:
# the roll's help button ("?", above the MIDI drag-out button) opens "Quick Start // Help" (a paint probe at the
# card's "150%" button names the card's paint pass as the one that drew the pixel), and "150%" grows the 1000 x 650
# window by 1.5 at once while the layout keeps its logical size: the header's glyphs span 1.5 times as wide,
# settings.json holds "uiScale" 150, and a relaunch opens at 150 % again, showing the card at start-up once "Show on
# Startup" is on.
# Where the help button lies comes from a paint probe (Ctrl+Shift+Alt click): it reports the point in the roll, the
# roll's size and the note area ("grid"); the button is 24 px square, 8 px in from the note area's right edge and
# 28 px above the drag-out button, and the card hangs from it (its "150%" button 215 px left of its right edge,
# 19 px above its bottom).
# Usage: standalone-b2-quickstart-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

geometry() { xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p"; }

# The span from the first to the last glyph of the header right of its first third, rows $1 to $2
header_span() {
    local runs
    runs=$(picture glyphs "$1" "$2" $((width / 3)) "$width")
    [ -n "$runs" ] || return 1
    python3 -c "import sys; r = [tuple(map(int, x.split(\"-\"))) for x in sys.argv[1:]]; print(r[-1][1] - r[0][0])" $runs
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1
size=$(geometry); width=${size%x*}; height=${size#*x}
echo "window at $size"

# Where the roll lies: a probe in the middle of the window
report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
help_x=$((ox + gx + gw - 32 + 12)); help_y=$((oy + base - 52 + 12))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh; help button at $help_x,$help_y"

span100=$(header_span 20 40) || fail "no header glyphs at 100 %"

# The help button opens the card
xdotool mousemove --window "$w" "$help_x" "$help_y" sleep 0.3 click 1 sleep 0.5
card_right=$((ox + gx + gw - 8)); card_bottom=$((oy + base - 28))
scale_x=$((card_right - 215)); scale_y=$((card_bottom - 19))
report=$(probe_at "$scale_x" "$scale_y") || fail "the paint probe at the card wrote no report"
tr -d "\r" <"$report" | grep -q "^      \* quick start card: " || fail "the help button opened no card at $scale_x,$scale_y: $(tr -d "\r" <"$report" | grep -n "quick start\|^      \* " | tail -n 5)"
echo "the help button opened Quick Start; its 150% button is at $scale_x,$scale_y"

# 150 %: the window grows by 1.5 at once, the layout keeps its logical size
xdotool mousemove --window "$w" "$scale_x" "$scale_y" sleep 0.3 click 1
grown() { local s; s=$(geometry); [ "${s%x*}" -ge $((width * 145 / 100)) ] && [ "${s#*x}" -ge $((height * 140 / 100)) ]; }
waits 5 grown || fail "150% left the window at $(geometry) (was $size)"
new_size=$(geometry)
[ "${new_size%x*}" -le $((width * 155 / 100)) ] || fail "the window grew past 1.5 times: $new_size (was $size)"
echo "the window grew from $size to $new_size"
width=${new_size%x*}
sleep 0.5
span150=$(header_span 30 60) || fail "no header glyphs at 150 %"
python3 -c "import sys; r = int(sys.argv[2]) / int(sys.argv[1]); print(\"header glyphs span %s -> %s px (x %.2f)\" % (sys.argv[1], sys.argv[2], r)); sys.exit(0 if 1.42 <= r <= 1.58 else 1)" "$span100" "$span150" || fail "the header did not scale by 1.5"

quit "$w" || fail "the window did not quit cleanly"
[ "$(json uiScale)" = "150" ] || fail "settings.json holds uiScale $(json uiScale)"
[ "$(json uiScaleChosen)" = "True" ] || fail "settings.json holds uiScaleChosen $(json uiScaleChosen)"
echo "settings.json holds uiScale 150"

# A relaunch opens at 150 %, with "Show on Startup" on the card shows at once
json _ "{\"showQuickStartOnOpen\": true}"
launch_window "$home/standalone.log"
sleep 1
span_again=$(header_span 30 60) || fail "no header glyphs after the relaunch"
python3 -c "import sys; r = int(sys.argv[2]) / int(sys.argv[1]); sys.exit(0 if 1.42 <= r <= 1.58 else 1)" "$span100" "$span_again" || fail "the relaunch header spans $span_again px, not 1.5 x $span100"
echo "the relaunch keeps 150 % (header glyphs span $span_again px)"

# The probe reports logical roll points; the window shows them 1.5 times larger
report=$(probe_at 750 495) || fail "the paint probe wrote no report after the relaunch"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report after the relaunch has no roll geometry"
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
tip_x=$((750 + (gx + gw - 8 - 215 - px) * 3 / 2)); tip_y=$((495 + (base - 28 - 19 - py) * 3 / 2))
report=$(probe_at "$tip_x" "$tip_y") || fail "the paint probe at the start-up card wrote no report"
tr -d "\r" <"$report" | grep -q "^      \* quick start card: " || fail "no Quick Start card at start-up (probe at $tip_x,$tip_y)"
echo "with Show on Startup on, the card shows at start-up"
quit "$w" || fail "the relaunched window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
