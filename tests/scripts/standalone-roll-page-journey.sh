#!/usr/bin/env bash
# The roll's selection menu, command after command, in one launch of the Standalone under a virtual X server with
# openbox, driven through its test control channel, on the five notes of standalone-roll-page.sh (a chord at beat 1:
# 67, 72 and 77; 72 at beat 6 with five pitch points; 72 at beat 11). Each command is picked by its label: Ctrl+A
# selects every note, a right press on the note under beat 2.5 opens the selection menu, and the window report's
# roll_menu_item lines give the items on the way to it, each pressed by its label. Each effect is read from the report's
# roll_note, roll_tool_window and roll_commands lines:
# 1. "Strum 5 notes" opens the Strum window; its Apply spreads the chord's starts and leaves the other notes.
# 2. "Flip Vertical" mirrors the pitches over 67..77: 67 and 77 trade places, the 72s stay.
# 3. "Flip Horizontal (Reverse)" mirrors the starts over the selection's span from beat 1.
# 4. "Time-Stretch (BPM match)..." asks for two tempos (120, then 60, typed into its fields): Stretch doubles every
#    start from beat 1 and every length.
# 5. "Pitch Points" > "Simplify Pitch Points" opens the pitch Simplify window on the note with points; Return applies
#    it and closes the window, the note keeping fewer points or as many.
# 6. "Tune 5 notes" opens the Tune window; "Apply Tuning" closes it.
# 7. "Transform (Stretch / Warp)..." shows the transform's stretch box; Escape ends it.
# 8. "Adjust Timing..." opens the Adjust Timing panel; Escape closes it.
# The state saved on quitting holds the notes the roll showed last.
# Usage: standalone-roll-page-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 300 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
source "$scripts/standalone-roll-page.sh"

# 1. Strum: the Strum window's Apply spreads the chord
pick "Strum 5 notes"
wait_window strum 1 || fail "\"Strum 5 notes\" opened no Strum window"
click_window_button strum Apply
wait_window strum 0 || fail "Apply left the Strum window open"
check_notes "len({n[i][1] for i in (1, 2, 3)}) == 3 and n[4][1:3] == before[4][1:3] and n[5][1:3] == before[5][1:3]" \
    "the strum did not spread the chord alone"
echo "1. Strum spread the chord: $(tr "\n" ";" <<<"$previous")"

# 2. Flip Vertical
pick "Flip Vertical"
read_report
check_notes "n[2][0] == 77 and n[3][0] == 67 and all(n[i][0] == 72 for i in (1, 4, 5))" \
    "Flip Vertical did not trade 67 and 77"
echo "2. Flip Vertical traded 67 and 77"

# 3. Flip Horizontal: the last note (beats 11 to 14) comes to beat 1
pick "Flip Horizontal"
read_report
check_notes "near(n[5][1], 1) and near(n[4][1], 6) and all(n[i][1] > 10.5 for i in (1, 2, 3))" \
    "Flip Horizontal did not mirror the starts"
echo "3. Flip Horizontal mirrored the starts"

# 4. Time-Stretch from 120 to 60 BPM in its prompt (its source field takes the keys, Tab moves on; Stretch lies
#    along the foot, left of the middle)
pick "Time-Stretch"
control_wait 10 find text="Time-Stretch Selection" -- showing=true >/dev/null || fail "Time-Stretch opened no prompt"
# Each tempo field pressed, its text selected and the tempo typed over it
for field in src:120 dst:60; do
    control_press "text=${field%:*}" || fail "the prompt's ${field%:*} field took no press"
    control key key=ctrl+a >/dev/null
    control type text="${field#*:}" >/dev/null
    control_wait 5 find text="${field%:*}" -- "text=\"${field#*:}\"" >/dev/null \
        || fail "the prompt's ${field%:*} field does not read ${field#*:}"
done
control_press text=Stretch || fail "the prompt's Stretch button took no press"
control_wait 10 find text="Time-Stretch Selection" -- found=false >/dev/null || fail "the prompt did not close with Stretch"
read_report
check_notes "all(near(n[i][1], 1 + 2 * (before[i][1] - 1)) and near(n[i][2], 2 * before[i][2]) for i in n)" \
    "Time-Stretch did not double the starts and lengths"
echo "4. Time-Stretch doubled the starts and lengths"

# 5. Simplify Pitch Points: the pitch Simplify window on note 4, Return applies it
pick "Simplify Pitch Points"
wait_window pitch_simplify 1 || fail "\"Simplify Pitch Points\" opened no pitch Simplify window"
control key key=Return >/dev/null
wait_window pitch_simplify 0 || fail "Return left the pitch Simplify window open"
check_notes "1 <= n[4][3] <= before[4][3]" "the Simplify left note 4 with more points or none"
echo "5. Simplify applied: note 4 keeps $(sed -n "s/^4 [0-9]* [0-9.]* [0-9.]* \([0-9]*\).*/\1/p" <<<"$previous") points"

# 6. Tune: the Tune window's Apply Tuning closes it
pick "Tune 5 notes"
wait_window tune 1 || fail "\"Tune 5 notes\" opened no Tune window"
click_window_button tune "Apply Tuning"
wait_window tune 0 || fail "Apply Tuning left the Tune window open"
check_notes "len(n) == 5" "the tuning lost notes"
echo "6. Tune applied"

# 7. Transform starts the free transform, Escape ends it
commands_show() { read_report; grep -q "^roll_commands $1" <<<"$report"; }
pick "Transform"
waits 5 commands_show "transform=1 " || fail "Transform showed no stretch box: $(grep "^roll_commands" <<<"$report")"
control key key=Escape >/dev/null
waits 5 commands_show "transform=0 " || fail "Escape did not end the transform"
echo "7. Transform showed its stretch box"

# 8. Adjust Timing opens its panel, Escape closes it
pick "Adjust Timing"
waits 5 commands_show ".*adjust_timing=1" || fail "Adjust Timing opened no panel: $(grep "^roll_commands" <<<"$report")"
control key key=Escape >/dev/null
waits 5 commands_show ".*adjust_timing=0" || fail "Escape did not close the Adjust Timing panel"
echo "8. Adjust Timing opened its panel"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(state notes "$settings")
python3 - "$saved" "$previous" <<"PY" || fail "the saved notes are not the ones the roll showed last: $(tr "\n" ";" <<<"$saved")"
import sys
saved = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[1].splitlines() if l.strip())
shown = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[2].splitlines() if l.strip())
assert saved == shown, (saved, shown)
PY
echo "PASS: each command of the selection menu did its work"
JOURNEY
