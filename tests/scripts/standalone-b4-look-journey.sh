#!/usr/bin/env bash
# The Design modal's look settings in the Standalone under a virtual X server with openbox, driven with xdotool:
# Settings > "Change Design" opens "Design" over the roll; on its NOTES tab a press far right on "Curve Thickness"
# makes the curves thicker, and on the MORE tab the "Star" cell of the PLAYHEAD section's shapes becomes the
# playhead's picture. Escape closes the modal and the program quits: settings.json holds the thickness (written on
# the slider's release) and "head.svg" as the picture, whose file in the Playhead folder holds the star. A second
# launch keeps both, and its Design modal's picture box shows the star restored from the Playhead folder (the
# playhead's amber).
# The modal is found by its tab strip: three idle tabs are filled 0x0B0E17, 110.75 logical pixels apart (four equal
# tabs over 440 with gaps of 3) below the ruler; the content starts 20 in from the panel's left and 30 below the
# strip's top.
# Usage: standalone-b4-look-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

# The idle tabs: sets strip_y, content_x, content_y and s from them; $1 is the column of the first idle tab
strip=
tabs_shown() {
    strip=$(picture runs 140 $((height - 60)) 0b0e17 3 60)
    [ -n "$strip" ]
}
find_modal() {
    waits 5 tabs_shown || fail "$2"
    sleep 0.5
    tabs_shown || fail "$2"
    read -r strip_y first second third _ <<<"$strip"
    # The second and third idle tabs are next to each other whichever tab is current
    s=$(python3 -c "print((int(\"${third%-*}\") - int(\"${second%-*}\")) / 110.75)")
    # The left edge of the content: the first idle tab sits in column $1 of four, 20 in from the panel
    content_x=$(python3 -c "print(int(\"${first%-*}\") - 1 - $1 * 110.75 * $s)")
    content_y=$(python3 -c "print($strip_y - 1 + 30 * $s)")
    echo "Design: strip at $strip_y, content at $content_x, $content_y, scale $s"
}
# x, y of a logical offset from the content top left
at() { python3 -c "print(round($content_x + $1 * $s), round($content_y + $2 * $s))"; }
tab_at() { python3 -c "print(round($content_x + ($1 * 110.75 + 50) * $s), round($strip_y + 8 * $s))"; }

# Settings (the gear, 56 in from the right edge) > "Change Design": User Preferences, MIDI, Audio and Recording
# Settings come first
open_design() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Return
    park
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park

open_design
find_modal 1 "Change Design opened no Design modal"

# NOTES (column 1): "Curve Thickness" is the first slider under the preview (92 + 10) and SIZE (24); its track runs
# from the label column (118) to the value column (440 - 58 - 8); 0.9 along it gives 0.02 + 1.98 x 0.81
read -r x y <<<"$(tab_at 1)"
click_at "$x" "$y"
park
find_modal 0 "the NOTES tab closed the modal"
read -r x y <<<"$(at $((118 + 230)) 139)"
click_at "$x" "$y"
park
thickness=$(json noteThickness)
python3 -c "import sys; sys.exit(not abs(float(sys.argv[1]) - 1.6238) < 0.03)" "$thickness" \
    || fail "Curve Thickness wrote noteThickness $thickness, not about 1.62"
echo "Curve Thickness wrote noteThickness $thickness"

# MORE (column 3): ROLL takes 90, then PLAYHEAD: its title 18, the sliders 30, "Picture" 18, the box 92 and 10; the
# shape cells start 58 in, 26 square and 6 apart: "Star" is the second
read -r x y <<<"$(tab_at 3)"
click_at "$x" "$y"
park
find_modal 0 "the MORE tab closed the modal"
read -r x y <<<"$(at $((58 + 32 + 13)) $((90 + 18 + 30 + 18 + 92 + 10 + 13)))"
click_at "$x" "$y"
park
[ "$(json playheadImageFile)" = "head.svg" ] || fail "the Star cell left playheadImageFile \"$(json playheadImageFile)\""
head_svg=$(find "$home/.config" -path "*Playhead/head.svg" | head -n 1)
[ -n "$head_svg" ] && grep -q "M12 2l3.09 6.26" "$head_svg" || fail "the Playhead folder holds no star"
echo "the Star cell made $head_svg the playhead picture"

xdotool key Escape
sleep 0.5
tabs_shown && fail "Escape left the Design modal open"
quit "$w" || fail "the window did not quit cleanly"

# A second launch keeps both, and the PLAYHEAD section of the Design modal shows the restored star in its picture box
launch_window "$home/standalone2.log"
park
[ "$(json noteThickness)" = "$thickness" ] || fail "the relaunch changed noteThickness to $(json noteThickness)"
[ "$(json playheadImageFile)" = "head.svg" ] || fail "the relaunch lost the playhead picture"
open_design
find_modal 1 "Change Design opened no Design modal after the relaunch"
read -r x y <<<"$(tab_at 3)"
click_at "$x" "$y"
park
find_modal 0 "the MORE tab closed the modal after the relaunch"
read -r x y <<<"$(at 0 $((90 + 18 + 30 + 18)))"
box=$(python3 -c "print(round(92 * $s))")
read -r count _ <<<"$(picture ambers "$x" "$y" "$box" "$box")"
[ "${count:-0}" -ge 400 ] || fail "the picture box shows no star after the relaunch ($count amber pixels)"
echo "the relaunched picture box shows the star: $count amber pixels"
xdotool key Escape
sleep 0.3
quit "$w" || fail "the second window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
