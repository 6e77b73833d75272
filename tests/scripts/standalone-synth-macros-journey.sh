#!/usr/bin/env bash
# The synth macros panel in the Standalone under a virtual X server with openbox, driven through its test control
# channel (the knob dragged through it too); the panel's state gives each macro's name and value. The saved
# state hosts "Velmora Test Sine" (copied into the private home's ~/.vst3, a folder the host trusts) with two macros
# pinned on its "Gain": "Bright" at 50 % and "Warm". On the Sound page the window report gives the place of the title
# bar's "Macros 2" pill; a click on it opens the panel in a call-out box on the desktop. Dragging the first knob 30 px
# up turns "Bright" to 70 %, a double click on its name and "Air" with Return renames it, and the second macro's
# right-click menu removes "Warm". The state saved on quit holds "Air" at 0.7 alone.
# Usage: standalone-synth-macros-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
synth="Velmora Test Sine"

[ -d "$plugins/$synth.vst3" ] || { echo "FAIL: no test instrument at $plugins/$synth.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd xwininfo python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 140 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; synth="$6"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/$synth.vst3"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"

control_first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vts0\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
python3 "$scripts/standalone-state.py" hosted "$settings" "$synth" VST3 "$bundle" "$unique_id" \
    || fail "could not host $synth"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 || fail "could not choose the hosted synth"
python3 "$scripts/standalone-state.py" macro "$settings" 0 120 Bright 0.5 gain:Gain \
    && python3 "$scripts/standalone-state.py" macro "$settings" 1 121 Warm 0.25 gain:Gain \
    || fail "could not pin the macros"

control_launch "$home/macros.log"

breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"

# The page switch onto the Sound page, where the synth shows under its title bar with the Macros pill
control_press header.page || fail "the page switch took no press"

pill=
report=
pill_reported() {
    report=$(window_report)
    pill=$(sed -n "s/^macros_pill \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$pill" ]
}
waits 10 pill_reported || fail "the window report gives no Macros pill: $(tail -n 4 <<<"$report")"
read -r px py pw ph <<<"$pill"
echo "the Macros pill at $px,$py (${pw}x$ph)"

# The call-out box is a new window of the desktop: two macros make a panel of 208 x 150 inside its border
viewable() { xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) .*/\1/p" | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$id"; done | sort; }
before=$(viewable)
control_press_in_window editor $((px + pw / 2)) $((py + ph / 2)) || fail "the Macros pill took no press"
control_wait 10 find id=synth_macros -- showing=true state.count=2 >/dev/null || fail "the Macros pill opened no macros panel"
[ "$(control_field size find id=synth_macros)" = "[208, 150]" ] \
    || fail "the panel of two macros is $(control_field size find id=synth_macros), not 208 x 150"
# (the window system is asked for the new window until it has mapped it)
box=
callout_box_mapped() {
    local id
    for id in $(comm -13 <(echo "$before") <(viewable)); do
        read -r bx by bw bh <<<"$(xwininfo -id "$id" | awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF} /^ *Width/ {w=\$NF} /^ *Height/ {h=\$NF} END {print x, y, w, h}")"
        [ "$bw" -gt 208 ] && [ "$bw" -lt 300 ] && [ "$bh" -gt 150 ] && [ "$bh" -lt 260 ] && { box=$id; return 0; }
    done
    return 1
}
waits 5 callout_box_mapped || fail "the Macros pill opened no call-out box"
read -r ox oy <<<"$(control_field bounds find id=synth_macros | python3 -c "import json, sys; print(*(int(round(v)) for v in json.load(sys.stdin)[:2]))")"
[ -n "${oy:-}" ] || fail "the channel places no macros panel"
echo "the macros panel shows at $ox,$oy in a ${bw}x$bh box"
# The state of the panel once it holds the conditions given
macros_hold() { control_wait 10 find id=synth_macros -- "$@" >/dev/null; }
macros_hold state.macros.0.name=Bright state.macros.0.text=50% state.macros.1.name=Warm \
    || fail "the panel shows not Bright at 50 % and Warm: $(control_field state find id=synth_macros)"

# The first knob (centre 58, 70 of the panel) dragged 30 px up in six steps: 50 % + 30 / 150
control press id=synth_macros x=58 y=70 to_x=58 to_y=40 steps=6 | grep -q "\"pressed\": true" \
    || fail "the first knob took no drag"
macros_hold state.dragging=false "state.macros.0.text!=50%" || fail "the drag left Bright at 50 %"
echo "the first knob dragged 30 px up: $(control_field state.macros.0.text find id=synth_macros)"

# A double click on its name (the line under the knob) opens the rename editor over it; "Air" and Return
control press id=synth_macros x=58 y=111 clicks=2 | grep -q "\"pressed\": true" || fail "the first name took no double click"
macros_hold state.renaming=true || fail "a double click on the first name opened no rename editor"
control key key=ctrl+a >/dev/null
control type text=Air >/dev/null
control key key=Return >/dev/null
macros_hold state.renaming=false state.macros.0.name=Air || fail "Air and Return did not rename the first macro"

# The second macro'"'"'s right-click menu: "Moves 1 setting", "Rename...", "Remove this macro"
control press id=synth_macros x=150 y=70 button=right | grep -q "\"pressed\": true" || fail "the second knob took no right-click"
control_menu "Remove this macro" || fail "a right-click on the second knob opened no menu with Remove this macro"
macros_hold state.count=1 state.macros.0.name=Air || fail "\"Remove this macro\" left $(control_field state.count find id=synth_macros) macros"

control key key=Escape >/dev/null
control_wait 10 find id=synth_macros -- "showing!=true" >/dev/null || fail "Escape left the macros panel open"
control_quit || fail "the Standalone did not quit cleanly"
macros=$(python3 "$scripts/standalone-state.py" macros "$settings")
echo "saved macros: $macros"
read -r index slot value name <<<"$macros"
[ "$(wc -l <<<"$macros")" = 1 ] || fail "\"Remove this macro\" left the second macro pinned"
[ "$index $slot $name" = "0 120 Air" ] || fail "the first macro was not renamed to Air on slot 120"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 0.7) < 0.02 else 1)" "$value" \
    || fail "the knob dragged 30 px up left the macro at $value, not 0.7"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts" "$plugins" "$synth"
