#!/usr/bin/env bash
# The Design modal's "+ Save" in the Standalone under a virtual X server with openbox, driven through its test
# control channel: Settings >
# "Change Design" opens "Design" over the roll on its THEMES tab; "+ Save" opens the theme-name row with "My Theme"
# selected in its field; typing "Night" and Return saves the current theme as one ".vlmtheme" file in the Themes
# folder, named Night.vlmtheme and holding the name "Night". A second Return in the closed row saves nothing more.
# The saved-themes box's menu, "Delete" > Delete "Night", moves the file to the desktop's trash (the private
# home's, with its restore information).
# The Design panel ("design.panel") keeps where it painted "+ Save", the saved-themes box and, while a name is asked
# for, the name row, and whether it asks for one.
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
themes() { find "$home" -name "*.vlmtheme" -type f 2>/dev/null; }
# Waits up to $1 s for the check $2... (the files on the disk)
until_true() {
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"
[ -z "$(themes)" ] || fail "a theme file exists before any save: $(themes)"

# Settings (the gear) > "Change Design"
control_press header.settings || fail "the gear took no press"
control_menu "Change Design" || fail "the gear'"'"'s menu has no \"Change Design\""
control_wait 10 find id=design.panel -- showing=true "state.save~," "state.save.2!=0" >/dev/null \
    || fail "Change Design showed no + Save button"
echo "+ Save at $(control_field state.save find id=design.panel)"
control press id=design.panel at=save | grep -q "\"pressed\": true" || fail "+ Save took no press"

# The name row, its field with "My Theme" selected: the typed name replaces it
control_wait 5 find id=design.panel -- state.naming=true "state.name_ok~," >/dev/null || fail "+ Save opened no name row"
control key key=ctrl+a >/dev/null
control type text=Night >/dev/null
control key key=Return >/dev/null

saved() { [ "$(themes | wc -l)" -eq 1 ]; }
until_true 5 saved || fail "the save made $(themes | wc -l) theme files: $(themes)"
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
control_wait 3 find id=design.panel -- state.naming=false >/dev/null || fail "the name row stayed open after the save"
control key key=Return >/dev/null
control_wait 5 find id=design.panel -- state.naming=false >/dev/null
[ "$(themes | wc -l)" -eq 1 ] || fail "a Return after the save made another file: $(themes)"

# The saved-themes box (left of + Save) > "Delete" > Delete "Night": the file goes to the desktop'"'"'s trash
control press id=design.panel at=saved_box | grep -q "\"pressed\": true" || fail "the saved-themes box took no press"
control_menu "Delete" "Delete \"Night\"" || fail "the saved-themes box'"'"'s menu has no Delete > Delete \"Night\""
trashed() { [ -z "$(themes | grep -v "/Trash/")" ] && [ -f "$home/.local/share/Trash/files/Night.vlmtheme" ]; }
until_true 5 trashed || fail "Delete left $(themes) (the trash holds: $(ls "$home/.local/share/Trash/files" 2>/dev/null))"
[ -f "$home/.local/share/Trash/info/Night.vlmtheme.trashinfo" ] || fail "the trashed theme has no restore information"
echo "deleted to the trash: $(themes)"

control_quit || fail "the window did not quit cleanly"
[ -z "$(themes | grep -v "/Trash/")" ] || fail "quitting brought theme files back: $(themes)"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
