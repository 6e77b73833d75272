#!/usr/bin/env bash
# A copy's own window on the rack page in the Standalone, under a virtual X server with openbox, driven through its
# test control channel and read back with xwininfo. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in
# Loomwork" (standalone-rack-synth-session.sh) as one copy; the copies box's plus makes two. The window report gives
# each copy cell of a layer card (rack_cell: its place, whether its window is open, whether it keeps its own
# settings). A click on copy 2's cell opens one window "... - copy 2 - Velmora"; a second click brings the same
# window forward, so there is still one; the cell shows window=1. The window's close button (through the window
# manager) closes it on a later turn of the loop: no such window is left and the cell shows window=0. Quitting
# leaves no window of the Standalone. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-copy-window-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 200 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# "x y w h" of the first layer card's copies box, and of copy $1's cell with its window flag, from a report
copies_box() {
    sed -n "s/^rack_copies L[^ ]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) [0-9]*\$/\1 \2 \3 \4/p" | head -n 1
}
cell_of() {
    sed -n "s/^rack_cell L[^ ]* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) window=\([01]\) own=[01]\$/\1 \2 \3 \4 \5/p" \
        | head -n 1
}
# How many windows of the whole X tree carry the copy window's title (xwininfo: not only the visible ones)
copy_windows() { xwininfo -root -tree | grep -c "\"[^\"]* - copy 2 - Velmora\"" ; }
copy_window_shown() { [ "$(copy_windows)" -ge 1 ]; }
copy_window_gone() { [ "$(copy_windows)" = 0 ]; }
# Copy 2's cell once the report shows it with the window flag $1 (any when empty; the new copy takes a moment to
# load); its window flag in open
cell_becomes() {
    report_seconds=10 report_with "^rack_cell L[^ ]* 1 [0-9-]*,[0-9-]* [0-9]*x[0-9]* window=${1:-[01]} own=[01]\$" || return 1
    read -r cx cy cw ch open <<<"$(cell_of 1 <<<"$shown")"
}

read -r bx by bw bh <<<"$(copies_box <<<"$shown")"
[ -n "${bh:-}" ] || fail "the report names no copies box on a layer card: $(grep "^rack_card\|^rack_copies" <<<"$shown")"
rack_at press $((bx + bw * 99 / 112)) $((by + bh / 2)) || fail "the copies box's plus took no press"
park
cell_becomes "" || fail "the plus gave no second copy cell: $(grep "^rack_cell\|^rack_copies" <<<"$shown")"
echo "copy 2 has its cell at $cx,$cy ${cw}x$ch"

# A click on the cell: one copy window
rack_at press $((cx + cw / 2)) $((cy + ch / 2)) || fail "copy 2's cell took no press"
waits 10 copy_window_shown || fail "a click on copy 2 opened no window: $(xwininfo -root -tree | grep -i velmora)"
echo "copy 2 has its window: $(xwininfo -root -tree | grep "copy 2 - Velmora" | head -n 1 | sed "s/^ *//")"

# The same click again, from the main window: still one window, once the cell shows it open
rack_at press $((cx + cw / 2)) $((cy + ch / 2)) || fail "copy 2's cell took no second press"
park
cell_becomes 1 || fail "the report shows copy 2 without its window open: $(grep "^rack_cell" <<<"$shown")"
[ "$(copy_windows)" = 1 ] || fail "a second click made $(copy_windows) windows of copy 2, not one"
echo "a second click keeps one window of copy 2, and the cell shows it open"

# Its close button: the window goes on a later turn of the loop
copy=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"[^\"]* - copy 2 - Velmora\".*/\1/p" | head -n 1)
[ -n "$copy" ] || fail "xwininfo finds no copy 2 window"
wmctrl -i -c "$copy" || fail "the window manager could not close copy 2's window"
waits 10 copy_window_gone || fail "copy 2's window is still there after its close button"
park
cell_becomes 0 || fail "the report still shows copy 2's window open: $(grep "^rack_cell" <<<"$shown")"
echo "the close button closed copy 2's window"

control_quit || fail "the Standalone did not quit cleanly"
[ "$(xwininfo -root -tree | grep -c " - Velmora\"")" = 0 ] || fail "windows are left after quitting: $(xwininfo -root -tree | grep "Velmora")"
echo "PASS"
JOURNEY
