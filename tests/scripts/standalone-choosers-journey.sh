#!/usr/bin/env bash
# The editor's file choosers and the playlist's name field in the Standalone under a virtual X server, driven with
# xdotool. The File menu (driven with keys) opens the framework's chooser for each command, titled as the command's
# row of the chooser table says: "Open Scrivet...", "Save Scrivet As...", Import > "MIDI / MPE..." and Import >
# "Merge MIDI / MPE into the roll..."; each is found by its window title and dismissed with Escape, which leaves the
# document as it was (no file written, the three notes kept). Then the docked playlist's name field: a double click
# on Pattern 1 in the list opens it, Escape closes it without renaming; the next time the name typed is kept when the
# field loses the focus (the window's focus goes to the root window and back). The state saved on quitting holds the
# three notes and "Kept".
# Usage: standalone-choosers-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 240 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "playlistOpen": false}'

launch_window "$home/choosers.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The chooser titled $1 shows; Escape dismisses it and the window comes back
dismiss_chooser() {
    local chooser
    shown() { [ -n "$(window_named "$1")" ]; }
    waits 10 shown "$1" || fail "no \"$1\" chooser opened (windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr "\n" ";"))"
    chooser=$(window_named "$1")
    xdotool windowactivate --sync "$chooser" 2>/dev/null
    sleep 0.5
    xdotool key Escape
    gone() { [ -z "$(window_named "$1")" ]; }
    waits 10 gone "$1" || fail "Escape did not dismiss the \"$1\" chooser"
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 0.5
    echo "\"$1\" opened and was dismissed"
}

# 1. The File menu: New Workspace (1), Open Scrivet... (2), Open Recent (3), Save Scrivet (4), Save Scrivet As... (5),
#    Templates (6), Show Velmora Folder (7), Extensions (8), Import (9)
file_menu_keys Down Down Return || fail "the File menu did not open for Open Scrivet..."
dismiss_chooser "Open Scrivet"
file_menu_keys Down Down Down Down Down Return || fail "the File menu did not open for Save Scrivet As..."
dismiss_chooser "Save Scrivet"
file_menu_keys Down Down Down Down Down Down Down Down Down Right Return || fail "the File menu did not open for Import"
dismiss_chooser "Import MIDI / MPE File"
file_menu_keys Down Down Down Down Down Down Down Down Down Right Down Return \
    || fail "the File menu did not open for Merge"
dismiss_chooser "Merge MIDI / MPE File"
written=$(find "$home" \( -name "*.vl" -o -name "*.mid" -o -name "*.mpe" \) -newer "$home/choosers.log" 2>/dev/null)
[ -z "$written" ] || fail "a dismissed chooser wrote files: $written"

# 2. The playlist's name field. Layout at scale 1: the header is 48 high, the docked playlist below it; its patterns
#    list has a title row of 26 and rows of 24
top=48
pattern_y() { echo $((top + 26 + 24 * ($1 - 1) + 12)); }
list_x=60
editor_x=120
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
opened() { local rgb; rgb=$(picture pixel 1 "$(pattern_y 1)"); set -- $rgb; [ $(($2 - $1)) -ge 60 ] && [ $(($2 - $3)) -ge 30 ]; }
editor_open() { local rgb; rgb=$(picture pixel "$1" "$2"); set -- $rgb; [ "$1" -lt 30 ] && [ "$2" -lt 30 ] && [ "$3" -lt 40 ]; }
editor_closed() { ! editor_open "$@"; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.2; }

switch=$(switch_x)
[ -n "$switch" ] || fail "no page switch found in the header"
xdotool mousemove --window "$w" $((switch - 4 - 34 + 1 - 17)) 24 sleep 0.3 mousedown 1 sleep 0.2 mouseup 1
park
waits 10 opened || fail "the Playlist button did not dock the playlist above the roll"

open_name_field() {
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$list_x" "$(pattern_y 1)" sleep 0.3 click --repeat 2 --delay 80 1
        waits 10 editor_open "$editor_x" "$(pattern_y 1)" && sleep 0.6 && editor_open "$editor_x" "$(pattern_y 1)" \
            && return 0
        echo "no name field stayed open over Pattern 1: Escape, the focus goes round and the double click is made again"
        xdotool key Escape
        refocus
    done
    return 1
}

open_name_field || fail "the double click opened no name field over Pattern 1"
xdotool type --delay 60 "Lost"
xdotool key Escape
waits 10 editor_closed "$editor_x" "$(pattern_y 1)" || fail "Escape did not close the name field"
echo "Escape closed the name field"

open_name_field || fail "the second double click opened no name field over Pattern 1"
xdotool type --delay 60 "Kept"
# The keyboard focus leaves the window (for the root window): the field loses it and closes, and the focus comes
# back. The field is read while the focus is away: on a loaded machine a quick round trip can reach the Standalone
# as one batch of events. On a loaded machine the first focus change now and then leaves the field open: the focus
# then comes back and goes away once more.
focus_away
if ! waits 10 editor_closed "$editor_x" "$(pattern_y 1)"; then
    echo "the name field stayed open: the focus comes back and leaves again"
    focus_back
    focus_away
    waits 10 editor_closed "$editor_x" "$(pattern_y 1)" || fail "the name field did not close when it lost the focus"
fi
focus_back
park
echo "the name field closed when it lost the focus"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
patterns=$(python3 "$scripts/standalone-arrangement.py" show "$settings" | grep "^pattern" | tr "\n" ";")
[ "$patterns" = "pattern 1 Kept 0 00000000;" ] || fail "saved patterns: $patterns (expected Pattern 1 renamed Kept only)"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
[ "$notes" = "1 72 1 3;2 72 6 3;3 72 11 3;" ] || fail "saved notes: $notes (expected the three notes as they were)"
echo "saved: $patterns $notes"
JOURNEY
status=$?
[ "$status" -eq 0 ] && echo "PASS: the choosers journey"
exit "$status"
