#!/usr/bin/env bash
# The Sound page's automation side panel in the Standalone under a virtual X server with openbox, driven with xdotool,
# at 100 %. The saved state hosts "Velmora Test Sine" (copied into the private home's ~/.vst3, a folder the host
# trusts) with the panel collapsed ("automationPanelOpen" off). The window report (copied through the File menu) tells
# where the panel and the mapping controls' Learn lie. On the Sound page the panel is a tab 30 wide at the page's
# left, below the 40 high mapping strip, holding Learn with empty bounds. A press on the tab opens it 196 wide, Learn
# laid out on its second row (12 in, 102 down), where a press on it starts the watch; a press on its collapse button
# "‹" turns it back into the tab, Learn empty in it again. The header's mixer button then opens the mixer over the
# page, in a window of its own: the panel still holds the controls while it shows. Away from the Sound page the panel
# hides and the controls go to the mixer's AUTOMATION row. The settings saved on quit keep the panel collapsed.
# Usage: standalone-automation-panel-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
synth="Velmora Test Sine"

[ -d "$plugins/$synth.vst3" ] || { echo "SKIP: no test instrument at $plugins/$synth.vst3"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd xwininfo python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; synth="$6"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/$synth.vst3"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"

first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vts0\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
state hosted "$settings" "$synth" VST3 "$bundle" "$unique_id" || fail "could not host $synth"
state set "$settings" useBuiltInSynth=0 || fail "could not choose the hosted synth"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"automationPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
# At 100 % the File button sits 256 px left of the right edge, 23 down
file_button_x=256; file_button_y=23

# "x y w h" of a rectangle line of a report: rect REPORT KEY
rect() { sed -n "s/^$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | tr -d "\r"; }
# The panel'"'"'s open word in a report
panel_open() { tr -d "\r" <<<"$1" | sed -n "s/^automation_panel .* open=\([01]\)$/\1/p"; }
learn_text() { tr -d "\r" <<<"$1" | sed -n "s/^mapping_learn [0-9-]*,[0-9-]* [0-9]*x[0-9]* //p"; }
lines_of() { grep "^automation_panel\|^mapping_learn\|^mixer_panel" <<<"$1" | tr -d "\r" | tr "\n" ";"; }

# A fresh report: sets shown, ax, ay, aw, ah to the panel and lx, ly, lw, lh to Learn
read_report() {
    shown=$(window_report)
    ax=; ay=; aw=; ah=; lx=; ly=; lw=; lh=
    read -r ax ay aw ah <<<"$(rect "$shown" automation_panel)"
    read -r lx ly lw lh <<<"$(rect "$shown" mapping_learn)"
}
# The collapsed tab: 30 wide at the page'"'"'s left below the strip, Learn in it with empty bounds
expect_collapsed() {
    [ -n "${ah:-}" ] || fail "$1: the report places no automation panel: $(lines_of "$shown")"
    [ "$(panel_open "$shown")" = 0 ] || fail "$1: the panel reads open: $(lines_of "$shown")"
    [ "$aw" = 30 ] && [ "$ax" = 0 ] && [ "$ay" -ge 40 ] || fail "$1: the tab lies at $ax,$ay ${aw}x$ah"
    [ -n "${lh:-}" ] || fail "$1: the report places no Learn: $(lines_of "$shown")"
    [ "${lw}x$lh" = 0x0 ] && [ "$lx" -ge "$ax" ] && [ "$lx" -le $((ax + aw)) ] \
        || fail "$1: Learn at $lx,$ly ${lw}x$lh is not kept empty in the tab at $ax,$ay ${aw}x$ah"
}

launch_window "$home/run.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"
sleep 1

# The page switch onto the Sound page (found while the mixer is closed: its button lights in the same green once
# open)
page_switch_x=$(switch_x)
[ -n "$page_switch_x" ] || fail "the header shows no page switch"
xdotool mousemove --window "$w" "$page_switch_x" 24 sleep 0.3 click 1
xdotool mousemove --window "$w" 700 $((height - 40))
sleep 1.5
read_report
expect_collapsed "on the Sound page"
echo "collapsed: the tab at $ax,$ay ${aw}x$ah, Learn kept in it at $lx,$ly ${lw}x$lh"

# A press on the tab opens the panel: 196 wide, Learn on its second row (12 in, 66 + 28 + 8 down, 28 high)
xdotool mousemove --window "$w" $((ax + aw / 2)) $((ay + ah / 2)) sleep 0.3 click 1
sleep 0.8
xdotool mousemove --window "$w" 700 $((height - 40))
read_report
[ "$(panel_open "$shown")" = 1 ] || fail "the tab did not open the panel: $(lines_of "$shown")"
[ "$aw" = 196 ] && [ "$ax" = 0 ] || fail "the open panel lies at $ax,$ay ${aw}x$ah"
[ -n "${lh:-}" ] && [ "$lx" = $((ax + 12)) ] && [ "$ly" = $((ay + 102)) ] && [ "$lh" = 28 ] && [ "$lw" -ge 60 ] \
    && [ $((lx + lw)) -le $((ax + aw - 12)) ] \
    || fail "Learn at $lx,$ly ${lw}x${lh:-} is not on the open panel'"'"'s second row ($ax,$ay ${aw}x$ah)"
[ "$(learn_text "$shown")" = Learn ] || fail "Learn reads \"$(learn_text "$shown")\""
[ "$(json automationPanelOpen)" = True ] || fail "the settings do not keep the panel open"
echo "open: the panel at $ax,$ay ${aw}x$ah, Learn in it at $lx,$ly ${lw}x$lh"

# Learn pressed in the panel starts the watch there
xdotool mousemove --window "$w" $((lx + lw / 2)) $((ly + lh / 2)) sleep 0.3 click 1
sleep 0.3
xdotool mousemove --window "$w" 700 $((height - 40))
read_report
[[ "$(learn_text "$shown")" == "Move a knob"* ]] || fail "Learn in the panel reads \"$(learn_text "$shown")\""
echo "Learn in the panel watches: \"$(learn_text "$shown")\""
xdotool mousemove --window "$w" $((lx + lw / 2)) $((ly + lh / 2)) sleep 0.3 click 1
sleep 0.3

# The collapse button "‹" (36 in from the right, 5 down, 30 x 28) turns it back into the tab
xdotool mousemove --window "$w" $((ax + aw - 36 + 15)) $((ay + 5 + 14)) sleep 0.3 click 1
sleep 0.8
xdotool mousemove --window "$w" 700 $((height - 40))
read_report
expect_collapsed "after the collapse button"
[ "$(json automationPanelOpen)" = False ] || fail "the settings keep the collapsed panel open"
echo "collapsed again: the tab at $ax,$ay ${aw}x$ah, Learn at $lx,$ly ${lw}x$lh"

# The mixer over the Sound page (its header button, 34 wide, about 176 px left of the right edge): over the hosted
# synth'"'"'s view it floats in a window of its own (xwininfo tells its place), and the panel, still showing, keeps the
# controls
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
before=$(visible_windows)
xdotool mousemove --window "$w" $((width - 176)) 23 sleep 0.3 click 1
mixer_window() { comm -13 <(echo "$before") <(visible_windows) | head -n 1; }
a_mixer_window() { [ -n "$(mixer_window)" ]; }
waits 5 a_mixer_window || fail "the mixer button opened no mixer window over the Sound page"
[ "$(json mixerPanelOpen)" = True ] || fail "the settings do not keep the mixer open"
floating=$(xwininfo -id "$(mixer_window)" | awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF} /^ *Width/ {w=\$NF} /^ *Height/ {h=\$NF} END {print x \",\" y, w \"x\" h}")
# Its window shows the mixer itself, at the size it has in the window (330 wide at 100 %): its rows'"'"' light labels
read -r fw fh <<<"$(xwininfo -id "$(mixer_window)" | awk "/^ *Width/ {w=\$NF} /^ *Height/ {h=\$NF} END {print w, h}")"
[ "$fw" = 330 ] && [ "$fh" -ge 200 ] || fail "the floating mixer window is ${fw}x$fh, not the mixer panel'"'"'s 330 wide"
labels=$(xwd -silent -id "$(mixer_window)" | python3 "$scripts/standalone-picture.py" glyphs 0 $((fh - 1)) 0 $((fw - 1)) | wc -w)
[ "$labels" -ge 3 ] || fail "the floating mixer window shows no mixer (only $labels runs of text)"
read_report
expect_collapsed "with the mixer over the Sound page"
echo "the mixer floats at $floating over the Sound page, showing its panel ($labels runs of text); the tab keeps Learn"

# The page switch back onto the roll: the panel hides and Learn goes to the mixer'"'"'s AUTOMATION row (30 to 92 down)
xdotool mousemove --window "$w" "$page_switch_x" 24 sleep 0.3 click 1
sleep 1.5
read_report
[ -z "${ah:-}" ] || fail "the automation panel shows away from the Sound page: $(lines_of "$shown")"
read -r mx my mw mh <<<"$(rect "$shown" mixer_panel)"
[ -n "${mh:-}" ] && [ -n "${lh:-}" ] && [ "$lw" -gt 0 ] && [ "$lx" -ge "$mx" ] && [ $((lx + lw)) -le $((mx + mw)) ] \
    && [ "$ly" -ge $((my + 30)) ] && [ $((ly + lh)) -le $((my + 92)) ] \
    || fail "away from the Sound page Learn is not on the mixer'"'"'s AUTOMATION row: $(lines_of "$shown")"
echo "away from the Sound page: Learn on the mixer'"'"'s AUTOMATION row at $lx,$ly ${lw}x$lh"

quit "$w" || fail "the Standalone did not quit cleanly"
[ "$(json automationPanelOpen)" = False ] || fail "the settings saved on quit keep the panel open"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts" "$plugins" "$synth"
