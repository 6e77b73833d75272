#!/usr/bin/env bash
# The note menu's tuning, LFO and chop commands in one launch of the Standalone under a virtual X server with
# openbox, driven through its test control channel, on the five notes of the roll page journeys
# (standalone-roll-page.sh). Each command is picked by its label from the window report's roll_menu_item lines and
# checked by the report's roll_note, roll_note_tuning and roll_tool_window lines:
# 1. "Tune from..." on the selection: Apply in its card ties the chord's notes to a root by just ratios (a note
#    follows another one's key); "Remove Ratio Tuning (Keep Pitch)" unties them again.
# 2. "LFO..." on the last note (beats 11 to 14, no pitch points) opens the LFO window; APPLY gives the note a pitch
#    LFO over the whole note (and the two pitch points it rides on).
#    A right press on the note now lands on its LFO and opens the LFO's menu: "Edit LFO" reopens the window on it (a
#    press on its Cycles slider and APPLY give other cycles), "Bake LFO to Points" writes it into the pitch points,
#    and a new LFO laid on the baked curve goes with "Delete LFO", which keeps the points.
# 3. "Chop..." on the middle note of the row (beats 6 to 9) and the Chop window's APPLY chop it; "Edit Chop..."
#    opens the window again (CANCEL keeps the chop); "Bake Chop" cuts it into notes; the first note of the row (beats 1
#    to 4) chopped the same way loses its chop to "Delete Chop".
# Usage: standalone-roll-note-tuning-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 300 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
source "$scripts/standalone-roll-page.sh"

