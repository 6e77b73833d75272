#!/usr/bin/env bash
# The Quick Start card and the UI scale in the Standalone under a virtual X server with openbox, driven through its
# test control channel:
# the roll's help button ("?", above the MIDI drag-out button) opens "Quick Start // Help" (a paint probe at the
# card's "150%" button names the card's paint pass as the one that drew the pixel), and "150%" grows the 1000 x 650
# window by 1.5 at once while the layout keeps its logical size (the editor's own size stays 1000 x 650, the header's
# File button shows 1.5 times as wide),
# settings.json holds "uiScale" 150, and a relaunch opens at 150 % again, showing the card at start-up once "Show on
# Startup" is on.
# Where the help button lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel): it reports the point in the roll, the
# roll's size and the note area ("grid"); the button is 24 px square, 8 px in from the note area's right edge and
# 28 px above the drag-out button, and the card hangs from it (its "150%" button 215 px left of its right edge,
# 19 px above its bottom).
# Usage: standalone-b2-quickstart-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The editor's size on the display ("W H", its window's physical pixels) and in its own coordinates
geometry() { control_field bounds find id=editor | python3 -c "import json, sys; b = json.load(sys.stdin); print('%dx%d' % (b[2], b[3]))"; }
logical() { control_field size find id=editor | python3 -c "import json, sys; s = json.load(sys.stdin); print('%dx%d' % tuple(s))"; }
file_width() { control_field bounds.2 find id=header.file; }

control_first_launch
python3 "$scripts/standalone-state.py" set "$settings" editorW=1000 editorH=650 || fail "the window size could not be set"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
control_launch "$home/standalone.log"
size=$(geometry); width=${size%x*}; height=${size#*x}
[ "$size" = 1000x650 ] || fail "the window opened at $size, not 1000x650"
echo "window at $size"

# Where the roll lies: a probe in the middle of the window
report=$(control_probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
help_x=$((ox + gx + gw - 32 + 12)); help_y=$((oy + base - 52 + 12))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh; help button at $help_x,$help_y"

file100=$(file_width)
[ "${file100:-0}" -gt 0 ] || fail "no File button in the header at 100 %"

# The help button opens the card
control_press_in_window editor "$help_x" "$help_y" || fail "the help button took no press"
card_right=$((ox + gx + gw - 8)); card_bottom=$((oy + base - 28))
scale_x=$((card_right - 215)); scale_y=$((card_bottom - 19))
card_probed() {
    report=$(control_probe_at "$scale_x" "$scale_y") && tr -d "\r" <"$report" | grep -q "^      \* quick start card: "
}
waits 5 card_probed || fail "the help button opened no card at $scale_x,$scale_y: $(tr -d "\r" <"$report" | grep -n "quick start\|^      \* " | tail -n 5)"
echo "the help button opened Quick Start; its 150% button is at $scale_x,$scale_y"

# 150 %: the window grows by 1.5 at once, the layout keeps its logical size
control_press_in_window editor "$scale_x" "$scale_y" || fail "the 150% button took no press"
grown() { local s; s=$(geometry); [ "${s%x*}" -ge $((width * 145 / 100)) ] && [ "${s#*x}" -ge $((height * 140 / 100)) ]; }
waits 5 grown || fail "150% left the window at $(geometry) (was $size)"
new_size=$(geometry)
[ "${new_size%x*}" -le $((width * 155 / 100)) ] || fail "the window grew past 1.5 times: $new_size (was $size)"
echo "the window grew from $size to $new_size"
[ "$(logical)" = 1000x650 ] || fail "the layout did not keep its logical size: $(logical)"
ratio() { python3 -c "import sys; r = int(sys.argv[2]) / int(sys.argv[1]); print('the File button shows %s -> %s px wide (x %.2f)' % (sys.argv[1], sys.argv[2], r)); sys.exit(0 if 1.42 <= r <= 1.58 else 1)" "$@"; }
ratio "$file100" "$(file_width)" || fail "the header did not scale by 1.5"

control_quit || fail "the window did not quit cleanly"
[ "$(json uiScale)" = "150" ] || fail "settings.json holds uiScale $(json uiScale)"
[ "$(json uiScaleChosen)" = "True" ] || fail "settings.json holds uiScaleChosen $(json uiScaleChosen)"
echo "settings.json holds uiScale 150"

# A relaunch opens at 150 %, with "Show on Startup" on the card shows at once
json _ "{\"showQuickStartOnOpen\": true}"
control_launch "$home/standalone.log"
ratio "$file100" "$(file_width)" || fail "the relaunch header is not 1.5 times the first"
echo "the relaunch keeps 150 % ($(geometry), logical $(logical))"

# The probe reports logical roll points; the window shows them 1.5 times larger
report=$(control_probe_at 750 495) || fail "the paint probe wrote no report after the relaunch"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report after the relaunch has no roll geometry"
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
tip_x=$((750 + (gx + gw - 8 - 215 - px) * 3 / 2)); tip_y=$((495 + (base - 28 - 19 - py) * 3 / 2))
scale_x=$tip_x; scale_y=$tip_y
waits 5 card_probed || fail "no Quick Start card at start-up (probe at $tip_x,$tip_y): $(tr -d "\r" <"$report" | grep -n "quick start\|^      \* " | tail -n 5)"
echo "with Show on Startup on, the card shows at start-up"
control_quit || fail "the relaunched window did not quit cleanly"
echo "PASS"
JOURNEY
