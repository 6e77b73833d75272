#!/usr/bin/env bash
# Set Pitch from the note menu, in the Standalone under a virtual X server with openbox, driven through its test
# control channel (where the report's roll_view line puts the beats and its roll_panel lines the panel's Apply), on
# three notes on one row (pitch 72 at beats 1, 6 and 11, three beats long; "rightClickMode" 1, so a right button held
# on a note opens its menu). The menu of the middle note is walked by keys to "Set Pitch..." (Copy, Cut, past the
# disabled Paste, Duplicate After, its Smart-Linked form, Delete, Set Pitch...), which opens the Set Pitch panel with
# its note field focused; "440hz" is typed and Return applies it. The third note's menu opens the panel again;
# "D#4 +25" (middle C = C4) replaces the field's text and a press on Apply applies it. The state Ctrl+Q saves holds
# the first note at 72, the middle one at 69 and the third at 63 with micro 0.25.
# Usage: standalone-roll-set-pitch.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_launch_with_three_notes "$home/set-pitch.log" \
    '{"rightClickMode": 1, "middleC": 4, "uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'

report=
panel_shown() { report=$(window_report); grep -q "^roll_panel_open Set_Pitch\$" <<<"$report"; }
panel_gone() { ! panel_shown; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }
# The note at beat $1 of row 72: the right button held on it (half a second) opens its menu and the release picks
# nothing; the keys walk it down to "Set Pitch..." (Copy, Cut, past the disabled Paste, Duplicate After, its
# Smart-Linked form, Delete, Set Pitch...) and Return opens the Set Pitch panel
set_pitch_panel() {
    roll_press "$1" 72 button=right hold_ms=500 || fail "the note at beat $1 took no right press"
    waits 5 menu_shows || fail "the right button held on the note at beat $1 opened no menu"
    control key key=Down times=6 >/dev/null
    control key key=Return >/dev/null
    waits 5 panel_shown || fail "\"Set Pitch...\" on the note at beat $1 opened no Set Pitch panel"
    waits 5 menu_gone || fail "the note menu stayed open after \"Set Pitch...\""
}
# Waits until the running state holds the pitch $2 on the note $1
pitch_is() { state_notes | awk -v id="$1" -v p="$2" '$1 == id && $2 == p { found = 1 } END { exit !found }'; }

# The middle note: its panel's note field takes the focus with its text selected, so typing replaces it; Return
# applies
set_pitch_panel 7
control type text=440hz >/dev/null
control key key=Return >/dev/null
waits 5 panel_gone || fail "Return left the Set Pitch panel open"
waits 5 pitch_is 2 69 || fail "\"440hz\" and Return did not set the middle note to 69: $(tr "\n" ";" <<<"$(state_notes)")"
echo "the middle note is at 69: $(tr "\n" ";" <<<"$(state_notes)")"

# The third note: its panel again; "D#4 +25" replaces the field's text and a press on the panel's Apply applies it
set_pitch_panel 12
control key key=ctrl+a >/dev/null
control type text="D#4 +25" >/dev/null
apply=$(sed -n "s/^roll_panel_area set_pitch apply at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
[ -n "$apply" ] || fail "the report places no Apply on the Set Pitch panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
read -r ax ay aw ah <<<"$apply"
roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "Apply took no press"
waits 5 panel_gone || fail "Apply left the Set Pitch panel open"
waits 5 pitch_is 3 63 || fail "\"D#4 +25\" and Apply did not set the third note to 63: $(tr "\n" ";" <<<"$(state_notes)")"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the pitches set"
import sys
rows = sorted((float(l.split()[2]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert [round(s, 6) for s, _ in rows] == [1.0, 6.0, 11.0], ("three notes where they were", rows)
assert [p for _, p in rows] == [72, 69, 63], ("the middle note at A4 = 69, the third at D#4 = 63", rows)
print("the middle note is at 69, the third at 63")
EOF
micro=$(python3 "$scripts/standalone-state.py" note "$settings" 3 micro)
echo "the third note's micro: $micro"
python3 -c "import sys; assert abs(float(sys.argv[1]) - 0.25) < 1e-6" "${micro:-x}" 2>/dev/null \
    || fail "the third note does not carry +25 cents: micro $micro"
echo "PASS"
JOURNEY
