#!/usr/bin/env bash
# Flip and Time-Stretch from the selection menu in the Standalone, under a virtual X server with openbox, driven with
# xdotool. Each session starts on three notes written into the state: 72 at beats 1 and 6 and 79 at beat 11, three
# beats long each. Ctrl+A selects them and a right-click on the first opens the selection menu, walked with the keys
# from its foot (Up 10: "Flip Vertical", Up 9: "Flip Horizontal (Reverse)", Up 12: "Time-Stretch (BPM match)...").
# The Time-Stretch prompt ("Time-Stretch Selection", a window of its own) gets 120 as the source tempo and 60 as the
# target typed with no click after the menu closed (its source field holds the keyboard focus with its text selected,
# Tab moves to the target field), then Stretch is clicked.
# The state saved on quitting holds the result of the command; a second session runs the same command and Ctrl+Z,
# and its saved state holds the notes as they were.
# Usage: standalone-flip-stretch.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 280 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
prompt_window() { xdotool search --onlyvisible --name "^Time-Stretch Selection\$" 2>/dev/null | head -n 1; }
prompt_shown() { [ -n "$(prompt_window)" ]; }
prompt_gone() { [ -z "$(prompt_window)" ]; }

originals="1 72 1 3
2 72 6 3
3 79 11 3"

# The saved notes as "id pitch start length", numbers in their shortest form
saved_notes() {
    python3 "$scripts/standalone-state.py" notes "$settings" \
        | awk "{ printf \"%d %d %g %g\n\", \$1, \$2, \$3, \$4 }"
}

# Starts the Standalone on the three notes and waits until the two on row 72 are drawn
launch() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:79:11:3 \
        || fail "the notes could not be written into $settings"
    "$binary" >>"$home/flip.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    y=$((height * 3 / 5))
    two() { [ $# -eq 2 ]; }
    wait_runs two || fail "the two notes on row 72 are not drawn on row $y (runs: $now)"
    read -r first second <<<"$now"
    note_x=$(( (${first%-*} + ${first#*-}) / 2 ))
}

# Ctrl+A, a right-click on the first note and the selection menu walked up from its foot by $1 items, then Return
menu_item_from_foot() {
    local attempt ups
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    xdotool key ctrl+a
    sleep 0.5
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$note_x" "$y" sleep 0.3 click 3
        waits 5 menu_shown && break
        [ "$attempt" -eq 3 ] && fail "the right-click on the selection opened no menu"
        xdotool key Escape
        refocus
    done
    sleep 0.8
    menu_shown || fail "the selection menu closed by itself"
    # The pointer leaves the menu (an item under it would take the highlight), onto the keys at the left
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
    ups=$(printf "Up %.0s" $(seq 1 "$1"))
    xdotool key --delay 120 $ups Return
    sleep 0.5
}

# The prompt takes the two tempos typed, with nothing clicked before: the keys go to the source field once the menu
# has closed and handed the focus back to the roll. Tab moves to the target field, which selects its text. Stretch
# is then clicked where the prompt's layout puts it: along the foot (41 px above it), left of the middle.
stretch_in_prompt() {
    waits 10 prompt_shown || fail "Time-Stretch opened no prompt"
    local prompt geometry pw ph
    prompt=$(prompt_window)
    # The menu's closing gives the focus back to the roll meanwhile; the prompt takes it again
    sleep 1
    geometry=$(xdotool getwindowgeometry "$prompt" | sed -n "s/.*Geometry: //p")
    pw=${geometry%x*}; ph=${geometry#*x}
    echo "the prompt is $geometry; the focus is on window $(xdotool getwindowfocus 2>/dev/null)"
    xdotool type --delay 40 "120"
    xdotool key Tab
    sleep 0.2
    xdotool type --delay 40 "60"
    sleep 0.2
    # A typed key that reached the roll instead would have opened a tool window there
    prompt_shown || fail "the prompt closed while its tempos were typed"
    xdotool mousemove --window "$prompt" $((pw / 2 - 65)) $((ph - 41)) sleep 0.2 click 1
    waits 10 prompt_gone || fail "the prompt did not close with Stretch"
    xdotool windowactivate --sync "$w" 2>/dev/null
}

undo_and_quit() {
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    xdotool key ctrl+z
    sleep 1
    quit "$w" || fail "the Standalone did not quit cleanly"
}

first_launch

# $1 the command name, $2 items up from the menu foot, $3 the notes expected after it
check_command() {
    local name="$1" ups="$2" expected="$3" got
    launch
    menu_item_from_foot "$ups"
    [ "$name" = "Time-Stretch" ] && stretch_in_prompt
    sleep 1
    quit "$w" || fail "the Standalone did not quit cleanly after $name"
    got=$(saved_notes)
    echo "after $name:"; echo "$got"
    [ "$got" = "$expected" ] || fail "$name left these notes instead of: $expected"

    launch
    menu_item_from_foot "$ups"
    [ "$name" = "Time-Stretch" ] && stretch_in_prompt
    sleep 1
    undo_and_quit
    got=$(saved_notes)
    echo "after $name and Ctrl+Z:"; echo "$got"
    [ "$got" = "$originals" ] || fail "Ctrl+Z after $name did not bring the notes back: $got"
}

# Vertical: the range 72..79 mirrored, the two trade pitches
check_command "Flip Vertical" 10 "1 79 1 3
2 79 6 3
3 72 11 3"

# Horizontal: the span 1..14 mirrored, the first and the last trade places
check_command "Flip Horizontal" 9 "1 72 11 3
2 72 6 3
3 79 1 3"

# 120 to 60 BPM: every distance from beat 1 and every length doubled
check_command "Time-Stretch" 12 "1 72 1 6
2 72 11 6
3 79 21 6"
echo "PASS"
JOURNEY
