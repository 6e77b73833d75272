#!/usr/bin/env bash
# A user's short session in the Standalone under a virtual X server with openbox, driven with xdotool: three notes
# on one row (pitch 72 shown alone over the whole roll, so the row is found at any height), the first note's end
# dragged one beat to the right, the second note deleted through its right-click menu, Ctrl+Z, then Ctrl+S, which asks
# for a file the first time: the Scrivet file written names itself (name and path), the window's title names it and the
# next Ctrl+S writes it again without asking; Ctrl+Q. The state saved on quitting holds exactly the first note one beat
# longer and the other two as they were. Each step waits, by reading the window's picture, until the notes are drawn
# as the step leaves them.
# A second session opens that Scrivet file in a playlist of two patterns, the roll on the second, and walks through
# what a musician met: a MIDI file imported through the File menu into that pattern (asked first, Cancel, Replace,
# one Ctrl+Z; the tempo read back from the saved file each time), the status line's hint and refusal, the Tuning
# Snap panel's bass root line and RETUNE NOTES, its card opaque over the lane tabs, menus that stay open after a
# focus change, no missing glyph's box in the CC lane menu, the Quantize window and the mode pills, and the export
# panel's numbers readable on their boxes. The places clicked are those of a 1400 x 850 window at scale 1; each step
# waits for what it reads (no fixed delay stands in for a condition).
# Usage: standalone-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 290 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"

