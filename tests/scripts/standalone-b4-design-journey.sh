#!/usr/bin/env bash
# A note coloured by expression in the Standalone under a virtual X server with openbox, driven with xdotool: two
# notes drawn with the Pencil on the one row in view (pitch 72, which the saved view stretches over the whole roll),
# the first one's menu > "Change Design..." opens the Note Design card; FILL "By expression", the source Vel, the
# "Sunset" gradient preset and Apply colour that note by its velocity. Quitting saves the Scrivet into the settings
# file: the note keeps "exprCol" 1 and Sunset's four "ExprGS" stops, the other note has neither; after a relaunch the
# note is drawn exactly as before.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click). The card is 420 wide and min(roll height - 20,
# 500) high, centred on the roll; from its corner FILL's "By expression" lies at 343, 260, Vel at 50, 325, Sunset at
# 355, 381 (the block that "By expression" opens) and Apply at 307, 470.
# Usage: standalone-b4-design-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }
note_runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y"; }
# The pointer rests on the key strip, clear of the notes and their hover looks
rest() { xdotool mousemove --window "$w" $((ox + 10)) $((oy + gy + 10)) sleep 0.6; }

# The window at 1000 x 700, its roll found by a paint probe; sets ox, oy, rw, rh, gx, gy, gw, gh and y (the row)
open_roll() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 700
    sleep 1
    local report px py
    report=$(probe_at 500 330) || fail "the paint probe wrote no report"
    read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
    [ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
    ox=$((500 - px)); oy=$((330 - py))
    y=$((oy + gy + gh / 2))
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" || fail "the saved state takes no view"
open_roll
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"

# Two notes drawn with the Pencil, a fifth and three fifths into the note area
for part in 1 3; do
    click_at $((ox + gx + gw * part / 5)) "$y"
done
rest
runs=$(note_runs)
[ "$(wc -w <<<"$runs")" -eq 2 ] || fail "the two clicks did not draw two notes (runs: $runs)"
first=${runs%% *}
left=${first%-*}; right=${first#*-}
echo "notes drawn at $runs"

# The first note's menu > "Change Design..."
note_menu_change_design $(( (left + right) / 2 )) "$y" || fail "the note menu did not open"
sleep 0.6

cx=$((ox + (rw - 420) / 2))
card_h=$((rh - 20 < 500 ? rh - 20 : 500))
cy=$((oy + (rh - card_h) / 2))
picture ink $((cy + 20)) $((cy + 40)) $((cx + 16)) $((cx + 200)) | grep -q . \
    || fail "no Note Design card drew at $cx,$cy"
echo "the Note Design card is open at $cx,$cy"
click_at $((cx + 343)) $((cy + 260))
click_at $((cx + 50)) $((cy + 325))
click_at $((cx + 355)) $((cy + 381))
click_at $((cx + 307)) $((cy + 470))
rest
picture ink $((cy + 20)) $((cy + 40)) $((cx + 16)) $((cx + 200)) | grep -q . && fail "Apply did not close the card"

# The note's body below its label band, inside its outline
note_picture() { picture region $((left + 3)) $((oy + gy + gh / 3)) $((right - left - 5)) $((gh / 2)); }
before=$(note_picture)
read -r r g b < <(picture pixel $(( (left + right) / 2 )) "$y")
echo "the note is drawn in $r $g $b"
[ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ] || fail "the note does not show the Sunset colour: $r $g $b"
quit "$w" || fail "the window did not quit cleanly"

ids=$(state notes "$settings" | cut -d " " -f 1 | tr "\n" " ")
read -r one two <<<"$ids"
[ -n "${two:-}" ] || fail "the saved state does not hold two notes: $ids"
echo "note $one: exprCol $(state note "$settings" "$one" exprCol), note $two: exprCol $(state note "$settings" "$two" exprCol)"
[ "$(state note "$settings" "$one" exprCol)" = "1" ] || fail "the first note is not coloured by velocity"
stops=$(state children "$settings" "$one" ExprGS p c | tr A-F a-f | tr "\n" " ")
echo "its gradient: $stops"
[ "$stops" = "0 ff4c1d95 0.33 ffec4899 0.66 fff97316 1 fffbbf24 " ] || fail "the first note does not keep Sunset: $stops"
[ -z "$(state note "$settings" "$two" exprCol)" ] && [ -z "$(state children "$settings" "$two" ExprGS p)" ] \
    || fail "the other note took a colour by expression"

open_roll
rest
after=$(note_picture)
[ "$after" = "$before" ] || fail "the note is drawn otherwise after the relaunch"
echo "after the relaunch the note is drawn as before"
quit "$w" || fail "the relaunched window did not quit cleanly"
echo "PASS"
JOURNEY
