#!/usr/bin/env bash
# Fold to Scale in the Standalone under a virtual X server with openbox, driven with xdotool. A project in C major
# with one note on F# (MIDI 66) opens with all 128 rows, so the key strip shows its black keys; with the project's
# Fold to Scale switch on, the roll opens folded to the scale plus the used pitch: the strip's one black key left is
# the note's row. Dragging the note up onto G leaves the rows where they are while the button is held; the release
# folds the emptied F# row away. Quitting keeps the switch and the moved note in the saved Scrivet, and switching
# it off unfolds the rows again.
# Each step waits, by reading the window's picture, until the window is drawn as the step leaves it.
# Usage: standalone-fold-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    xdotool mousemove --window "$w" 700 20
}

# The black keys of the key strip (its left edge, x 6) between the rulers (the top 180 pixels) and the expression
# bar (the bottom 80): the roll's rows
black_keys() { picture dark 6 180 $((height - 80)) | wc -w; }
shows_black_keys() { [ "$(black_keys)" -ge 4 ]; }
shows_one_black_key() { [ "$(black_keys)" -eq 1 ]; }

first_launch

# C major highlighted, one note on F# (66), 25 rows in view around pitch 60; Fold to Scale off
state put "$settings" 1:66:0:2 || fail "the saved state takes no notes"
state set "$settings" viewZoomY=5.12 viewScrollY=55 scaleHighlight=1 scaleRoot=0 scaleMode=0 scaleFold=0 \
    || fail "the saved state takes no key"

# 1. Unfolded: every row, the black keys among them
launch
waits 10 shows_black_keys || fail "the unfolded roll shows no black keys ($(black_keys))"
echo "unfolded: $(black_keys) black keys in view"
quit "$w" || fail "the window did not quit cleanly"

# 2. Fold to Scale on: the white keys and the row of the note on F# alone
state set "$settings" scaleFold=1 || fail "the saved state takes no Fold to Scale"
launch
waits 10 shows_one_black_key || fail "the folded roll shows $(black_keys) black keys, not the note's row alone"
echo "folded to C major and the used F#: one black key in view"

# 3. The note dragged up a row onto G: while the button is held the rows stay, the release folds F# away
row=$(picture dark 6 180 $((height - 80)) | cut -d " " -f 1)
top=${row%-*}; bottom=${row#*-}
y=$(((top + bottom) / 2)); rowh=$((bottom - top + 1))
# The strip above the rows of F# and G shows where the rows lie (the pressed note's row lights up)
upper() { picture region 0 180 40 $((top - 2 * rowh - 180)); }
before=$(upper)
xdotool mousemove --window "$w" 100 "$y" sleep 0.3 mousedown 1 sleep 0.2
xdotool mousemove --window "$w" 100 $((y - rowh / 2)) sleep 0.1 mousemove --window "$w" 100 $((y - rowh)) sleep 0.5
[ "$(upper)" = "$before" ] || fail "the rows moved while the button was held"
echo "while the drag holds the button the rows stay"
xdotool mouseup 1
xdotool mousemove --window "$w" 700 20
no_black_key() { [ "$(black_keys)" -eq 0 ]; }
waits 10 no_black_key || fail "the release did not fold the emptied F# row away ($(black_keys) black keys)"
echo "the release folds the emptied F# row away"
quit "$w" || fail "the window did not quit cleanly"
[ "$(state attrs "$settings" scaleFold)" = "1" ] || fail "the saved Scrivet lost Fold to Scale"
[ "$(state notes "$settings" | awk "{print \$2}")" = "67" ] || fail "the saved note is not on G: $(state notes "$settings")"
echo "the saved Scrivet keeps Fold to Scale and the note, now on G"

# 4. Off again: all rows come back
state set "$settings" scaleFold=0 || fail "the saved state takes no Fold to Scale"
launch
waits 10 shows_black_keys || fail "switching Fold to Scale off left the rows folded ($(black_keys))"
echo "unfolded again: $(black_keys) black keys in view"
quit "$w" || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
