#!/usr/bin/env bash
# An effect's editor through its docked frame and its floating window in the Standalone, under a virtual X server with
# openbox, driven through its test control channel (the plug-in's own button through the X server), in
# one launch. The state puts the test gain effect (a resizable editor that can grow itself) in slot 1 and the test delay
# in slot 2; the header's mixer button opens the mixer. The window report tells where the mixer, the docked frames and
# their float buttons lie and which slots float in windows. A click on slot 1 docks the gain's editor in a frame; its
# "Bigger" button grows the editor and the frame follows; the float button moves it into a window of its own, at least
# 220 wide and kept above (xprop); PINNED turns AUTO and back; dragging slot 1 onto slot 2 keeps the window with its
# effect; RE-DOCK docks it again; floated once more, the effect is removed with its window open: no window is left.
# Usage: standalone-effect-windows-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

for name in "Velmora Test Gain" "Velmora Test Delay 64"; do
    [ -d "$plugins/$name.vst3" ] || { echo "FAIL: no test effect at $plugins/$name.vst3"; exit 1; }
done

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo xprop wmctrl openbox xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 200 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"
gain="Velmora Test Gain"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# Copies, not links: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
for name in "$gain" "Velmora Test Delay 64"; do
    cp -r "$plugins/$name.vst3" "$home/.vst3/" || fail "could not copy $name into $home/.vst3"
done

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
state fxslot "$settings" 0 "file=$home/.vst3/$gain.vst3" "name=$gain" bypass=0 recvMidi=0 mix=1.0 gain=1.0 state= \
    || fail "the state takes no effect slot"
state fxslot "$settings" 1 "file=$home/.vst3/Velmora Test Delay 64.vst3" "name=Velmora Test Delay 64" bypass=0 \
    recvMidi=0 mix=1.0 gain=1.0 state= || fail "the state takes no second effect slot"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
control_launch "$home/run.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
control_wait 10 find id=editor -- in_window.2=1400 in_window.3=850 >/dev/null || fail "the editor did not take 1400 x 850"

