#!/usr/bin/env bash
# Scale Highlight in the Standalone under a virtual X server with openbox, driven through its test control channel
# (its window, "roll.scale_highlight", keeps what it shows and where its controls lie in its state). The pattern holds
# six notes that sound like D major (D longest, then F# and A) with one F natural outside it. The Grid & Feel menu item
# "Scale..." opens the window at the roll's lower right, 360 x 176 with the highlight off. The message there names
# the guess; switching "Scale" on grows the window to 488 and lights the guessed root, D (the third root button),
# which the roll takes as its key. "Snap to scale" moves the F into D major and "Done" closes the window. The state
# saved on quit holds the key (scaleRoot 2, scaleMode 0, the highlight on) and the notes read back show the F snapped
# while the notes in the scale kept their pitches.
# Usage: standalone-c3-scale-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 90 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
dialog() { control find id=roll.scale_highlight; }
# The window's place "x y w h" in the roll, in the roll's own units
place_in_roll() {
    python3 -c "import json, sys
roll, window = json.loads(sys.argv[1]), json.loads(sys.argv[2])
rx, ry, rw, rh = roll['in_window']; x, y, w, h = window['in_window']; sw, sh = window['size']
s = w / sw
print(round((x - rx) / s), round((y - ry) / s), sw, sh, round(rw / s), round(rh / s))" "$(control find id=roll)" "$(dialog)"
}
press_at() { control press id=roll.scale_highlight at="$1" | grep -q '"pressed": true'; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:62:0:4 2:66:4:2 3:69:6:2 4:71:8:1 5:64:9:1 6:65:10:1 \
    || fail "the saved state takes no notes"
control_launch "$home/standalone.log"
notes_are 6 || fail "the roll does not hold the six notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
# The note area's top in the roll (below the header)
header=$(python3 -c "import json, re, sys
ry, s = json.loads(sys.argv[1])['in_window'][1], float(re.search(r'scale=([\d.]+)', sys.argv[2]).group(1))
print(round(int(re.search(r'note_area -?\d+,(-?\d+) ', sys.argv[2]).group(1)) - ry / s))" "$(control find id=roll)" "$view")

# The Grid & Feel button at the left of the playback bar: its "Scale..."
read -r gx gy gw gh <<<"$(window_report | sed -n "s/^roll_playback_bar grid_menu \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
[ -n "${gh:-}" ] || fail "the report places no grid-menu button"
roll_press_at $((gx + gw / 2)) $((gy + gh / 2)) || fail "the grid-menu button took no press"
waits 5 menu_shows || fail "the grid-menu button opened no menu"
control_menu "Scale..." || fail "the Grid & Feel menu offers no \"Scale...\""
control_wait 5 find id=roll.scale_highlight -- showing=true state.done.2!=0 >/dev/null || fail "Scale... opened no Scale Highlight window"

# The short window at the lower right: y = roll height - 246, x = roll width - 380 kept left of the 52 wide side
# column, so roll width - 412
read -r wx wy ww wh rw rh <<<"$(place_in_roll)"
echo "the Scale Highlight window at $wx,$wy ${ww}x$wh of the roll (${rw}x$rh)"
[ "$ww $wh" = "360 176" ] || fail "the window is ${ww}x$wh, not 360 x 176 with the highlight off"
[ $((wx - (rw - 412))) -ge -2 ] && [ $((wx - (rw - 412))) -le 2 ] && [ $((wy - (rh - 246))) -ge -2 ] \
    && [ $((wy - (rh - 246))) -le 2 ] || fail "the window is not at the lower right of the roll ($wx,$wy)"
message=$(control_field state.message find id=roll.scale_highlight)
[[ "$message" == "Your notes look like D major."* ]] || fail "the window's message names no D major guess: $message"
echo "the message: $message"

# "Scale" on: the window grows to 488, moved up so that its bottom stays 4 above the roll bottom (never above the
# header), and lights the guessed root
press_at scale_switch || fail "the Scale switch took no press"
control_wait 5 find id=roll.scale_highlight -- state.highlight=true size.1=488 >/dev/null \
    || fail "switching Scale on did not grow the window to 488: $(dialog)"
read -r wx wy ww wh rw rh <<<"$(place_in_roll)"
top_roll=$((rh - 246))
limit=$((rh - 492 > header ? rh - 492 : header))
new_top=$((top_roll >= header ? (top_roll < limit ? top_roll : limit) : header))
echo "the window grew: at $wx,$wy ${ww}x$wh, expected its top at $new_top"
[ $((wy - new_top)) -ge -2 ] && [ $((wy - new_top)) -le 2 ] || fail "the grown window's top is at $wy, not $new_top"
root=$(control_field state.root find id=roll.scale_highlight)
echo "the lit root button is number $root"
[ "$root" = 2 ] || fail "the guessed root is $root, not D (2)"

# Snap to scale, then Done
press_at snap || fail "Snap to scale took no press"
snapped_live() { state_notes | awk '$1 == 6 { exit !($2 == 64 || $2 == 66) }'; }
waits 5 snapped_live || fail "Snap to scale did not move the F: $(state_notes | tr "\n" ";")"
press_at done || fail "Done took no press"
control_wait 5 find id=roll.scale_highlight -- "showing!=true" >/dev/null || fail "Done did not close the window"
echo "the window closed"
control_quit || fail "the window did not quit cleanly"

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
