#!/usr/bin/env bash
# Learn on the mixer binds the first knob moved on an effect, in the Standalone under a virtual X server with openbox,
# driven through its test control channel, at 100 %. The state puts the test gain effect (a "Gain" slider that sends
# gestures, a "Drift" parameter that moves by itself) in the third effect slot; the header's mixer button opens the
# mixer, whose AUTOMATION row holds the mapping controls. The window report tells where the mixer and Learn lie. A
# press on Learn starts the watch; a press on the slot's body docks the effect's editor, and a drag of its Gain slider
# binds it. That drag goes through the X server (xdotool): the effect's editor is the plug-in's own window, with a
# framework of its own that the Standalone's channel does not reach. The state saved on quit maps one host slot to
# the effect in slot 3 as "FX3: Gain", at the Gain's value when it was bound, and no slot to Drift. Before that, in a
# launch with nothing loaded, Learn only says "Load a synth first" (read from the report while the notice shows, for
# about 2 s) and binds nothing.
# Usage: standalone-d2-learn-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
[ -d "$plugins/Velmora Test Gain.vst3" ] || { echo "SKIP: no test gain effect at $plugins"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"
gain="Velmora Test Gain"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$gain.vst3" "$home/.vst3/" || fail "could not copy $gain into $home/.vst3"

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"

# "x y w h" of a rectangle line of a report: rect REPORT KEY
rect() { sed -n "s/^$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | tr -d "\r"; }
# What Learn reads in a report
learn_text() { tr -d "\r" <<<"$1" | sed -n "s/^mapping_learn [0-9-]*,[0-9-]* [0-9]*x[0-9]* //p"; }
# Presses the window's point $1, $2 (its own units, as the report places things) through the editor
press_window_at() {
    local at
    at=$(control find id=editor | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(round(x + float(sys.argv[1]) * w / sw), round(y + float(sys.argv[2]) * h / sh))" "$1" "$2") || return 1
    control_press_in_window editor ${at% *} ${at#* }
}

# A launch whose header's mixer button opens the mixer: sets mx, my, mw, mh to the mixer and lx, ly, lw, lh to Learn,
# which is lent to the mixer's AUTOMATION row (the row 37 down the panel, above MIDI GEN at 92) and reads "Learn"
launch_with_mixer() {
    local shown
    control_launch "$home/run.log"
    control_press header.mixer || fail "the mixer button took no press"
    control_wait 10 report -- "text=~^mixer_panel " "text=~^mapping_learn .* Learn\$" >/dev/null \
        || fail "the mixer button opened no mixer with Learn: $(window_report | grep "^mixer\|^mapping")"
    shown=$(window_report)
    read -r mx my mw mh <<<"$(rect "$shown" mixer_panel)"
    [ -n "${mh:-}" ] || fail "the window report places no mixer panel: $(tail -n 8 <<<"$shown")"
    read -r lx ly lw lh <<<"$(rect "$shown" mapping_learn)"
    [ -n "${lh:-}" ] || fail "the window report places no Learn: $(grep "^mixer\|^mapping" <<<"$shown")"
    [ "$(learn_text "$shown")" = Learn ] || fail "Learn reads \"$(learn_text "$shown")\""
    [ "$lx" -ge "$mx" ] && [ $((lx + lw)) -le $((mx + mw)) ] && [ "$ly" -ge $((my + 30)) ] \
        && [ $((ly + lh)) -le $((my + 92)) ] \
        || fail "Learn at $lx,$ly ${lw}x$lh is not on the AUTOMATION row of the mixer at $mx,$my ${mw}x$mh"
    echo "the mixer shows at $mx,$my ${mw}x$mh, Learn on its AUTOMATION row at $lx,$ly ${lw}x$lh"
}

# Nothing loaded: Learn says "Load a synth first" and binds nothing
unlearned=$(state mappings "$settings")
launch_with_mixer
control_press text=Learn || fail "Learn took no press"
control_wait 2 report -- "text=~^mapping_learn .* Load a synth first\$" >/dev/null \
    || fail "Learn with nothing loaded reads \"$(learn_text "$(window_report)")\""
echo "Learn with nothing loaded: \"Load a synth first\""
control_quit || fail "the Standalone did not quit cleanly"
[ "$(state mappings "$settings")" = "$unlearned" ] \
    || fail "Learn with nothing loaded bound: $(state mappings "$settings")"

# The test gain effect in the third slot
state fxslot "$settings" 2 "file=$home/.vst3/$gain.vst3" "name=$gain" bypass=0 recvMidi=0 mix=1.0 gain=1.0 state= \
    || fail "the state takes no effect slot"
json _ "{\"mixerPanelOpen\": false}" || fail "could not write the settings"
launch_with_mixer

# Learn pressed: it watches for 12 s
control_press text=Learn || fail "Learn took no press"
control_wait 5 report -- "text=~^mapping_learn .* Move a knob" >/dev/null \
    || fail "Learn is not watching: \"$(learn_text "$(window_report)")\""

# At 100 % the slot rows start 172 down the panel, 38 high every 44; a still press on the third row's body (62 in)
# docks the effect's editor (480 x 300, in a frame of 490 x 335: 5 in, below its 30 high header)
press_window_at $((mx + 62)) $((my + 172 + 44 * 2 + 13)) || fail "the third slot took no press"
control_wait 10 report -- "text=~^fx_frame 2 " >/dev/null \
    || fail "a press on slot 3 docked no editor: $(window_report | grep "^fx_\|^mixer\|^mapping")"
framed=$(window_report)
read -r fx fy fw fh <<<"$(rect "$framed" "fx_frame 2")"
[[ "$(learn_text "$framed")" == "Move a knob"* ]] \
    || fail "Learn is not watching once the editor docked: \"$(learn_text "$framed")\""
echo "the effect's editor docked at $fx,$fy ${fw}x$fh, Learn still watching"

# Its Gain slider (12 in, 40 high, across the editor) dragged from a third to two thirds of its width, in the
# plug-in's own window, through the X server
sx=$((fx + 5 + 12)); sy=$((fy + 30 + 12 + 20)); span=456
xdotool mousemove --window "$w" $((sx + span / 3)) "$sy" mousedown 1 \
    mousemove --window "$w" $((sx + span * 5 / 12)) "$sy" mousemove --window "$w" $((sx + span / 2)) "$sy" \
    mousemove --window "$w" $((sx + span * 7 / 12)) "$sy" mousemove --window "$w" $((sx + span * 2 / 3)) "$sy" \
    mouseup 1
bound_live() { control_text state | python3 "$scripts/standalone-state.py" mappings - | grep -q "fxSlot=2 "; }
waits 10 bound_live || fail "the Gain drag bound nothing: $(learn_text "$(window_report)")"

control_quit || fail "the Standalone did not quit cleanly"
mappings=$(state mappings "$settings")
bound=$(grep "fxSlot=2 " <<<"$mappings")
[ "$(grep -c . <<<"$bound")" = 1 ] || fail "not one slot bound to the effect in slot 3: $mappings"
grep -q "hostedParam=0 .*name=FX3: Gain value=" <<<"$bound" || fail "the slot bound to slot 3 says: $bound"
# The slot took the Gain's value as Learn bound it (the drag had moved it off its default of 1),
# not the slot's own 0 that the knob would jump to at the host's first write
value=$(sed -n "s/.* value=\([0-9.]*\).*/\1/p" <<<"$bound")
awk -v v="${value:-0}" "BEGIN { exit !(v > 0.05 && v < 0.95) }" \
    || fail "the slot bound to the Gain holds ${value:-no value}, not the Gain's value at the bind: $bound"
grep -q "Drift" <<<"$mappings" && fail "the drifting parameter was bound: $mappings"
slots=$(state fxslots "$settings")
grep -q "index=2 .*name=$gain" <<<"$slots" || fail "the saved slots are: $slots"
echo "bound: $bound"
echo "PASS"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts" "$plugins"
