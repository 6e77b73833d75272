#!/usr/bin/env bash
# Set Pitch in the Standalone under a virtual X server with openbox, driven through its test control channel: one
# note on the one row in view (pitch 72, which the saved view stretches over the whole roll) is pressed to select it,
# its menu opens with a right press, and "Set Pitch..." is chosen from the keyboard (the pointer on the first item,
# Copy, then five Downs: Cut, Duplicate After, its Smart-Linked twin, Delete 1 note and Set Pitch, the disabled Paste
# passed over). The prompt takes the keyboard focus with its text selected; typing "C4 +40" and Return set the note.
# With middle C named C4, quitting saves the note at pitch 60 with a micro of 0.4.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press).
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
    local attempt
    for attempt in 1 2 3; do
        control_press_in_window editor "$1" "$2" button=right || fail "the note took no right press"
        if control_wait 5 find text="Copy  (Ctrl+C)" item=true -- showing=true >/dev/null \
            && control hover text="Copy  (Ctrl+C)" item=true | grep -q "\"hovered\": true"; then
            control key key=Down times=5 >/dev/null
            control key key=Return >/dev/null
            return 0
        fi
        echo "no note menu (attempt $attempt): Escape, the focus goes round, again"
        control key key=Escape >/dev/null
        refocus
    done
    return 1
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"middleC\": 4}"
state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
report_has "^peer bounds [0-9-]+,[0-9-]+ 1000x650" || fail "the window did not take 1000 x 650"

report=$(control_probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"

# The note spans beats 4 to 12 of the 32 in view: its middle lies at a quarter of the note area
nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
control_press_in_window editor "$nx" "$ny" || fail "the note took no press"
choose_set_pitch "$nx" "$ny" || fail "the note menu did not open"
# The prompt has the keyboard focus: the typing goes to whatever has it
control_wait 5 find text="Set Pitch field" -- showing=true >/dev/null || fail "Set Pitch... opened no prompt"
control_wait 5 find text="Set Pitch field" -- has_focus=true >/dev/null || fail "the prompt did not take the keyboard focus"
control type text="C4 +40" | grep -q "\"focused\": \"juce::TextEditor\"" || fail "the prompt did not take the keyboard focus"
control key key=Return >/dev/null
control_wait 5 find text="Set Pitch field" -- "showing!=true" >/dev/null || fail "Return left the prompt open"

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
