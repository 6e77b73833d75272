#!/usr/bin/env bash
# A user's playlist session in the Standalone under a virtual X server with openbox, driven through its test control
# channel. The saved song holds one track and one pattern that plays the main sequence's three notes. The header's
# Playlist button docks the playlist above the roll; the user adds a pattern with the list's "+" menu, drags it from
# the list onto the track, moves the clip, duplicates it with Shift held, trims the copy's end and erases the first
# clip with a right drag; Ctrl+Z undoes the erase and the trim, Ctrl+Shift+Z redoes the trim, and the first clip is
# erased again. After a restart the user renames the clip through its menu, colours it through the menu's Colour
# submenu, renames the pattern by double-clicking it in the list, sets its channel through the list's pattern menu,
# and chooses patterns in the list: the roll shows the first pattern's three notes (the main sequence's) and none for
# the new pattern. The state saved on each quit holds the playlist as the steps left it. Each step waits until the
# running state (the clips, names, colours and channels), the playlist's last paint (its "state") or the window
# report (playlist_view, roll_notes) shows what the step leaves; menu items are chosen with the arrow keys.
# Usage: standalone-playlist-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The application settings (settings.json): UI scale 100 %, no view-switch tip, the playlist closed
prepare_settings() {
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"playlistOpen\": false}" \
        || fail "the settings could not be written"
}

# The playlist's layout in its own coordinates at scale 1: its patterns list is 168 wide, with a title row of 26 and
# rows of 24; its "+" button is 20 x 17 at (list width - 24, 3). Right of the list: a ruler of 24, then tracks of 40
# per row; 24 px per beat from beat 0, so the snap grid is one 4-beat bar.
list_width=168
pixels_per_beat=24
row_y=$((24 + 20))             # the middle of the first track row
pattern_y() { echo $((26 + 24 * ($1 - 1) + 12)); }
beat_x() { echo $((list_width + pixels_per_beat * $1)); }
new_button_x=$((list_width - 14)); new_button_y=11

# The pattern the roll edits (the window report's playlist_view), once the playlist shows
opened() { window_report | grep -Eq "^playlist_view shown=1 open_pattern=$1( |$)"; }
either_opened() { opened 1 || opened 2; }

# The running song's clips on the first track row as "start-end" in beats (clips_now) and their colours
# (colours_now), patterns as "ID NAME CHANNEL" (patterns_now), from the running state
song() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
arrangement = ET.fromstring(sys.stdin.read().encode()).find('Arrangement')
number = lambda text: ('%g' % float(text))
clips = sorted((float(c.get('start', '0')), float(c.get('len', '4')), c.get('col') or '-', c.get('name') or '-')
               for t in arrangement.iter('Track') for c in t.iter('Clip') if c.get('row', '0') in ('0', '-1'))
print(' '.join(number(s) + '-' + number(s + l) for s, l, _, _ in clips))
print(' '.join(col for _, _, col, _ in clips))
print(' '.join(name for _, _, _, name in clips))
print(';'.join(p.get('id') + ' ' + (p.get('name') or '-') + ' ' + p.get('ch', '0') for p in arrangement.iter('Pattern')))"
}
clips_now=; colours_now=; names_now=; patterns_now=
read_song() {
    local text
    text=$(song)
    clips_now=$(sed -n 1p <<<"$text"); colours_now=$(sed -n 2p <<<"$text")
    names_now=$(sed -n 3p <<<"$text"); patterns_now=$(sed -n 4p <<<"$text")
}
clips_are() { read_song; [ "$clips_now" = "$1" ]; }
colour_is_not() { read_song; [ -n "$colours_now" ] && [ "$colours_now" != "$1" ]; }
names_are() { read_song; [ "$names_now" = "$1" ]; }
patterns_are() { read_song; [ "$patterns_now" = "$1" ]; }

# The open menus (the channel's list of menu items: the items of each open menu; a submenu's parent item shows too)
menu_count() {
    control list all=true | python3 -c "import json, sys
items = [c for c in json.load(sys.stdin)['components'] if c.get('menu_item')]
print(len({(c['bounds'][0], c['bounds'][2]) for c in items}))"
}
menus_are() { [ "$(menu_count)" -eq "$1" ]; }

