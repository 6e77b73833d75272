#!/usr/bin/env bash
# The editor's file choosers and the playlist's name field in the Standalone under a virtual X server, driven through
# its test control channel. The File menu opens the framework's chooser for each command, titled as the command's
# row of the chooser table says: "Open Scrivet...", "Save Scrivet As...", Import > "MIDI / MPE..." and Import >
# "Merge MIDI / MPE into the roll..."; each is found by its window's title and dismissed with Escape, which leaves the
# document as it was (no file written, the three notes kept). Then the docked playlist's name field: a double press
# on Pattern 1 in the list (its title row 26 high, rows of 24) opens it, Escape closes it without renaming; the next
# time the name typed is kept when the field loses the focus. That focus change is the window manager's (the window's
# focus goes to the root window and back through the X server: xdotool windowfocus), which is what the field answers.
# The state saved on quitting holds the three notes and "Kept".
# Usage: standalone-choosers-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox python3

standalone_journey 240 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "playlistOpen": false}'
control_launch "$home/choosers.log"

# The File menu and its items $@ (a submenu, then its item); dismiss_chooser: the chooser titled $1 shows, and
# Escape dismisses it
file_menu() {
    control_press header.file || fail "the File button took no press"
    control_menu "$@" || fail "the File menu offers no $*"
}
dismiss_chooser() {
    control_wait 10 find text="$1" -- showing=true >/dev/null \
        || fail "no \"$1\" chooser opened (windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr "\n" ";"))"
    # Escape goes through the X server: the chooser's Cancel takes it as its shortcut, which reads the key state the
    # window system keeps (a key sent to the window's peer leaves that untouched). The chooser has the keys once it
    # holds the focus.
    control_wait 10 type text= -- "focused=juce::FileChooserDialogBox" >/dev/null \
        || fail "the \"$1\" chooser did not take the focus"
    xdotool key Escape
    control_wait 10 find text="$1" -- "showing!=true" >/dev/null || fail "Escape did not dismiss the \"$1\" chooser"
    echo "\"$1\" opened and was dismissed"
}

# 1. The File menu's choosers
file_menu "Open Scrivet..."
dismiss_chooser "Open Scrivet"
file_menu "Save Scrivet As..."
dismiss_chooser "Save Scrivet"
file_menu Import "MIDI / MPE..."
dismiss_chooser "Import MIDI / MPE File"
file_menu Import "Merge MIDI / MPE into the roll..."
dismiss_chooser "Merge MIDI / MPE File"
written=$(find "$home" \( -name "*.vl" -o -name "*.mid" -o -name "*.mpe" \) -newer "$home/choosers.log" 2>/dev/null)
[ -z "$written" ] || fail "a dismissed chooser wrote files: $written"

# 2. The playlist's name field, over the first row of its patterns list (a title row of 26, rows of 24, at scale 1)
# Whether the field shows (true) or not (false), within $2 seconds (10 unless given)
editor_shows() {
    if [ "$1" = true ]; then
        control_wait "${2:-10}" find text=playlistRename -- showing=true >/dev/null
    else
        control_wait "${2:-10}" find text=playlistRename -- "showing!=true" >/dev/null
    fi
}
control_press header.playlist || fail "the Playlist button took no press"
control_wait 10 find id=playlist -- showing=true >/dev/null || fail "the Playlist button did not dock the playlist above the roll"
open_name_field() {
    local attempt
    for attempt in 1 2 3; do
        control press id=playlist x=60 y=38 clicks=2 >/dev/null
        editor_shows true 5 && return 0
        echo "no name field opened over Pattern 1: the double press is made again"
    done
    return 1
}

open_name_field || fail "the double press opened no name field over Pattern 1"
control type text=Lost >/dev/null
control key key=Escape >/dev/null
editor_shows false || fail "Escape did not close the name field"
echo "Escape closed the name field"

open_name_field || fail "the second double press opened no name field over Pattern 1"
control type text=Kept >/dev/null
# The keyboard focus leaves the window (for the root window): the field loses it and closes, and the focus comes
# back. On a loaded machine the first focus change now and then leaves the field open: the focus then comes back and
# goes away once more. (The window has the X focus first: the last chooser's window may have left it elsewhere.)
timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
focus_away
if ! editor_shows false; then
    echo "the name field stayed open: the focus comes back and leaves again"
    timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
    focus_away
    editor_shows false || fail "the name field did not close when it lost the focus"
fi
timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
echo "the name field closed when it lost the focus"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
patterns=$(python3 "$scripts/standalone-arrangement.py" show "$settings" | grep "^pattern" | tr "\n" ";")
[ "$patterns" = "pattern 1 Kept 0 00000000;" ] || fail "saved patterns: $patterns (expected Pattern 1 renamed Kept only)"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
[ "$notes" = "1 72 1 3;2 72 6 3;3 72 11 3;" ] || fail "saved notes: $notes (expected the three notes as they were)"
echo "saved: $patterns $notes"
JOURNEY
status=$?
[ "$status" -eq 0 ] && echo "PASS: the choosers journey"
exit "$status"
