#!/usr/bin/env bash
# The SoundFont player's panel in the Standalone under a virtual X server with openbox, driven with xdotool. On the
# Sound page the synth browser's "Browse..." menu picks "Velmora SF Loader"; the panel's LOAD opens the file chooser,
# which is given Debian's TimGM6mb.sf2; the preset list then shows its presets with "000" selected, and a click on
# the row "007" selects that one (read from the window's picture: the selected row is filled in the accent colour).
# Usage: standalone-soundfont-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 200 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; font="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool windowsize --sync "$w" 1400 850
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() { picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1; }

json() {
    python3 - "$(find "$home/.config" -name settings.json | head -n 1)" "$@" <<EOF
import json, sys
path, key = sys.argv[1], sys.argv[2]
values = json.load(open(path))
values.update(json.loads(sys.argv[3]))
json.dump(values, open(path, "w"))
EOF
}

press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }

# The LOAD pill: the accent-green box nearest the top-left of the Sound page below the header; prints
# "left top right bottom" of its green pixels (the pill is 55 x 24 canvas units at (12, 9))
load_pill() {
    xwd -silent -id "$w" >"$home/shot.xwd"
    local y xs top= bottom= left=99999 right=0
    for y in $(seq 60 2 420); do
        xs=$(python3 "$scripts/standalone-picture.py" green "$y" 0 $((width / 3)) <"$home/shot.xwd")
        if [ -n "$xs" ]; then
            [ -z "$top" ] && top=$y
            bottom=$y
            set -- $xs
            [ "$1" -lt "$left" ] && left=$1
            eval "last=\${$#}"
            [ "$last" -gt "$right" ] && right=$last
        elif [ -n "$top" ]; then
            break
        fi
    done
    [ -n "$top" ] && echo "$left $top $right $bottom"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": false}"
launch

# 1. The Sound page; its synth browser'"'"'s "Browse..." (100 x 26, 134 left of the 1040-wide column'"'"'s right
# edge, 62 below the page'"'"'s top) opens the synth menu, whose third item is "Velmora SF Loader"
press "$(switch_x)" 24
park
sleep 1
column=$(( (width - 1040) / 2 ))
choose_sf_loader() {
    refocus
    press $((column + 1040 - 134 + 50)) $((48 + 62 + 13))
    sleep 1
    xdotool key Down Down Down Return
    park
}
choose_sf_loader
# The pill is 55 x 24 units: a box of about that shape, at least 18 pixels high
pill_shown() {
    pill=$(load_pill)
    [ -n "$pill" ] || return 1
    set -- $pill
    local pw=$(($3 - $1 + 1)) ph=$(($4 - $2 + 1))
    [ "$ph" -ge 18 ] && [ $((pw * 10)) -ge $((ph * 18)) ] && [ $((pw * 10)) -le $((ph * 30)) ]
}
waits 8 pill_shown || { choose_sf_loader; waits 8 pill_shown; } || fail "the SF Loader panel shows no LOAD"
set -- $pill
pill_left=$1; pill_top=$2; pill_right=$3; pill_bottom=$4
scale=$(python3 -c "print(($pill_right - $pill_left + 1) / 55.0)")
origin_x=$(python3 -c "print($pill_left - 12 * $scale)"); origin_y=$(python3 -c "print($pill_top - 9 * $scale)")
at() { python3 -c "print(round($origin_x + $1 * $scale), round($origin_y + $2 * $scale))"; }
echo "the SF Loader panel shows (LOAD at $pill)"

# 2. LOAD opens the chooser; the path typed into its file name box and Return load the font
press $(( (pill_left + pill_right) / 2 )) $(( (pill_top + pill_bottom) / 2 ))
chooser_shown() { [ -n "$(xdotool search --onlyvisible --name "Load SoundFont" 2>/dev/null | head -n 1)" ]; }
waits 10 chooser_shown || fail "LOAD opened no chooser"
chooser=$(xdotool search --onlyvisible --name "Load SoundFont" | head -n 1)
xdotool windowactivate --sync "$chooser" 2>/dev/null
sleep 0.5
# Its "file:" box runs along the dialog'"'"'s foot, 63 above its lower edge
chooser_height=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: [0-9]*x//p")
chooser_width=$(xdotool getwindowgeometry "$chooser" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
xdotool mousemove --window "$chooser" $((chooser_width / 2)) $((chooser_height - 63)) sleep 0.3 click 1
sleep 0.3
xdotool type --delay 20 "$font"
# The first Return takes the dialog to the font'"'"'s folder with its name in the box, the second opens it
xdotool key Return
sleep 0.5
chooser_shown && xdotool key Return
chooser_gone() { ! chooser_shown; }
waits 10 chooser_gone || { xwd -root -silent >"${D1SF_SHOT:-/dev/null}"; fail "the chooser did not take $font"; }
xdotool windowactivate --sync "$w" 2>/dev/null
echo "the chooser loaded $font"

# 3. The preset list'"'"'s rows (22 units high from y 65) are the font'"'"'s presets; the selected row is filled with the
# accent colour, brighter than the list'"'"'s background (row 20 stays unselected): first row 000, after a click on
# row 7 that one alone
row_level() {
    local xy rgb
    xy=$(at 500 $((65 + $1 * 22 + 11)))
    rgb=$(picture pixel $xy)
    set -- $rgb
    echo $(($1 + $2 + $3))
}
row_lit() { [ $(($(row_level "$1") - $(row_level 20))) -ge 24 ]; }
row0_selected() { row_lit 0 && ! row_lit 7; }
waits 10 row0_selected || fail "the loaded font shows no preset list with 000 selected"
echo "the preset list shows, 000 selected"
press $(at 200 $((65 + 7 * 22 + 11)))
park
row7_selected() { row_lit 7 && ! row_lit 0; }
waits 5 row7_selected || { xwd -root -silent >"${D1SF_SHOT:-/dev/null}"; fail "a click on row 7 did not select preset 007"; }
echo "preset 007 is selected"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$font"
