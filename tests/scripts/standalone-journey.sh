#!/usr/bin/env bash
# A user's short session in the Standalone under a virtual X server with openbox, driven through its test control
# channel: three notes on one row (pitch 72 shown alone over the whole roll), the first note's end dragged one beat
# to the right, the second note deleted through its right-click menu, Ctrl+Z, then Ctrl+S, which asks for a file the
# first time: the Scrivet file written names itself (name and path), the window's title names it and the next Ctrl+S
# writes it again without asking; Ctrl+Q. The state saved on quitting holds exactly the first note one beat longer
# and the other two as they were. Each step waits until the running state holds the notes as the step leaves them.
# A second session opens that Scrivet file in a playlist of two patterns, the roll on the second, and walks through
# what a musician met: a MIDI file imported through the File menu into that pattern (asked first, Cancel, Replace,
# one Ctrl+Z; the tempo read back from the saved file each time), the status line's hint and refusal, the Tuning
# Snap panel's bass root line and RETUNE NOTES, its card opaque over the lane tabs, menus that stay open after a
# focus change, no missing glyph's box in the CC lane menu, the Quantize window and the mode pills, and the export
# panel's numbers readable on their boxes. Where things lie comes from the window report (roll_view, the Tuning Snap
# panel's, the expression panel's and the export panel's lines); what is read of the window's picture is only what
# it draws (a red button, glyph boxes, an opaque card, a number's contrast). The window is 1400 x 850 at scale 1;
# each step waits for what it reads (no fixed delay stands in for a condition).
# Usage: standalone-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 290 standalone-three-notes.sh standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
notes_now() { state_notes | tr "\n" ";"; }
notes_read() { [ "$(notes_now)" = "$1" ]; }

control_launch_with_three_notes "$home/journey.log"
y=$(roll_xy 1 72 | cut -d " " -f 2 | cut -d . -f 1)
x_of() { roll_xy "$1" 72 | cut -d " " -f 1 | cut -d . -f 1; }

# 1. The first note's end (beat 4), dragged one beat to the right
control_drag_in_window roll $(($(x_of 4) - 1)) "$y" $(($(x_of 5) - 1)) "$y" steps=4 || fail "the roll took no drag"
waits 10 notes_read "1 72 1 4;2 72 6 3;3 72 11 3;" || fail "the drag did not lengthen the first note (notes: $(notes_now))"
echo "after the drag: $(notes_now)"

# 2. A right-click on the second note opens its menu; its sixth item, below Copy, Cut, Paste and the two Duplicate
# items, is "Delete 1 note"
roll_press 7.5 72 button=right || fail "the second note took no right press"
control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null || fail "the right-click opened no menu"
control_menu "Delete 1 note" || fail "the note menu offers no Delete 1 note"
waits 10 notes_read "1 72 1 4;3 72 11 3;" || fail "the menu did not delete the second note (notes: $(notes_now))"
echo "after the right-click: $(notes_now)"

# 3. Ctrl+Z brings the second note back
control key key=ctrl+z >/dev/null
waits 10 notes_read "1 72 1 4;2 72 6 3;3 72 11 3;" || fail "Ctrl+Z did not bring the second note back (notes: $(notes_now))"
echo "after Ctrl+Z: $(notes_now)"

# 4. Ctrl+S on a Scrivet without a file opens the Save Scrivet window; a name typed into its file box and Return save
# the Scrivet in the window's folder
control key key=ctrl+s >/dev/null
control_answer_chooser "Save Scrivet" "Journey"
scrivet=
saved_file() { scrivet=$(find "$home" -name "Journey.vl" -type f 2>/dev/null | head -n 1); [ -n "$scrivet" ]; }
waits 10 saved_file || fail "no Journey.vl was saved"
mapfile -t facts < <(python3 "$scripts/standalone-state.py" attrs "$scrivet" displayName scrivetPath revisionId)
name=${facts[0]-}; path=${facts[1]-}; revision=${facts[2]-}
echo "saved $scrivet: displayName \"$name\", scrivetPath \"$path\""
[ "$name" = "Journey" ] && [ "$path" = "$scrivet" ] || fail "the saved Scrivet names \"$name\" at \"$path\", not itself"
control_wait 5 find text="Journey - $title" -- showing=true >/dev/null || fail "the window is not titled \"Journey - $title\" after the save"

