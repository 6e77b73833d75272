#!/usr/bin/env bash
# The Stamp tool's custom chords in the Standalone under a virtual X server with openbox, driven through its test
# control channel (each step waits on the window report): with the Stamp tool (S) the side panel's "+ Create" chip opens the Create Custom Chord card (the window report's
# roll_custom_chord_card and roll_custom_chord_key lines); a name typed into the prompt that its name field opens
# and the major third and the fifth toggled on its keyboard are saved by Save into custom_chords.json beside the
# settings, as intervals [0, 4, 7], and the Custom family chip shows the chord chosen. Its chip's menu "Edit" opens
# the card on it again, the major seventh toggled and saved gives [0, 4, 7, 11] under the same name, and "Delete"
# takes it out of the file.
# Usage: standalone-c4-custom-chord-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"stampPanelCollapsed\": false}"

control_launch "$home/standalone.log"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press on the middle of the rectangle $1 ("x y w h", the report's units: the window's pixels at 100 %) through the
# channel, the rest the press's own NAME=VALUE...
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    control_press_in_window editor $((x + rw / 2)) $((y + rh / 2)) "${@:2}"
}
# The intervals of the custom chord named $1 in custom_chords.json, as "0,4,7" (empty when the file lacks it)
chord_in_file() {
    local file
    file=$(find "$home/.config" -name custom_chords.json | head -n 1)
    [ -n "$file" ] || return 0
    python3 - "$file" "$1" <<EOF
import json, sys
for chord in json.load(open(sys.argv[1])):
    if chord.get("name") == sys.argv[2]:
        print(",".join(str(i) for i in chord.get("intervals", [])))
EOF
}
# A white key of the card ($1, its rectangle): its lower quarter, below the black keys that lie over its top
press_white_key() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    control_press_in_window editor $((x + rw / 2)) $((y + rh * 3 / 4))
}
# The report once it holds a line matching the regular expression $1, into report
report_until() { report_has "$1"; report=$(window_report); }
card_line() { grep "^roll_custom_chord_card " <<<"$1"; }
key_line() { grep "^roll_custom_chord_key $2 " <<<"$1"; }
# The Custom family chord chip named $2 in report $1 (kind 1: a chord of the family shown)
custom_chip() { grep "^roll_stamp_chip 1 [0-9]* [01] $2 at " <<<"$1"; }

# 1. S picks the Stamp tool; the panel's "+ Create" chip (kind 2) opens the card for a new chord
control key key=s >/dev/null
report_until "^roll_stamp_chip 2 "
create=$(grep "^roll_stamp_chip 2 " <<<"$report")
echo "$create"
[ -n "$create" ] || fail "the Stamp tool's panel shows no + Create chip"
click_on "$(area "$create" at)" || fail "the + Create chip has no rectangle"
report_until "^roll_custom_chord_card "
card=$(card_line "$report")
echo "$card"
[[ "$card" == *"edit=-1 intervals=0 "* ]] || fail "+ Create did not open the card for a new chord on the root alone"

# 2. The name, the major third and the fifth, then Save
click_on "$(area "$card" name)" || fail "the card gives no name field"
card_reads() { report=$(window_report); card=$(card_line "$report"); [[ "$card" == $1 ]]; }
waits 5 card_reads "* prompt=1 *" || fail "the name field opened no prompt for the name: $card"
control type text=Bright >/dev/null
control key key=Return >/dev/null
waits 5 card_reads "* named=Bright prompt=0 *" || fail "the prompt's OK did not name the chord: $card"
press_white_key "$(area "$(key_line "$report" 4)" at)" || fail "the card gives no key for the major third"
waits 5 card_reads "* intervals=0,4 *" || fail "the major third is not lit on the card: $card"
press_white_key "$(area "$(key_line "$report" 7)" at)" || fail "the card gives no key for the fifth"
waits 5 card_reads "* intervals=0,4,7 *"
card=$(card_line "$report")
echo "$card"
[[ "$card" == *" intervals=0,4,7 "* ]] || fail "the third and the fifth are not lit on the card"
click_on "$(area "$card" save)" || fail "the card gives no Save button"
waits 5 test "$(chord_in_file Bright)" = "0,4,7" \
    || fail "custom_chords.json does not hold Bright as 0,4,7: $(chord_in_file Bright)"
echo "custom_chords.json holds Bright: [$(chord_in_file Bright)]"

control_wait 5 report -- "text=~\\A(?![\\s\\S]*^roll_custom_chord_card )" >/dev/null
report=$(window_report)
[ -z "$(card_line "$report")" ] || fail "Save left the card open"
panel=$(grep "^roll_stamp_panel " <<<"$report")
echo "$panel"
[[ "$panel" == *" family=6 "*" chord=Bright "* ]] || fail "the saved chord is not chosen in the Custom family"
chip=$(custom_chip "$report" Bright)
echo "$chip"
[[ "$chip" == "roll_stamp_chip 1 "*" 1 Bright at "* ]] || fail "the Custom family shows no chosen Bright chip"

# 3. The chip's menu: "Edit" (the first item) opens the card on it; the major seventh is added and saved
click_on "$(area "$chip" at)" button=right || fail "the Bright chip took no right press"
control_menu_nth 1 || fail "no menu on the Bright chip"
report_until "^roll_custom_chord_card "
card=$(card_line "$report")
echo "$card"
[[ "$card" == *"edit=0 intervals=0,4,7 "* ]] || fail "Edit did not open the card on Bright"
press_white_key "$(area "$(key_line "$report" 11)" at)" || fail "the card gives no key for the major seventh"
click_on "$(area "$card" save)" || fail "the card gives no Save button"
waits 5 test "$(chord_in_file Bright)" = "0,4,7,11" \
    || fail "the edit did not write Bright as 0,4,7,11: $(chord_in_file Bright)"
echo "the edit wrote Bright: [$(chord_in_file Bright)]"
control_wait 5 report -- "text=~\\A(?![\\s\\S]*^roll_custom_chord_card )" >/dev/null || fail "Save left the card open"

# 4. The chip's menu: "Delete \"Bright\"" (the second item) takes it out of the file
report=$(window_report)
chip=$(custom_chip "$report" Bright)
echo "$chip"
[ -n "$chip" ] || fail "the edited chord has no chip"
click_on "$(area "$chip" at)" button=right || fail "the edited Bright chip took no right press"
control_menu_nth 2 || fail "no menu on the edited Bright chip"
waits 5 test -z "$(chord_in_file Bright)" || fail "Delete left Bright in custom_chords.json"
[ -n "$(find "$home/.config" -name custom_chords.json)" ] || fail "Delete removed custom_chords.json itself"
echo "Delete took Bright out of custom_chords.json"
control_wait 5 report -- "text=~\\A(?![\\s\\S]*^roll_stamp_chip 1 [0-9]* [01] Bright at )" >/dev/null
report=$(window_report)
[ -z "$(custom_chip "$report" Bright)" ] || fail "the deleted chord still has a chip"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
