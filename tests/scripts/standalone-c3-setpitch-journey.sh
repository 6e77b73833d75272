#!/usr/bin/env bash
# Set Pitch in the Standalone under a virtual X server with openbox, driven with xdotool: one note on the one row in
# view (pitch 72, which the saved view stretches over the whole roll) is clicked to select it, its menu opens with a
# right click, and "Set Pitch..." is chosen from the keyboard (the pointer on the first item, Copy, then five Downs:
# Cut, Duplicate After, its Smart-Linked twin, Delete 1 note and Set Pitch, the disabled Paste passed over). The
# prompt takes the keyboard focus with its text selected; typing "C4 +40" and Return set the note. With middle C
# named C4, quitting saves the note at pitch 60 with a micro of 0.4.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click).
# Usage: standalone-c3-setpitch-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# The note menu at $1, $2 with the pointer on its first item, then Set Pitch from the keyboard; three tries
choose_set_pitch() {
    local attempt menu
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 3
        if waits 5 popup_menu_shown; then
            sleep 0.4
            menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
            xdotool mousemove --window "$menu" 60 14 sleep 0.4
            xdotool key --delay 150 Down Down Down Down Down Return
            return 0
        fi
        echo "no note menu (attempt $attempt): Escape, the focus goes round, again"
        xdotool key Escape Escape
        refocus
    done
    return 1
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"middleC\": 4}"
state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1

probe_roll_at 500 330 || fail "no roll geometry"

# The note spans beats 4 to 12 of the 32 in view: its middle lies at a quarter of the note area
nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 1 sleep 0.5
choose_set_pitch "$nx" "$ny" || fail "the note menu did not open"
sleep 0.8
xdotool type --delay 60 "C4 +40"
sleep 0.3
xdotool key Return
sleep 0.8

quit "$w" || fail "the window did not quit cleanly"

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