# 5. The next Ctrl+S writes the same file again (a new revision), asking for none
revision_of() { python3 "$scripts/standalone-state.py" attrs "$scrivet" revisionId 2>/dev/null; }
control key key=ctrl+s >/dev/null
written() { again=$(revision_of); [ -n "$again" ] && [ "$again" != "$revision" ]; }
waits 10 written || fail "the second Ctrl+S did not write $scrivet again"
[ "$(control_field showing find text="Save Scrivet")" = true ] && fail "the second Ctrl+S asked for a file again"
echo "Ctrl+S wrote $scrivet again (revision $again)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes (id pitch start length): $saved"
expected="1 72 1 4;2 72 6 3;3 72 11 3;"
[ "$saved" = "$expected" ] || fail "saved $saved, expected $expected"
echo "the saved state is the journey's"

# A second session on the saved Scrivet, in a playlist of two patterns: the roll shows Pattern 2, which has one note
# of its own (beats 3 to 5). The window is 1400 x 850 at scale 1.
# The pointer rests where it covers and lights nothing that is read
park() { control hover id=editor x=1000 y=300 >/dev/null; }
menu_shown() { control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null; }
menu_gone() { ! control list all=true | grep -q '"menu_item": true'; }
keys() { local key; for key in "$@"; do control key key="$key" >/dev/null; done; }
# The own notes of Pattern 2 in the running state, "pitch start len" joined by ";"
pattern2() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
arrangement = ET.fromstring(sys.stdin.read().encode()).find('Arrangement')
number = lambda text: '%g' % float(text)
for pattern in arrangement.iter('Pattern'):
    if pattern.get('id') == '2':
        print(';'.join(n.get('pitch') + ' ' + number(n.get('start')) + ' ' + number(n.get('len')) for n in pattern.iter('Note')) + ';')"
}
pattern2_is() { [ "$(pattern2)" = "$1" ]; }
one="72 3 2;"
imported="72 2 2;72 8 2;"
# Ctrl+S writes the Scrivet file again (a new revision) without asking
save_again() {
    local before
    before=$(revision_of)
    control key key=ctrl+s >/dev/null
    written_again() { [ "$(revision_of)" != "$before" ]; }
    waits 10 written_again || fail "Ctrl+S did not write $scrivet again"
}
tempo_of() { python3 "$scripts/standalone-state.py" attrs "$scrivet" tempoBpm; }
# The rectangle after a name ($2) in a report line ($1) as "x y w h"
area() { sed -n "s/.* $2 \(-\?[0-9]*\),\(-\?[0-9]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press at the middle of the rectangle $1 ("x y w h", the window's units)
press_middle() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "${rh:-}" ] && [ "$rw" -gt 0 ] || return 1
    control_press_in_window editor $((x + rw / 2)) $((y + rh / 2))
}

python3 "$scripts/standalone-arrangement.py" seed "$settings" 4:72:3:2 || fail "the playlist could not be written"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true}" || fail "the scale could not be set"
# A MIDI file of two notes (beats 2 to 4 and 8 to 10) at 97.3 BPM, and a Scala scale
/usr/bin/python3 - "$home/Riff.mid" <<EOF || fail "python3-mido could not write the MIDI file"
import sys, mido
song = mido.MidiFile(ticks_per_beat=480)
track = mido.MidiTrack()
song.tracks.append(track)
track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(97.3), time=0))
for wait in (960, 1920):
    track.append(mido.Message("note_on", note=72, velocity=100, time=wait))
    track.append(mido.Message("note_off", note=72, velocity=0, time=960))
song.save(sys.argv[1])
EOF
printf "! Ptolemy.scl\nPtolemy's intense diatonic\n 7\n!\n 9/8\n 5/4\n 4/3\n 3/2\n 5/3\n 15/8\n 2/1\n" >"$home/Ptolemy.scl"

title="Journey - $title"
control_launch "$home/journey.log"
[ "$(control_field in_window find id=editor)" = "[0, 0, 1400, 850]" ] || fail "the window is not 1400x850"
y=510
park
waits 10 pattern2_is "$one" || fail "the roll does not show Pattern 2's one note ($(pattern2))"
control_wait 10 report -- "text=~^roll_notes count=1\$" >/dev/null || fail "the roll does not show Pattern 2's one note"
echo "Pattern 2's note: $(pattern2)"

