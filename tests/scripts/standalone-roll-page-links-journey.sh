#!/usr/bin/env bash
# The roll's selection menu, its file and link commands and the commands that cut and join, in one launch of the
# Standalone under a virtual X server with openbox, driven through its test control channel, on the five notes of
# standalone-roll-page.sh (a chord at beat 1: 67, 72 and 77; 72 at beat 6 with five pitch points; 72 at beat 11).
# Each command is picked by its label as in standalone-roll-page-journey.sh; each effect is read from the window
# report's roll_note and roll_tool_window lines or from the file written:
# 1. "Save as Stamp..." takes "Page Stamp" and Return: the Stamps folder holds "Page_Stamp.vlmstamp" with 5 notes.
# 2. "Save as Chop Rhythm..." takes "Page Beat" and Return: the Rhythms folder holds "Page Beat.mid".
# 3. "Link" > "Smart copies of this note" makes the notes one link group; "Link" > "Unlink 5 smart copies" ends it.
#    Linked again, a click on a note's link icon where the report's roll_note_mark line places it opens the smart
#    copies' menu, whose "Unlink all 5" ends the group.
# 4. "Link" > "Attach to this note" attaches the four others to the clicked note; "Link" > "Detach" frees them.
#    Attached again, a click on a note's attach badge opens its menu, whose "Detach" frees the lead's notes (all of
#    them from the lead's badge, the note alone from an attached note's).
# 5. "Link" > "Attach keyswitches to their notes" attaches the keyswitch it finds to its note; "Detach" frees it.
# 6. "Chop..." opens the Chop window; BAKE cuts each of the five notes into four.
# 7. "Join 20 notes" joins the pieces back: fewer notes than before.
# The state saved on quitting holds the notes the roll showed last.
# Usage: standalone-roll-page-links-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 300 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
source "$scripts/standalone-roll-page.sh"

# Presses the middle of the first mark of kind $1 (link or attach) that the last report places, of note $2 when
# given; marked is its note's id. True once a menu shows.
click_mark() {
    local mark mx my mw mh
    mark=$(sed -n "s/^roll_note_mark \(${2:-[0-9]*}\) $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4 \5/p" \
        <<<"$report" | head -n 1)
    [ -n "$mark" ] || fail "the report places no $1 mark: $(grep "^roll_note_mark" <<<"$report" | tr "\n" ";")"
    read -r marked mx my mw mh <<<"$mark"
    roll_press_at $((mx + mw / 2)) $((my + mh / 2)) || fail "the $1 mark of note $marked took no press"
    waits 5 menu_shows
}

# 1. Save as Stamp
pick "Save as Stamp"
stamp_card() { read_report; grep -q "^roll_save_stamp_card " <<<"$report"; }
waits 5 stamp_card || fail "\"Save as Stamp...\" opened no card"
control type text="Page Stamp
" >/dev/null
stamp_saved() { find "$home" -name "Page_Stamp.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 stamp_saved || fail "no \"Page_Stamp.vlmstamp\" in a Stamps folder"
stamp_notes=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["notes"]))' \
    "$(find "$home" -name "Page_Stamp.vlmstamp" -path "*/Stamps/*" | head -n 1)")
[ "$stamp_notes" = 5 ] || fail "the stamp holds $stamp_notes notes, not 5"
echo "1. Save as Stamp wrote a stamp of 5 notes"

# 2. Save as Chop Rhythm
pick "Save as Chop Rhythm"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "\"Save as Chop Rhythm...\" opened no name field"
control type id=dialog.field text= >/dev/null
control key key=ctrl+a >/dev/null
control type text="Page Beat
" >/dev/null
rhythm_saved() { find "$home" -name "Page Beat.mid" -path "*/Rhythms/*" | grep -q .; }
waits 10 rhythm_saved || fail "no \"Page Beat.mid\" in a Rhythms folder"
echo "2. Save as Chop Rhythm wrote Page Beat.mid"

# 3. Smart copies, then Unlink
pick "Smart copies of this note"
read_report
check_notes "len({n[i][5] for i in n}) == 1 and all(n[i][5] > 0 for i in n)" "the smart copies made no one link group"
pick "Unlink 5 smart copies"
read_report
check_notes "all(n[i][5] == 0 for i in n)" "Unlink left notes in a link group"
echo "3. the notes became smart copies of one group, then Unlink freed them"
pick "Smart copies of this note"
check_notes "len({n[i][5] for i in n}) == 1 and all(n[i][5] > 0 for i in n)" "the smart copies made no one link group"
click_mark link || fail "a click on the link icon of note $marked opened no menu"
pick_shown "Unlink all 5"
check_notes "all(n[i][5] == 0 for i in n)" "the link icon's \"Unlink all 5\" left notes in a link group"
echo "3. a click on the link icon of note $marked opened the smart copies' menu, whose Unlink all freed them"

# 4. Attach, then Detach
pick "Attach to this note  (move"
read_report
check_notes "sum(1 for i in n if n[i][6] > 0) == 4" "Attach did not attach the four others"
pick "Detach [0-9]* note"
read_report
check_notes "all(n[i][6] == 0 for i in n)" "Detach left notes attached"
echo "4. Attach attached the four others to the clicked note, Detach freed them"
pick "Attach to this note  (move"
check_notes "sum(1 for i in n if n[i][6] > 0) == 4" "Attach did not attach the four others"
click_mark attach || fail "a click on the attach badge of note $marked opened no menu"
if grep -q "^roll_note $marked .* att=0\$" <<<"$report"; then
    pick_shown "Detach all"
    check_notes "all(n[i][6] == 0 for i in n)" "the lead's badge's \"Detach all\" left notes attached"
else
    pick_shown "Detach this note"
    check_notes "n[$marked][6] == 0 and sum(1 for i in n if n[i][6] > 0) == 3" \
        "the attached note's badge's \"Detach this note\" did not free that note alone"
    pick "Detach [0-9]* note"
    check_notes "all(n[i][6] == 0 for i in n)" "Detach left notes attached"
fi
echo "4. a click on the attach badge of note $marked opened its menu, whose Detach freed the notes"

# 5. Attach keyswitches, then Detach
pick "Attach keyswitches to their notes"
read_report
check_notes "sum(1 for i in n if n[i][6] > 0) >= 1" "Attach keyswitches attached no note"
pick "Detach [0-9]* note"
read_report
check_notes "all(n[i][6] == 0 for i in n)" "Detach left the keyswitch attached"
echo "5. Attach keyswitches attached a keyswitch to its note, Detach freed it"

# 6. Chop: BAKE cuts each note into four
pick "Chop\\.\\.\\."
wait_window chop 1 || fail "\"Chop...\" opened no Chop window"
click_window_button chop BAKE
wait_window chop 0 || fail "BAKE left the Chop window open"
check_notes "len(n) == 20" "BAKE did not cut the five notes into four each"
echo "6. Chop's BAKE cut the five notes into 20"

# 7. Join the pieces
pick "Join 20 notes"
read_report
check_notes "0 < len(n) < 20" "Join joined no notes"
echo "7. Join left $(wc -l <<<"$previous") notes"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(state notes "$settings")
python3 - "$saved" "$previous" <<"PY" || fail "the saved notes are not the ones the roll showed last: $(tr "\n" ";" <<<"$saved")"
import sys
saved = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[1].splitlines() if l.strip())
shown = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[2].splitlines() if l.strip())
assert saved == shown, (saved, shown)
PY
echo "PASS: the selection menu's file, link, cut and join commands did their work"
JOURNEY
