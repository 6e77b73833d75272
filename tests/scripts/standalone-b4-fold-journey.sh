#!/usr/bin/env bash
# Colour by pitch over the Note Design's Global range in the Standalone under a virtual X server with openbox, driven
# through its test control channel: two notes on the one row in view (pitch 72, which the saved view stretches over the whole roll), both
# coloured by pitch through the "Sunset" preset. Relative (the notes' own reach, 72 .. 84) puts them at the
# gradient's start (violet); the first note's menu > "Change Design..." > Pitch mapping "Global" (0 .. 127) puts pitch
# 72 between the pink and orange stops, and Apply keeps it. Quitting saves the Scrivet: "exprPitchGlobal" is 1.
# The colour a note is drawn in is the one the report's roll_note_colour line gives (what the note painter gives its
# middle); the open card is the report's roll_design_range line, which says whether the mapping is Global.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel). The card is 420 wide and
# min(roll height - 20, 500) high, centred on the roll; from its corner the Pitch mapping's "Global" lies at 371, 355
# and Apply at 307, 470.
# Usage: standalone-b4-fold-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 80 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# A press at the window's point $1, $2 (its physical pixels, the report's units at 100 %) through the channel
click_at() { control_press_in_window editor "$1" "$2" "${@:3}" || fail "the point $1,$2 took no press"; }
# "R G B" of the colour the report gives note 1, once it differs from $1 (any colour without one)
note_rgb() {
    local hex
    if [ -n "${1:-}" ]; then
        control_wait 5 report -- "text=~^roll_note_colour 1 (?!$1\$)[0-9A-F]{6}\$" >/dev/null
    else
        report_has "^roll_note_colour 1 "
    fi
    hex=$(window_report | sed -n "s/^roll_note_colour 1 \([0-9A-F]*\)\$/\1/p")
    [ -n "$hex" ] || return 1
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2})) $hex"
}
design_line() { window_report | grep "^roll_design_range "; }

control_first_launch
state set "$settings" editorW=1000 editorH=700 || fail "the window size could not be set"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:2:4:exprCol=3:exprGrad=3 2:72:26:4:exprCol=3:exprGrad=3 \
    || fail "the saved state takes no notes"

control_launch "$home/standalone.log"
report=$(control_probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
y=$((oy + gy + gh / 2))
nx=$((ox + gx + gw * 4 / 32)) # beat 4, inside the first note (beats 2 .. 6)

read -r r g b relative < <(note_rgb) || fail "the report gives no colour of the first note"
echo "Relative: the note is drawn in $r $g $b"
[ "$b" -gt $((r + 30)) ] || fail "Relative does not put pitch 72 at the gradient start (violet): $r $g $b"

# The first note's menu > "Change Design..."
click_at "$nx" "$y" button=right
control_menu "Change Design..." || fail "the note menu offers no Change Design..."
report_has "^roll_design_range global=0 " || fail "Change Design... opened no Note Design card in Relative: $(design_line)"

cx=$((ox + (rw - 420) / 2))
card_h=$((rh - 20 < 500 ? rh - 20 : 500))
cy=$((oy + (rh - card_h) / 2))
click_at $((cx + 371)) $((cy + 355))
report_has "^roll_design_range global=1 " || fail "Global on the card did not take the Global mapping: $(design_line)"
click_at $((cx + 307)) $((cy + 470))
control_wait 5 report -- "text=~\\A(?![\\s\\S]*^roll_design_range )" >/dev/null || fail "Apply did not close the card: $(design_line)"

read -r r g b _ < <(note_rgb "$relative") || fail "the first note kept its colour $relative"
echo "Global 0 .. 127: the note is drawn in $r $g $b"
[ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ] \
    || fail "Global does not put pitch 72 between the pink and orange stops: $r $g $b"
control_quit || fail "the window did not quit cleanly"

read -r global low high < <(state attrs "$settings" exprPitchGlobal exprPitchMin exprPitchMax | tr "\n" " ")
echo "saved: exprPitchGlobal $global, range $low .. $high"
[ "$global" = "1" ] || fail "the Scrivet does not keep the Global pitch mapping: $global"
[ "$(state note "$settings" 1 exprCol)" = "3" ] || fail "the note is no longer coloured by pitch"
echo "PASS"
JOURNEY