# 6. File > Import > MIDI / MPE..., in a window whose roll was never clicked: the file's notes and tempo would replace
# the note and the tempo of Pattern 2, the pattern the roll shows, so the window asks first, with a red Replace
# button. Cancel changes nothing.
import_riff() {
    control_press header.file && control_menu "Import" "MIDI / MPE..." || fail "the File menu offers no Import > MIDI / MPE..."
    control_answer_chooser_path "Import MIDI / MPE File" "$home/Riff.mid"
    control_wait 10 find text=Replace -- showing=true >/dev/null || fail "the import replaced the note and the tempo without asking"
    local reds
    # (the question shows before its first picture is painted)
    replace_red() { reds=$(picture red 300 200 800 450 | cut -d " " -f 1); [ "${reds:-0}" -ge 200 ]; }
    waits 5 replace_red || fail "the question's Replace button is not red ($reds red pixels)"
}
import_riff
control_press text=Cancel || fail "the question shows no Cancel"
control_wait 5 find text=Replace -- "showing!=true" >/dev/null || fail "Cancel did not close the question"
park
pattern2_is "$one" || fail "Cancel changed Pattern 2 ($(pattern2))"
echo "the import asks first; Cancel leaves the note: $(pattern2)"

# Replace puts the file's two notes into Pattern 2 and its tempo into the Scrivet (Ctrl+S writes it); one Ctrl+Z
# brings back the note and the tempo
import_riff
control_press text=Replace || fail "the question shows no Replace"
park
waits 10 pattern2_is "$imported" || fail "Replace did not put the file's two notes into Pattern 2 ($(pattern2))"
echo "imported into Pattern 2: $(pattern2)"
scrivet=$(python3 "$scripts/standalone-state.py" attrs "$settings" scrivetPath)
[ -f "$scrivet" ] || fail "the state names no Scrivet file ($scrivet)"
save_again
tempo=$(tempo_of)
awk -v t="$tempo" "BEGIN { exit !(t > 97.2 && t < 97.4) }" || fail "the saved tempo is $tempo after the import, not 97.3"
own=$(python3 "$scripts/standalone-arrangement.py" notes "$scrivet" 2 | cut -d " " -f 2- | tr "\n" ";")
[ "$own" = "72 2 2;72 8 2;" ] || fail "the saved Pattern 2 holds $own after the import"
echo "saved after the import: tempo $tempo, Pattern 2 $own"
control key key=ctrl+z >/dev/null
waits 10 pattern2_is "$one" || fail "one Ctrl+Z did not bring Pattern 2's note back ($(pattern2))"
save_again
tempo=$(tempo_of)
[ "$tempo" = "120" ] || [ "$tempo" = "120.0" ] || fail "the saved tempo is $tempo after Ctrl+Z, not 120"
own=$(python3 "$scripts/standalone-arrangement.py" notes "$scrivet" 2 | cut -d " " -f 2- | tr "\n" ";")
[ "$own" = "72 3 2;" ] || fail "the saved Pattern 2 holds $own after Ctrl+Z, not its note (72 3 2)"
echo "one Ctrl+Z: $(pattern2), saved tempo $tempo, Pattern 2 $own"

# 7. The status line: the pencil's hint while the pointer is over the roll, then the refusal of a click before bar 1
# (the roll scrolled left of it with Shift and the wheel)
status_now() { window_report | sed -n "s/^status_line //p"; }
hint=
hinted() { hint=$(status_now); [[ "$hint" == *"Pencil  |"* ]]; }
control hover id=editor x=700 y="$y" >/dev/null
waits 5 hinted || fail "no status line shows while the pointer is over the roll"
echo "the status line shows the hint: $hint"
beat0() { window_report | sed -n "s/^roll_view beat0_x=\([0-9.-]*\) .*/\1/p" | cut -d . -f 1; }
before_scroll=$(beat0)
control wheel id=editor x=700 y="$y" steps=8 modifiers=shift >/dev/null
scrolled() { [ "$(beat0)" -ge $((before_scroll + 100)) ]; }
waits 5 scrolled || fail "Shift and the wheel did not scroll the roll left of bar 1 (beat 0 at $(beat0), was $before_scroll)"
refusal=
refused() { refusal=$(status_now); [ -n "$refusal" ] && [ "$refusal" != "$hint" ]; }
control_press_in_window editor 90 "$y" || fail "the roll took no press before bar 1"
waits 5 refused || fail "the status line shows no refusal of a click before bar 1 ($refusal)"
echo "the status line shows the refusal: $refusal"
pattern2_is "$one" || fail "the refused click changed the notes ($(pattern2))"

