#!/usr/bin/env bash
# The window's keys before anything in it was clicked: a fresh Standalone under a virtual X server with openbox shows
# three notes on one row. Without a click, with the keyboard focus where the window put it when it opened, keys typed
# on the X server's keyboard (xdotool: what is proved is that the X server's keys reach the editor, so they do not go
# through the test control channel): Ctrl+A and Delete remove the notes, Ctrl+Z brings them back, Ctrl+Shift+Z
# removes them again, Ctrl+Z brings them back once more, and Ctrl+S on a Scrivet without a file opens the Save
# Scrivet window. The Standalone starts with its test control channel, through which each step waits until the
# running state holds the notes as the step leaves them; its Cancel, pressed through the channel, closes the Save
# Scrivet window.
# Usage: standalone-editor-keys.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# Sends keys on the X server's keyboard and waits until the running state holds $2 notes. A loaded X server now and
# then loses a key sent right after the window was activated: when the state still holds the $3 notes it held before
# the keys, they are sent once more.
key_then() {
    local keys="$1" count="$2" before="$3"
    xdotool key --delay 100 $keys
    notes_are "$count" && return 0
    [ "$(grep -c . <<<"$notes")" -eq "$before" ] || fail "after $keys the notes are neither as before nor as expected: $notes"
    echo "$keys changed nothing in 10 s: sent again"
    xdotool key --delay 100 $keys
    notes_are "$count" || fail "$keys did not leave $count notes: $notes"
}

control_launch_with_three_notes "$home/keys.log"
xdotool windowactivate --sync "$w" 2>/dev/null

# Nothing is clicked: the pointer stays outside the window (control_launch put it in the screen's corner)
key_then "ctrl+a Delete" 0 3
echo "after Ctrl+A and Delete: no notes"
key_then ctrl+z 3 0
echo "after Ctrl+Z: $(tr "\n" ";" <<<"$notes")"
key_then ctrl+shift+z 0 3
echo "after Ctrl+Shift+Z: no notes"
key_then ctrl+z 3 0
echo "after the second Ctrl+Z: $(tr "\n" ";" <<<"$notes")"

xdotool key ctrl+s
control_wait 10 find "text=Save Scrivet" -- showing=true >/dev/null || fail "Ctrl+S on a Scrivet without a file asked for none"
echo "Ctrl+S opened the Save Scrivet window"
control_press text=Cancel || fail "the Save Scrivet window shows no Cancel"
control_wait 5 find "text=Save Scrivet" -- "showing!=true" >/dev/null || fail "Cancel left the Save Scrivet window open"
echo "PASS"
JOURNEY
