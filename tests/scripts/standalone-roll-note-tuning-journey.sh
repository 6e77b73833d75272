#!/usr/bin/env bash
# The note menu's tuning, LFO and chop commands in one launch of the Standalone under a virtual X server with
# openbox, driven with xdotool, on the five notes of the roll page journeys (standalone-roll-page.sh). Each command
# is picked by its label from the window report's roll_menu_item lines and checked by the report's roll_note,
# roll_note_tuning and roll_tool_window lines:
# 1. "Tune from..." on the selection: Apply in its card ties the chord's notes to a root by just ratios (a note
#    follows another one's key); "Remove Ratio Tuning (Keep Pitch)" unties them again.
# 2. "LFO..." on the last note (beats 11 to 14, no pitch points) opens the LFO window; APPLY gives the note a pitch
#    LFO over the whole note (and the two pitch points it rides on).
#    A right-click on the note now lands on its LFO and opens the LFO's menu: "Edit LFO" reopens the window on it (a
#    click on its Cycles slider and APPLY give other cycles), "Bake LFO to Points" writes it into the pitch points,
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
open_note_menu() {
    local attempt
    for attempt in 1 2 3; do
        refocus
        xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+d sleep 0.3
        xdotool mousemove --window "$w" "$(x_at "$1")" "$y" sleep 0.3 click 1 sleep 0.5 click 3
        if waits 5 popup_menu_shown; then
            sleep 0.5
            popup_menu_shown && return 0
        fi
        xdotool key Escape
    done
    return 1
}
# Picks the note menu's item whose label starts with $2 (a sed pattern) on the note under beat $1, as pick does
pick_note() {
    local path keys part first=1 count
    open_note_menu "$1" || fail "the right-click on the note at beat $1 opened no menu (for $2)"
    xdotool key Escape
    waits 5 menu_gone || fail "Escape did not close the note menu"
    read_report
    path=$(sed -n "s/^roll_menu_item \([0-9.]*\) $2.*/\1/p" <<<"$report" | head -n 1)
    [ -n "$path" ] || fail "the note menu offers no \"$2\": $(grep "^roll_menu_item" <<<"$report" | tr "\n" ";")"
    keys=
    for part in ${path//./ }; do
        count=$part
        if [ "$first" = 1 ]; then
            first=0
        else
            keys="$keys Right"
            count=$((part - 1))
        fi
        [ "$count" -gt 0 ] && keys="$keys$(printf " Down%.0s" $(seq 1 "$count"))"
    done
    open_note_menu "$1" || fail "the right-click on the note opened no menu the second time (for $2)"
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
    xdotool key --delay 120 $keys Return
    waits 5 menu_gone || fail "the menu stayed open after \"$2\" ($keys Return)"
    sleep 0.6
    echo "picked \"$2\" ($path) on the note at beat $1"
}
tuning_of() { sed -n "s/^roll_note_tuning $1 \(.*\)/\1/p" <<<"$report"; }
lfos_of() { local t; t=$(tuning_of "$1"); t=${t#lfos=}; echo "${t%% *}"; }
# Reads reports until the python check $1 over the notes holds (as check_notes)
wait_notes() {
    local _
    for _ in 1 2 3 4 5 6; do
        read_report
        (check_notes "$1" "$2") >/dev/null 2>&1 && { check_notes "$1" "$2"; return 0; }
        sleep 0.5
    done
    check_notes "$1" "$2"
}

# 1. Tune from... on the selection: its card proposes a root and ratios; Apply ties the notes
pick "Tune from"
for _ in 1 2 3 4 5 6; do read_report; grep -q "^roll_tune_from apply" <<<"$report" && break; sleep 0.5; done
card=$(sed -n "s/^roll_tune_from apply at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" <<<"$report")
[ -n "$card" ] || fail "\"Tune from...\" opened no card: $(grep "^roll_tune_from" <<<"$report" | tr "\n" ";")"
echo "the card's rows: $(grep "^roll_tune_from_row" <<<"$report" | tr "\n" ";")"
read -r ax ay aw ah <<<"$card"
xdotool mousemove --window "$w" $((ax + aw / 2)) $((ay + ah / 2)) sleep 0.3 click 1 sleep 0.8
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
cycles_of_5() {
    refocus
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+d sleep 0.3
    xdotool mousemove --window "$w" "$(x_at 12.5)" "$y" sleep 0.3 click 1 sleep 0.6
    read_report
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
xdotool mousemove --window "$w" $((window_at + 68)) $((apply_y + apply_h / 2 - 57)) sleep 0.3 click 1 sleep 0.5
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
read_report
check_notes "n[1][4] == 0 and len(n) == len(before)" "Delete Chop did not take the chop off"
echo "   Delete Chop took the chop off the first note"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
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
