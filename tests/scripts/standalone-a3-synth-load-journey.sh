#!/usr/bin/env bash
# Loading, unloading and loading again a hosted synth on the Sound page of the Standalone, under a virtual X server
# with openbox, driven with xdotool. The test instrument "Vital" (a VST3 built from tests/plugins) is copied into the
# private home's ~/.vst3, where the quick scan finds it by its name. The page switch opens the Sound page and its
# instrument browser; a click on "Vital" in the MPE COMPATIBLE column loads it, and the load log (read by python3,
# CR LF line ends) shows its editor made and handed to the view. The x of its title bar asks "Switch Synth?": Cancel
# keeps it, Switch empties the synth view; "Browse..." and the synth menu's detected "Vital" load it again (the log's
# [8b] line marks the menu's load); a right-click on the page switch and "Unload Synth" unload it, and the state saved
# on quit hosts no synth. LV2_PATH names an empty folder, so the machine's own LV2 synths are
# not listed.
# Usage: standalone-a3-synth-load-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

# LV2_PATH names an empty folder: the catalogue then lists no LV2 instrument of this machine, and Vital is the synth
# menu's only detected synth
mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 160 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$home/.vst3/Vital.vst3" || fail "could not copy Vital into $home/.vst3"

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
sleep 0.5

log() { find "$home" -name plugin_load_breadcrumbs.log -type f 2>/dev/null | head -n 1; }
# The load log'"'"'s steps without their times, read as CR LF lines
steps() {
    local file
    file=$(log)
    [ -n "$file" ] || return 0
    python3 -c "
import sys
lines = open(sys.argv[1], \"rb\").read().decode(\"utf-8\").split(\"\\r\\n\")
assert all(\"\\n\" not in line for line in lines), \"a line ends without CR LF\"
for line in lines:
    if \"  \" in line:
        print(line.split(\"  \", 1)[1].strip())
" "$file"
}
editor_adopted() { steps | grep -q "^\[12\] setEditor() complete"; }

# The page switch opens the Sound page: the instrument browser lists Vital first in MPE COMPATIBLE. At 1400 x 850 and
# 100 % its row of buttons is 123 px down and the column'"'"'s first row 286 px down, 215 px in.
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 1.5
xdotool mousemove --window "$w" 215 286 sleep 0.3 click 1
waits 15 editor_adopted || fail "a click on Vital loaded no editor: $(steps | tail -n 6)"
steps | grep -q "^\[10\] createHostedEditor() returned OK (" || fail "no editor came back: $(steps | tail -n 6)"
standalone_alive "the load from the browser"
steps | grep -q "^\[8b\]" && fail "the browser'"'"'s load marked a synth menu load"
echo "a click on Vital in the browser loaded it: $(steps | grep "^\[11\]")"

# The x of the synth'"'"'s title bar (its place from the window report) asks "Switch Synth?" first: Escape keeps the
# synth and its editor, Return switches to the empty synth view (the report then names no x: no editor is docked)
close_icon() {
    window_report | sed -n "s/^close_synth_icon \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"
}
read -r cx cy cw ch <<<"$(close_icon)"
[ -n "${ch:-}" ] || fail "the window report names no x on the synth'"'"'s title bar: $(window_report | tail -n 4)"
xdotool mousemove --window "$w" $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.3 click 1
sleep 1
xdotool key Escape
sleep 1
standalone_alive "Cancel on \"Switch Synth?\""
[ -n "$(close_icon)" ] || fail "Cancel on \"Switch Synth?\" took the synth'"'"'s editor away"
echo "Switch Synth? cancelled: Vital stays"
xdotool mousemove --window "$w" $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.3 click 1
sleep 1
xdotool key Return
sleep 1.5
standalone_alive "Switch on \"Switch Synth?\""
[ -z "$(close_icon)" ] || fail "Switch on \"Switch Synth?\" left the synth'"'"'s editor docked"
echo "Switch Synth? switched: the synth view is empty"

# Its browser'"'"'s Browse... opens the synth menu: the four built-in instruments, Browse for VST3..., then the
# detected Vital
rm -f "$(log)"
xdotool mousemove --window "$w" 1136 123 sleep 0.3 click 1
waits 5 popup_menu_shown || fail "Browse... opened no synth menu: the browser does not show, Vital is still loaded"
sleep 0.5
xdotool key --delay 150 Down Down Down Down Down Down Return
waits 15 editor_adopted || fail "the synth menu loaded no editor: $(steps | tail -n 6)"
standalone_alive "the load from the synth menu"
steps | grep -q "^\[8b\] callAsync callback entered (success=true)" || fail "the menu load left no [8b] line"
echo "the synth menu loaded Vital again"

# The page switch'"'"'s right-click: the synth'"'"'s name, "Open in Loomwork", "Unload Synth"
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 mousedown 3 sleep 0.1 mouseup 3
waits 5 popup_menu_shown || fail "the page switch opened no menu on a right-click"
sleep 0.5
xdotool key --delay 150 Down Down Return
sleep 1.5
standalone_alive "Unload Synth"
echo "Unload Synth chosen"

quit "$w" || fail "the Standalone did not quit cleanly"
name=$(python3 "$scripts/standalone-state.py" hostedname "$settings")
[ -z "$name" ] || fail "the saved state still hosts \"$name\" after Unload Synth"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$plugins"
