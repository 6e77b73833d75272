#!/usr/bin/env bash
# A user's playlist session in the Standalone under a virtual X server with openbox, driven with xdotool. The saved song
# holds one track and one pattern that plays the main sequence's three notes. The header's Playlist button docks the
# playlist above the roll; the user adds a pattern with the list's "+" menu, drags it from the list onto the track,
# moves the clip, duplicates it with Shift held, trims the copy's end and erases the first clip with a right drag; Ctrl+Z
# undoes the erase and the trim, Ctrl+Shift+Z redoes the trim, and the first clip is erased again. After
# a restart the user renames the clip through its menu, colours it through the menu's Colour submenu, renames the
# pattern by double-clicking it in the list, sets its channel through the list's pattern menu, and chooses patterns in
# the list: the roll shows the first pattern's three notes (the main sequence's) and none for the new pattern. The state
# saved on each quit holds the playlist as the steps left it. Each step waits, by reading the window's picture, until
# the playlist is drawn as the step leaves it; menu items are chosen with the arrow keys.
# Usage: standalone-playlist-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

# The header is drawn: its right half holds the page switch'"'"'s green outline
header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() {
    local width
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1
}

picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

# The application settings (settings.json): UI scale 100 %, no view-switch tip, the playlist closed
prepare_settings() {
    local file
    file=$(find "$home/.config" -name settings.json | head -n 1)
    [ -n "$file" ] || fail "no settings.json under $home/.config"
    python3 - "$file" <<EOF
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True, playlistOpen=False)
json.dump(values, open(path, "w"))
EOF
}

# Layout at scale 1: the header is 48 high; the docked playlist lies below it. Its patterns list is 168 wide, with
# a title row of 26 and rows of 24; its "+" button is 20 x 17 at (list width - 24, 3). Right of the list: a ruler
# of 24, then tracks of 40 per row; 24 px per beat from beat 0, so the snap grid is one 4-beat bar.
top=48
list_width=168
pixels_per_beat=24
row_y=$((top + 24 + 20))             # the middle of the first track row
pattern_y() { echo $((top + 26 + 24 * ($1 - 1) + 12)); }
beat_x() { echo $((list_width + pixels_per_beat * $1)); }
new_button_x=$((list_width - 14)); new_button_y=$((top + 11))

# The open pattern (the one the roll shows) is marked by an accent-green bar at the left of its list row
opened() { local rgb; rgb=$(picture pixel 1 "$(pattern_y "$1")"); set -- $rgb; [ $(($2 - $1)) -ge 60 ] && [ $(($2 - $3)) -ge 30 ]; }
either_opened() { opened 1 || opened 2; }

# The clips drawn on the first track row as "start-end" in beats, with the colour of each: clips_now and colours_now
clips_now=; colours_now=
read_clips() {
    local runs run span left right
    runs=$(picture clips $((row_y + 8)) "$list_width")
    clips_now=; colours_now=
    for run in $runs; do
        span=${run%:*}; left=${span%-*}; right=${span#*-}
        clips_now="$clips_now $(( ((left - list_width) * 2 + pixels_per_beat) / (2 * pixels_per_beat) ))-$(( ((right - list_width) * 2 + pixels_per_beat) / (2 * pixels_per_beat) ))"
        colours_now="$colours_now ${run#*:}"
    done
    clips_now=${clips_now# }; colours_now=${colours_now# }
}
clips_are() { read_clips; [ "$clips_now" = "$1" ]; }
colour_is_not() { read_clips; [ -n "$colours_now" ] && [ "$colours_now" != "$1" ]; }

# The open menus (windows of their own, named "menu")
menus() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | wc -l; }
menus_are() { [ "$(menus)" -eq "$1" ]; }

# A press and release of a button (1 left, 3 right) at a point, held for a moment
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown "$3" sleep 0.2 mouseup "$3"; }

# A drag with a button from one point to another in four steps
drag() {
    local button=$1 x0=$2 y0=$3 x1=$4 y1=$5
    xdotool mousemove --window "$w" "$x0" "$y0" sleep 0.3 mousedown "$button"
    for step in 1 2 3 4; do
        xdotool mousemove --window "$w" $((x0 + (x1 - x0) * step / 4)) $((y0 + (y1 - y0) * step / 4)) sleep 0.1
    done
    xdotool mouseup "$button"
    park
}

# The pointer leaves the playlist: hover marks and hints drawn next to it would cover part of a clip
park() { xdotool mousemove --window "$w" 700 600 sleep 0.2; }