launch_with_three_notes "$home/journey.log"
read -r first second third <<<"$now"
left1=${first%-*}; right1=${first#*-}; left2=${second%-*}; right2=${second#*-}
# Notes start at beats 1 and 6
left3=${third%-*}
pixels_per_beat=$(( (left2 - left1) / 5 ))
# True when two x positions lie within half a beat
near() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le $((pixels_per_beat / 2)) ]; }
placed() { [ $# -eq 3 ] && near "${1%-*}" "$left1" && near "${2%-*}" "$left2" && near "${3%-*}" "$left3"; }

# 1. The first note'"'"'s end, dragged one beat to the right
xdotool mousemove --window "$w" $((right1 - 1)) "$y" sleep 0.3 mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$w" $((right1 - 1 + pixels_per_beat * step / 4)) "$y" sleep 0.1
done
xdotool mouseup 1
# The pointer leaves the row: the cursor and the hover hints drawn next to it would cover part of a note
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
longer() { placed "$@" && [ "${1#*-}" -ge $((right1 + pixels_per_beat / 2)) ]; }
wait_runs longer || { echo "FAIL: the drag did not lengthen the first note (runs: $now)"; exit 1; }
echo "after the drag: $now"

# 2. A right-click on the second note opens its menu (a window of its own); its sixth item, below Copy, Cut, Paste
# and the two Duplicate items, is Delete 1 note (items are 27 px high, the first one'"'"'s middle 17 px down)
# Now and then the menu does not stay open (a click lost by a loaded X server, or the Standalone taking itself for a
# background application after a focus change): the click is made again after Escape and a round trip of the focus.
menu=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $(( (left2 + right2) / 2 )) "$y" sleep 0.3 click 3
    for _ in $(seq 1 25); do
        menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
        [ -n "$menu" ] && break
        sleep 0.2
    done
    [ -n "$menu" ] && break
    echo "no menu after the right-click (attempt $attempt): Escape, the focus goes round and the click is made again"
    xdotool key Escape
    refocus
done
[ -n "$menu" ] || { echo "FAIL: the right-click opened no menu"; exit 1; }
sleep 0.3
xdotool mousemove --window "$menu" 60 $((17 + 5 * 27)) sleep 0.3 click 1
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
two() { [ $# -eq 2 ] && near "${1%-*}" "$left1" && near "${2%-*}" "$left3"; }
wait_runs two || { echo "FAIL: the menu did not delete the second note (runs: $now)"; exit 1; }
echo "after the right-click: $now"

# 3. Ctrl+Z brings the second note back
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+z
# A loaded X server now and then loses a key sent right after the focus change: when the roll still shows the two
# notes it showed before, nothing was undone, and the key is sent once more
if ! wait_runs placed; then
    two $now || { echo "FAIL: Ctrl+Z did not bring the second note back (runs: $now)"; exit 1; }
    echo "Ctrl+Z changed nothing in 10 s: sent again"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool key ctrl+z
    wait_runs placed || { echo "FAIL: Ctrl+Z did not bring the second note back (runs: $now)"; exit 1; }
fi
echo "after Ctrl+Z: $now"

# 4. Ctrl+S on a Scrivet without a file opens the Save Scrivet window; a name typed into its file box and Return save
# the Scrivet in the window'"'"'s folder
chooser_window() { xdotool search --onlyvisible --name "^Save Scrivet\$" 2>/dev/null | head -n 1; }
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+s
chooser=
for _ in $(seq 1 50); do
    chooser=$(chooser_window)
    [ -n "$chooser" ] && break
    sleep 0.2
done
[ -n "$chooser" ] || { echo "FAIL: Ctrl+S on a Scrivet without a file asked for none"; exit 1; }
sleep 0.5
# The file box runs along the window'"'"'s foot, 56 px above its bottom edge
geometry=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: //p")
xdotool mousemove --window "$chooser" $(( ${geometry%x*} * 3 / 5 )) $(( ${geometry#*x} - 56 )) click 1 sleep 0.3
xdotool type --delay 30 "Journey"
xdotool key Return
scrivet=
for _ in $(seq 1 50); do
    scrivet=$(find "$home" -name "Journey.vl" -type f 2>/dev/null | head -n 1)
    [ -n "$scrivet" ] && break
    sleep 0.2
done
[ -n "$scrivet" ] || { echo "FAIL: no Journey.vl was saved"; exit 1; }
mapfile -t facts < <(python3 "$scripts/standalone-state.py" attrs "$scrivet" displayName scrivetPath revisionId)
name=${facts[0]-}; path=${facts[1]-}; revision=${facts[2]-}
echo "saved $scrivet: displayName \"$name\", scrivetPath \"$path\""
[ "$name" = "Journey" ] && [ "$path" = "$scrivet" ] \
    || { echo "FAIL: the saved Scrivet names \"$name\" at \"$path\", not itself"; exit 1; }
named=
for _ in $(seq 1 25); do
    named=$(xdotool getwindowname "$w" 2>/dev/null)
    [ "$named" = "Journey - $title" ] && break
    sleep 0.2
done
[ "$named" = "Journey - $title" ] || { echo "FAIL: the window is titled \"$named\" after the save"; exit 1; }

# 5. The next Ctrl+S writes the same file again (a new revision), asking for none
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+s
again="$revision"
for _ in $(seq 1 50); do
    again=$(python3 "$scripts/standalone-state.py" attrs "$scrivet" revisionId 2>/dev/null)
    [ -n "$again" ] && [ "$again" != "$revision" ] && break
    sleep 0.2
done
[ -z "$(chooser_window)" ] || { echo "FAIL: the second Ctrl+S asked for a file again"; exit 1; }
[ "$again" != "$revision" ] || { echo "FAIL: the second Ctrl+S did not write $scrivet again"; exit 1; }
echo "Ctrl+S wrote $scrivet again (revision $again)"

quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes (id pitch start length): $saved"
expected="1 72 1 4;2 72 6 3;3 72 11 3;"
[ "$saved" = "$expected" ] || { echo "FAIL: saved $saved, expected $expected"; exit 1; }
echo "the saved state is the journey'"'"'s"

# A second session on the saved Scrivet, in a playlist of two patterns: the roll shows Pattern 2, which has one note
# of its own (beats 3 to 5). The places below are those of a 1400 x 850 window at scale 1.
fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1; }
# The pointer rests where it covers and lights nothing that is read
park() { xdotool mousemove --window "$w" 1000 300 sleep 0.2; }
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
# A press at a point opens a menu, which stays open: it is still there a second later (a menu the Standalone closed
# at once, taking itself for a background application after a focus change, fails). The press is made again only
# when no menu showed at all (a click a loaded X server lost). Sets menu to its window.
open_menu() {
    local attempt
    for attempt in 1 2 3; do
        press "$1" "$2"
        waits 5 menu_shown && break
        [ "$attempt" -eq 3 ] && fail "no menu opened at $1,$2"
    done
    sleep 1
    menu=$(menu_window)
    [ -n "$menu" ] || fail "the menu opened at $1,$2 closed by itself"
}
# Opens the menu at a point and walks its items with the keys given
menu() {
    open_menu "$1" "$2"
    shift 2
    xdotool key --delay 100 "$@"
}
# Types a path into the file box of the chooser window named $1 (along its foot, 56 px above its bottom edge); the
# first Return may only open the path'"'"'s folder, so Return goes again while the window stays
choose() {
    local chooser= geometry
    for _ in $(seq 1 50); do
        chooser=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$chooser" ] && break
        sleep 0.2
    done
    [ -n "$chooser" ] || fail "no \"$1\" window opened"
    geometry=
    for _ in $(seq 1 25); do
        geometry=$(xdotool getwindowgeometry "$chooser" 2>/dev/null | sed -n "s/.*Geometry: //p")
        [ -n "$geometry" ] && [ "${geometry%x*}" -gt 100 ] && break
        sleep 0.2
    done
    xdotool mousemove --window "$chooser" $(( ${geometry%x*} * 3 / 5 )) $(( ${geometry#*x} - 56 )) click 1 sleep 0.2
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    for _ in 1 2 3 4 5; do
        xdotool key Return
        for _ in 1 2 3 4 5; do
            sleep 0.2
            xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        done
    done
    fail "the \"$1\" window did not take $2"
}
# The place of beat b (counted from 0) on the roll, from the place and length of Pattern 2'"'"'s note (3 to 5)
beat_x() { echo $((note_left + (note_right - note_left) * ($1 - 3) / 2)); }
near() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 12 ]; }
one() { [ $# -eq 1 ] && near "${1%-*}" "$(beat_x 3)"; }
imported() { [ $# -eq 2 ] && near "${1%-*}" "$(beat_x 2)" && near "${2%-*}" "$(beat_x 8)"; }
revision_of() { python3 "$scripts/standalone-state.py" attrs "$scrivet" revisionId 2>/dev/null; }
# Ctrl+S writes the Scrivet file again (a new revision) without asking; the key goes again when a loaded X server
# lost it
save_again() {
    local before attempt
    before=$(revision_of)
    for attempt in 1 2 3; do
        xdotool key ctrl+s
        written() { [ "$(revision_of)" != "$before" ]; }
        waits 5 written && return 0
    done
    fail "Ctrl+S did not write $scrivet again"
}
tempo_of() { python3 "$scripts/standalone-state.py" attrs "$scrivet" tempoBpm; }

python3 "$scripts/standalone-arrangement.py" seed "$settings" 4:72:3:2 || fail "the playlist could not be written"
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || fail "the scale could not be set"
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True)
json.dump(values, open(path, "w"))
EOF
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
printf "! Ptolemy.scl\nPtolemy'"'"'s intense diatonic\n 7\n!\n 9/8\n 5/4\n 4/3\n 3/2\n 5/3\n 15/8\n 2/1\n" >"$home/Ptolemy.scl"

"$binary" >>"$home/journey.log" 2>&1 &
pid=$!
title="Journey - $title"
w=$(window_of)
[ -n "$w" ] || fail "no window titled \"$title\" on the third launch"
xdotool windowactivate --sync "$w" 2>/dev/null
[ "$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")" = "1400x850" ] || fail "the window is not 1400x850"
y=510
park
single() { [ $# -eq 1 ]; }
wait_runs single || fail "the roll does not show Pattern 2'"'"'s one note (runs: $now)"
note_left=${now%-*}; note_right=${now#*-}
echo "Pattern 2'"'"'s note is drawn at $now"

# 6. File > Import > MIDI / MPE... (the ninth item, then the first of its submenu), in a window whose roll was
# never clicked: the file'"'"'s notes and tempo would replace the note and the tempo of Pattern 2, the pattern the roll
# shows, so the window asks first, with a red Replace button. Cancel changes nothing.
import_riff() {
    menu 1145 23 Down Down Down Down Down Down Down Down Down Right Return
    choose "Import MIDI / MPE File" "$home/Riff.mid"
    asked() { read -r reds red_x red_y <<<"$(picture red 300 200 800 450)"; [ "$reds" -ge 200 ]; }
    waits 10 asked || fail "the import replaced the note and the tempo without asking (red pixels: $reds)"
}
import_riff
answered() { [ "$(picture red 300 200 800 450 | cut -d " " -f 1)" -lt 200 ]; }
# Cancel, left of Replace
press $((red_x - 96)) "$red_y"
waits 5 answered || fail "Cancel did not close the question"
park
wait_runs one || fail "Cancel changed Pattern 2 (runs: $now)"
echo "the import asks first; Cancel leaves the note: $now"

# Replace puts the file'"'"'s two notes into Pattern 2 and its tempo into the Scrivet (Ctrl+S writes it); one Ctrl+Z
# brings back the note and the tempo
import_riff
press "$red_x" "$red_y"
park
wait_runs imported || fail "Replace did not put the file'"'"'s two notes into Pattern 2 (runs: $now)"
echo "imported into Pattern 2: $now"
scrivet=$(python3 "$scripts/standalone-state.py" attrs "$settings" scrivetPath)
[ -f "$scrivet" ] || fail "the state names no Scrivet file ($scrivet)"
save_again
tempo=$(tempo_of)
awk -v t="$tempo" "BEGIN { exit !(t > 97.2 && t < 97.4) }" || fail "the saved tempo is $tempo after the import, not 97.3"
own=$(python3 "$scripts/standalone-arrangement.py" notes "$scrivet" 2 | cut -d " " -f 2- | tr "\n" ";")
[ "$own" = "72 2 2;72 8 2;" ] || fail "the saved Pattern 2 holds $own after the import"
echo "saved after the import: tempo $tempo, Pattern 2 $own"
xdotool key ctrl+z
# A key a loaded X server lost leaves the imported notes: Pattern 2 has no older step, so a second Ctrl+Z can undo
# nothing else
if ! wait_runs one; then
    imported $now || fail "one Ctrl+Z did not bring Pattern 2'"'"'s note back (runs: $now)"
    echo "Ctrl+Z changed nothing in 10 s: sent again"
    xdotool key ctrl+z
    wait_runs one || fail "one Ctrl+Z did not bring Pattern 2'"'"'s note back (runs: $now)"
fi
save_again
tempo=$(tempo_of)
[ "$tempo" = "120" ] || [ "$tempo" = "120.0" ] || fail "the saved tempo is $tempo after Ctrl+Z, not 120"
own=$(python3 "$scripts/standalone-arrangement.py" notes "$scrivet" 2 | cut -d " " -f 2- | tr "\n" ";")
[ "$own" = "72 3 2;" ] || fail "the saved Pattern 2 holds $own after Ctrl+Z, not its note (72 3 2)"
echo "one Ctrl+Z: $now, saved tempo $tempo, Pattern 2 $own"

# 7. The status line, in the free part of the collapsed expression row: the pencil'"'"'s hint while the pointer is
# over the roll, then the refusal of a click before bar 1 (the roll scrolled left of it with Shift and the wheel)
status_runs() { picture glyphs 815 835 112 1300; }
hint=
hinted() { hint=$(status_runs); [ -n "$hint" ]; }
xdotool mousemove --window "$w" 700 "$y" sleep 0.2
waits 5 hinted || fail "no status line shows while the pointer is over the roll"
echo "the status line shows the hint at $hint"
scrolled() { [ $# -eq 1 ] && [ "${1%-*}" -ge $((note_left + 100)) ]; }
for _ in 1 2 3; do
    xdotool keydown shift click --repeat 8 --delay 30 4 keyup shift
    wait_runs scrolled && break
done
scrolled $now || fail "Shift and the wheel did not scroll the roll left of bar 1 (runs: $now)"
refusal=
refused() { refusal=$(status_runs); [ -n "$refusal" ] && [ "$refusal" != "$hint" ]; }
press 90 "$y"
waits 5 refused || fail "the status line shows no refusal of a click before bar 1 (runs: $refusal)"
echo "the status line shows the refusal at $refusal"
wait_runs scrolled || fail "the refused click changed the notes (runs: $now)"

# 8. The Grid & Feel menu'"'"'s Tuning... (its first item) opens the Tuning Snap panel with its BASS (AUTO) root button
# lit: the line above its buttons says what the bass root does to a one-voice melody; with SCALE KEY as root the line
# is empty, and BASS (AUTO) brings it back. RETUNE NOTES on Pattern 2'"'"'s one note says the same in the status line.
# After a Scala scale is imported through the panel'"'"'s IMPORT button the panel still says so.
tuning_open() { [ -n "$(picture green 186 680 870)" ]; }
tuning_closed() { ! tuning_open; }
open_tuning() {
    menu 25 67 Down Return
    park
    waits 5 tuning_open || fail "Tuning... did not open the Tuning Snap panel"
}
close_tuning() {
    press 830 785
    waits 5 tuning_closed || fail "CLOSE did not close the Tuning Snap panel"
}
rule=
rule_said() { rule=$(picture ink 751 764 528 870); [ -n "$rule" ]; }
rule_gone() { ! rule_said; }
open_tuning
rule_said || fail "the Tuning Snap panel does not say what the bass root does to a melody"
said=$rule
press 823 186
park
waits 5 rule_gone || fail "with SCALE KEY as root the panel still says $rule"
press 727 186
park
waits 5 rule_said && [ "$rule" = "$said" ] || fail "BASS (AUTO) did not bring back the line ($rule, not $said)"
echo "the Tuning Snap panel tells the bass root'"'"'s rule at $said, only with BASS (AUTO)"
press 592 785
choose "Import a Scala scale \\(.scl\\) or keyboard map \\(.kbm\\)" "$home/Ptolemy.scl"
tuned() { [ -n "$(find "$home" -name "*.vltune" 2>/dev/null)" ]; }
waits 10 tuned || fail "the Scala import saved no tuning"
park
waits 5 rule_said || fail "after the Scala import the panel does not say what the bass root does to a melody"
echo "after the Scala import the panel still tells the rule"
told=
retold() { told=$(status_runs); [ -n "$told" ] && [ "$told" != "$hint" ] && [ "$told" != "$refusal" ]; }
press 721 785
close_tuning
park
waits 4 retold || fail "RETUNE NOTES said nothing in the status line (runs: $told)"
wait_runs scrolled || fail "RETUNE NOTES moved the one-voice melody'"'"'s note (runs: $now)"
echo "RETUNE NOTES leaves the note and tells the rule in the status line at $told"
# The mode pills under the roll name the tuning now in use after a note sign, and cut its long name with an ellipsis
[ -n "$(picture amber 798 900)" ] || fail "the mode pills name no tuning after RETUNE NOTES"
boxes=$(picture boxes 900 785 460 25)
[ -z "$boxes" ] || fail "the mode pills draw missing glyphs at $boxes"
echo "the mode pills draw every glyph"
open_tuning

# 9. The panel hides what lies under it: its card over the opened expression panel'"'"'s lane tabs is the card over
# the roll alone
card() { picture region 515 90 370 720; }
empty_card=$(card)
close_tuning
press 50 829
tabs_shown() { local rgb; rgb=$(picture pixel 530 662); set -- $rgb; [ "$3" -ge 180 ] && [ "$1" -le 120 ]; }
waits 5 tabs_shown || fail "the expression panel did not open with its lane tabs"
open_tuning
[ "$(card)" = "$empty_card" ] || fail "the lane tabs show through the Tuning Snap panel"
echo "the Tuning Snap panel is opaque over the lane tabs"
close_tuning

# 10. After a round trip of the focus, the CC lane menu (the + after the lane tabs) stays open, as every menu above
# did after a file chooser took the focus and gave it back, and no item of it draws a missing glyph'"'"'s box
refocus
open_menu 478 662
boxes=$(xwd -silent -id "$menu" | python3 "$scripts/standalone-picture.py" boxes 0 0 2000 2000)
[ -z "$boxes" ] || fail "the CC lane menu draws missing glyphs at $boxes"
xdotool key Escape
echo "the CC lane menu stays open after a focus change and draws every glyph"
press 37 662
tabs_hidden() { ! tabs_shown; }
waits 5 tabs_hidden || fail "the expression panel did not close"

# 11. The Quantize window (the eighth tool of the right column, for the selected notes) draws every glyph
quantize_open() { [ -n "$(picture green 618 520 567)" ]; }
for _ in 1 2 3; do
    # A click on the keyboard strip gives the roll the keys, and Ctrl+A selects its note
    xdotool mousemove --window "$w" 20 300 click 1 sleep 0.2
    xdotool key ctrl+a
    press 1378 426
    park
    waits 5 quantize_open && break
done
quantize_open || fail "the Quantize window did not open"
boxes=$(picture boxes 417 543 566 297)
[ -z "$boxes" ] || fail "the Quantize window draws missing glyphs at $boxes"
press 843 815
quantize_closed() { ! quantize_open; }
waits 5 quantize_closed || fail "Cancel did not close the Quantize window"
echo "the Quantize window draws every glyph"

# 12. File > Export... (the tenth item) opens the export panel on its MIDI page: the pitch bend range'"'"'s number
# stands out from its box by at least 0.3 in brightness
menu 1145 23 Down Down Down Down Down Down Down Down Down Down Return
park
export_open() { [ -n "$(picture green 243 436 535)" ]; }
waits 5 export_open || fail "File > Export... did not open the export panel"
contrast=$(picture contrast 599 535 50 18)
[ "$contrast" -ge 77 ] || fail "the pitch bend range'"'"'s number does not read on its box (contrast $contrast of 255)"
echo "the pitch bend range reads on its box (contrast $contrast of 255)"
press 959 203
export_closed() { ! export_open; }
waits 5 export_closed || fail "the export panel did not close"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
[ "$saved" = "$expected" ] || fail "the main notes are $saved after the import into Pattern 2, not $expected"
echo "the main notes are as the first session left them"
' _ "$binary" "$title" "$home" "$scripts"
