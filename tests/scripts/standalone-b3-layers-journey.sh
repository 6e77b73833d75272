#!/usr/bin/env bash
# The Layers card in the Standalone under a virtual X server with openbox, driven with xdotool: a Scrivet of two
# patterns (the roll shows "Pattern 2", whose own note lies at beats 2 to 6; "Pattern 1" holds a note at beats 16 to
# 24, both on pitch 72, which the view shows alone over the whole roll, beats 0 to 32). The other pattern's note
# shows as a faint ghost (the picture at beat 20 differs from the empty roll at beat 28); the Layers corner button
# (28 px above the help button) opens the card, a paint probe on its row names the card's paint layer; the row's eye
# hides the ghost (beat 20 looks like the empty roll) and shows it again; hidden once more, the saved state holds
# "ghHide" 1.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click) as in standalone-b2-quickstart-journey.sh.
# Usage: standalone-b3-layers-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

settings="$home/.config/$title.settings"

click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.2 mousemove --window "$w" 5 5 sleep 0.6; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:16:8 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:2:4 \
    || fail "could not seed the two patterns"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
launch_window "$home/standalone.log"
sleep 1

report=$(probe_at 600 420) || fail "the paint probe wrote no report"
read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((600 - px)); oy=$((420 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
layers_x=$((ox + gx + gw - 20)); layers_y=$((oy + base - 40 - 28))
row_y=$((oy + gy + gh * 2 / 3))
ghost_x=$((ox + gx + gw * 20 / 32)); empty_x=$((ox + gx + gw * 28 / 32))
echo "roll at $ox,$oy (${rw}x$rh, header $hh), grid $gx $gy $gw $gh; Layers button at $layers_x,$layers_y"

pixel() { picture pixel "$1" "$row_y"; }
empty=$(pixel "$empty_x")
shown=$(pixel "$ghost_x")
[ "$shown" != "$empty" ] || fail "no ghost of Pattern 1 at beat 20 ($shown, the empty roll is $empty)"
echo "the ghost of Pattern 1 shows at beat 20 ($shown; the empty roll is $empty)"

# The Layers button opens the card; its first row lists Pattern 1 (the card stands 328 px left of the roll'"'"'s right
# edge, 8 px below the header; the row lies 60 px down it, 22 px high)
click_at "$layers_x" "$layers_y"
card_x=$((ox + rw - 328)); card_y=$((oy + hh + 8))
eye_x=$((card_x + 100)); eye_y=$((card_y + 71))
report=$(probe_at "$eye_x" "$eye_y") || fail "the paint probe at the card wrote no report"
tr -d "\r" <"$report" | grep -q "^      \* drawLinkPanel: " || fail "the Layers button opened no card at $eye_x,$eye_y: $(tr -d "\r" <"$report" | grep "^      \* " | tail -n 4)"
echo "the Layers card lists Pattern 1 at $eye_x,$eye_y"

# The row hides the ghost, a second press shows it again
click_at "$eye_x" "$eye_y"
hidden=$(pixel "$ghost_x")
[ "$hidden" = "$empty" ] || fail "beat 20 shows $hidden after hiding Pattern 1 (the empty roll is $empty)"
click_at "$eye_x" "$eye_y"
again=$(pixel "$ghost_x")
[ "$again" = "$shown" ] || fail "beat 20 shows $again after showing Pattern 1 again (was $shown)"
echo "the eye hides and shows the ghost"

click_at "$eye_x" "$eye_y"
quit "$w" || fail "the window did not quit cleanly"
saved=$(python3 "$scripts/standalone-arrangement.py" ghosts "$settings") || fail "no saved ghost choice"
[ "$saved" = "mode 0 hide 1" ] || fail "the saved state holds \"$saved\", not Pattern 1 hidden"
echo "the saved state keeps Pattern 1 hidden ($saved)"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