# 8. The Grid & Feel menu's Tuning... (its first item, the menu of the roll's top left corner) opens the Tuning Snap
# panel with its BASS (AUTO) root button lit: the line above its buttons says what the bass root does to a one-voice
# melody; with SCALE KEY as root the line is gone, and BASS (AUTO) brings it back. RETUNE NOTES on Pattern 2's one
# note says the same in the status line. After a Scala scale is imported through the panel's IMPORT button the panel
# still says so.
tuning_line() { window_report | grep "^roll_tuning_panel "; }
tuning_open() { [ -n "$(tuning_line)" ]; }
tuning_closed() { ! tuning_open; }
open_tuning() {
    control_press_in_window editor 25 67 || fail "the roll's corner took no press"
    menu_shown || fail "the roll's corner opened no Grid & Feel menu"
    keys Down Return
    park
    waits 5 tuning_open || fail "Tuning... did not open the Tuning Snap panel"
}
tuning_press() { press_middle "$(area "$(tuning_line)" "$1")" || fail "the Tuning Snap panel shows no $1: $(tuning_line)"; }
close_tuning() {
    tuning_press close
    waits 5 tuning_closed || fail "CLOSE did not close the Tuning Snap panel"
}
rule=
rule_said() { rule=$(area "$(tuning_line)" rule); read -r _ _ rw rh <<<"$rule"; [ "${rw:-0}" -gt 0 ] && [ "${rh:-0}" -gt 0 ]; }
rule_gone() { ! rule_said; }
open_tuning
rule_said || fail "the Tuning Snap panel does not say what the bass root does to a melody: $(tuning_line)"
said=$rule
tuning_press scale_key
park
waits 5 rule_gone || fail "with SCALE KEY as root the panel still says its rule at $rule"
tuning_press bass_auto
park
waits 5 rule_said && [ "$rule" = "$said" ] || fail "BASS (AUTO) did not bring back the line ($rule, not $said)"
echo "the Tuning Snap panel tells the bass root's rule at $said, only with BASS (AUTO)"
tuning_press import
control_answer_chooser_path "Import a Scala scale (.scl) or keyboard map (.kbm)" "$home/Ptolemy.scl"
tuned() { [ -n "$(find "$home" -name "*.vltune" 2>/dev/null)" ]; }
waits 10 tuned || fail "the Scala import saved no tuning"
park
waits 5 rule_said || fail "after the Scala import the panel does not say what the bass root does to a melody"
echo "after the Scala import the panel still tells the rule"
told=
retold() { told=$(status_now); [ -n "$told" ] && [ "$told" != "$hint" ] && [ "$told" != "$refusal" ]; }
tuning_press action
close_tuning
park
waits 4 retold || fail "RETUNE NOTES said nothing in the status line ($told)"
pattern2_is "$one" || fail "RETUNE NOTES moved the one-voice melody's note ($(pattern2))"
echo "RETUNE NOTES leaves the note and tells the rule in the status line: $told"
# The mode pills under the roll name the tuning now in use after a note sign, and cut its long name with an ellipsis
[ -n "$(picture amber 798 900)" ] || fail "the mode pills name no tuning after RETUNE NOTES"
boxes=$(picture boxes 900 785 460 25)
[ -z "$boxes" ] || fail "the mode pills draw missing glyphs at $boxes"
echo "the mode pills draw every glyph"
open_tuning

# 9. The panel hides what lies under it: its card over the opened expression panel's lane tabs is the card over
# the roll alone
panel_area=$(area "$(tuning_line)" panel)
# (inside the card's edges: its frame's shadow falls on what lies round it)
card() { read -r cx cy cw ch <<<"$panel_area"; picture region $((cx + 5)) $((cy + 10)) $((cw - 10)) $((ch - 18)); }
# The card once the X server shows it still: two pictures in a row that agree (the window's last paint may still be
# on its way to the server when the report already places the panel)
card_now=
card_settled() { local next; next=$(card); [ -n "$card_now" ] && [ "$next" = "$card_now" ] && return 0; card_now=$next; return 1; }
settled_card() { card_now=; waits 5 card_settled; echo "$card_now"; }
empty_card=$(settled_card)
close_tuning
expression() { window_report | grep "^roll_expression "; }
press_middle "$(area "$(expression)" header)" || fail "the report places no EXPRESSION tab: $(expression)"
tabs_shown() { [[ "$(expression)" == "roll_expression open=1 "* ]] && window_report | grep -q "^roll_lane_tab "; }
waits 5 tabs_shown || fail "the expression panel did not open with its lane tabs"
open_tuning
[ "$(area "$(tuning_line)" panel)" = "$panel_area" ] || fail "the Tuning Snap panel moved to $(area "$(tuning_line)" panel)"
[ "$(settled_card)" = "$empty_card" ] || fail "the lane tabs show through the Tuning Snap panel"
echo "the Tuning Snap panel is opaque over the lane tabs"
close_tuning

