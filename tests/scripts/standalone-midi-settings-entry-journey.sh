#!/usr/bin/env bash
# The MIDI Settings dialog's value entry card in the Standalone under a virtual X server, at the 100 % UI scale. The
# gear's "MIDI Settings" opens the dialog on MPE & PITCH; a click on the fifth chip of the MPE Bend Range row opens
# the card with "48", two Backspaces and 1, 2, 3 leave "12" and Return applies it. On MIDI OUT a click on the
# playback offset's value box opens the card empty; 3, 0, 0 show the amber hint "-250 to 250 ms" and Return applies
# 250. The first Escape then closes the dialog (no card is open). The window report reads back the processor's
# per-note range 12 and offset 250, and the state saved on quit holds both.
# Where the chips, the tabs, the offset box and the panel lie comes from the window report, which lays out the
# dialog as it opens while none is open (a click on the report's File button would close an open one).
# Usage: standalone-midi-settings-entry-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 180 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
# The File button at the 100 % UI scale
file_button_x=256
file_button_y=23

launch_window "$home/midi-entry.log"

# A line of the report without its name
line_of() { sed -n "s/^$1 //p" <<<"$report" | tr -d "\r"; }
# The middle of the n-th rectangle ("x,y wxh") of a list of them
middle_of() {
    awk -v n="$2" '{ split($(2 * n - 1), xy, ","); split($(2 * n), wh, "x"); print int(xy[1] + wh[1] / 2), int(xy[2] + wh[2] / 2) }' <<<"$1"
}
values() { window_report | sed -n "s/^midi_values //p" | tr -d "\r"; }

report=$(window_report)
[ "$(line_of midi_settings | cut -d " " -f 1)" = open=0 ] || fail "the dialog is open at the start: $(line_of midi_settings)"
before=$(line_of midi_values)
echo "at the start: $before"
[[ "$before" == "per_note=48 "*" mode=0 offset=0" ]] || fail "the start's settings are not the defaults: $before"
chips=$(line_of "midi_settings_chips 0")
tabs=$(line_of midi_settings_tabs)
box=$(line_of midi_settings_offset_box)
panel=$(line_of midi_settings_panel)
[ -n "$chips" ] && [ -n "$tabs" ] && [ -n "$box" ] && [ -n "$panel" ] \
    || fail "the report lays out no dialog: $(grep "^midi_" <<<"$report")"
read -r chip_x chip_y < <(middle_of "$chips" 5)
read -r out_x out_y < <(middle_of "$tabs" 3)
read -r box_x box_y < <(middle_of "$box" 1)
read -r panel_x panel_y < <(middle_of "$panel" 1)
echo "the fifth chip at $chip_x,$chip_y, MIDI OUT at $out_x,$out_y, the offset box at $box_x,$box_y"

# The card's hint row: 320 wide, 10 below the middle of the panel the card is centred in
hint_ambers() { picture ambers $((panel_x - 160)) $((panel_y + 8)) 320 16 | cut -d " " -f 1; }

# The gear (56 in from the right edge): User Preferences, then MIDI Settings
opened=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    if waits 5 popup_menu_shown; then
        sleep 0.5
        xdotool key Down sleep 0.15 key Down sleep 0.15 key Return
        opened=yes
        break
    fi
    xdotool key Escape
    refocus
done
[ -n "$opened" ] || fail "the gear opened no menu"
sleep 1

# 1. The per-note range: the fifth chip's card holds 48; two Backspaces, then 1, 2, 3 leave 12
xdotool mousemove --window "$w" "$chip_x" "$chip_y" sleep 0.3 click 1
sleep 0.5
xdotool key --delay 150 BackSpace BackSpace 1 2 3 Return
sleep 0.5

# 2. The offset on MIDI OUT: its box opens the card empty, 300 shows the hint and is applied as 250
xdotool mousemove --window "$w" "$out_x" "$out_y" sleep 0.3 click 1
sleep 0.8
xdotool mousemove --window "$w" "$box_x" "$box_y" sleep 0.3 click 1
sleep 0.5
xdotool mousemove --window "$w" 5 5
no_hint=$(hint_ambers)
xdotool key --delay 150 3 0 0
sleep 0.5
with_hint=$(hint_ambers)
echo "amber pixels in the card's hint row: $no_hint empty, $with_hint at 300"
[ "${no_hint:-0}" -lt 5 ] || fail "the empty card shows a hint ($no_hint amber pixels)"
[ "${with_hint:-0}" -gt 20 ] || fail "300 shows no hint ($with_hint amber pixels)"
xdotool key Return
sleep 0.5

# No card is open now: Escape closes the dialog
xdotool key Escape
sleep 0.8
report=$(window_report)
[ "$(line_of midi_settings | cut -d " " -f 1)" = open=0 ] || fail "Escape did not close the dialog: $(line_of midi_settings)"
after=$(line_of midi_values)
echo "after the cards: $after"
[[ "$after" == "per_note=12 "*" offset=250" ]] || fail "the typed values did not reach the processor: $after"

# The saved state holds both
quit "$w" || fail "the Standalone did not quit cleanly"
saved=$(python3 "$scripts/standalone-state.py" attrs "$settings" mpePitchBendRange playOffsetMs | tr "\n" " ")
echo "saved: $saved"
[ "$saved" = "12 250 " ] || fail "the saved state holds $saved, not 12 250"
echo "PASS"
JOURNEY