# Opens a menu with a right press (or the "+" button) at a point, moves the pointer off it up and to the left, and
# walks the items with the keys given (a menu opens at the pointer, below and to the right of it). Now and then the
# Standalone takes itself for a background application after a focus change and closes a new menu at once: the
# press, which changed nothing then, is made again after Escape (for a menu that opened late) and after the focus
# has left the window and come back.
menu() {
    local x=$1 y=$2 button=$3 attempt
    shift 3
    for attempt in 1 2 3; do
        press "$x" "$y" "$button"
        waits 6 menus_are 1 && sleep 0.6 && menus_are 1 && break
        [ "$attempt" -eq 3 ] && fail "no menu stayed open at $x,$y"
        echo "no menu stayed open at $x,$y: Escape, the focus goes round and the press is made again"
        xdotool key Escape
        refocus
    done
    xdotool mousemove --window "$w" $((x - 10)) $((y - 10)) sleep 0.3
    xdotool key --delay 150 "$@"
}


# Clicks the header'"'"'s Playlist button and waits for the docked playlist. The button sits left of the Mixer
# button, both 34 wide and 1 px overlapping, 4 px left of the page switch, whose green outline is the first accent
# pixel of the header'"'"'s right half
open_playlist() {
    local switch
    switch=$(switch_x)
    [ -n "$switch" ] || fail "no page switch found in the header"
    press $((switch - 4 - 34 + 1 - 17)) 24 1
    park
    waits 10 either_opened || fail "the Playlist button did not dock the playlist above the roll"
}

saved() { python3 "$scripts/standalone-arrangement.py" show "$settings" | tr "\n" ";"; }

# A first launch, quit untouched, writes the settings with the default state; the playlist goes into the state
launch
sleep 1
quit "$w" || fail "the first launch did not quit cleanly"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
prepare_settings

launch
[ "$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")" = "1400x850" ] || fail "the window is not 1400x850"
open_playlist
opened 1 || fail "Pattern 1 is not the open pattern"
echo "the playlist shows above the roll"

# 1. The "+" button'"'"'s menu: New Pattern adds "Pattern 2" and opens it
menu "$new_button_x" "$new_button_y" 1 Down Return
park
waits 10 opened 2 || fail "New Pattern did not add and open a second pattern"
echo "Pattern 2 added"

# 2. Pattern 2 dragged from the list onto the track at beat 4.5: its 4-beat clip lands on the bar, beats 4 to 8
drag 1 60 "$(pattern_y 2)" $(($(beat_x 4) + 12)) "$row_y"
waits 10 clips_are "4-8" || fail "the dragged pattern made no clip at beats 4 to 8 (clips: $clips_now)"
echo "dropped: $clips_now"

# 3. The clip moved by two bars
drag 1 "$(beat_x 6)" "$row_y" "$(beat_x 14)" "$row_y"
waits 10 clips_are "12-16" || fail "the clip did not move to beat 12 (clips: $clips_now)"
echo "moved: $clips_now"

# 4. With Shift held, the drag moves a copy two bars on and leaves the clip
xdotool keydown shift
drag 1 "$(beat_x 14)" "$row_y" "$(beat_x 22)" "$row_y"
xdotool keyup shift
waits 10 clips_are "12-16 20-24" || fail "Shift and drag did not duplicate the clip to beat 20 (clips: $clips_now)"
echo "duplicated: $clips_now"

# 5. The copy'"'"'s end dragged one bar to the right
drag 1 $(($(beat_x 24) - 3)) "$row_y" $(($(beat_x 28) - 3)) "$row_y"
waits 10 clips_are "12-16 20-28" || fail "the trim did not lengthen the copy to 8 beats (clips: $clips_now)"
echo "trimmed: $clips_now"

# 6. A right drag over the first clip erases it
drag 3 "$(beat_x 14)" "$row_y" $(($(beat_x 14) + 16)) "$row_y"
waits 10 clips_are "20-28" || fail "the right drag did not erase the first clip (clips: $clips_now)"
echo "erased: $clips_now"

# 7. Ctrl+Z undoes the erase, then the trim; Ctrl+Shift+Z redoes the trim; the first clip is erased again
undo_key() {
    timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
    xdotool key "$1"
}
undo_key ctrl+z
waits 10 clips_are "12-16 20-28" || fail "Ctrl+Z did not bring the erased clip back (clips: $clips_now)"
undo_key ctrl+z
waits 10 clips_are "12-16 20-24" || fail "a second Ctrl+Z did not undo the trim (clips: $clips_now)"
undo_key ctrl+shift+z
waits 10 clips_are "12-16 20-28" || fail "Ctrl+Shift+Z did not redo the trim (clips: $clips_now)"
drag 3 "$(beat_x 14)" "$row_y" $(($(beat_x 14) + 16)) "$row_y"
waits 10 clips_are "20-28" || fail "the right drag did not erase the first clip again (clips: $clips_now)"
echo "undone, redone and erased again: $clips_now"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(saved)
echo "saved: $now"
expected="pattern 1 Pattern 1 0 00000000;pattern 2 Pattern 2 0 00000000;clip 1 2 2 20 8 0 Pattern 2 00000000;"
[ "$now" = "$expected" ] || fail "saved $now, expected $expected"

