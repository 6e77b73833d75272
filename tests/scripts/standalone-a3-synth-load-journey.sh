#!/usr/bin/env bash
# Loading, unloading and loading again a hosted synth on the Sound page of the Standalone, under a virtual X server
# with openbox, driven through its test control channel. The test instrument "Vital" (a VST3 built from tests/plugins) is copied into the
# private home's ~/.vst3, where the quick scan finds it by its name. The page switch opens the Sound page and its
# instrument browser, which lists Vital first in the MPE COMPATIBLE column (the window report places its rows); a click
# on "Vital" there loads it, and the load log (read by python3,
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

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
control_wait 10 find id=editor -- in_window.2=1400 in_window.3=850 >/dev/null || fail "the editor did not take the new window size"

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

# The page switch opens the Sound page: the instrument browser lists Vital first in MPE COMPATIBLE
control_press header.page || fail "the page switch took no press"
vital_row=
vital_listed() {
    vital_row=$(window_report | sed -n "s/^synth_row mpe 0 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) Vital\$/\1 \2 \3 \4/p")
    [ -n "$vital_row" ]
}
waits 15 vital_listed || fail "the browser lists no Vital first in MPE COMPATIBLE: $(window_report | grep "^synth_row\|^synth_browse")"
read -r vx vy vw vh <<<"$vital_row"
control_press_in_window editor $((vx + vw / 2)) $((vy + vh / 2)) || fail "the Vital row took no press"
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
# The question shows (its Switch button), then goes with the key
ask_switch() {
    control_press_in_window editor $((cx + cw / 2)) $((cy + ch / 2)) || fail "the x on the title bar took no press"
    control_wait 10 find text=Switch -- showing=true >/dev/null || fail "the x on the title bar asked no \"Switch Synth?\""
}
answer_switch() {
    control key key="$1" >/dev/null || fail "\"Switch Synth?\" took no $1"
    control_wait 10 find text=Switch -- "showing!=true" >/dev/null || fail "$1 left \"Switch Synth?\" open"
}
ask_switch
answer_switch Escape
standalone_alive "Cancel on \"Switch Synth?\""
[ -n "$(close_icon)" ] || fail "Cancel on \"Switch Synth?\" took the synth'"'"'s editor away"
echo "Switch Synth? cancelled: Vital stays"
ask_switch
answer_switch Return
standalone_alive "Switch on \"Switch Synth?\""
no_close_icon() { [ -z "$(close_icon)" ]; }
waits 10 no_close_icon || fail "Switch on \"Switch Synth?\" left the synth'"'"'s editor docked"
echo "Switch Synth? switched: the synth view is empty"

# Its browser'"'"'s Browse... opens the synth menu: the four built-in instruments, Browse for VST3..., then the
# detected Vital
rm -f "$(log)"
control_press text=Browse... || fail "the browser shows no Browse...: Vital is still loaded"
control_wait 5 list all=true -- "components~'"'"'menu_item'"'"': True" >/dev/null || fail "Browse... opened no synth menu"
# The menu'"'"'s item naming Vital, after the built-in instruments and Browse for VST3...
vital_item=$(control list all=true | python3 -c "import json, sys
items = [c[\"text\"] for c in json.load(sys.stdin)[\"components\"] if c.get(\"menu_item\")]
print(\"|\".join(items))")
echo "the synth menu: $vital_item"
[[ "|$vital_item|" == *"|Browse for VST3...|"*"|Vital|"* ]] || fail "the synth menu lists no detected Vital after Browse for VST3..."
control_menu Vital || fail "the synth menu took no press on Vital"
waits 15 editor_adopted || fail "the synth menu loaded no editor: $(steps | tail -n 6)"
standalone_alive "the load from the synth menu"
steps | grep -q "^\[8b\] callAsync callback entered (success=true)" || fail "the menu load left no [8b] line"
echo "the synth menu loaded Vital again"

# The page switch'"'"'s right-click: the synth'"'"'s name, "Open in Loomwork", "Unload Synth"
control_press header.page button=right || fail "the page switch took no right-click"
control_menu "Unload Synth" || fail "the page switch'"'"'s menu offers no Unload Synth"
unloaded() { report=$(window_report); [ -n "$report" ] && ! grep -q "^hosted_synth ready " <<<"$report"; }
waits 10 unloaded || fail "Unload Synth left the synth ready"
standalone_alive "Unload Synth"
echo "Unload Synth chosen"

control_quit || fail "the Standalone did not quit cleanly"
name=$(python3 "$scripts/standalone-state.py" hostedname "$settings")
[ -z "$name" ] || fail "the saved state still hosts \"$name\" after Unload Synth"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$plugins"