# One line of a fresh window report (its words after the key): report KEY
report() { window_report | sed -n "s/^$1 //p" | tr -d "\r"; }
# A report once the Python regular expression $1 matches in it (10 s), in its lines
report_when() { control_wait 10 report -- "text=~$1" >/dev/null; }
# A press at the point $1, $2 of the window, through the channel
press_at() { control_press_in_window editor "$1" "$2" || fail "the point $1,$2 took no press"; }
# "x y w h" of a rectangle line: rect KEY
rect() { report "$1" | sed -n "s/^\([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }
# The X window of the effect window named $1 (empty when none)
effect_window() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
kept_above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
window_width() { xwininfo -id "$1" | sed -n "s/.*Width: \([0-9]*\).*/\1/p"; }
no_effect_window() { [ -z "$(effect_window "$gain")" ]; }
an_effect_window() { [ -n "$(effect_window "$gain")" ]; }

# The header'"'"'s mixer button opens the mixer
control_press header.mixer || fail "the header shows no mixer button"
report_when "^mixer_panel "
read -r mx my mw mh <<<"$(rect mixer_panel)"
[ -n "${mh:-}" ] || fail "the window report places no mixer panel: $(window_report | tail -n 8)"
echo "the mixer shows at $mx,$my ${mw}x$mh"
# At 100 % the slot rows start 172 down the panel, 38 high every 44, 12 in; a still press on a row'"'"'s body (50 in)
# opens its editor
slot_x=$((mx + 62)); slot_y() { echo $((my + 172 + 44 * $1 + 13)); }

# A click on slot 1: the gain'"'"'s editor (480 x 300) docks in a frame of 490 x 335, clear of the mixer
press_at "$slot_x" "$(slot_y 0)"
report_when "^fx_frame 0 "
read -r fx fy fw fh <<<"$(rect "fx_frame 0")"
[ -n "${fh:-}" ] || fail "a click on slot 1 docked no editor: $(window_report | grep "^fx_\|^mixer" )"
[ "${fw}x$fh" = "490x335" ] || fail "the docked frame is ${fw}x$fh, not 490x335"
if [ $((fx + fw)) -gt "$mx" ] && [ "$fx" -lt $((mx + mw)) ] && [ $((fy + fh)) -gt "$my" ] && [ "$fy" -lt $((my + mh)) ]; then
    fail "the docked frame at $fx,$fy ${fw}x$fh covers the mixer at $mx,$my ${mw}x$mh"
fi
no_effect_window || fail "a docked editor opened a window of its own"
echo "the gain'"'"'s editor docked at $fx,$fy ${fw}x$fh"

# Its "Bigger" button (12 in from the editor'"'"'s bottom left, 100 x 28; the editor 5 in, below the 30 header) grows
# the editor by 100 x 50 from the plug-in'"'"'s side: the frame follows, in place. The plug-in'"'"'s editor is a window of
# its own inside the frame, which the channel does not reach: the click goes through the X server
xdotool mousemove --window "$w" $((fx + 5 + 12 + 50)) $((fy + 30 + 300 - 12 - 14)) sleep 0.3 click 1
report_when "^fx_frame 0 [0-9-]*,[0-9-]* 590x385"
read -r gx gy gw gh <<<"$(rect "fx_frame 0")"
[ "$gx,$gy ${gw}x$gh" = "$fx,$fy 590x385" ] || fail "after the editor grew the frame is $gx,$gy ${gw}x$gh"
echo "the frame followed the editor: ${gw}x$gh"

# The float button: a window of its own named after the effect, at least 220 wide, kept above
read -r bx by bw bh <<<"$(rect "fx_frame_float 0")"
[ -n "${bh:-}" ] || fail "the report names no float button"
press_at $((bx + bw / 2)) $((by + bh / 2))
waits 10 an_effect_window || fail "the float button opened no window"
fw_id=$(effect_window "$gain")
[ "$(window_width "$fw_id")" -ge 220 ] || fail "the effect window is $(window_width "$fw_id") wide"
waits 5 kept_above "$fw_id" || fail "the floating window is not kept above"
report_when "^fx_window 0 pinned=1 "
[ -z "$(report "fx_frame 0")" ] || fail "a frame stays docked beside the floating window"
[ "$(report "fx_window 0")" = "pinned=1 $gain" ] || fail "the report says \"$(report "fx_window 0")\" of slot 1"
echo "floated into a window $(window_width "$fw_id") wide, kept above"

# PINNED (68 in, 58 wide on the 30 high toolbar) turns AUTO: no longer above; a second press pins it again
for pinned in 0 1; do
    fw_id=$(effect_window "$gain")
    # (an AUTO window may lie below the main window: it is raised first; the press goes through its own window)
    xdotool windowraise "$fw_id"
    control press "text=$gain" x=97 y=15 | grep -q "\"pressed\": true" || fail "the effect window took no press on its pin"
    report_when "^fx_window 0 pinned=$pinned "
    waits 5 an_effect_window || fail "the window went after a press on its pin"
    fw_id=$(effect_window "$gain")
    if [ "$pinned" = 1 ]; then waits 5 kept_above "$fw_id" || fail "PINNED again does not keep the window above"
    else waits 5 eval "! kept_above $fw_id" || fail "AUTO keeps the window above"; fi
    [ "$(report "fx_window 0")" = "pinned=$pinned $gain" ] || fail "after the pin press: $(report "fx_window 0")"
done
echo "PINNED turned AUTO and back"

# Slot 1 dragged onto slot 2 (through the channel, in four steps): the effects change places, the window stays open
# with the gain
control_drag_in_window editor "$slot_x" "$(slot_y 0)" "$slot_x" "$(slot_y 1)" steps=4 || fail "slot 1 took no drag"
report_when "^fx_window 1 pinned=1 "
moved=$(window_report)
grep -q "^fx_window 1 pinned=1 $gain" <<<"$moved" || fail "after the reorder the windows are: $(grep "^fx_" <<<"$moved")"
grep -q "^fx_window 0" <<<"$moved" && fail "slot 1 still has a window after the reorder"
an_effect_window || fail "the window closed when its effect moved"
echo "the window moved to slot 2 with its effect"

# RE-DOCK (6 in, 58 wide): the window goes and the editor docks again from its new slot
fw_id=$(effect_window "$gain")
xdotool windowraise "$fw_id"
control press "text=$gain" x=35 y=15 | grep -q "\"pressed\": true" || fail "the effect window took no press on RE-DOCK"
waits 5 no_effect_window || fail "RE-DOCK left the window open"
report_when "^fx_frame 1 "
read -r rx ry rw rh <<<"$(rect "fx_frame 1")"
[ -n "${rh:-}" ] || fail "RE-DOCK docked no frame for slot 2: $(window_report | grep "^fx_")"
echo "re-docked at $rx,$ry ${rw}x$rh"

# Floated again and removed (the remove button, 34 in from the row'"'"'s right, 11 down): no window is left
read -r bx by bw bh <<<"$(rect "fx_frame_float 1")"
press_at $((bx + bw / 2)) $((by + bh / 2))
waits 10 an_effect_window || fail "the float button of slot 2 opened no window"
press_at $((mx + mw - 34 + 8)) $((my + 172 + 44 + 11 + 8))
waits 5 no_effect_window || fail "a window is left after the effect was removed"
report_when "\\A(?![\\s\\S]*^fx_)"
left=$(window_report | grep "^fx_")
[ -z "$left" ] || fail "after the removal the report still says: $left"
echo "removed: no window and no frame left"

control_quit || fail "the Standalone did not quit cleanly"
slots=$(state fxslots "$settings")
grep -q "Velmora Test Gain" <<<"$slots" && fail "the saved state still holds the removed effect: $slots"
grep -q "index=0 .*name=Velmora Test Delay 64" <<<"$slots" || fail "the saved slots are: $slots"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$plugins"
