#!/usr/bin/env bash
# More of the roll's in-canvas panels in one launch of the Standalone on a private dummy JACK server under a virtual X
# server with openbox, driven through its test control channel (the file drop and the held key through the X
# server), on an empty roll at a UI scale of 100 %. Each panel is opened where the
# user meets it, one of its controls is used and its effect read back from the window report (its roll_note,
# roll_custom_chord_card, roll_stamp_*, roll_scan_*, roll_record, roll_panel_area and roll_keyboard_window lines) or
# from settings.json, and the panel is closed:
# 1. Create Custom Chord: S picks the Stamp tool, its side panel's "+ Create" chip opens the card; a name, the minor
#    third and the fifth lit on its keyboard and Save choose the chord in the Custom family; a click on the grid
#    stamps it: three notes, 0, 3 and 7 semitones over the lowest, start together.
# 2. Scan Audio: a sox-made 440 Hz tone of 1.5 s dropped from outside on the roll (XDND, with the test drag source)
#    opens the card with its waveform; "Convert to notes" on Melody and Scan add the scan layer and close the card;
#    the scan converts by itself on the scan panel's CONVERT page and "Accept n notes" adds notes at A4 (69, within a
#    semitone).
# 3. Recording: the header's Record arms it (the REC ARMED pill shows), a right click on the pill opens the
#    "Recording" card, its COUNT-IN row switches the count-in off (settings.json) and Done closes it. The Grid & Feel
#    menu's "Computer Keyboard" opens the keyboard window, its bar switches typing on; Play, Z held while the
#    playhead moves on a beat and Stop record a take: a note at C3 (36) joins the roll; the keyboard window's close
#    box closes it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-roll-panels2-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3 sox jackd jack_lsp
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-roll-panels2"

standalone_journey 240 standalone-file-drop.sh jack-capture.sh <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
file_drag="$plugins"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }
# The pointer off the panels, onto the key column
park() { control hover id=roll x=3 y=300 >/dev/null; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "playlistOpen": false, "stampPanelCollapsed": false, "headerScopeShown": false, "recordCountIn": true, "keyboardLayout": 0}' \
    || fail "the settings could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
roll_view || fail "the window report tells nothing of the roll's view"

report=
read_report() { report=$(window_report); }
# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | head -n 1; }
# Presses the middle of a rectangle "x y w h" of the window (button $2, left unless given); false when there is none
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    roll_press_at $((x + rw / 2)) $((y + rh / 2)) button="${2:-left}"
}
# The control $2 of panel $1 as the last report places it ("x y w h")
panel_area() {
    sed -n "s/^roll_panel_area $1 $2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" \
        | head -n 1
}
# Presses the control $2 of panel $1 once two reports running place it alike (a panel may still slide in)
placed=
settled() {
    local was
    was=$(panel_area "$1" "$2")
    read_report
    placed=$(panel_area "$1" "$2")
    [ -n "$placed" ] && [ "$placed" = "$was" ]
}
click_panel() {
    waits 5 settled "$1" "$2" && click_on "$placed" \
        || fail "the report places no $2 on the $1 panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
}
# Whether the line $1 of a report read now matches the pattern $2; the line in line
line=
reads() { read_report; line=$(grep "^$1 " <<<"$report" | head -n 1); [[ "$line" == $2 ]]; }
# The notes of the last report as "pitch start length", by start then pitch
notes_of_report() {
    sed -n "s/^roll_note [0-9]* \([0-9]*\) \([0-9.]*\) \([0-9.]*\) .*/\1 \2 \3/p" <<<"$report" | sort -k2,2n -k1,1n
}
panel_open() { grep -q "^roll_panel_open $1\$" <<<"$report"; }
panel_is() {
    read_report
    if panel_open "$1"; then [ "$2" = 1 ]; else [ "$2" = 0 ]; fi
}
# Reads reports until the panel $1 is open (wanted 1) or closed (wanted 0), up to 10 s
wait_panel() { waits 10 panel_is "$1" "$2"; }

read_report
[ -z "$(notes_of_report)" ] || fail "the roll does not start empty: $(notes_of_report | tr "\n" ";")"

# 1. Create Custom Chord: the Stamp tool's "+ Create" chip (kind 2)
control hover id=roll >/dev/null
control key key=s >/dev/null
control_wait 5 state -- 'text~uiTool="5"' >/dev/null || fail "S did not pick the Stamp tool"
waits 5 reads "roll_stamp_chip 2" "*" \
    || fail "the Stamp tool's panel shows no + Create chip: $(grep "^roll_stamp" <<<"$report" | tr "\n" ";")"
