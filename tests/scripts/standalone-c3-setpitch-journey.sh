#!/usr/bin/env bash
# Set Pitch in the Standalone under a virtual X server with openbox, driven through its test control channel: one note on the one row in
# view (pitch 72, which the saved view stretches over the whole roll) is clicked to select it, its menu opens with a
# right click, and "Set Pitch..." is chosen from the keyboard (the pointer on the first item, Copy, then five Downs:
# Cut, Duplicate After, its Smart-Linked twin, Delete 1 note and Set Pitch, the disabled Paste passed over). The
# prompt takes the keyboard focus with its text selected; typing "C4 +40" and Return set the note. With middle C
# named C4, quitting saves the note at pitch 60 with a micro of 0.4.
# Where the note lies comes from the window report's roll_view line; the pointer rests on Copy (found by its text)
# before the keys, which go to the menu as the window's keys do; the prompt shows by the report's roll_panel_open line.
# Usage: standalone-c3-setpitch-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
no_panel() { control_wait 10 report -- "text!=" "text=~\\A(?![\\s\\S]*^roll_panel_open $1\$)" >/dev/null; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"middleC\": 4}"
state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
control_launch "$home/standalone.log"
roll_view || fail "the window report tells nothing of the roll's view"

# The note spans beats 4 to 12: a press on its middle selects it, a right press there opens its menu
roll_press 8 72 || fail "the note took no press"
control_wait 5 report -- "text=~^roll_selection notes=1\\b" >/dev/null || fail "the press did not select the note"
roll_press 8 72 button=right || fail "the note took no right press"
control_wait 5 find text="Copy  (Ctrl+C)" item=true -- showing=true >/dev/null || fail "the note menu did not open"
# The pointer on the first item, Copy, then Set Pitch from the keyboard
control hover text="Copy  (Ctrl+C)" item=true | grep -q '"hovered": true' || fail "the pointer did not stay on Copy"
control key key=Down times=5 >/dev/null
control key key=Return >/dev/null
control_wait 10 report -- "text=~^roll_panel_open Set_Pitch\$" >/dev/null || fail "the keys did not choose Set Pitch..."
# The prompt has the keyboard focus with its text selected: the typed text replaces it
control type text="C4 +40" >/dev/null
control key key=Return >/dev/null
no_panel Set_Pitch || fail "Return left the Set Pitch prompt open"

control_quit || fail "the window did not quit cleanly"

notes=$(state notes "$settings")
echo "saved notes: $notes"
[ "$(wc -l <<<"$notes")" -eq 1 ] || fail "the saved state does not hold the one note: $notes"
pitch=$(state note "$settings" 1 pitch)
micro=$(state note "$settings" 1 micro)
echo "note 1: pitch $pitch, micro $micro"
[ "$pitch" = "60" ] || fail "the note is not at pitch 60: $pitch"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 0.4) < 1e-6 else 1)" "${micro:-x}" 2>/dev/null \
    || fail "the note does not keep the 40 cents as a micro of 0.4: $micro"
echo "the note is set to C4 +40: pitch 60, micro 0.4"
echo "PASS"
JOURNEY
