#!/usr/bin/env bash
# The window's keys before anything in it was clicked: a fresh Standalone under a virtual X server with openbox,
# driven with xdotool, shows three notes on one row (pitch 72 shown alone over the whole roll). Without a click, with
# the keyboard focus where the window put it when it opened: Ctrl+A and Delete remove the notes, Ctrl+Z brings them
# back, Ctrl+Shift+Z removes them again, Ctrl+Z brings them back once more, and Ctrl+S on a Scrivet without a file
# opens the Save Scrivet window. Each step waits, by reading the window's picture, until the notes are drawn as the
# step leaves them.
# Usage: standalone-editor-keys.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

none() { [ $# -eq 0 ]; }

# Sends a key and waits for the notes to pass the check. A loaded X server now and then loses a key sent right after
# the window was activated: when the notes still pass the check they passed before the key, the key is sent once
# more.
key_then() {
    local keys="$1" check="$2" before="$3"
    xdotool key --delay 100 $keys
    wait_runs "$check" && return 0
    "$before" $now || fail "after $keys the notes are neither as before nor as expected (runs: $now)"
    echo "$keys changed nothing in 10 s: sent again"
    xdotool key --delay 100 $keys
    wait_runs "$check" || fail "$keys did not leave the notes as expected (runs: $now)"
}

launch_with_three_notes "$home/keys.log"

# Nothing is clicked: the pointer stays outside the window
xdotool mousemove 1900 1070

key_then "ctrl+a Delete" none three
echo "after Ctrl+A and Delete: $now"
key_then ctrl+z three none
echo "after Ctrl+Z: $now"
key_then ctrl+shift+z none three
echo "after Ctrl+Shift+Z: $now"
key_then ctrl+z three none
echo "after the second Ctrl+Z: $now"

chooser_window() { xdotool search --onlyvisible --name "^Save Scrivet\$" 2>/dev/null | head -n 1; }
xdotool key ctrl+s
chooser=
for _ in $(seq 1 50); do
    chooser=$(chooser_window)
    [ -n "$chooser" ] && break
    sleep 0.2
done
[ -n "$chooser" ] || fail "Ctrl+S on a Scrivet without a file asked for none"
echo "Ctrl+S opened the Save Scrivet window"
xdotool key --window "$chooser" Escape
echo "PASS"
JOURNEY
