#!/usr/bin/env bash
# The shortcut card in the Standalone under a virtual X server with openbox, driven with xdotool: on three notes, "?"
# opens "VELMORA SHORTCUTS" (its accent CLOSE button found in the window's picture), a typed search empties the end
# of its list, "CUSTOMIZE SHORTCUTS" turns it into the key editor, a press on Pencil's row and the key Q bind Q to the
# Pencil (Quantize loses it), Escape leaves the editor and Escape closes the card; Ctrl+Q quits. settings.json then
# holds Q for the Pencil and no key for Quantize. A relaunch reads the binding back: its key editor shows the
# Pencil's key pill in the colour of a changed binding and the Point's in the colour of a default one, and after P
# (the Point tool) the key Q picks the Pencil.
# Usage: standalone-b2-shortcuts-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The accent box nearest the bottom of the right half of the window (the reference's CLOSE button): "left right
# top bottom"
close_box() { picture accentbox $((width / 2)) $((height / 2)) $((width / 2)) $((height / 2)); }

# "?" opens the card: sets cl cr ct cb (its CLOSE button) and scale (CLOSE is 96 wide)
open_reference() {
    local close= _
    xdotool mousemove --window "$w" 5 $((height - 5))
    xdotool key --delay 100 question
    for _ in $(seq 1 50); do
        close=$(close_box)
        [ -n "$close" ] && break
        sleep 0.2
    done
    # A key sent right after the window came up is now and then lost: sent once more
    [ -n "$close" ] || { xdotool key --delay 100 question; sleep 1; close=$(close_box); }
    [ -n "$close" ] || fail "\"?\" showed no shortcut card"
    read -r cl cr ct cb <<<"$close"
    scale=$(python3 -c "print(($cr - $cl + 1) / 96.0)")
    echo "the card shows its CLOSE button at $close (scale $scale)"
}

# CUSTOMIZE SHORTCUTS (190 wide, 10 left of CLOSE) opens the key editor: sets tl tr tt tb (its selected Keys tab,
# the accent box nearest the bottom left of the card's middle above the list; the card is 780 wide, its right
# edge 20 right of CLOSE, and the Keys rows show no accent) and mid (the card's middle)
open_editor() {
    local cx cy kx ky kw kh tab= _
    cx=$(python3 -c "print(int($cl - (10 + 95) * $scale))")
    cy=$(( (ct + cb) / 2 ))
    xdotool mousemove --window "$w" "$cx" "$cy" sleep 0.3 click 1 sleep 0.5
    mid=$(python3 -c "print(int($cr + 20 * $scale - 390 * $scale))")
    read -r kx ky kw kh <<<"$(python3 -c "s = $scale; top = max(0, int($cb - 720 * s)); print(int($mid - 160 * s), top, int(150 * s), int($ct - 100 * s) - top)")"
    for _ in $(seq 1 25); do
        tab=$(picture accentbox "$kx" "$ky" "$kw" "$kh")
        [ -n "$tab" ] && break
        sleep 0.2
    done
    [ -n "$tab" ] || fail "CUSTOMIZE SHORTCUTS showed no editor tabs"
    read -r tl tr tt tb <<<"$tab"
    echo "the editor shows its Keys tab at $tab"
}

# y of the middle of Keys row $1 (rows are 38 high, the first 50 below the tabs' top)
row_y() { python3 -c "print(int($tt + (50 + 38 * $1 + 19) * $scale))"; }

launch_with_three_notes "$home/shortcuts.log"
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")

open_reference

# The list's last rows (just above the footer, left of CLOSE) show text with no search and nothing once "pencil"
# leaves one row
list_end() { picture contrast "$(python3 -c "print(int($cl - 500 * $scale))")" "$(python3 -c "print(int($ct - 50 * $scale))")" "$(python3 -c "print(int(480 * $scale))")" "$(python3 -c "print(int(30 * $scale))")"; }
full=$(list_end)
xdotool type --delay 80 pencil
filtered=
for _ in $(seq 1 25); do
    filtered=$(list_end)
    [ "$filtered" -le 40 ] && break
    sleep 0.2
done
echo "contrast of the list's end: $full with no search, $filtered with \"pencil\""
[ "$full" -ge 80 ] && [ "$filtered" -le 40 ] || fail "typing a search did not filter the list ($full, then $filtered)"
open_editor

# The Pencil row: a press waits for its key, Q binds it
px=$(( (tl + tr) / 2 ))
py=$(row_y 0)
echo "pressing the Pencil row at $px, $py"
xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 click 1 sleep 0.5
xdotool key --delay 150 q
sleep 0.5
xdotool key --delay 300 Escape Escape
sleep 0.5
quit "$w" || fail "the Standalone did not quit cleanly"

shortcuts=$(json shortcuts)
echo "shortcuts in settings.json: $shortcuts"
python3 - "$shortcuts" <<PY || fail "settings.json holds no Q for the Pencil"
import ast, sys
shortcuts = ast.literal_eval(sys.argv[1])
assert shortcuts["toolPencil"]["key"] == "q", shortcuts
assert shortcuts["quickQuantize"]["key"] == "", shortcuts
PY

# The relaunch reads the binding back: the middle of the Pencil's key pill (44 wide from the card's left + 30)
# is blue, the colour of a changed binding, the Point's grey, the colour of a default one
"$binary" >>"$home/shortcuts.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the relaunch"
xdotool windowactivate --sync "$w" 2>/dev/null

sleep 1
refocus
open_reference
open_editor
pill_x=$(python3 -c "print(int($mid - 390 * $scale + 52 * $scale))")
pencil=$(picture pixel "$pill_x" "$(row_y 0)")
point=$(picture pixel "$pill_x" "$(row_y 1)")
echo "key pills: Pencil $pencil, Point $point"
read -r r g b <<<"$pencil"
[ "$b" -ge 180 ] && [ "$r" -le 90 ] || fail "the relaunched editor shows the Pencil's key as a default one ($pencil)"
read -r r g b <<<"$point"
[ "$b" -le 120 ] && [ "$b" -ge 60 ] || fail "the relaunched editor shows the Point's key as changed ($point)"
xdotool key --delay 300 Escape Escape

# P picks the Point tool and Q, now the Pencil's key, picks the Pencil again ("uiTool" 0 in the saved state)
xdotool mousemove --window "$w" 5 $((height - 5))
xdotool key --delay 200 p q
sleep 0.5
quit "$w" || fail "the relaunch did not quit cleanly"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool after P and Q: $tool"
[ "$tool" = "0" ] || fail "Q did not pick the Pencil after the relaunch (uiTool $tool)"
echo "PASS"
JOURNEY
