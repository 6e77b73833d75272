#!/usr/bin/env bash
# The playlist's pop-out window in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the window manager's own moves and closes stay X's: xdotool windowmove, wmctrl). The header's
# Playlist button docks the playlist above the roll; the list's pop-out button moves it into a window of its own,
# "Velmora - Playlist", below the editor (the editor's width, 340 high); the user moves the window (the roll's page
# shows no docked playlist) and closes it with the window manager's close, which docks the playlist back, still open.
# Popped out again it opens where the user left it. Quit while popped out, the saved Scrivet holds the playlist open
# and undocked with the window's place ("plWin"), and the next session opens it there again. Whether the playlist is
# docked and whether its window still holds its place against the window manager come from the window report's
# playlist_view and playlist_window lines.
# Usage: standalone-playlist-window.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xprop python3

standalone_journey 170 <<'JOURNEY'
popout_title="Velmora - Playlist"
fail() { echo "FAIL: $*"; exit 1; }

prepare_settings() {
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"playlistOpen\": false}" \
        || fail "the settings could not be written"
}

# At scale 1 the playlist's patterns list is 168 wide, its title row 26 high with the list's buttons 20 x 17 at y 3
# (pop-out at list width - 48)
list_width=168
popout_x=$((list_width - 48 + 10))
# Docked: the playlist shows in the editor's window; popped out: in its own
docked() { window_report | grep -q "^playlist_view shown=1 .* docked=1"; }
not_docked() { ! docked; }
in_window() { window_report | grep -q "^playlist_view shown=1 .* docked=0"; }
# The window still holds its place against the window manager's moves (waiting for its frame, or watching after it)
placed() { window_report | grep -q "^playlist_window shown=1 placing=0"; }
park() { control hover id=roll >/dev/null; }
popout_window() { xdotool search --onlyvisible --name "^$popout_title\$" 2>/dev/null | head -n 1; }
popout_shown() { [ -n "$(popout_window)" ]; }
popout_gone() { ! popout_shown; }
# The left and top edges of the frame the window manager draws around a window (0 0 without one)
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | python3 -c "
import re, sys
m = re.search(r'= *(\d+), *\d+, *(\d+)', sys.stdin.read())
print(*(m.groups() if m else (0, 0)))"
}
# "X Y W H" of a window's client area on the screen, as the window system has it
geometry() {
    xdotool getwindowgeometry "$1" | python3 -c "
import re, sys
text = sys.stdin.read()
x, y = re.search(r'Position: (-?\d+),(-?\d+)', text).groups()
w, h = re.search(r'Geometry: (\d+)x(\d+)', text).groups()
print(x, y, w, h)"
}
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

open_playlist() {
    control_press header.playlist || fail "the Playlist button took no press"
    park
    waits 10 docked || fail "the Playlist button did not dock the playlist above the roll"
}
pop_out() {
    control press id=playlist x="$popout_x" y=11 | grep -q '"pressed": true' || fail "the pop-out button took no press"
    park
    waits 10 popout_shown || fail "the pop-out button opened no window titled $popout_title"
    p=$(popout_window)
    waits 10 in_window || fail "the pop-out window does not show the playlist"
}
saved_view() { python3 "$scripts/standalone-arrangement.py" view "$settings"; }

control_first_launch
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
prepare_settings
control_launch "$home/standalone.log"
open_playlist
echo "the playlist shows above the roll"

# 1. Popped out below the editor: the editor's width, 340 high, 40 below the editor's top
pop_out
read -r ex ey ew eh <<<"$(geometry "$w")"
read -r px py pw ph <<<"$(geometry "$p")"
echo "editor at $ex,$ey ${ew}x$eh; playlist window at $px,$py ${pw}x$ph"
[ "$pw" -eq "$ew" ] && [ "$ph" -eq 340 ] || fail "the window is ${pw}x$ph, not ${ew}x340"
near "$px" "$ex" 40 && near "$py" $((ey + 40)) 40 || fail "the window is not below the editor ($px,$py)"

# 2. Moved away, then closed through the window manager: the playlist docks back, still open. (After a window shows,
# a move nobody pressed the mouse for is the window manager still placing it, and is taken back: the move waits
# until the window reports its placement over.)
waits 15 placed || fail "the playlist window still holds its place: $(window_report | grep "^playlist_window")"
xdotool windowmove "$p" 420 560
# (the window manager places its frame there: the window itself sits inside the left and top edges of the frame,
# whose size follows the font of the title bar)
read -r frame_left frame_top <<<"$(frame_extents "$p")"
moved() { read -r mx my mw mh <<<"$(geometry "$p")"; near "$mx" $((420 + frame_left)) 40 && near "$my" $((560 + frame_top)) 40; }
waits 5 moved || fail "the window did not move to 420,560 ($mx,$my inside a frame of $frame_left,$frame_top)"
echo "moved to $mx,$my inside a frame of $frame_left,$frame_top"
# (the window no longer covers the top of the roll's page, which shows no docked playlist now)
waits 10 not_docked || fail "the playlist still shows docked above the roll"
wmctrl -ic "$p"
waits 10 popout_gone || fail "the window manager's close left the window open"
waits 10 docked || fail "closing the window did not dock the playlist back above the roll"
echo "closed: the playlist is docked again"

# 3. Out again, where the user left it
pop_out
# (the window manager shows a new window where it likes first; the window then puts itself back at its place)
back_in_place() {
    read -r qx qy qw qh <<<"$(geometry "$p")"
    near "$qx" "$mx" 2 && near "$qy" "$my" 2 && [ "$qw" -eq "$mw" ] && [ "$qh" -eq "$mh" ]
}
waits 10 back_in_place
echo "popped out again at $qx,$qy ${qw}x$qh"
back_in_place || fail "the window came back at $qx,$qy ${qw}x$qh, not at $mx,$my ${mw}x$mh"
waits 10 not_docked || fail "popped out again, the playlist still shows docked above the roll"

# 4. Quit while popped out: the Scrivet keeps the playlist open, undocked, and the window's place
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
view=$(saved_view)
echo "saved: $view"
read -r _ open _ undocked _ sx sy sw sh <<<"$view"
[ "$open" = 1 ] && [ "$undocked" = 1 ] || fail "the saved playlist is not open and undocked ($view)"
[ "$sw" -eq "$mw" ] && [ "$sh" -eq "$mh" ] && near "$sx" "$mx" 40 && near "$sy" "$my" 40 \
    || fail "the saved window place $sx,$sy ${sw}x$sh is not the moved one"

# 5. The next session opens the playlist in its window at that place
prepare_settings
control_launch "$home/standalone.log"
waits 10 popout_shown || fail "the next session did not open the playlist window"
p=$(popout_window)
# (the window manager shows a new window where it likes first; the window then puts itself at its place)
at_place() { read -r rx ry rw rh <<<"$(geometry "$p")"; near "$rx" "$mx" 2 && near "$ry" "$my" 2 && [ "$rw" -eq "$mw" ]; }
waits 10 at_place
echo "the next session shows it at $rx,$ry ${rw}x$rh"
at_place || fail "the reopened window is at $rx,$ry, not at its saved place $mx,$my"
# (and it stays there once the window has stopped holding its place against the window manager)
waits 15 placed || fail "the reopened window still holds its place: $(window_report | grep "^playlist_window")"
at_place || fail "the reopened window moved to $rx,$ry from its saved place $mx,$my"
[ "$rw" -eq "$mw" ] || fail "the reopened window is ${rw} wide, not ${mw}"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the playlist window opens, docks back and reopens where it was"
JOURNEY
