#!/usr/bin/env bash
# A row's own name and colour in the Standalone under a virtual X server with openbox, driven through its test
# control channel: a right press on the piano key of the one row in view (pitch 72, which the saved view stretches over the whole roll) opens
# "Note Settings" ("roll.note_settings") with the keyboard focus in its name field; typing "Snare Drum", "Auto
# Color", the third swatch (red) and "Apply" (where the card's state says its paint put them) name the row and
# recolour its two notes. The key strip then shows the name (the report's roll_key_label for the row, and a wider
# strip, which grows to fit the name), and quitting saves the row in "CustomNoteSettings" and the red on both notes.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel).
# Usage: standalone-b4-names-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# A press on the middle of the rectangle the Note Settings card keeps in its state as $1 (JSON after it picks one of a
# list, as "swatches" 2), once the card shows it
card_press() {
    local at
    at=$(control_wait 5 find id=roll.note_settings -- showing=true "state.$1~," | python3 -c "import json, sys
value = json.load(sys.stdin)['state'][sys.argv[1]]
if len(sys.argv) > 2: value = value[int(sys.argv[2])]
x, y, w, h = value; print(x + w / 2, y + h / 2)" "$@") || fail "the Note Settings card shows no $*"
    control press id=roll.note_settings x="${at% *}" y="${at#* }" | grep -q '"pressed": true' || fail "$* took no press"
}
key_label() { window_report | sed -n "s/^roll_key_label 72 //p"; }

control_first_launch
state set "$settings" editorW=1000 editorH=650 || fail "the window size could not be set"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:0:2 2:72:4:2 3:71:8:2 || fail "the saved state takes no notes"
control_launch "$home/standalone.log"

report=$(control_probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
label_y=$((gy + gh / 2))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"
report_has "^roll_key_label 72 " || fail "the report names no label on key 72"
before=$(key_label)
echo "the key shows \"$before\""

# A right press on the key opens the card; the name goes into its field
control_press_in_window editor $((ox + gx / 2)) $((oy + label_y)) button=right || fail "the key took no right press"
control_wait 5 find id=roll.note_settings -- showing=true >/dev/null || fail "the right press on the key opened no Note Settings"
typed=$(control type text="Snare Drum")
grep -q '"focused": "roll.note_settings.name"' <<<"$typed" || fail "the keyboard focus is not in the card's name field: $typed"
control_wait 5 find id=roll.note_settings.name -- "text=Snare Drum" >/dev/null \
    || fail "the name field reads \"$(control_field text find id=roll.note_settings.name)\""

# Auto Color grows the card; the third swatch and Apply
card_press toggle
control_wait 5 find id=roll.note_settings -- state.auto_colour=true "state.swatches.2~," >/dev/null \
    || fail "Auto Color showed no swatches: $(control_field state find id=roll.note_settings)"
card_press swatches 2
card_press apply
control_wait 5 find id=roll.note_settings -- "showing!=true" >/dev/null || fail "Apply left the card open"
report_has "^roll_key_label 72 Snare Drum" || fail "the key shows \"$(key_label)\", not the name"

report=$(control_probe_at $((ox + 500)) $((oy + 330))) || fail "the second paint probe wrote no report"
read -r _ _ _ _ _ gx2 _ _ _ < <(probe_geometry "$report")
[ "${gx2:-0}" -gt "$gx" ] || fail "the key strip did not grow for the name ($gx -> ${gx2:-none})"
echo "the key strip grew from $gx to $gx2 px; the key shows \"$(key_label)\" (was \"$before\")"

control_quit || fail "the window did not quit cleanly"

rows=$(state rows "$settings")
echo "saved rows: $rows"
[ "$rows" = "72 1 -1096636 Snare Drum" ] || fail "the saved row table is not the named red row 72: $rows"
colour_of() { state note "$settings" "$1" "$2" | tr A-F a-f; }
for id in 1 2; do
    [ "$(colour_of $id colA)" = "ffef4444" ] && [ "$(colour_of $id colB)" = "ffef4444" ] \
        || fail "note $id did not take the red: $(colour_of $id colA) $(colour_of $id colB)"
done
[ "$(colour_of 3 colA)" != "ffef4444" ] || fail "the note on another row took the colour"
echo "row 72 is saved as Snare Drum in red, and both its notes are red"
echo "PASS"
JOURNEY
