#!/usr/bin/env bash
# A user's short session in the Standalone under a virtual X server with openbox, driven with xdotool: three notes
# on one row (pitch 72 shown alone over the whole roll, so the row is found at any height), the first note's end
# dragged one beat to the right, the second note deleted through its right-click menu, Ctrl+Z, then Ctrl+S, which asks
# for a file the first time: the Scrivet file written names itself (name and path), the window's title names it and the
# next Ctrl+S writes it again without asking; Ctrl+Q. The state saved on quitting holds exactly the first note one beat
# longer and the other two as they were. Each step waits, by reading the window's picture, until the notes are drawn
# as the step leaves them.
# Usage: standalone-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

# The note runs ("left-right ...") on row y of the window
runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y"; }

# Waits up to 10 s for the runs to pass the check (a shell function given the runs); sets now to the last runs
wait_runs() {
    for _ in $(seq 1 50); do
        now=$(runs)
        "$1" $now && return 0
        sleep 0.2
    done
    return 1
}

# The notes go into the settings file of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || { echo "FAIL: the notes could not be written into $settings"; exit 1; }

"$binary" >"$home/journey.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
xdotool windowactivate --sync "$w" 2>/dev/null
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
# Below the middle of the window: on the note row, clear of the notes'"'"' labels
y=$((height * 3 / 5))