# The second session starts from the saved playlist, open as the Scrivet left it
prepare_settings
launch
waits 10 either_opened || fail "the saved Scrivet did not open the playlist above the roll again"
waits 10 clips_are "20-28" || fail "the saved clip is not drawn at beats 20 to 28 after the restart (clips: $clips_now)"
colour_before=$colours_now
clip_x=$(beat_x 24)

# 7. The clip menu'"'"'s Rename... (the eighth item; Make Unique is disabled with one clip) opens the name editor
# over the clip; "Hook" and Return rename the clip
editor_open() { local rgb; rgb=$(picture pixel "$1" "$2"); set -- $rgb; [ "$1" -lt 30 ] && [ "$2" -lt 30 ] && [ "$3" -lt 40 ]; }
editor_closed() { ! editor_open "$@"; }
menu "$clip_x" "$row_y" 3 Down Down Down Down Down Down Down Return
waits 10 editor_open "$clip_x" $((top + 24 + 12)) || fail "Rename... opened no name editor over the clip"
xdotool type --delay 60 "Hook"
xdotool key Return
waits 10 editor_closed "$clip_x" $((top + 24 + 12)) || fail "Return did not close the clip'"'"'s name editor"
echo "clip renamed"

# 8. The clip menu'"'"'s Colour submenu (the seventh item): Green, below Pattern colour, Blue, Pink, Amber and Violet
menu "$clip_x" "$row_y" 3 Down Down Down Down Down Down Right
waits 10 menus_are 2 || fail "the Colour submenu did not open"
xdotool key --delay 150 Down Down Down Down Down Return
park
waits 10 colour_is_not "$colour_before" || fail "the clip'"'"'s colour did not change (colours: $colours_now)"
waits 10 menus_are 0 || fail "the clip menu did not close"
echo "clip coloured: $colour_before -> $colours_now"

# 9. A double click on Pattern 2 in the list opens its name editor; "Bass" and Return rename it
list_x=60
editor_x=120
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$list_x" "$(pattern_y 2)" sleep 0.3 click --repeat 2 --delay 80 1
    waits 10 editor_open "$editor_x" "$(pattern_y 2)" && sleep 0.6 && editor_open "$editor_x" "$(pattern_y 2)" && break
    [ "$attempt" -eq 3 ] && fail "the double click opened no name editor over Pattern 2"
    # An editor that lost the focus at once closed with the name unchanged; Escape closes one that is still
    # opening without a change
    echo "no name editor stayed open over Pattern 2: Escape, the focus goes round and the double click is made again"
    xdotool key Escape
    refocus
done
xdotool type --delay 60 "Bass"
xdotool key Return
waits 10 editor_closed "$editor_x" "$(pattern_y 2)" || fail "Return did not close the pattern'"'"'s name editor"
echo "pattern renamed"

# 10. The pattern menu'"'"'s Channel submenu (the fourth item): Channel 3, below Auto, Channel 1 and Channel 2
# (choosing it again is harmless, so a menu left open by a lost key is closed and the choice made again)
for attempt in 1 2 3; do
    menu "$list_x" "$(pattern_y 2)" 3 Down Down Down Down Right
    waits 10 menus_are 2 || fail "the Channel submenu did not open"
    xdotool key --delay 150 Down Down Down Return
    park
    waits 10 menus_are 0 && break
    [ "$attempt" -eq 3 ] && fail "the pattern menu did not close"
    echo "the pattern menu stayed open: Escape, the focus goes round and the channel is chosen again"
    xdotool key Escape Escape
    refocus
done
echo "channel chosen"

# 11. Choosing a pattern in the list shows it in the roll: Pattern 1 plays the three notes of the main sequence
# (pitch 72, shown alone over the whole roll), the new pattern has none
note_y=$((850 * 3 / 5))
note_runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$note_y"; }
shows() { want=$1; now=$(note_runs); set -- $now; [ $# -eq "$want" ]; }
for choice in "1 3" "2 0" "1 3"; do
    read -r pattern count <<<"$choice"
    press "$list_x" "$(pattern_y "$pattern")" 1
    park
    waits 10 opened "$pattern" || fail "a click on pattern $pattern did not open it"
    waits 10 shows "$count" || fail "the roll does not show the $count notes of pattern $pattern (runs: $now)"
    echo "pattern $pattern chosen: the roll shows $count notes"
done

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(saved)
echo "saved: $now"
expected="pattern 1 Pattern 1 0 00000000;pattern 2 Bass 3 00000000;clip 1 2 2 20 8 0 Hook ff34d399;"
[ "$now" = "$expected" ] || fail "saved $now, expected $expected"
echo "the saved playlist is the journey'"'"'s"
' _ "$binary" "$title" "$home" "$scripts"
