#!/usr/bin/env bash
# Time-Stretch with the CC lane that follows the notes, in the Standalone under a virtual X server with openbox,
# driven with xdotool. The saved state holds two notes on pitch 72 (shown alone over the whole roll), at beats 1 and 6,
# three beats long, and CC lane 1 ("Mod", CC 1) with points at beats 2, 6.5, 8 and 20; the expression panel is open.
# Each session shows the panel's tab of the lane and switches its LOCK on ("Lock to notes": the lane's points under
# a note move with it), then Ctrl+A selects the notes and the selection menu's "Time-Stretch (BPM match)..." (walked
# with the keys from its foot, Up 12) opens the prompt, which gets 120 as the source tempo and 90 as the target.
# 1. Stretch: the state saved on quitting holds the notes at beats 1 and 7.667, four beats long, and the lane points
#    under them at 2.333, 8.333 and 10.333; the point at 20, under no note, stays.
# 2. Stretch, then Ctrl+Z: one undo step brings the notes and the lane's points back together.
# 3. Cancel in the prompt: nothing changes.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click).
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
menu_shown() { popup_menu_shown; }
prompt_window() { xdotool search --onlyvisible --name "^Time-Stretch Selection\$" 2>/dev/null | head -n 1; }
prompt_shown() { [ -n "$(prompt_window)" ]; }
prompt_gone() { [ -z "$(prompt_window)" ]; }

original_notes="1 72 1 3
2 72 6 3"
original_lane="2 6.5 8 20"

# The saved notes as "id pitch start length", and the lane's beats, numbers rounded to 3 decimals
saved_notes() {
    state notes "$settings" | awk "{ printf \"%d %d %g %g\n\", \$1, \$2, \$3 + 0.0005 - (\$3 + 0.0005) % 0.001, \$4 + 0.0005 - (\$4 + 0.0005) % 0.001 }"
}
saved_lane() {
    state lanes "$settings" | awk "\$1 == \"lanepoint\" && \$2 == 1 { printf \"%s%g\", sep, \$3 + 0.0005 - (\$3 + 0.0005) % 0.001; sep = \" \" }"
}

seed() {
    state put "$settings" 1:72:1:3 2:72:6:3 || fail "the saved state takes no notes"
    state cclane "$settings" 1 1 1 Mod || fail "the saved state takes no CC lane"
    state lanepoints "$settings" 1 2:0.2 6.5:0.4 8:0.6 20:0.8 || fail "the saved lane takes no points"
    state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
    [ "$(saved_lane)" = "$original_lane" ] || fail "the seeded lane holds $(saved_lane)"
}

# Launches on the seeded notes, shows the lane's tab and switches LOCK on; sets w, width, height, the note row y and
# note_x, the middle of the first note
launch() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    width=1000; height=650
    probe_roll_at 500 200 || fail "no roll geometry"
    grep -q "velocityPanelOpen yes" "$report" || fail "the expression panel is not open: $(sed -n 2p "$report")"
    # The panel header row, 40 high, starts under the note area: the lane's tab follows the four note lanes' tabs
    # (86 wide, 4 apart, from 105 in)
    local row=$((oy + gy + gh + 20))
    xdotool mousemove --window "$w" $((ox + 105 + 4 * 90 + 30)) "$row" sleep 0.3 click 1 sleep 0.6
    # LOCK: 48 wide, left of SNAP (48 wide, 8 in from the right edge), 4 apart
    xdotool mousemove --window "$w" $((ox + rw - 8 - 48 - 4 - 24)) "$row" sleep 0.3 click 1 sleep 0.6
    y=$((oy + gy + gh / 2))
    two() { [ $# -eq 2 ]; }
    wait_runs two || fail "the two notes are not drawn on row $y (runs: $now)"
    read -r first _ <<<"$now"
    note_x=$(( (${first%-*} + ${first#*-}) / 2 ))
}

# Ctrl+A, a right-click on the first note and the selection menu walked up from its foot to "Time-Stretch (BPM
# match)..." (Up 12), then Return
open_time_stretch() {
    local attempt
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    xdotool key ctrl+a
    sleep 0.5
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$note_x" "$y" sleep 0.3 click 3
        waits 5 menu_shown && break
        [ "$attempt" -eq 3 ] && fail "the right-click on the selection opened no menu"
        xdotool key Escape
        refocus
    done
    sleep 0.8
    menu_shown || fail "the selection menu closed by itself"
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
    xdotool key --delay 120 Up Up Up Up Up Up Up Up Up Up Up Up Return
    sleep 0.5
    waits 10 prompt_shown || fail "Time-Stretch opened no prompt"
}

# The prompt's tempos typed (its source field holds the focus, Tab moves to the target), then its button $1
# (Stretch or Cancel) clicked where the prompt's layout puts it: along its foot, 41 px above it, left or right of the
# middle
answer_prompt() {
    local prompt geometry pw ph dx
    prompt=$(prompt_window)
    sleep 1
    geometry=$(xdotool getwindowgeometry "$prompt" | sed -n "s/.*Geometry: //p")
    pw=${geometry%x*}; ph=${geometry#*x}
    xdotool type --delay 40 "120"
    xdotool key Tab
    sleep 0.2
    xdotool type --delay 40 "90"
    sleep 0.2
    prompt_shown || fail "the prompt closed while its tempos were typed"
    if [ "$1" = Stretch ]; then dx=-65; else dx=65; fi
    xdotool mousemove --window "$prompt" $((pw / 2 + dx)) $((ph - 41)) sleep 0.2 click 1
    waits 10 prompt_gone || fail "the prompt did not close with $1"
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 0.8
}

leave_and_quit() {
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    xdotool key Escape
    sleep 0.3
    quit "$w" || fail "the Standalone did not quit cleanly"
}

check_saved() {
    local notes lane
    notes=$(saved_notes); lane=$(saved_lane)
    echo "after $1:"; echo "$notes"; echo "lane points at $lane"
    [ "$notes" = "$2" ] || fail "$1 left these notes instead of: $2"
    [ "$lane" = "$3" ] || fail "$1 left the lane points at $lane instead of $3"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
# 1. Stretch: 120 to 90 BPM scales every distance from beat 1 and every length by 4/3, with the points under the notes
seed
launch
open_time_stretch
answer_prompt Stretch
leave_and_quit
check_saved "Stretch" "1 72 1 4
2 72 7.667 4" "2.333 8.333 10.333 20"

# 2. Stretch and Ctrl+Z: one step back for the notes and the lane together
seed
launch
open_time_stretch
answer_prompt Stretch
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+z
sleep 0.8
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