click_on "$(area "$line" at)" || fail "the + Create chip has no rectangle"
waits 5 reads roll_custom_chord_card "*edit=-1 intervals=0 *" \
    || fail "+ Create opened no card for a new chord on the root alone: $line"
echo "$line"
click_on "$(area "$line" name)" || fail "the card gives no name field"
waits 5 reads roll_custom_chord_card "* prompt=1 *" || fail "the name field opened no prompt for the name: $line"
control type text="Dusk" >/dev/null
control key key=Return >/dev/null
waits 5 reads roll_custom_chord_card "* named=Dusk prompt=0 *" || fail "the prompt's OK did not name the chord: $line"
# A white key's lower quarter, below the black keys over its top; the minor third is a black key: its middle
white_key() {
    local x y rw rh
    read -r x y rw rh <<<"$(area "$(grep "^roll_custom_chord_key $1 " <<<"$report")" at)"
    [ -n "$rh" ] || fail "the card gives no key for interval $1"
    roll_press_at $((x + rw / 2)) $((y + rh * ${2:-3} / 4)) || fail "the key for interval $1 took no press"
}
white_key 3 2
white_key 7
waits 5 reads roll_custom_chord_card "* intervals=0,3,7 *" \
    || fail "the minor third and the fifth are not lit on the card: $line"
echo "$line"
click_on "$(area "$line" save)" || fail "the card gives no Save button"
card_gone() { read_report; ! grep -q "^roll_custom_chord_card " <<<"$report"; }
waits 5 card_gone || fail "Save left the card open"
stamp=$(grep "^roll_stamp_panel " <<<"$report")
echo "$stamp"
[[ "$stamp" == *" family=6 "*" chord=Dusk "* ]] || fail "the saved chord is not chosen in the Custom family"
# A press on the grid, left of the middle and below it, clear of the side panel, stamps the chord
roll_press_at $((width / 3)) $((height * 3 / 5)) || fail "the grid took no press"
park
three_notes() { read_report; [ "$(notes_of_report | grep -c .)" = 3 ]; }
waits 5 three_notes
stamped=$(notes_of_report)
echo "stamped: $(tr "\n" ";" <<<"$stamped")"
python3 - "$stamped" <<"PY" || fail "the stamp placed no minor triad: $(tr "\n" ";" <<<"$stamped")"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
pitches = sorted(int(r[0]) for r in rows)
assert len(rows) == 3 and len({r[1] for r in rows}) == 1, rows
assert [p - pitches[0] for p in pitches] == [0, 3, 7], pitches
PY
echo "1. Custom Chord: Dusk [0, 3, 7] stamped as $(cut -d" " -f1 <<<"$stamped" | tr "\n" " ")"
# The Pencil tool for the rest (its key before the computer keyboard types notes)
control key key=v >/dev/null
control_wait 5 state -- 'text~uiTool="0"' >/dev/null || fail "V did not pick the Pencil tool"

# 2. Scan Audio: the tone dropped on the roll opens its card
sox -n -r 44100 -c 1 -b 16 "$home/tone.wav" synth 1.5 sine 440 vol 0.5 || fail "sox made no tone"
file_drop $((width / 2)) $((height / 2 + 60)) "$home/tone.wav" || fail "the drag did not end"
# (once the card is laid out: it reports itself as it opens, its buttons still without a size)
scan_card_laid_out() { reads roll_scan_card "*duration=1.500*" && [ "$(area "$line" melody | cut -d " " -f 3)" -gt 0 ]; }
waits 10 scan_card_laid_out \
    || fail "the dropped tone opened no Scan Audio card with its 1.5 s waveform: $line"
echo "$line"
click_on "$(area "$line" melody)" || fail "the card gives no Melody button"
waits 5 reads roll_scan_card "* convert=1 *" || fail "Melody is not the chosen conversion: $line"
click_on "$(area "$line" scan)" || fail "the card gives no Scan button"
scanned() { reads roll_scan_panel "* running=0 *" && [[ "$line" != *" previews=0 "* ]]; }
waits 30 scanned
scan_panel=$line
echo "$scan_panel"
grep -q "^roll_scan_card " <<<"$report" && fail "Scan left the card open"
[ "$(grep -c "^roll_scan_layer " <<<"$report")" = 1 ] || fail "Scan added no scan layer"
grep "^roll_scan_layer " <<<"$report"
[[ "$scan_panel" == *"tab=4 "* ]] || fail "the scan panel is not on its CONVERT page"
[[ "$scan_panel" == *" running=0 "* && "$scan_panel" != *" previews=0 "* ]] || fail "the scan converted into no preview"
click_on "$(area "$scan_panel" convert_button)" || fail "the scan panel gives no Accept button"
waits 5 reads roll_scan_panel "*status=Inserted *" || fail "Accept inserted nothing: $line"
converted=$(notes_of_report)
python3 - "$converted" <<"PY" || fail "Accept added no note at A4: $(tr "\n" ";" <<<"$converted")"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
assert len(rows) > 3, rows
assert any(abs(int(r[0]) - 69) <= 1 for r in rows), rows
PY
echo "2. Scan Audio: the layer scanned and converted: $(tr "\n" ";" <<<"$converted")"
park

