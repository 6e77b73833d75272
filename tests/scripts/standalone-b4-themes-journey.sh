#!/usr/bin/env bash
# The Design modal's "+ Save" in the Standalone under a virtual X server with openbox, driven with xdotool: Settings >
# "Change Design" opens "Design" over the roll on its THEMES tab; "+ Save" opens the theme-name row with "My Theme"
# selected in its field; typing "Night" and Return saves the current theme as one ".vlmtheme" file in the Themes
# folder, named Night.vlmtheme and holding the name "Night". A second Return in the closed row saves nothing more.
# The saved-themes box's menu, "Delete" > Delete "Night", moves the file to the desktop's trash (the private
# home's, with its restore information).
# The modal is 480 wide, in the window's Design panel, which first opens as a 560 square centred on the window and
# then takes the modal's size at its place (its left edge stays); the roll's place in the window, which a paint probe
# gives, bounds the search. "+ Save" is the first accent outline from the top of the modal's right edge (54 wide, 20
# in from it).
# Usage: standalone-b4-themes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" timeout 100 \
    xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
themes() { find "$home" -name "*.vlmtheme" -type f 2>/dev/null; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park

# The roll: a paint probe in the middle of the window gives the roll point there and the roll size
report=$(probe_at $((width / 2)) $((height / 2))) || fail "the paint probe wrote no report"
read -r roll_px roll_py roll_w roll_h _ <<<"$(probe_geometry "$report")"
[ -n "$roll_w" ] || fail "the paint probe report names no roll geometry"
roll_x=$((width / 2 - roll_px)); roll_y=$((height / 2 - roll_py))
centre=$(((width - 560) / 2 + 240))
echo "roll at $roll_x, $roll_y, $roll_w x $roll_h; the modal centres on x $centre"
[ -z "$(themes)" ] || fail "a theme file exists before any save: $(themes)"

# Settings (the gear, 56 in from the right edge) > "Change Design" (the fifth item that can be chosen in the
# Standalone, after "Recording Settings...")
refocus
xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
waits 5 popup_menu_shown || fail "the gear opened no menu"
sleep 0.5
xdotool key --delay 150 Down Down Down Down Down Return
park

# "+ Save": the first accent outline from the top that lies wholly inside a span from 80 to 14 left of the modal'"'"'s
# right edge (the theme cells'"'"' outlines run past its left end)
span_left=$((centre + 240 - 80)); span_width=66
save_top=
save_found() {
    local y=$roll_y left right top bottom
    while [ "$y" -lt $((roll_y + roll_h)) ]; do
        read -r left right top bottom <<<"$(picture accentbox "$span_left" "$y" "$span_width" $((roll_y + roll_h - y)) top)"
        [ -n "$top" ] || return 1
        if [ "$left" -gt $((span_left + 2)) ] && [ "$right" -lt $((span_left + span_width - 3)) ] \
            && [ $((right - left)) -ge 48 ] && [ $((right - left)) -le 58 ]; then
            save_top=$top
            return 0
        fi
        y=$((bottom + 1))
    done
    return 1
}
waits 5 save_found || fail "Change Design showed no + Save button"
echo "+ Save: its top edge at y $save_top"
xdotool mousemove --window "$w" $((centre + 240 - 20 - 27)) $((save_top + 9)) sleep 0.3 click 1 sleep 1

# The name row: its OK button is filled in the accent, 26 below + Save
ok_shown() { [ -n "$(picture accentbox $((centre + 240 - 50)) $((save_top + 22)) 26 26 top)" ]; }
waits 5 ok_shown || fail "+ Save opened no name row"
xdotool key --delay 100 ctrl+a
xdotool type --delay 100 Night
xdotool key Return
sleep 1

saved() { [ "$(themes | wc -l)" -eq 1 ]; }
waits 5 saved || fail "the save made $(themes | wc -l) theme files: $(themes)"
file=$(themes)
echo "saved: $file"
[ "$(basename "$file")" = "Night.vlmtheme" ] || fail "the theme file is $(basename "$file"), not Night.vlmtheme"
[ "$(basename "$(dirname "$file")")" = "Themes" ] || fail "the theme file is not in the Themes folder: $file"
python3 - "$file" <<PY || fail "the theme file does not hold the name Night"
import json, sys
theme = json.load(open(sys.argv[1]))
assert theme["name"] == "Night", theme.get("name")
PY

# The row closed with the save: another Return saves nothing
ok_gone() { ! ok_shown; }
waits 3 ok_gone || fail "the name row stayed open after the save"
xdotool key Return
sleep 0.5
[ "$(themes | wc -l)" -eq 1 ] || fail "a Return after the save made another file: $(themes)"

# The saved-themes box (left of + Save) > "Delete" > Delete "Night": the file goes to the desktop'"'"'s trash
xdotool mousemove --window "$w" $((centre + 240 - 20 - 54 - 60)) $((save_top + 9)) sleep 0.3 click 1
waits 5 popup_menu_shown || fail "the saved-themes box opened no menu"
sleep 0.5
xdotool key --delay 200 Down Down Down Right Return
sleep 1
trashed() { [ -z "$(themes | grep -v "/Trash/")" ] && [ -f "$home/.local/share/Trash/files/Night.vlmtheme" ]; }
waits 5 trashed || fail "Delete left $(themes) (the trash holds: $(ls "$home/.local/share/Trash/files" 2>/dev/null))"
[ -f "$home/.local/share/Trash/info/Night.vlmtheme.trashinfo" ] || fail "the trashed theme has no restore information"
echo "deleted to the trash: $(themes)"

quit "$w" || fail "the window did not quit cleanly"
[ -z "$(themes | grep -v "/Trash/")" ] || fail "quitting brought theme files back: $(themes)"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
