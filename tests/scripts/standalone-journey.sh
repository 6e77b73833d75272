#!/usr/bin/env bash
# A user's short session in the Standalone under a virtual X server with openbox, driven with xdotool: three notes
# on one row (pitch 72 shown alone over the whole roll, so the row is found at any height), the first note's end
# dragged one beat to the right, the second note deleted through its right-click menu, Ctrl+Z, then Ctrl+S, which asks
# for a file the first time: the Scrivet file written names itself (name and path), the window's title names it and the
# next Ctrl+S writes it again without asking; Ctrl+Q. The state saved on quitting holds exactly the first note one beat
# longer and the other two as they were. Each step waits, by reading the window's picture, until the notes are drawn
# as the step leaves them.
# Usage: standalone-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

# The note runs ("left-right ...") on row y of the window
runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y"; }

# Waits up to 10 s for the runs to pass the check (a shell function given the runs); sets now to the last runs
wait_runs() {
    for _ in $(seq 1 50); do
        now=$(runs)
        "$1" $now && return 0
        sleep 0.2
    done
    return 1
}

# The notes go into the settings file of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || { echo "FAIL: the notes could not be written into $settings"; exit 1; }

"$binary" >"$home/journey.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
xdotool windowactivate --sync "$w" 2>/dev/null
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
# Below the middle of the window: on the note row, clear of the notes'"'"' labels
y=$((height * 3 / 5))