# A press of a button (1 left, 3 right) at a point of the playlist
press() {
    local button=left
    [ "$3" = 3 ] && button=right
    control press id=playlist x="$1" y="$2" button="$button" | grep -q '"pressed": true' \
        || fail "the playlist took no press at $1, $2"
}

# A drag with a button from one point of the playlist to another in four steps, one press with a path; the rest the
# request's own NAME=VALUE... (modifiers=shift)
drag() {
    local button=left
    [ "$1" = 3 ] && button=right
    control press id=playlist x="$2" y="$3" to_x="$4" to_y="$5" steps=4 button="$button" "${@:6}" \
        | grep -q '"pressed": true' || fail "the playlist took no drag from $2, $3"
    park
}

# The pointer leaves the playlist for the roll below it
park() { control hover id=roll >/dev/null; }

# Opens a menu with a press (1 left, 3 right) at a point of the playlist, moves the pointer off it up and to the
# left, and walks the items with the keys given (a menu opens at the pointer, below and to the right of it)
menu() {
    local x=$1 y=$2 button=$3 key
    shift 3
    press "$x" "$y" "$button"
    waits 6 menus_are 1 || fail "no menu opened at $x,$y"
    control hover id=playlist x=$((x - 10)) y=$((y - 10)) >/dev/null
    for key in "$@"; do control key key="$key" >/dev/null; done
}

# The header's Playlist button docks the playlist
open_playlist() {
    control_press header.playlist || fail "the Playlist button took no press"
    park
    waits 10 either_opened || fail "the Playlist button did not dock the playlist above the roll"
}

saved() { python3 "$scripts/standalone-arrangement.py" show "$settings" | tr "\n" ";"; }

# A first launch, quit untouched, writes the settings with the default state; the playlist goes into the state
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
prepare_settings

control_launch "$home/standalone.log"
[ "$(control_field in_window find id=editor)" = "[0, 0, 1400, 850]" ] || fail "the window is not 1400x850"
open_playlist
opened 1 || fail "Pattern 1 is not the open pattern"
echo "the playlist shows above the roll"

# 1. The "+" button's menu: New Pattern adds "Pattern 2" and opens it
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
drag 1 "$(beat_x 14)" "$row_y" "$(beat_x 22)" "$row_y" modifiers=shift
waits 10 clips_are "12-16 20-24" || fail "Shift and drag did not duplicate the clip to beat 20 (clips: $clips_now)"
echo "duplicated: $clips_now"

# 5. The copy's end dragged one bar to the right
drag 1 $(($(beat_x 24) - 3)) "$row_y" $(($(beat_x 28) - 3)) "$row_y"
waits 10 clips_are "12-16 20-28" || fail "the trim did not lengthen the copy to 8 beats (clips: $clips_now)"
echo "trimmed: $clips_now"

# 6. A right drag over the first clip erases it
drag 3 "$(beat_x 14)" "$row_y" $(($(beat_x 14) + 16)) "$row_y"
waits 10 clips_are "20-28" || fail "the right drag did not erase the first clip (clips: $clips_now)"
echo "erased: $clips_now"

# 7. Ctrl+Z undoes the erase, then the trim; Ctrl+Shift+Z redoes the trim; the first clip is erased again
control key key=ctrl+z >/dev/null
waits 10 clips_are "12-16 20-28" || fail "Ctrl+Z did not bring the erased clip back (clips: $clips_now)"
control key key=ctrl+z >/dev/null
waits 10 clips_are "12-16 20-24" || fail "a second Ctrl+Z did not undo the trim (clips: $clips_now)"
control key key=ctrl+shift+z >/dev/null
waits 10 clips_are "12-16 20-28" || fail "Ctrl+Shift+Z did not redo the trim (clips: $clips_now)"
drag 3 "$(beat_x 14)" "$row_y" $(($(beat_x 14) + 16)) "$row_y"
waits 10 clips_are "20-28" || fail "the right drag did not erase the first clip again (clips: $clips_now)"
echo "undone, redone and erased again: $clips_now"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(saved)
echo "saved: $now"
expected="pattern 1 Pattern 1 0 00000000;pattern 2 Pattern 2 0 00000000;clip 1 2 2 20 8 0 Pattern 2 00000000;"
[ "$now" = "$expected" ] || fail "saved $now, expected $expected"

