#!/usr/bin/env bash
# The MIDI trigger window in the Standalone under a virtual X server with openbox: the roll's TRIGGER switch, then its
# trigger settings button opens the "MIDI Trigger Setup" window docked on the roll with Trigger 1; "+ ADD TRIGGER"
# adds Trigger 2 (key 49); its note menu sets C of the middle octave's submenu; a right-click on its note cell learns
# and a key of the computer keyboard, where the Standalone feeds one, is taken; the pop-out button moves the window
# into its own "MIDI Triggers - Velmora" window and the window's close button docks it again. The window report
# tells each step, and the state saved on quit holds the two cues. Driven through the Standalone's test control
# channel: each press lands where the report places its control (in the main window, or on the screen in the pop-out
# window, found by its title); the menu's keys go through the channel's key op, the learned key through the X
# keyboard (the computer keyboard plays from the keys the X server holds down); the pop-out window
# is closed by the window manager (wmctrl), as its title bar's close button asks it.
# Usage: standalone-trigger-window-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 240 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
popout_title="MIDI Triggers - Velmora"
# The rectangle after a name ($2) in a report line ($1): "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press (button $2, left by default) in the middle of an area ($1) of the main window, or of the screen in the
# pop-out window with "screen" ($3)
click_on() {
    local x y rw rh at
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    if [ "${3:-}" = screen ]; then
        at=$(control find text="$popout_title" | python3 -c "import json, sys
a = json.load(sys.stdin); bx, by, bw, bh = a['bounds']; sw, sh = a['size']
print(($x + $rw / 2 - bx) * sw / bw, ($y + $rh / 2 - by) * sh / bh)") || return 1
        control press text="$popout_title" x="${at% *}" y="${at#* }" button="${2:-left}" | grep -q '"pressed": true'
    else
        control_press_in_window editor $((x + rw / 2)) $((y + rh / 2)) button="${2:-left}"
    fi
}
line() { grep "^$2" <<<"$1"; }
cue_line() { grep "^trigger_cue $2 " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
# Waits up to 10 s until the report matches the regular expression $1, and reads it into report
report_until() { control_wait 10 report -- "text=~$1" >/dev/null; local ok=$?; report=$(window_report); return $ok; }
popout_shown() { control_wait 10 find text="$popout_title" -- showing=true >/dev/null; }
popout_gone() { control_wait 10 find text="$popout_title" -- "showing!=true" >/dev/null; }
menu_shows() { control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null; }
menu_gone() { control_wait 5 list all=true -- "components=~\\A(?![\\s\\S]*'menu_item': True)" >/dev/null; }

json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
control_launch "$home/trigger-window.log"

# TRIGGER, then the trigger settings button beside it
report_until "^trigger_strip " || fail "the report names no trigger buttons: $report"
strip=$(line "$report" "trigger_strip ")
click_on "$(area "$strip" trigger)" || fail "no TRIGGER button: $strip"
report_until "^trigger_strip mode=1 " || fail "TRIGGER did not switch the mode: $(line "$report" "trigger_strip ")"
click_on "$(area "$(line "$report" "trigger_strip ")" settings)" || fail "no trigger settings button"
report_until "^trigger_window open=1 .*^trigger_cue 0 " || true
win=$(line "$report" "trigger_window ")
echo "window: $win"
[ "$(field "$win" open)" = 1 ] && [ "$(field "$win" popped)" = 0 ] || fail "the trigger window did not open docked: $win"
[ "$(field "$win" title)" = "MIDI_Trigger_Setup" ] || fail "not the trigger setup window: $win"
[ "$(field "$(cue_line "$report" 0)" name)" = "Trigger_1" ] || fail "no Trigger 1: $(cue_line "$report" 0)"

# + ADD TRIGGER
click_on "$(area "$win" add)" || fail "no + ADD TRIGGER button: $win"
report_until "^trigger_cue 1 " || true
cue=$(cue_line "$report" 1)
echo "added: $cue"
[ "$(field "$cue" note)" = 49 ] && [ "$(field "$cue" name)" = "Trigger_2" ] && [ "$(field "$cue" sync)" = 8 ] \
    || fail "the added cue is not Trigger 2 on key 49 with SYNC Auto: $cue"

# Its note by menu: LEARN, ALL KEYS, then the octave submenus from note 0; the sixth holds notes 60..71 (opening
# a submenu with Right highlights its first item)
click_on "$(area "$cue" notecell)" || fail "no note cell: $cue"
menu_shows || fail "the note menu did not open"
control key key=Down times=8 >/dev/null
control key key=Right >/dev/null
control key key=Return >/dev/null
menu_gone || fail "the note menu stayed open"
report_until "^trigger_cue 1 note=60 " || true
cue=$(cue_line "$report" 1)
echo "by menu: $cue"
[ "$(field "$cue" note)" = 60 ] && [ "$(field "$cue" any)" = 0 ] || fail "the menu did not set note 60: $cue"

# Learning: a right-click on the note cell listens; the computer keyboard's key is taken when the Standalone plays it
click_on "$(area "$cue" notecell)" right || fail "no note cell to learn on"
report_until "^trigger_window .* learn=1 " || fail "the right-click did not learn: $(line "$report" "trigger_window ")"
# The computer keyboard's notes come from the X keyboard's key states: the key goes through the X server
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key a
report_until "^trigger_window .* learn=-1 " || true
cue=$(cue_line "$report" 1)
learn=$(field "$(line "$report" "trigger_window ")" learn)
echo "after a key: learn=$learn $cue"
if [ "$learn" = -1 ]; then
    [ "$(field "$cue" note)" != 60 ] && [ "$(field "$cue" any)" = 0 ] || fail "the learned key did not reach the cue: $cue"
else
    echo "the computer keyboard fed no note to the learn here: ended by a second right-click"
    click_on "$(area "$cue" notecell)" right
    report_until "^trigger_window .* learn=-1 " || fail "a second right-click did not stop the learn"
fi
learned=$(field "$(cue_line "$report" 1)" note)

# Pop out into its own window, then dock with the window's close button
win=$(line "$report" "trigger_window ")
click_on "$(area "$win" popout)" || fail "no pop-out button: $win"
popout_shown || fail "no window titled $popout_title"
report_until "^trigger_window .*popped=1 " || true
win=$(line "$report" "trigger_window ")
echo "popped: $win"
[ "$(field "$win" popped)" = 1 ] && [ "$(field "$win" coords)" = screen ] || fail "the report does not say popped out: $win"
[ "$(field "$win" title)" = "MIDI_Triggers_-_Velmora" ] || fail "the pop-out window's title: $win"
# Its close button through the window manager (the manager's close, as the title bar's button sends it)
popout=$(xdotool search --onlyvisible --name "^$popout_title\$" 2>/dev/null | head -n 1)
[ -n "$popout" ] && wmctrl -i -c "$popout" || fail "the pop-out window could not be closed"
popout_gone || fail "the pop-out window stayed"
report_until "^trigger_window open=1 popped=0 " || true
win=$(line "$report" "trigger_window ")
echo "docked: $win"
[ "$(field "$win" open)" = 1 ] && [ "$(field "$win" popped)" = 0 ] || fail "closing the window did not dock the dialog: $win"

# Out and in once more with the pop-out button itself
click_on "$(area "$win" popout)" || fail "no pop-out button after docking: $win"
popout_shown || fail "the second pop-out showed no window"
report_until "^trigger_window .*popped=1 " || fail "the second pop-out is not reported"
click_on "$(area "$(line "$report" "trigger_window ")" popout)" left screen || fail "the pop-out window's button took no press"
popout_gone || fail "the pop-out button did not dock the window"

control_quit || fail "the Standalone did not quit cleanly"
saved=$(python3 "$scripts/standalone-state.py" cues "$settings" note anyKey name)
echo "saved cues: $saved"
[ "$(wc -l <<<"$saved")" -eq 2 ] || fail "the state does not hold the two cues: $saved"
read -r note any name <<<"$(sed -n 2p <<<"$saved")"
[ "$note" = "$learned" ] && [ "$any" != 1 ] && [ "$name" = "Trigger 2" ] || fail "the second cue is not the edited one: $saved"
echo "PASS"
JOURNEY