three() { [ $# -eq 3 ]; }
wait_runs three || { echo "FAIL: three notes are not drawn on row $y (runs: $now)"; exit 1; }
echo "notes drawn at $now"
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
# of its own (beats 3 to 5). The layout below is that of a 1400 x 850 window at scale 1.
fail() { echo "FAIL: $*"; xwd -silent -root -out /tmp/q1j/fail.xwd; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
# Waits up to the seconds given for a check (a command and its arguments) to pass
waits() {
    local tries=$(($1 * 5))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.2 mouseup 1; }
park() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3; }
beat_x() { echo $((left1 + pixels_per_beat * ($1 - 1))); }
# Opens a menu with a press at a point and walks its items with the keys given; the press is made again after
# Escape and a round trip of the focus when no menu stays open
menu() {
    local x=$1 y=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        press "$x" "$y"
        waits 3 menus_open && sleep 0.4 && menus_open && break
        [ "$attempt" -eq 3 ] && fail "no menu stayed open at $x,$y"
        xdotool key Escape
        refocus
    done
    xdotool key --delay 120 "$@"
}
menus_open() { [ -n "$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null)" ]; }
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
    sleep 0.5
    geometry=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: //p")
    xdotool mousemove --window "$chooser" $(( ${geometry%x*} * 3 / 5 )) $(( ${geometry#*x} - 56 )) click 1 sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    for _ in 1 2 3; do
        xdotool key Return
        sleep 0.8
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    done
    fail "the \"$1\" window did not take $2"
}

python3 "$scripts/standalone-arrangement.py" seed "$settings" 4:72:3:2 || fail "the playlist could not be written"
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF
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
park 5 $((height / 2))
at() { [ $# -eq "$1" ] && near "${2%-*}" "$(beat_x "$3")" && { [ $# -lt 3 ] || near "${3%-*}" "$(beat_x "$4")"; }; }
one() { [ $# -eq 1 ] && near "${1%-*}" "$(beat_x 3)"; }
imported() { [ $# -eq 2 ] && near "${1%-*}" "$(beat_x 2)" && near "${2%-*}" "$(beat_x 8)"; }
wait_runs one || fail "the roll does not show Pattern 2'"'"'s note at beat 3 (runs: $now)"
refocus

# 6. File > Import > MIDI / MPE... (the ninth item, then the first of its submenu) into the pattern the roll shows:
# the file'"'"'s notes and tempo would replace the note and the tempo, so the window asks first with a red Replace
# button, and nothing changes before the answer
menu 1080 30 Down Down Down Down Down Down Down Down Down Right Return
choose "Import MIDI / MPE File" "$home/Riff.mid"
asked() { read -r reds red_x red_y <<<"$(picture red 300 200 800 450)"; [ "$reds" -ge 200 ]; }
waits 10 asked || fail "the import replaced the note and the tempo without asking (red pixels: $reds)"
one $(runs) || fail "the roll changed before the question was answered (runs: $(runs))"
echo "the import asks first"
press "$red_x" "$red_y"
park 5 $((height / 2))
wait_runs imported || fail "Replace did not put the file'"'"'s two notes into Pattern 2 (runs: $now)"
echo "imported into Pattern 2: $now"
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+z
wait_runs one || fail "one Ctrl+Z did not bring Pattern 2'"'"'s note back (runs: $now)"
echo "Ctrl+Z: $now"

# 7. The status line, in the free part of the collapsed expression row: the pencil'"'"'s hint while the pointer is
# over the roll, then the refusal of a click before bar 1 (the roll scrolled left of it with Shift and the wheel)
status_runs() { picture glyphs 815 835 140 1300; }
hint=
hinted() { hint=$(status_runs); [ -n "$hint" ]; }
park "$(beat_x 12)" "$y"
waits 5 hinted || fail "no status line shows while the pointer is over the roll"
echo "the status line shows the hint at $hint"
xdotool keydown shift click --repeat 8 --delay 40 4 keyup shift
refusal=
refused() { refusal=$(status_runs); [ -n "$refusal" ] && [ "$refusal" != "$hint" ]; }
press 150 "$y"
waits 5 refused || fail "the status line shows no refusal of a click before bar 1 (runs: $refusal)"
echo "the status line shows the refusal at $refusal"

# 8. The Grid & Feel menu'"'"'s Tuning... (its fifth item) opens the Tuning Snap panel, whose BASS (AUTO) root
# button is lit: with the bass as root the panel says what that does to a one-voice melody, in the line above its
# buttons. After a Scala scale is imported through the panel'"'"'s IMPORT button it still says so.
tuning_open() { [ -n "$(picture green 250 680 810)" ]; }
tuning_closed() { ! tuning_open; }
open_tuning() {
    menu 40 91 Down Down Down Down Down Return
    park 700 130
    waits 5 tuning_open || fail "Tuning... did not open the Tuning Snap panel"
}
rule_said() { [ -n "$(picture glyphs 724 738 431 968)" ]; }
open_tuning
rule_said || fail "the Tuning Snap panel does not say what the bass root does to a melody"
press 530 774
choose "Import a Scala scale \\(.scl\\) or keyboard map \\(.kbm\\)" "$home/Ptolemy.scl"
tuned() { [ -n "$(find "$home" -name "*.vltune" 2>/dev/null)" ]; }
waits 10 tuned || fail "the Scala import saved no tuning"
park 700 130
waits 5 rule_said || fail "after the Scala import the panel does not say what the bass root does to a melody"
echo "the Tuning Snap panel tells the bass root'"'"'s rule after a Scala import"

# 9. The panel hides what lies under it: its card over the opened expression panel'"'"'s lane tabs is the card over
# the empty roll
card() { picture region 410 90 580 730; }
empty_card=$(card)
press 902 774
waits 5 tuning_closed || fail "CLOSE did not close the Tuning Snap panel"
press 60 825
tabs_shown() { local rgb; rgb=$(picture pixel 214 616); set -- $rgb; [ "$1" -ge 180 ] && [ "$2" -le 120 ]; }
waits 5 tabs_shown || fail "the expression panel did not open with its lane tabs"
open_tuning
[ "$(card)" = "$empty_card" ] || fail "the lane tabs show through the Tuning Snap panel"
echo "the Tuning Snap panel is opaque over the lane tabs"
press 902 774
waits 5 tuning_closed || fail "CLOSE did not close the Tuning Snap panel"

# 10. File > Export... (the tenth item) opens the export panel on its MIDI page: the pitch bend range'"'"'s number
# stands out from its box by at least 0.3 in brightness
menu 1080 30 Down Down Down Down Down Down Down Down Down Down Return
park 700 40
export_open() { [ -n "$(picture green 142 290 400)" ]; }
waits 5 export_open || fail "File > Export... did not open the export panel"
contrast=$(picture contrast 534 590 80 26)
[ "$contrast" -ge 77 ] || fail "the pitch bend range'"'"'s number does not read on its box (contrast $contrast of 255)"
echo "the pitch bend range reads on its box (contrast $contrast of 255)"
press 1111 92

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
[ "$saved" = "$expected" ] || fail "the main notes are $saved after the import into Pattern 2, not $expected"
own=$(python3 "$scripts/standalone-arrangement.py" notes "$settings" 2 | cut -d " " -f 2- | tr "\n" ";")
[ "$own" = "72 3 2;" ] || fail "Pattern 2 holds $own after Ctrl+Z, not its note (72 3 2)"
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
[ "$tempo" = "120" ] || [ "$tempo" = "120.0" ] || fail "the tempo is $tempo after Ctrl+Z, not 120"
echo "after Ctrl+Z the main notes, Pattern 2 and the tempo are as before the import"
' _ "$binary" "$title" "$home" "$scripts"
