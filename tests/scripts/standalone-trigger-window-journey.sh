#!/usr/bin/env bash
# The MIDI trigger window in the Standalone under a virtual X server with openbox: the roll's TRIGGER switch, then its
# trigger settings button opens the "MIDI Trigger Setup" window docked on the roll with Trigger 1; "+ ADD TRIGGER"
# adds Trigger 2 (key 49); its note menu sets C of the middle octave's submenu; a right-click on its note cell learns
# and a key of the computer keyboard, where the Standalone feeds one, is taken; the pop-out button moves the window
# into its own "MIDI Triggers - Velmora" window and the window's close button docks it again. The window report
# tells each step, and the state saved on quit holds the two cues.
# Usage: standalone-trigger-window-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 240 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
# The rectangle after a name ($2) in a report line ($1): "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A click (button $2, 1 by default) in the middle of an area ($1) of the main window, or of the screen with "screen" ($3)
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    if [ "${3:-}" = screen ]; then
        xdotool mousemove $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click "${2:-1}" sleep 0.6
    else
        xdotool mousemove --window "$w" $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click "${2:-1}" sleep 0.6
    fi
}
line() { grep "^$2" <<<"$1"; }
cue_line() { grep "^trigger_cue $2 " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
popout_shown() { [ -n "$(xdotool search --onlyvisible --name '^MIDI Triggers - Velmora$' 2>/dev/null | head -n 1)" ]; }
popout_gone() { ! popout_shown; }

json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
launch_window "$home/trigger-window.log"
file_button_x=256; file_button_y=23

# TRIGGER, then the trigger settings button beside it
report=$(window_report)
strip=$(line "$report" "trigger_strip ")
[ -n "$strip" ] || fail "the report names no trigger buttons: $report"
click_on "$(area "$strip" trigger)" || fail "no TRIGGER button: $strip"
report=$(window_report)
[ "$(field "$(line "$report" "trigger_strip ")" mode)" = 1 ] || fail "TRIGGER did not switch the mode: $(line "$report" "trigger_strip ")"
click_on "$(area "$(line "$report" "trigger_strip ")" settings)" || fail "no trigger settings button"
report=$(window_report)
win=$(line "$report" "trigger_window ")
echo "window: $win"
[ "$(field "$win" open)" = 1 ] && [ "$(field "$win" popped)" = 0 ] || fail "the trigger window did not open docked: $win"
[ "$(field "$win" title)" = "MIDI_Trigger_Setup" ] || fail "not the trigger setup window: $win"
[ "$(field "$(cue_line "$report" 0)" name)" = "Trigger_1" ] || fail "no Trigger 1: $(cue_line "$report" 0)"

# + ADD TRIGGER
click_on "$(area "$win" add)" || fail "no + ADD TRIGGER button: $win"
report=$(window_report)
cue=$(cue_line "$report" 1)
echo "added: $cue"
[ "$(field "$cue" note)" = 49 ] && [ "$(field "$cue" name)" = "Trigger_2" ] && [ "$(field "$cue" sync)" = 8 ] \
    || fail "the added cue is not Trigger 2 on key 49 with SYNC Auto: $cue"

# Its note by menu: LEARN, ALL KEYS, then the octave submenus from note 0; the sixth holds notes 60..71 (opening
# a submenu with Right highlights its first item)
click_on "$(area "$cue" notecell)" || fail "no note cell: $cue"
waits 5 popup_menu_shown || fail "the note menu did not open"
sleep 0.4
xdotool key --delay 200 Down Down Down Down Down Down Down Down Right Return
sleep 0.6
report=$(window_report)
cue=$(cue_line "$report" 1)
echo "by menu: $cue"
[ "$(field "$cue" note)" = 60 ] && [ "$(field "$cue" any)" = 0 ] || fail "the menu did not set note 60: $cue"

# Learning: a right-click on the note cell listens; the computer keyboard's key is taken when the Standalone plays it
click_on "$(area "$cue" notecell)" 3 || fail "no note cell to learn on"
report=$(window_report)
[ "$(field "$(line "$report" "trigger_window ")" learn)" = 1 ] || fail "the right-click did not learn: $(line "$report" "trigger_window ")"
xdotool key --delay 300 a
sleep 1
report=$(window_report)
cue=$(cue_line "$report" 1)
learn=$(field "$(line "$report" "trigger_window ")" learn)
echo "after a key: learn=$learn $cue"
if [ "$learn" = -1 ]; then
    [ "$(field "$cue" note)" != 60 ] && [ "$(field "$cue" any)" = 0 ] || fail "the learned key did not reach the cue: $cue"
else
    echo "the computer keyboard fed no note to the learn here: ended by a second right-click"
    click_on "$(area "$cue" notecell)" 3
    report=$(window_report)
    [ "$(field "$(line "$report" "trigger_window ")" learn)" = -1 ] || fail "a second right-click did not stop the learn"
fi
learned=$(field "$(cue_line "$report" 1)" note)

# Pop out into its own window, then dock with the window's close button
win=$(line "$report" "trigger_window ")
click_on "$(area "$win" popout)" || fail "no pop-out button: $win"
waits 10 popout_shown || fail "no window titled MIDI Triggers - Velmora"
report=$(window_report)
win=$(line "$report" "trigger_window ")
echo "popped: $win"
[ "$(field "$win" popped)" = 1 ] && [ "$(field "$win" coords)" = screen ] || fail "the report does not say popped out: $win"
[ "$(field "$win" title)" = "MIDI_Triggers_-_Velmora" ] || fail "the pop-out window's title: $win"
# Its close button through the window manager (the manager's close, as the title bar's button sends it)
popout=$(xdotool search --onlyvisible --name '^MIDI Triggers - Velmora$' | head -n 1)
wmctrl -i -c "$popout" || { xdotool windowactivate --sync "$popout" key alt+F4; } \
    || fail "the pop-out window could not be closed"
waits 10 popout_gone || fail "the pop-out window stayed"
report=$(window_report)
win=$(line "$report" "trigger_window ")
echo "docked: $win"
[ "$(field "$win" open)" = 1 ] && [ "$(field "$win" popped)" = 0 ] || fail "closing the window did not dock the dialog: $win"

# Out and in once more with the pop-out button itself
click_on "$(area "$win" popout)"
waits 10 popout_shown || fail "the second pop-out showed no window"
report=$(window_report)
# The report's File menu raised the main window over the pop-out: bring the pop-out up before its button
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^MIDI Triggers - Velmora$' | head -n 1)" 2>/dev/null
click_on "$(area "$(line "$report" "trigger_window ")" popout)" 1 screen
waits 10 popout_gone || fail "the pop-out button did not dock the window"

quit "$w" || fail "the Standalone did not quit cleanly"
saved=$(python3 "$scripts/standalone-state.py" cues "$settings" note anyKey name)
echo "saved cues: $saved"
[ "$(wc -l <<<"$saved")" -eq 2 ] || fail "the state does not hold the two cues: $saved"
read -r note any name <<<"$(sed -n 2p <<<"$saved")"
[ "$note" = "$learned" ] && [ "$any" != 1 ] && [ "$name" = "Trigger 2" ] || fail "the second cue is not the edited one: $saved"
echo "PASS"
JOURNEY