# 10. After a round trip of the focus through the window system, the CC lane menu (the + after the lane tabs) stays
# open, as every menu above did after a file chooser took the focus and gave it back, and no item of it draws a
# missing glyph's box
refocus
lane_add=$(window_report | sed -n "s/^roll_lane_add at \(-\?[0-9]*\),\(-\?[0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p")
press_middle "$lane_add" || fail "the report places no + after the lane tabs: $lane_add"
menu_shown || fail "the + after the lane tabs opened no menu"
menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
[ -n "$menu" ] || fail "the CC lane menu's window does not show"
boxes=$(xwd -silent -id "$menu" | python3 "$scripts/standalone-picture.py" boxes 0 0 2000 2000)
[ -z "$boxes" ] || fail "the CC lane menu draws missing glyphs at $boxes"
control key key=Escape >/dev/null
waits 5 menu_gone || fail "Escape did not close the CC lane menu"
echo "the CC lane menu stays open after a focus change and draws every glyph"
press_middle "$(area "$(expression)" header)" || fail "the report places no EXPRESSION tab"
tabs_hidden() { [[ "$(expression)" == "roll_expression open=0 "* ]]; }
waits 5 tabs_hidden || fail "the expression panel did not close"

# 11. The Quantize window (the eighth tool of the right column, for the selected notes) draws every glyph
# A press on the keyboard strip gives the roll the keys, and Ctrl+A selects its note
control_press_in_window editor 20 300 || fail "the keyboard strip took no press"
control key key=ctrl+a >/dev/null
# (the right column's eighth tool, 1378, 426 of the window at scale 1: the report places the top row's tools alone)
control_press_in_window editor 1378 426 || fail "the right column's eighth tool took no press"
park
control_wait 5 find id=roll.quantize -- showing=true >/dev/null || fail "the Quantize window did not open"
read -r qx qy qw qh < <(control_field in_window find id=roll.quantize | python3 -c "import json, sys; print(*json.load(sys.stdin))")
boxes=$(picture boxes "$qx" "$qy" "$qw" "$qh")
[ -z "$boxes" ] || fail "the Quantize window draws missing glyphs at $boxes"
# Its Cancel: 76 x 22, 178 px left of its right edge and 38 above its foot
read -r sw sh < <(control_field size find id=roll.quantize | python3 -c "import json, sys; print(*json.load(sys.stdin))")
control press id=roll.quantize x=$((sw - 140)) y=$((sh - 27)) >/dev/null
control_wait 5 find id=roll.quantize -- "showing!=true" >/dev/null || fail "Cancel did not close the Quantize window"
echo "the Quantize window draws every glyph"

# 12. File > Export... opens the export panel on its MIDI page: the pitch bend range's number stands out from its box
# by at least 0.3 in brightness
control_press header.file && control_menu "Export..." || fail "the File menu offers no Export..."
park
export_line() { window_report | grep "^roll_export "; }
export_open() { [[ "$(export_line)" == "roll_export open=1 page=0 "* ]]; }
waits 5 export_open || fail "File > Export... did not open the export panel on its MIDI page: $(export_line)"
contrast=$(picture contrast 599 535 50 18)
[ "$contrast" -ge 77 ] || fail "the pitch bend range's number does not read on its box (contrast $contrast of 255)"
echo "the pitch bend range reads on its box (contrast $contrast of 255)"
press_middle "$(area "$(export_line)" close)" || fail "the export panel shows no close cross"
export_closed() { [[ "$(export_line)" == "roll_export open=0"* ]]; }
waits 5 export_closed || fail "the export panel did not close"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
[ "$saved" = "$expected" ] || fail "the main notes are $saved after the import into Pattern 2, not $expected"
echo "the main notes are as the first session left them"
JOURNEY