# The second session starts from the saved playlist, open as the Scrivet left it
prepare_settings
control_launch "$home/standalone.log"
waits 10 either_opened || fail "the saved Scrivet did not open the playlist above the roll again"
waits 10 clips_are "20-28" || fail "the saved clip is not at beats 20 to 28 after the restart (clips: $clips_now)"
colour_before=$colours_now
clip_x=$(beat_x 24)

# 7. The clip menu's Rename... (the eighth item; Make Unique is disabled with one clip) opens the name editor over
# the clip, which has the keys: "Hook" and Return rename the clip
menu "$clip_x" "$row_y" 3 Down Down Down Down Down Down Down Return
waits 5 menus_are 0 || fail "the clip menu did not close for Rename..."
control type text=Hook >/dev/null
control key key=Return >/dev/null
waits 10 names_are "Hook" || fail "Rename... and Hook did not rename the clip (names: $names_now)"
echo "clip renamed"

# 8. The clip menu's Colour submenu (the seventh item): Green, below Pattern colour, Blue, Pink, Amber and Violet
menu "$clip_x" "$row_y" 3 Down Down Down Down Down Down Right
waits 10 menus_are 2 || fail "the Colour submenu did not open"
for key in Down Down Down Down Down Return; do control key key="$key" >/dev/null; done
park
waits 10 colour_is_not "$colour_before" || fail "the clip's colour did not change (colours: $colours_now)"
waits 10 menus_are 0 || fail "the clip menu did not close"
echo "clip coloured: $colour_before -> $colours_now"

# 9. A double click on Pattern 2 in the list opens its name editor, which has the keys; "Bass" and Return rename it
list_x=60
control press id=playlist x="$list_x" y="$(pattern_y 2)" clicks=2 | grep -q '"pressed": true' \
    || fail "Pattern 2 took no double click"
control type text=Bass >/dev/null
control key key=Return >/dev/null
waits 10 patterns_are "1 Pattern 1 0;2 Bass 0" || fail "the double click and Bass did not rename Pattern 2 ($patterns_now)"
echo "pattern renamed"

# 10. The pattern menu's Channel submenu (the fourth item): Channel 3, below Auto, Channel 1 and Channel 2
menu "$list_x" "$(pattern_y 2)" 3 Down Down Down Down Right
waits 10 menus_are 2 || fail "the Channel submenu did not open"
for key in Down Down Down Return; do control key key="$key" >/dev/null; done
park
waits 10 menus_are 0 || fail "the pattern menu did not close"
waits 10 patterns_are "1 Pattern 1 0;2 Bass 3" || fail "the Channel submenu did not set channel 3 ($patterns_now)"
echo "channel chosen"

# 11. Choosing a pattern in the list shows it in the roll: Pattern 1 plays the three notes of the main sequence,
# the new pattern has none
for choice in "1 3" "2 0" "1 3"; do
    read -r pattern count <<<"$choice"
    press "$list_x" "$(pattern_y "$pattern")" 1
    park
    waits 10 opened "$pattern" || fail "a click on pattern $pattern did not open it"
    control_wait 10 report -- "text=~^roll_notes count=$count\$" >/dev/null \
        || fail "the roll does not show the $count notes of pattern $pattern ($(window_report | grep "^roll_notes"))"
    echo "pattern $pattern chosen: the roll shows $count notes"
done

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
now=$(saved)
echo "saved: $now"
expected="pattern 1 Pattern 1 0 00000000;pattern 2 Bass 3 00000000;clip 1 2 2 20 8 0 Hook ff34d399;"
[ "$now" = "$expected" ] || fail "saved $now, expected $expected"
echo "the saved playlist is the journey's"
JOURNEY