three() { [ $# -eq 3 ]; }
wait_runs three || { echo "FAIL: three notes are not drawn on row $y (runs: $now)"; exit 1; }
echo "notes drawn at $now"
read -r first second third <<<"$now"
left1=${first%-*}; right1=${first#*-}; left2=${second%-*}; right2=${second#*-}
# Notes start at beats 1 and 6
left3=${third%-*}
pixels_per_beat=$(( (left2 - left1) / 5 ))
# True when two x positions lie within half a beat
near() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le $((pixels_per_beat / 2)) ]; }
placed() { [ $# -eq 3 ] && near "${1%-*}" "$left1" && near "${2%-*}" "$left2" && near "${3%-*}" "$left3"; }

# 1. The first note'"'"'s end, dragged one beat to the right
xdotool mousemove --window "$w" $((right1 - 1)) "$y" sleep 0.3 mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$w" $((right1 - 1 + pixels_per_beat * step / 4)) "$y" sleep 0.1
done
xdotool mouseup 1
# The pointer leaves the row: the cursor and the hover hints drawn next to it would cover part of a note
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
longer() { placed "$@" && [ "${1#*-}" -ge $((right1 + pixels_per_beat / 2)) ]; }
wait_runs longer || { echo "FAIL: the drag did not lengthen the first note (runs: $now)"; exit 1; }
echo "after the drag: $now"

# 2. A right-click on the second note opens its menu (a window of its own); its sixth item, below Copy, Cut, Paste
# and the two Duplicate items, is Delete 1 note (items are 27 px high, the first one'"'"'s middle 17 px down)
# Now and then the menu does not stay open (a click lost by a loaded X server, or the Standalone taking itself for a
# background application after a focus change): the click is made again after Escape and a round trip of the focus.
menu=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $(( (left2 + right2) / 2 )) "$y" sleep 0.3 click 3
    for _ in $(seq 1 25); do
        menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
        [ -n "$menu" ] && break
        sleep 0.2
    done
    [ -n "$menu" ] && break
    echo "no menu after the right-click (attempt $attempt): Escape, the focus goes round and the click is made again"
    xdotool key Escape
    refocus
done
[ -n "$menu" ] || { echo "FAIL: the right-click opened no menu"; exit 1; }
sleep 0.3
xdotool mousemove --window "$menu" 60 $((17 + 5 * 27)) sleep 0.3 click 1
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
two() { [ $# -eq 2 ] && near "${1%-*}" "$left1" && near "${2%-*}" "$left3"; }
wait_runs two || { echo "FAIL: the menu did not delete the second note (runs: $now)"; exit 1; }
echo "after the right-click: $now"

# 3. Ctrl+Z brings the second note back
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+z
# A loaded X server now and then loses a key sent right after the focus change: when the roll still shows the two
# notes it showed before, nothing was undone, and the key is sent once more
if ! wait_runs placed; then
    two $now || { echo "FAIL: Ctrl+Z did not bring the second note back (runs: $now)"; exit 1; }
    echo "Ctrl+Z changed nothing in 10 s: sent again"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool key ctrl+z
    wait_runs placed || { echo "FAIL: Ctrl+Z did not bring the second note back (runs: $now)"; exit 1; }
fi
echo "after Ctrl+Z: $now"

# 4. Ctrl+S on a Scrivet without a file opens the Save Scrivet window; a name typed into its file box and Return save
# the Scrivet in the window'"'"'s folder
chooser_window() { xdotool search --onlyvisible --name "^Save Scrivet\$" 2>/dev/null | head -n 1; }
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+s
chooser=
for _ in $(seq 1 50); do
    chooser=$(chooser_window)
    [ -n "$chooser" ] && break
    sleep 0.2
done
[ -n "$chooser" ] || { echo "FAIL: Ctrl+S on a Scrivet without a file asked for none"; exit 1; }
sleep 0.5
# The file box runs along the window'"'"'s foot, 56 px above its bottom edge
geometry=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: //p")
xdotool mousemove --window "$chooser" $(( ${geometry%x*} * 3 / 5 )) $(( ${geometry#*x} - 56 )) click 1 sleep 0.3
xdotool type --delay 30 "Journey"
xdotool key Return
scrivet=
for _ in $(seq 1 50); do
    scrivet=$(find "$home" -name "Journey.vl" -type f 2>/dev/null | head -n 1)
    [ -n "$scrivet" ] && break
    sleep 0.2
done
[ -n "$scrivet" ] || { echo "FAIL: no Journey.vl was saved"; exit 1; }
mapfile -t facts < <(python3 "$scripts/standalone-state.py" attrs "$scrivet" displayName scrivetPath revisionId)
name=${facts[0]-}; path=${facts[1]-}; revision=${facts[2]-}
echo "saved $scrivet: displayName \"$name\", scrivetPath \"$path\""
[ "$name" = "Journey" ] && [ "$path" = "$scrivet" ] \
    || { echo "FAIL: the saved Scrivet names \"$name\" at \"$path\", not itself"; exit 1; }
named=
for _ in $(seq 1 25); do
    named=$(xdotool getwindowname "$w" 2>/dev/null)
    [ "$named" = "Journey - $title" ] && break
    sleep 0.2
done
[ "$named" = "Journey - $title" ] || { echo "FAIL: the window is titled \"$named\" after the save"; exit 1; }

# 5. The next Ctrl+S writes the same file again (a new revision), asking for none
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+s
again="$revision"
for _ in $(seq 1 50); do
    again=$(python3 "$scripts/standalone-state.py" attrs "$scrivet" revisionId 2>/dev/null)
    [ -n "$again" ] && [ "$again" != "$revision" ] && break
    sleep 0.2
done
[ -z "$(chooser_window)" ] || { echo "FAIL: the second Ctrl+S asked for a file again"; exit 1; }
[ "$again" != "$revision" ] || { echo "FAIL: the second Ctrl+S did not write $scrivet again"; exit 1; }
echo "Ctrl+S wrote $scrivet again (revision $again)"

quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes (id pitch start length): $saved"
expected="1 72 1 4;2 72 6 3;3 72 11 3;"
[ "$saved" = "$expected" ] || { echo "FAIL: saved $saved, expected $expected"; exit 1; }
echo "the saved state is the journey'"'"'s"
' _ "$binary" "$title" "$home" "$scripts"
