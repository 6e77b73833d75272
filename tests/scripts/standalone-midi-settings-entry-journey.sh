#!/usr/bin/env bash
# The MIDI Settings dialog's value entry card in the Standalone under a virtual X server, at the 100 % UI scale,
# driven through its test control channel. The gear's "MIDI Settings" opens the dialog on MPE & PITCH; a press on the
# fifth chip of the MPE Bend Range row opens the card with "48", two Backspaces and 1, 2, 3 leave "12" and Return
# applies it. On MIDI OUT a press on the playback offset's value box opens the card empty; 3, 0, 0 show the amber hint
# "-250 to 250 ms" and Return applies 250. The first Escape then closes the dialog (no card is open). The window
# report reads back the processor's per-note range 12 and offset 250, and the state saved on quit holds both.
# Where the chips, the tabs, the offset box, the panel and the card lie, which tab shows and what the card holds come
# from the window report's midi_settings lines.
# Usage: standalone-midi-settings-entry-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 180 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
control_launch "$home/midi-entry.log"

# A line of the report (read into report) without its name
line_of() { sed -n "s/^$1 //p" <<<"$report" | tr -d "\r"; }
read_report() { report=$(window_report); }
# The middle of the n-th rectangle ("x,y wxh") of a list of them
middle_of() {
    awk -v n="$2" '{ split($(2 * n - 1), xy, ","); split($(2 * n), wh, "x"); print int(xy[1] + wh[1] / 2), int(xy[2] + wh[2] / 2) }' <<<"$1"
}
# The dialog's line of the report matches the regular expression $1 (within 5 s)
dialog_is() { control_wait 5 report -- "text=~^midi_settings $1\\s*\$" >/dev/null; }
dialog_line() { read_report; line_of midi_settings; }
# A press at X, Y of the window: whatever shows there takes it
press_at() { control_press_in_window editor "$1" "$2"; }

read_report
[ "$(line_of midi_settings | cut -d " " -f 1)" = open=0 ] || fail "the dialog is open at the start: $(line_of midi_settings)"
before=$(line_of midi_values)
echo "at the start: $before"
[[ "$before" == "per_note=48 "*" mode=0 offset=0" ]] || fail "the start's settings are not the defaults: $before"

# The gear: MIDI Settings opens the dialog on MPE & PITCH
control_press header.settings || fail "the gear took no press"
control_menu "MIDI Settings..." || fail "the gear's menu has no \"MIDI Settings...\""
dialog_is "open=1 tab=0 entry=-1 .*" || fail "MIDI Settings did not open the dialog on MPE & PITCH: $(dialog_line)"
read_report
chips=$(line_of "midi_settings_chips 0")
tabs=$(line_of midi_settings_tabs)
panel=$(line_of midi_settings_panel)
[ -n "$chips" ] && [ -n "$tabs" ] && [ -n "$panel" ] || fail "the report lays out no dialog: $(grep "^midi_" <<<"$report")"
read -r chip_x chip_y < <(middle_of "$chips" 5)
read -r out_x out_y < <(middle_of "$tabs" 3)
read -r panel_x panel_y < <(middle_of "$panel" 1)
echo "the fifth chip at $chip_x,$chip_y, MIDI OUT at $out_x,$out_y"

# The card's hint row: 320 wide, 10 below the middle of the panel the card is centred in
hint_ambers() { picture ambers $((panel_x - 160)) $((panel_y + 8)) 320 16 | cut -d " " -f 1; }
# The card as the window's picture shows it: accent-green pixels across the middle of its Apply button
card_drawn() {
    local apply ax ay
    read_report
    apply=$(line_of midi_settings_card | sed -n "s/.* apply \([-0-9]*,[-0-9]* [0-9]*x[0-9]*\) .*/\1/p")
    [ -n "$apply" ] || return 1
    read -r ax ay < <(middle_of "$apply" 1)
    [ -n "$(picture green "$ay" $((ax - 20)) $((ax + 20)))" ]
}

# 1. The per-note range: the fifth chip's card holds 48; two Backspaces, then 1, 2, 3 leave 12
press_at "$chip_x" "$chip_y" || fail "the fifth chip took no press"
dialog_is "open=1 tab=0 entry=[0-9]+ text=48" || fail "the fifth chip opened no card with 48: $(dialog_line)"
control key key=Backspace times=2 >/dev/null
control type text=123 >/dev/null
dialog_is "open=1 tab=0 entry=[0-9]+ text=12" || fail "two Backspaces and 1, 2, 3 do not leave 12: $(dialog_line)"
control key key=Return >/dev/null
dialog_is "open=1 tab=0 entry=-1 .*" || fail "Return left the card open: $(dialog_line)"

# 2. The offset on MIDI OUT: its box opens the card empty, 300 shows the hint and is applied as 250
press_at "$out_x" "$out_y" || fail "the MIDI OUT tab took no press"
dialog_is "open=1 tab=2 entry=-1 .*" || fail "the press on MIDI OUT did not show its tab: $(dialog_line)"
read_report
box=$(line_of midi_settings_offset_box)
[ -n "$box" ] || fail "the report lays out no offset box on MIDI OUT: $(grep "^midi_" <<<"$report")"
read -r box_x box_y < <(middle_of "$box" 1)
echo "the offset box at $box_x,$box_y"
press_at "$box_x" "$box_y" || fail "the offset box took no press"
dialog_is "open=1 tab=2 entry=[0-9]+ text=-" || fail "the offset box opened no empty card: $(dialog_line)"
xdotool mousemove --window "$w" 5 5
waits 5 card_drawn || fail "the window shows no card: $(line_of midi_settings_card)"
no_hint=$(hint_ambers)
control type text=300 >/dev/null
dialog_is "open=1 tab=2 entry=[0-9]+ text=300" || fail "3, 0, 0 were not typed into the card: $(dialog_line)"
hint_shown() { with_hint=$(hint_ambers); [ "${with_hint:-0}" -gt 20 ]; }
waits 5 hint_shown
echo "amber pixels in the card's hint row: $no_hint empty, $with_hint at 300"
[ "${no_hint:-0}" -lt 5 ] || fail "the empty card shows a hint ($no_hint amber pixels)"
[ "${with_hint:-0}" -gt 20 ] || fail "300 shows no hint ($with_hint amber pixels)"
control key key=Return >/dev/null
dialog_is "open=1 tab=2 entry=-1 .*" || fail "Return left the card open: $(dialog_line)"

# No card is open now: Escape closes the dialog
control key key=Escape >/dev/null
dialog_is "open=0 .*" || fail "Escape did not close the dialog: $(dialog_line)"
read_report
after=$(line_of midi_values)
echo "after the cards: $after"
[[ "$after" == "per_note=12 "*" offset=250" ]] || fail "the typed values did not reach the processor: $after"

# The saved state holds both
control_quit || fail "the Standalone did not quit cleanly"
saved=$(python3 "$scripts/standalone-state.py" attrs "$settings" mpePitchBendRange playOffsetMs | tr "\n" " ")
echo "saved: $saved"
[ "$saved" = "12 250 " ] || fail "the saved state holds $saved, not 12 250"
echo "PASS"
JOURNEY
