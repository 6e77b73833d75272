#!/usr/bin/env bash
# Flip and Time-Stretch from the selection menu in the Standalone, under a virtual X server with openbox, driven
# through its test control channel (the notes pressed where the window report's roll_view line places them, the menu's
# items and the prompt's fields and button by their texts and ids; the tempos typed through the X server, whose
# keyboard focus is what the prompt must hold). Each session starts on three notes written into the state: 72 at
# beats 1 and 6 and 79 at beat 11, three beats long each. Ctrl+A selects them and a right press on the first opens the
# selection menu, whose "Flip Vertical", "Flip Horizontal (Reverse)" or "Time-Stretch (BPM match)..." is pressed.
# The Time-Stretch prompt ("Time-Stretch Selection", a window of its own) gets 120 as the source tempo and 60 as the
# target typed with no press after the menu closed (its source field holds the keyboard focus with its text selected,
# Tab moves to the target field), then Stretch is pressed.
# The state saved on quitting holds the result of the command; a second session runs the same command and Ctrl+Z,
# and its saved state holds the notes as they were.
# Usage: standalone-flip-stretch.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 280 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
prompt_window() { xdotool search --onlyvisible --name "^Time-Stretch Selection\$" 2>/dev/null | head -n 1; }
prompt_shown() { [ -n "$(prompt_window)" ]; }
prompt_gone() { [ -z "$(prompt_window)" ]; }
selected() { window_report | grep -q "^roll_selection notes=$1 "; }

originals="1 72 1 3
2 72 6 3
3 79 11 3"

# The saved notes as "id pitch start length", numbers in their shortest form
saved_notes() {
    python3 "$scripts/standalone-state.py" notes "$settings" \
        | awk "{ printf \"%d %d %g %g\n\", \$1, \$2, \$3, \$4 }"
}
# The state's notes in the same form
state_notes_now() { state_notes | awk "{ printf \"%d %d %g %g\n\", \$1, \$2, \$3, \$4 }"; }
notes_now_are() { [ "$(state_notes_now)" = "$1" ]; }

# Starts the Standalone on the three notes
launch() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:79:11:3 \
        || fail "the notes could not be written into $settings"
    control_launch "$home/flip.log"
    notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
}

# Ctrl+A, a right press on the first note and the selection menu's item $1
menu_item() {
    control key key=ctrl+a >/dev/null
    waits 5 selected 3 || fail "Ctrl+A did not select the three notes: $(window_report | grep "^roll_selection")"
    roll_press 2.5 72 button=right || fail "the first note took no right press"
    control_wait 5 find text="$1" item=true -- showing=true >/dev/null || fail "the selection menu offers no $1"
    control_menu "$1" || fail "$1 took no press"
}

# The prompt takes the two tempos typed, with nothing pressed before: the keys go to the source field once the menu
# has closed and handed the focus back to the roll. Tab moves to the target field, which selects its text. Stretch
# is then pressed by its text.
focused_is() { control type text="" | grep -q "\"focused\": \"$1\""; }
stretch_in_prompt() {
    waits 10 prompt_shown || fail "Time-Stretch opened no prompt"
    # The menu's closing gives the focus back to the roll meanwhile; the prompt takes it again
    waits 5 focused_is roll.stretch_source || fail "the prompt's source field does not hold the keyboard focus"
    xdotool type --delay 40 "120"
    control_wait 5 find id=roll.stretch_source -- 'text="120"' >/dev/null \
        || fail "the source field did not take 120 in place of its text: $(control_field text find id=roll.stretch_source)"
    xdotool key Tab
    waits 5 focused_is roll.stretch_target || fail "Tab did not move the focus to the target field"
    xdotool type --delay 40 "60"
    control_wait 5 find id=roll.stretch_target -- 'text="60"' >/dev/null \
        || fail "the target field did not take 60 in place of its text: $(control_field text find id=roll.stretch_target)"
    # A typed key that reached the roll instead would have opened a tool window there
    prompt_shown || fail "the prompt closed while its tempos were typed"
    control_press text=Stretch || fail "Stretch took no press"
    waits 10 prompt_gone || fail "the prompt did not close with Stretch"
}

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"

# $1 the menu item, $2 the notes expected after it
check_command() {
    local name="$1" expected="$2" got
    launch
    menu_item "$name"
    [[ "$name" == Time-Stretch* ]] && stretch_in_prompt
    waits 5 notes_now_are "$expected" || fail "$name left these notes: $(state_notes_now)"
    control_quit || fail "the Standalone did not quit cleanly after $name"
    got=$(saved_notes)
    echo "after $name:"; echo "$got"
    [ "$got" = "$expected" ] || fail "$name left these notes instead of: $expected"

    launch
    menu_item "$name"
    [[ "$name" == Time-Stretch* ]] && stretch_in_prompt
    waits 5 notes_now_are "$expected" || fail "$name left these notes: $(state_notes_now)"
    control key key=ctrl+z >/dev/null
    waits 5 notes_now_are "$originals" || fail "Ctrl+Z after $name left these notes: $(state_notes_now)"
    control_quit || fail "the Standalone did not quit cleanly"
    got=$(saved_notes)
    echo "after $name and Ctrl+Z:"; echo "$got"
    [ "$got" = "$originals" ] || fail "Ctrl+Z after $name did not bring the notes back: $got"
}

# Vertical: the range 72..79 mirrored, the two trade pitches
check_command "Flip Vertical" "1 79 1 3
2 79 6 3
3 72 11 3"

# Horizontal: the span 1..14 mirrored, the first and the last trade places
check_command "Flip Horizontal (Reverse)" "1 72 11 3
2 72 6 3
3 79 1 3"

# 120 to 60 BPM: every distance from beat 1 and every length doubled
check_command "Time-Stretch (BPM match)..." "1 72 1 6
2 72 11 6
3 79 21 6"
echo "PASS"
JOURNEY
