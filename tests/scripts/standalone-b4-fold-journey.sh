#!/usr/bin/env bash
# Colour by pitch over the Note Design's Global range in the Standalone under a virtual X server with openbox, driven
# with xdotool: two notes on the one row in view (pitch 72, which the saved view stretches over the whole roll), both
# coloured by pitch through the "Sunset" preset. Relative (the notes' own reach, 72 .. 84) puts them at the
# gradient's start (violet); the first note's menu > "Change Design..." > Pitch mapping "Global" (0 .. 127) puts pitch
# 72 between the pink and orange stops, and Apply keeps it. Quitting saves the Scrivet: "exprPitchGlobal" is 1.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click). The card is 420 wide and min(roll height - 20,
# 500) high, centred on the roll; from its corner the Pitch mapping's "Global" lies at 371, 355 and Apply at 307, 470.
# Usage: standalone-b4-fold-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 80 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }
rest() { xdotool mousemove --window "$w" $((ox + 10)) $((oy + gy + 10)) sleep 0.6; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:2:4:exprCol=3:exprGrad=3 2:72:26:4:exprCol=3:exprGrad=3 \
    || fail "the saved state takes no notes"

launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 700
sleep 1
report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
y=$((oy + gy + gh / 2))
nx=$((ox + gx + gw * 4 / 32)) # beat 4, inside the first note (beats 2 .. 6)
rest

read -r r g b < <(picture pixel "$nx" "$y")
echo "Relative: the note is drawn in $r $g $b"
[ "$b" -gt $((r + 30)) ] || fail "Relative does not put pitch 72 at the gradient start (violet): $r $g $b"

# The first note's menu > "Change Design..."
note_menu_change_design "$nx" "$y" || fail "the note menu did not open"
sleep 0.6

cx=$((ox + (rw - 420) / 2))
card_h=$((rh - 20 < 500 ? rh - 20 : 500))
cy=$((oy + (rh - card_h) / 2))
picture ink $((cy + 20)) $((cy + 40)) $((cx + 16)) $((cx + 200)) | grep -q . \
    || fail "no Note Design card drew at $cx,$cy"
click_at $((cx + 371)) $((cy + 355))
click_at $((cx + 307)) $((cy + 470))
rest
picture ink $((cy + 20)) $((cy + 40)) $((cx + 16)) $((cx + 200)) | grep -q . && fail "Apply did not close the card"

read -r r g b < <(picture pixel "$nx" "$y")
echo "Global 0 .. 127: the note is drawn in $r $g $b"
[ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ] \
    || fail "Global does not put pitch 72 between the pink and orange stops: $r $g $b"
quit "$w" || fail "the window did not quit cleanly"

read -r global low high < <(state attrs "$settings" exprPitchGlobal exprPitchMin exprPitchMax | tr "\n" " ")
echo "saved: exprPitchGlobal $global, range $low .. $high"
[ "$global" = "1" ] || fail "the Scrivet does not keep the Global pitch mapping: $global"
[ "$(state note "$settings" 1 exprCol)" = "3" ] || fail "the note is no longer coloured by pitch"
echo "PASS"
JOURNEY