# The note menu of the note under beat $1 alone: Ctrl+D clears the selection, a click on the note selects it alone,
# then a right-click on it;
# true once the menu stays open
# The note menu of the note at beat $1 (Ctrl+D deselects, a press selects the note, a right press opens its menu);
# true once its items show
open_note_menu() {
    control key key=ctrl+d >/dev/null
    roll_press "$1" 72 || return 1
    roll_press "$1" 72 button=right || return 1
    waits 5 menu_shows
}
# Picks the item whose label starts with $2 (a sed pattern) of the note menu at beat $1
pick_note() {
    open_note_menu "$1" || fail "the right press on the note at beat $1 opened no menu (for $2)"
    pick_shown "$2"
    echo "   on the note at beat $1"
}
tuning_of() { sed -n "s/^roll_note_tuning $1 \(.*\)/\1/p" <<<"$report"; }
lfos_of() { local t; t=$(tuning_of "$1"); t=${t#lfos=}; echo "${t%% *}"; }
# Reads reports until the python check $1 over the notes holds (as check_notes)
wait_notes() { check_notes "$1" "$2"; }

pick "Tune from"
tune_card() { read_report; grep -q "^roll_tune_from apply" <<<"$report"; }
waits 5 tune_card
card=$(sed -n "s/^roll_tune_from apply at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" <<<"$report")
[ -n "$card" ] || fail "\"Tune from...\" opened no card: $(grep "^roll_tune_from" <<<"$report" | tr "\n" ";")"
echo "the card's rows: $(grep "^roll_tune_from_row" <<<"$report" | tr "\n" ";")"
read -r ax ay aw ah <<<"$card"
roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "the card's Apply took no press"
tied() { read_report; ! grep -q "^roll_tune_from apply" <<<"$report" && grep -q "^roll_note_tuning .* ratio_from=[1-9]" <<<"$report"; }
waits 5 tied || fail "Apply tied no note: $(grep "^roll_note_tuning\|^roll_tune_from" <<<"$report" | tr "\n" ";")"
echo "1. Tune from tied: $(grep "^roll_note_tuning" <<<"$report" | tr "\n" ";")"
pick "Remove Ratio Tuning (Keep Pitch)"
untied() { read_report; ! grep -q "^roll_note_tuning .* ratio_from=[1-9]" <<<"$report"; }
waits 5 untied || fail "Remove Ratio Tuning left a tie: $(grep "^roll_note_tuning" <<<"$report" | tr "\n" ";")"
echo "   Remove Ratio Tuning (Keep Pitch) untied them"

# 2. The LFO of the last note
read_report
previous=$(notes_of_report)
pick_note 12.5 "LFO\\.\\.\\."
wait_window lfo 1 || fail "\"LFO...\" opened no LFO window"
click_window_button lfo APPLY
wait_window lfo 0 || fail "APPLY left the LFO window open"
has_lfo() { read_report; grep -q "^roll_note_tuning 5 lfos=1 " <<<"$report"; }
waits 5 has_lfo || fail "\"LFO...\" and APPLY gave the note no LFO: $(tuning_of 5)"
grep -q "^roll_note_tuning 5 .* lfo_span=0.000-1.000" <<<"$report" || fail "the LFO does not span the note: $(tuning_of 5)"
echo "2. LFO... gave the note an LFO: $(tuning_of 5); $(grep "^roll_note 5 " <<<"$report")"
# The LFO's cycles as the report gives them while the note is the primary one (selected by a click on it)
# The cycles of the LFO of the last note, once a press selects it (the report lists the selected note's LFOs)
lfo_listed() { read_report; grep -q "^roll_lfo 5 0 .* cycles=" <<<"$report"; }
cycles_of_5() {
    control key key=ctrl+d >/dev/null
    roll_press 12.5 72 || return 1
    waits 5 lfo_listed || return 1
    sed -n "s/^roll_lfo 5 0 .* cycles=\([0-9.]*\).*/\1/p" <<<"$report" | head -n 1
}
points_of_5() { sed -n "s/^roll_note 5 .* points=\([0-9]*\) .*/\1/p" <<<"$report"; }
cycles=$(cycles_of_5)
[ -n "$cycles" ] || fail "the report gives no cycles for the note's LFO: $(grep "^roll_lfo" <<<"$report" | tr "\n" ";")"
pick_note 12.5 "Edit LFO"
wait_window lfo 1 || fail "\"Edit LFO\" opened no LFO window"
# The Cycles slider's row lies 57 px above the APPLY button's middle (UI scale 100 %); a click near its left end
apply_at=$(sed -n "s/^roll_tool_window_button lfo at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) APPLY\$/\2 \4/p" <<<"$report")
window_at=$(sed -n "s/^roll_tool_window lfo at \([0-9-]*\),.*/\1/p" <<<"$report")
[ -n "$apply_at" ] && [ -n "$window_at" ] || fail "the LFO window's place is not in the report"
read -r apply_y apply_h <<<"$apply_at"
roll_press_at $((window_at + 68)) $((apply_y + apply_h / 2 - 57)) || fail "the LFO window's Cycles slider took no press"
click_window_button lfo APPLY
wait_window lfo 0 || fail "APPLY left the Edit LFO window open"
edited=$(cycles_of_5)
grep -q "^roll_note_tuning 5 lfos=1 " <<<"$report" || fail "Edit LFO and APPLY left the note without its one LFO: $(tuning_of 5)"
python3 -c "import sys; sys.exit(0 if abs(float('$edited') - float('$cycles')) > 0.05 else 1)" 2>/dev/null \
    || fail "Edit LFO did not change the LFO's cycles ($cycles before, \"$edited\" after)"
echo "   Edit LFO changed the cycles from $cycles to $edited"
points=$(points_of_5)
pick_note 12.5 "Bake LFO"
baked() { read_report; ! grep -q "^roll_note_tuning 5 " <<<"$report" && [ "$(points_of_5)" -gt "$points" ]; }
waits 5 baked || fail "Bake LFO left the LFO or added no points: $(tuning_of 5); $(grep "^roll_note 5 " <<<"$report")"
echo "   Bake LFO wrote the LFO into $(points_of_5) pitch points (from $points)"
pick_note 12.5 "LFO\\.\\.\\."
wait_window lfo 1 || fail "\"LFO...\" on the baked curve opened no LFO window"
click_window_button lfo APPLY
wait_window lfo 0 || fail "APPLY left the second LFO window open"
waits 5 has_lfo || fail "the second LFO... and APPLY gave the note no LFO: $(tuning_of 5)"
points=$(points_of_5)
pick_note 12.5 "Delete LFO"
deleted() { read_report; ! grep -q "^roll_note_tuning 5 " <<<"$report"; }
waits 5 deleted || fail "Delete LFO left the LFO: $(tuning_of 5)"
[ "$(points_of_5)" = "$points" ] || fail "Delete LFO changed the pitch points ($points before, $(points_of_5) after)"
echo "   Delete LFO took the LFO off and kept the $points pitch points"

# 3. The chop of the second note (beats 6 to 9)
read_report
previous=$(notes_of_report)
pick_note 7.5 "Chop\\.\\.\\."
wait_window chop 1 || fail "\"Chop...\" opened no Chop window"
click_window_button chop APPLY
wait_window chop 0 || fail "APPLY left the Chop window open"
check_notes "n[4][4] == 1" "APPLY did not chop the note"
echo "3. Chop... chopped the note"
pick_note 7.5 "Edit Chop"
wait_window chop 1 || fail "\"Edit Chop...\" opened no Chop window"
click_window_button chop CANCEL
wait_window chop 0 || fail "CANCEL left the Chop window open"
check_notes "n[4][4] == 1" "closing Edit Chop took the chop off"
echo "   Edit Chop... opened the window on it"
count=$(notes_of_report | wc -l)
pick_note 7.5 "Bake Chop"
wait_notes "len(n) > $count and all(r[4] == 0 for r in n.values())" "Bake Chop cut the note into no notes"
echo "   Bake Chop cut it into $(notes_of_report | wc -l) notes (from $count)"
pick_note 2.5 "Chop\\.\\.\\."
wait_window chop 1 || fail "the second \"Chop...\" opened no Chop window"
click_window_button chop APPLY
wait_window chop 0 || fail "APPLY left the Chop window open"
check_notes "n[1][4] == 1" "APPLY did not chop the first note"
pick_note 2.5 "Delete Chop"
check_notes "n[1][4] == 0 and len(n) == len(before)" "Delete Chop did not take the chop off"
echo "   Delete Chop took the chop off the first note"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(state notes "$settings")
python3 - "$saved" "$previous" <<"PY" || fail "the saved notes are not the ones the roll showed last: $(tr "\n" ";" <<<"$saved")"
import sys
# The report gives 4 decimals: the starts agree within 1e-3
saved = sorted((int(l.split()[1]), float(l.split()[2])) for l in sys.argv[1].splitlines() if l.strip())
shown = sorted((int(l.split()[1]), float(l.split()[2])) for l in sys.argv[2].splitlines() if l.strip())
assert len(saved) == len(shown), (saved, shown)
assert all(a[0] == b[0] and abs(a[1] - b[1]) <= 1e-3 for a, b in zip(saved, shown)), (saved, shown)
PY
echo "PASS: the note menu's tuning, LFO and chop commands did their work"
JOURNEY
