#!/usr/bin/env bash
# The playlist's pop-out window in the Standalone under a virtual X server with openbox, driven with xdotool. The
# header's Playlist button docks the playlist above the roll; the list's pop-out button moves it into a window of its
# own, "Velmora - Playlist", below the editor (the editor's width, 340 high); the user moves the window (the roll's
# page shows no docked playlist) and closes it with the window manager's close, which docks the playlist back,
# still open. Popped out again it opens where the user left it. Quit while popped out, the saved Scrivet holds the
# playlist open and undocked with the window's place ("plWin"), and the next session opens it there again.
# Usage: standalone-playlist-window.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
popout_title="Velmora - Playlist"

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

header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() {
    local width
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    picture "$w" green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1
}

picture() { local id=$1; shift; xwd -silent -id "$id" | python3 "$scripts/standalone-picture.py" "$@"; }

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

# At scale 1 the docked playlist lies below the 48-high header: its patterns list is 168 wide, the title row 26
# high with the list'"'"'s buttons 20 x 17 at y 3 (pop-out at list width - 48), rows of 24 below it. In the pop-out
# window the list starts at the window'"'"'s top.
top=48
list_width=168
popout_x=$((list_width - 48 + 10))
pattern_y() { echo $(($1 + 26 + 12)); }

# The open pattern is marked by an accent-green bar at the left of its list row, in window $1 whose playlist starts
# at y $2
opened_in() { local rgb; rgb=$(picture "$1" pixel 1 "$(pattern_y "$2")"); set -- $rgb; [ $(($2 - $1)) -ge 60 ] && [ $(($2 - $3)) -ge 30 ]; }
docked() { opened_in "$w" "$top"; }
not_docked() { ! docked; }

press() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 mousedown 1 sleep 0.2 mouseup 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.2; }

popout_window() { xdotool search --onlyvisible --name "^$popout_title\$" 2>/dev/null | head -n 1; }
popout_shown() { [ -n "$(popout_window)" ]; }
popout_gone() { ! popout_shown; }
# The left and top edges of the frame the window manager draws around a window (0 0 without one)
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | python3 -c "
import re, sys
m = re.search(r\"= *(\\d+), *\\d+, *(\\d+)\", sys.stdin.read())
print(*(m.groups() if m else (0, 0)))"
}

# "X Y W H" of a window'"'"'s client area on the screen
geometry() {
    xdotool getwindowgeometry "$1" | python3 -c "
import re, sys
text = sys.stdin.read()
x, y = re.search(r\"Position: (-?\\d+),(-?\\d+)\", text).groups()
w, h = re.search(r\"Geometry: (\\d+)x(\\d+)\", text).groups()
print(x, y, w, h)"
}
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

open_playlist() {
    local switch
    switch=$(switch_x)
    [ -n "$switch" ] || fail "no page switch found in the header"
    press "$w" $((switch - 4 - 34 + 1 - 17)) 24
    park
    waits 10 docked || fail "the Playlist button did not dock the playlist above the roll"
}

pop_out() {
    press "$w" "$popout_x" $((top + 11))
    park
    waits 10 popout_shown || fail "the pop-out button opened no window titled $popout_title"
    p=$(popout_window)
    waits 10 opened_in "$p" 0 || fail "the pop-out window does not show the playlist"
}

saved_view() { python3 "$scripts/standalone-arrangement.py" view "$settings"; }

launch
sleep 1
quit "$w" || fail "the first launch did not quit cleanly"
python3 "$scripts/standalone-arrangement.py" seed "$settings" || fail "the playlist could not be written into $settings"
prepare_settings

launch
open_playlist
echo "the playlist shows above the roll"

# 1. Popped out below the editor: the editor'"'"'s width, 340 high, 40 below the editor'"'"'s top
pop_out
read -r ex ey ew eh <<<"$(geometry "$w")"
read -r px py pw ph <<<"$(geometry "$p")"
echo "editor at $ex,$ey ${ew}x$eh; playlist window at $px,$py ${pw}x$ph"
[ "$pw" -eq "$ew" ] && [ "$ph" -eq 340 ] || fail "the window is ${pw}x$ph, not ${ew}x340"
near "$px" "$ex" 40 && near "$py" $((ey + 40)) 40 || fail "the window is not below the editor ($px,$py)"

# 2. Moved away, then closed through the window manager: the playlist docks back, still open. (For a few seconds after
# a window shows, a move nobody pressed the mouse for is the window manager still placing it, and is taken back: the
# move waits for that.)
sleep 4
xdotool windowmove "$p" 420 560
sleep 1
read -r mx my mw mh <<<"$(geometry "$p")"
# (the window manager places its frame there: the window itself sits inside the left and top edges of the frame,
# whose size follows the font of the title bar)
read -r frame_left frame_top <<<"$(frame_extents "$p")"
echo "moved to $mx,$my inside a frame of $frame_left,$frame_top"
near "$mx" $((420 + frame_left)) 40 && near "$my" $((560 + frame_top)) 40 \
    || fail "the window did not move to 420,560 ($mx,$my inside a frame of $frame_left,$frame_top)"
# (the window no longer covers the top of the roll'"'"'s page, which shows no docked playlist now)
waits 10 not_docked || fail "the playlist still shows docked above the roll"
wmctrl -ic "$p"
waits 10 popout_gone || fail "the window manager'"'"'s close left the window open"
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

# 4. Quit while popped out: the Scrivet keeps the playlist open, undocked, and the window'"'"'s place
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
view=$(saved_view)
echo "saved: $view"
read -r _ open _ undocked _ sx sy sw sh <<<"$view"
[ "$open" = 1 ] && [ "$undocked" = 1 ] || fail "the saved playlist is not open and undocked ($view)"
[ "$sw" -eq "$mw" ] && [ "$sh" -eq "$mh" ] && near "$sx" "$mx" 40 && near "$sy" "$my" 40 \
    || fail "the saved window place $sx,$sy ${sw}x$sh is not the moved one"

# 5. The next session opens the playlist in its window at that place
prepare_settings
launch
waits 10 popout_shown || fail "the next session did not open the playlist window"
p=$(popout_window)
# (the window manager shows a new window where it likes first; the window then puts itself at its place)
at_place() { read -r rx ry rw rh <<<"$(geometry "$p")"; near "$rx" "$mx" 2 && near "$ry" "$my" 2 && [ "$rw" -eq "$mw" ]; }
waits 10 at_place
echo "the next session shows it at $rx,$ry ${rw}x$rh"
at_place || fail "the reopened window is at $rx,$ry, not at its saved place $mx,$my"
# (and it stays there once the window manager is done with it)
sleep 3
at_place || fail "the reopened window moved to $rx,$ry from its saved place $mx,$my"
[ "$rw" -eq "$mw" ] || fail "the reopened window is ${rw} wide, not ${mw}"
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the playlist window opens, docks back and reopens where it was"
' _ "$binary" "$title" "$home" "$scripts"
