#!/usr/bin/env bash
# The Design modal's colour slots and eyedropper in the Standalone under a virtual X server with openbox, driven
# with xdotool: Settings > "Change Design" opens "Design" on its THEMES tab; the "Playhead" swatch of CUSTOM COLORS
# (the first of the second row, filled with the playhead amber) loads the colour editor, a press in the middle of
# its H track turns the playhead colour to the opposite hue (the swatch turns cyan), and the eyedropper button
# followed by a press on an idle tab (filled 0x0B0E17) takes that colour for the playhead. Escape closes the modal
# and the program quits: current-theme.xml keeps the Custom theme with customPlayhead 0B0E17.
# The modal is found by its tab strip (three idle tabs 110.75 logical pixels apart); the content starts 20 in from
# the panel and is 440 wide. The swatches are (440 - 24) / 7 wide, 24 high, 28 apart; under them EDITING (24), then
# the H, S and B tracks (from 16 in, 14 high, 17 apart), then the preview row with the eyedropper button (24 square,
# at the right end of the row, 1 down).
# Usage: standalone-c3-design-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

strip=
tabs_shown() {
    strip=$(picture runs 140 $((height - 60)) 0b0e17 3 60)
    [ -n "$strip" ]
}
# Sets strip_y, content_x, idle_x and s from the idle tabs; $1 is the column of the first idle tab
find_modal() {
    waits 5 tabs_shown || fail "$2"
    sleep 0.5
    tabs_shown || fail "$2"
    read -r strip_y first second third _ <<<"$strip"
    s=$(python3 -c "print((int(\"${third%-*}\") - int(\"${second%-*}\")) / 110.75)")
    content_x=$(python3 -c "print(int(\"${first%-*}\") - 1 - $1 * 110.75 * $s)")
    idle_x=$(python3 -c "print((int(\"${first%-*}\") + int(\"${first#*-}\")) // 2)")
    echo "Design: strip at $strip_y, content from x $content_x, scale $s"
}
X() { python3 -c "print(round($content_x + $1 * $s))"; }
L() { python3 -c "print(round($1 * $s))"; }

open_design() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Return
    park
}

# The content scrolled to its end: the wheel over the panel
scroll_down() {
    xdotool mousemove --window "$w" "$(X 220)" $((strip_y + $(L 120))) sleep 0.2
    for _ in 1 2 3 4 5 6 7 8; do xdotool click 5 sleep 0.1; done
    park
    sleep 0.4
}

# The Playhead swatch: the lowest amber block in a narrow column of the swatch that no track or preview reaches;
# sets swatch_top and swatch_bottom
find_swatch() {
    local box
    box=$(picture amberbox "$(X 30)" $((strip_y + 10)) "$(L 10)" $((height - strip_y - 20)))
    [ -n "$box" ] || return 1
    read -r _ _ swatch_top swatch_bottom <<<"$box"
}
swatch_colour() { picture pixel "$(X 6)" $(((swatch_top + swatch_bottom) / 2)); }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park

open_design
find_modal 1 "Change Design opened no Design modal"
scroll_down
waits 3 find_swatch || fail "no Playhead swatch in CUSTOM COLORS"
echo "Playhead swatch rows $swatch_top to $swatch_bottom: $(swatch_colour)"

# 1. The swatch loads the colour editor; the panel may grow and move, so the swatch is found again
click_at "$(X 20)" $(((swatch_top + swatch_bottom) / 2))
park
find_modal 1 "the swatch press closed the modal"
scroll_down
waits 3 find_swatch || fail "the Playhead swatch went away after its press"
# The swatch top is the second row: the first row is 28 above; EDITING 60 below that, the tracks 24 further
tracks_y=$(python3 -c "print(round($swatch_top - 1 + (-28 + 60 + 24) * $s))")
hue_y=$((tracks_y + $(L 7)))
preview_y=$(python3 -c "print(round($tracks_y + 54 * $s))")
echo "colour editor: tracks from y $tracks_y, preview row at $preview_y"

# 2. The middle of the H track: hue 0.5, the amber turns cyan
click_at "$(X $((16 + 212)))" "$hue_y"
park
cyan() {
    read -r r g b <<<"$(swatch_colour)"
    [ "$g" -gt $((r + 80)) ] && [ "$b" -gt $((r + 80)) ]
}
waits 3 cyan || fail "the H track left the Playhead swatch $(swatch_colour)"
echo "the hue change made the swatch $(swatch_colour)"

# 3. The eyedropper button, then a press on an idle tab: its 0x0B0E17 becomes the playhead colour
click_at "$(X $((440 - 12)))" $((preview_y + $(L 13)))
sleep 0.3
click_at "$idle_x" $((strip_y + 2))
park
picked() {
    read -r r g b <<<"$(swatch_colour)"
    [ "$r" -le 20 ] && [ "$g" -le 22 ] && [ "$b" -le 30 ] && [ "$b" -ge 16 ]
}
waits 3 picked || fail "the eyedropper did not take the tab colour (swatch $(swatch_colour))"
echo "the eyedropper made the swatch $(swatch_colour)"

xdotool key Escape
sleep 0.5
tabs_shown && fail "Escape left the Design modal open"
quit "$w" || fail "the window did not quit cleanly"

theme_file=$(find "$home" -name current-theme.xml | head -n 1)
[ -n "$theme_file" ] || fail "no current-theme.xml was written"
playhead=$(grep -o "customPlayhead=\"[0-9a-fA-F]*\"" "$theme_file")
echo "saved: $playhead"
echo "$playhead" | grep -qi "0b0e17" || fail "current-theme.xml keeps $playhead, not the picked 0B0E17"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