# 3. Recording: the header's Record arms it and shows the REC ARMED pill
control_press header.record || fail "the header's Record took no press"
park
waits 5 reads roll_record "*armed=1 *" || fail "the header's Record did not arm recording: $line"
echo "$line"
pill=$(area "$line" at)
[ -n "$pill" ] || fail "no REC ARMED pill while armed"
click_on "$pill" right || fail "the pill has no rectangle"
wait_panel Recording 1 || fail "a right click on the REC ARMED pill opened no Recording card"
[ "$(json recordCountIn)" = "True" ] || fail "the count-in is not on at first"
click_panel recording count_in
count_in_off() { [ "$(json recordCountIn)" = "False" ]; }
waits 5 count_in_off || fail "the COUNT-IN row left recordCountIn at $(json recordCountIn)"
read_report
click_panel recording done
wait_panel Recording 0 || fail "Done left the Recording card open"
echo "3a. Recording: COUNT-IN switched off, the card closed"

# The playback bar's grid-menu button's "Computer Keyboard", picked by its label from the menu the report lists
read_report
grid_menu=$(area "$(grep "^roll_playback_bar " <<<"$report")" grid_menu)
click_on "$grid_menu" || fail "the report places no grid-menu button: $(grep "^roll_playback_bar" <<<"$report")"
waits 5 menu_shows || fail "the grid-menu button opened no menu"
read_report
label=$(sed -n "s/^roll_menu_item [0-9]* \(Computer Keyboard.*\)/\1/p" <<<"$report" | head -n 1)
[ -n "$label" ] || fail "the Grid & Feel menu offers no Computer Keyboard: $(grep "^roll_menu_item" <<<"$report" | tr "\n" ";")"
control_menu "$label" || fail "the Grid & Feel menu's \"$label\" took no press"
waits 5 menu_gone || fail "the menu stayed open after Computer Keyboard"
waits 5 reads roll_keyboard_window "*" || fail "Computer Keyboard opened no keyboard window"
echo "$line"
click_panel keyboard on_off
park
waits 5 reads roll_keyboard_window "*on=1 octave=3 *" || fail "the keyboard window's bar did not switch typing on: $line"
before=$(notes_of_report)

# Play, Z held through the X server (without its auto-repeat) while the playhead moves on a beat, Stop
xset r off 2>/dev/null
control_press header.play || fail "the header's Play took no press"
park
waits 8 reads roll_record "roll_record armed=1 recording=1 *" || fail "Play while armed started no take: $line"
cursor() { window_report | sed -n "s/^roll_playhead beat=\([0-9.-]*\).*/\1/p"; }
held_from=$(cursor)
beat_on() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) + 1 else 1)" "$(cursor)" "$held_from"; }
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool keydown z
waits 10 beat_on || { xdotool keyup z; fail "the playhead did not move on from beat $held_from while Z was held"; }
xdotool keyup z
control_press header.play || fail "the header's Stop took no press"
park
recorded_note() {
    read_report
    python3 - "$(notes_of_report)" "$before" <<"PY"
import sys
now = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
before = [l.split() for l in sys.argv[2].splitlines() if l.strip()]
new = [r for r in now if r not in before]
sys.exit(0 if any(int(r[0]) == 36 and float(r[2]) > 0.25 for r in new) else 1)
PY
}
waits 8 recorded_note || fail "the take added no note at C3: $(notes_of_report | tr "\n" ";")"
echo "3b. Recording: the take added $(python3 -c "import sys; a = set(sys.argv[1].splitlines()); print(';'.join(l for l in sys.argv[2].splitlines() if l not in a))" "$before" "$(notes_of_report)")"
xset r on 2>/dev/null
read_report
click_panel keyboard close
park
keyboard_gone() { read_report; ! grep -q "^roll_keyboard_window " <<<"$report"; }
waits 5 keyboard_gone || fail "the close box left the keyboard window open"
echo "3c. the keyboard window closed by its close box"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: each panel opened, took its control and closed"
JOURNEY
