#!/usr/bin/env bash
# Fold to Scale in the Standalone under a virtual X server with openbox, driven through its test control channel. A project in C major
# with one note on F# (MIDI 66) opens with all 128 rows, so the key strip shows its black keys; with the project's
# Fold to Scale switch on, the roll opens folded to the scale plus the used pitch: the strip's one black key left is
# the note's row. Dragging the note up onto G leaves the rows where they are while the button is held; the release
# folds the emptied F# row away. Quitting keeps the switch and the moved note in the saved Scrivet, and switching
# it off unfolds the rows again.
# Each step waits until the window report's roll_key_rows (the rows the key strip was painted for) shows the rows the
# step leaves; the drag holds its button (a press with release=false, then move_held) while the rows are read.
# Usage: standalone-fold-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

state() { python3 "$scripts/standalone-state.py" "$@"; }

launch() { control_launch "$home/standalone.log"; }

# The rows the key strip shows, "NOTE:Y:HEIGHT" a line (the window report's roll_key_rows)
key_rows() { window_report | sed -n "s/^roll_key_rows //p" | tr "," "\n" | grep -v "^-\$"; }
# The black keys among them (C#, D#, F#, G#, A#)
black_rows() { key_rows | awk -F: '$1 % 12 == 1 || $1 % 12 == 3 || $1 % 12 == 6 || $1 % 12 == 8 || $1 % 12 == 10'; }
black_keys() { black_rows | grep -c .; }
shows_black_keys() { [ "$(black_keys)" -ge 4 ]; }
shows_one_black_key() { [ "$(black_keys)" -eq 1 ]; }
# The pointer, its button held, moves onto the point X, Y of the window ($3 up=true lets the button go there)
move_held() { control_move_held_in_window roll "$@"; }

control_first_launch

# C major highlighted, one note on F# (66), 25 rows in view around pitch 60; Fold to Scale off
state put "$settings" 1:66:0:2 || fail "the saved state takes no notes"
state set "$settings" viewZoomY=5.12 viewScrollY=55 scaleHighlight=1 scaleRoot=0 scaleMode=0 scaleFold=0 \
    || fail "the saved state takes no key"

# 1. Unfolded: every row, the black keys among them
launch
waits 10 shows_black_keys || fail "the unfolded roll shows no black keys ($(black_keys))"
echo "unfolded: $(black_keys) black keys in view"
control_quit || fail "the window did not quit cleanly"

# 2. Fold to Scale on: the white keys and the row of the note on F# alone
state set "$settings" scaleFold=1 || fail "the saved state takes no Fold to Scale"
launch
waits 10 shows_one_black_key || fail "the folded roll shows $(black_keys) black keys, not the note's row alone"
echo "folded to C major and the used F#: one black key in view"

# 3. The note dragged up a row onto G: while the button is held the rows stay, the release folds F# away
IFS=: read -r note top rowh <<<"$(black_rows | head -n 1)"
[ "$note" = 66 ] || fail "the one black row is $note, not the note's F# (66)"
y=$((top + rowh / 2))
# The note lies from beat 0 to beat 2: its middle, at beat 1
x=$(window_report | sed -n "s/^roll_view beat0_x=\([0-9.-]*\) beat_width=\([0-9.]*\) .*/\1 \2/p" | awk '{ printf "%d", $1 + $2 }')
[ -n "$x" ] || fail "the report has no roll_view line"
before=$(key_rows | paste -s -d ",")
control_hold_in_window roll "$x" "$y" || fail "the note took no press at $x, $y"
move_held "$x" $((y - rowh / 2)) || fail "the held pointer did not move"
move_held "$x" $((y - rowh)) || fail "the held pointer did not move"
control_wait 5 report -- "text~roll_pointer held=1" >/dev/null || fail "the roll does not hold the drag"
[ "$(key_rows | paste -s -d ",")" = "$before" ] || fail "the rows moved while the button was held: $before, then $(key_rows | paste -s -d ",")"
echo "while the drag holds the button the rows stay"
move_held "$x" $((y - rowh)) up=true || fail "the held button did not come up"
no_black_key() { [ "$(black_keys)" -eq 0 ]; }
waits 10 no_black_key || fail "the release did not fold the emptied F# row away ($(black_keys) black keys)"
echo "the release folds the emptied F# row away"
control_quit || fail "the window did not quit cleanly"
[ "$(state attrs "$settings" scaleFold)" = "1" ] || fail "the saved Scrivet lost Fold to Scale"
[ "$(state notes "$settings" | awk "{print \$2}")" = "67" ] || fail "the saved note is not on G: $(state notes "$settings")"
echo "the saved Scrivet keeps Fold to Scale and the note, now on G"

# 4. Off again: all rows come back
state set "$settings" scaleFold=0 || fail "the saved state takes no Fold to Scale"
launch
waits 10 shows_black_keys || fail "switching Fold to Scale off left the rows folded ($(black_keys))"
echo "unfolded again: $(black_keys) black keys in view"
control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
