#!/usr/bin/env bash
# Time-Stretch with the CC lane that follows the notes, in the Standalone under a virtual X server with openbox,
# driven through its test control channel. The saved state holds two notes on pitch 72 (shown alone over the whole
# roll), at beats 1 and 6, three beats long, and CC lane 1 ("Mod", CC 1) with points at beats 2, 6.5, 8 and 20; the
# expression panel is open.
# Each session shows the panel's tab of the lane and switches its LOCK on ("Lock to notes": the lane's points under
# a note move with it), then Ctrl+A selects the notes and the selection menu's "Time-Stretch (BPM match)..." (a
# right press on the first note) opens the prompt, which gets 120 as the source tempo and 90 as the target.
# 1. Stretch: the state saved on quitting holds the notes at beats 1 and 7.667, four beats long, and the lane points
#    under them at 2.333, 8.333 and 10.333; the point at 20, under no note, stays.
# 2. Stretch, then Ctrl+Z: one undo step brings the notes and the lane's points back together.
# 3. Cancel in the prompt: nothing changes.
# Where the roll puts its beats, the panel's tabs and buttons come from the window report.
# Usage: standalone-stretch-lane-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 260 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

original_notes="1 72 1 3
2 72 6 3"
original_lane="2 6.5 8 20"
stretched_notes="1 72 1 4
2 72 7.667 4"
stretched_lane="2.333 8.333 10.333 20"

# The notes as "id pitch start length", and the lane's beats, numbers rounded to 3 decimals: of the saved state, or
# of the running Standalone's with "-"
state_of() { if [ "$1" = - ]; then control_text state | state "$2" -; else state "$2" "$settings"; fi; }
saved_notes() {
    state_of "${1:-saved}" notes | awk "{ printf \"%d %d %g %g\n\", \$1, \$2, \$3 + 0.0005 - (\$3 + 0.0005) % 0.001, \$4 + 0.0005 - (\$4 + 0.0005) % 0.001 }"
}
saved_lane() {
    state_of "${1:-saved}" lanes | awk "\$1 == \"lanepoint\" && \$2 == 1 { printf \"%s%g\", sep, \$3 + 0.0005 - (\$3 + 0.0005) % 0.001; sep = \" \" }"
}
# Waits up to 10 s until the running Standalone holds the notes $1 and the lane points $2
roll_holds() {
    local tries
    for tries in $(seq 1 50); do
        [ "$(saved_notes -)" = "$1" ] && [ "$(saved_lane -)" = "$2" ] && return 0
        [ "$tries" -lt 50 ] && sleep 0.2
    done
    return 1
}

seed() {
    state put "$settings" 1:72:1:3 2:72:6:3 || fail "the saved state takes no notes"
    state cclane "$settings" 1 1 1 Mod || fail "the saved state takes no CC lane"
    state lanepoints "$settings" 1 2:0.2 6.5:0.4 8:0.6 20:0.8 || fail "the saved lane takes no points"
    state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
    [ "$(saved_lane)" = "$original_lane" ] || fail "the seeded lane holds $(saved_lane)"
}

# Launches on the seeded notes, shows the lane's tab and switches LOCK on
launch() {
    local at
    control_launch "$home/standalone.log"
    notes_are 2 || fail "the roll does not hold the two notes (notes: $notes)"
    waits 10 roll_view || fail "the window report tells nothing of the roll's view"
    report_has "^roll_expression open=1 " || fail "the expression panel is not open: $(window_report | grep "^roll_expression")"
    # The lane's tab follows the four note lanes' tabs
    at=$(report_middle "roll_lane_tab 4") || fail "the panel shows no tab of the lane"
    roll_press_at ${at% *} ${at#* } || fail "the press on the lane's tab did not reach the roll"
    report_has "^roll_expression open=1 tab=4 lane=1 " || fail "the lane's tab did not show: $(window_report | grep "^roll_expression")"
    report_has "^roll_lane_button lock at .* on=0" || fail "the lane's tab shows no LOCK switched off"
    at=$(report_middle "roll_lane_button lock") || fail "the panel shows no LOCK"
    roll_press_at ${at% *} ${at#* } || fail "the press on LOCK did not reach the roll"
    report_has "^roll_lane_button lock at .* on=1" || fail "LOCK did not switch on"
}

# Ctrl+A, a right press on the first note and the selection menu's "Time-Stretch (BPM match)..."
open_time_stretch() {
    control key key=ctrl+a >/dev/null
    report_has "^roll_selection notes=2 " || fail "Ctrl+A did not select the two notes"
    roll_press 2.5 72 button=right || fail "the first note took no right press"
    control_menu "Time-Stretch (BPM match)..." || fail "the selection menu offers no Time-Stretch (BPM match)..."
    control_wait 10 find id=roll.stretch_source -- showing=true >/dev/null || fail "Time-Stretch opened no prompt"
}

# The prompt's tempos typed into its source and target fields, then its button $1 (Stretch or Cancel) pressed
answer_prompt() {
    control type id=roll.stretch_source text=120 >/dev/null
    control_wait 5 find id=roll.stretch_source -- "text=~^120$" >/dev/null \
        || fail "the source field does not hold 120: $(control_field text find id=roll.stretch_source)"
    control type id=roll.stretch_target text=90 >/dev/null
    control_wait 5 find id=roll.stretch_target -- "text=~^90$" >/dev/null \
        || fail "the target field does not hold 90: $(control_field text find id=roll.stretch_target)"
    control_press "text=$1" || fail "the prompt shows no $1 button"
    control_wait 10 find id=roll.stretch_source -- "showing!=true" >/dev/null || fail "the prompt did not close with $1"
}

leave_and_quit() {
    control key key=Escape >/dev/null
    report_has "^roll_selection notes=0 " || fail "Escape left the notes selected"
    control_quit || fail "the Standalone did not quit cleanly"
}

check_saved() {
    local notes lane
    notes=$(saved_notes); lane=$(saved_lane)
    echo "after $1:"; echo "$notes"; echo "lane points at $lane"
    [ "$notes" = "$2" ] || fail "$1 left these notes instead of: $2"
    [ "$lane" = "$3" ] || fail "$1 left the lane points at $lane instead of $3"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
# 1. Stretch: 120 to 90 BPM scales every distance from beat 1 and every length by 4/3, with the points under the notes
seed
launch
open_time_stretch
answer_prompt Stretch
roll_holds "$stretched_notes" "$stretched_lane" || fail "Stretch left the roll with $(saved_notes - | tr "\n" ";") and the lane at $(saved_lane -)"
leave_and_quit
check_saved "Stretch" "$stretched_notes" "$stretched_lane"

# 2. Stretch and Ctrl+Z: one step back for the notes and the lane together
seed
launch
open_time_stretch
answer_prompt Stretch
roll_holds "$stretched_notes" "$stretched_lane" || fail "Stretch left the roll with $(saved_notes - | tr "\n" ";") and the lane at $(saved_lane -)"
control key key=ctrl+z >/dev/null
roll_holds "$original_notes" "$original_lane" || fail "Ctrl+Z left the roll with $(saved_notes - | tr "\n" ";") and the lane at $(saved_lane -)"
leave_and_quit
check_saved "Stretch and Ctrl+Z" "$original_notes" "$original_lane"

# 3. Cancel
seed
launch
open_time_stretch
answer_prompt Cancel
leave_and_quit
check_saved "Cancel" "$original_notes" "$original_lane"
echo "PASS"
JOURNEY
