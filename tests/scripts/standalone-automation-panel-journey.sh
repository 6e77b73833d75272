#!/usr/bin/env bash
# The Sound page's automation side panel in the Standalone under a virtual X server with openbox, driven through its
# test control channel, at 100 %. The saved state hosts "Velmora Test Sine" (copied into the private home's ~/.vst3, a folder the host
# trusts) with the panel collapsed ("automationPanelOpen" off). The window report (read through the channel) tells
# where the panel and the mapping controls' Learn lie. On the Sound page the panel is a tab 30 wide at the page's
# left, below the 40 high mapping strip, holding Learn with empty bounds. A press on the tab opens it 196 wide, Learn
# laid out on its second row (12 in, 102 down), where a press on it starts the watch; a press on its collapse button
# "‹" turns it back into the tab, Learn empty in it again. The header's mixer button then opens the mixer ("mixer.panel") over
# the page, in a window of its own (its place in its window is its window's corner, 330 wide): the panel still holds the controls while it shows. Away from the Sound page the panel
# hides and the controls go to the mixer's AUTOMATION row. The settings saved on quit keep the panel collapsed.
# Usage: standalone-automation-panel-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
synth="Velmora Test Sine"

[ -d "$plugins/$synth.vst3" ] || { echo "SKIP: no test instrument at $plugins/$synth.vst3"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 170 <<'JOURNEY'
synth="Velmora Test Sine"
bundle="$home/.vst3/$synth.vst3"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"

control_first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b'Vlmt', 'big'), int.from_bytes(b'Vts0', 'big')]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, 'x'))")
state hosted "$settings" "$synth" VST3 "$bundle" "$unique_id" || fail "could not host $synth"
state set "$settings" useBuiltInSynth=0 editorW=1400 editorH=850 || fail "could not choose the hosted synth"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"automationPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"

# "x y w h" of a rectangle line of a report: rect REPORT KEY
rect() { sed -n "s/^$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | tr -d "\r"; }
# The panel's open word in a report
panel_open() { tr -d "\r" <<<"$1" | sed -n "s/^automation_panel .* open=\([01]\)$/\1/p"; }
learn_text() { tr -d "\r" <<<"$1" | sed -n "s/^mapping_learn [0-9-]*,[0-9-]* [0-9]*x[0-9]* //p"; }
lines_of() { grep "^automation_panel\|^mapping_learn\|^mixer_panel" <<<"$1" | tr -d "\r" | tr "\n" ";"; }

# A fresh report, once it holds a line matching the regular expression $1 (any report without one): sets shown, ax,
# ay, aw, ah to the panel and lx, ly, lw, lh to Learn
read_report() {
    [ -z "${1:-}" ] || report_has "$1"
    shown=$(window_report)
    ax=; ay=; aw=; ah=; lx=; ly=; lw=; lh=
    read -r ax ay aw ah <<<"$(rect "$shown" automation_panel)"
    read -r lx ly lw lh <<<"$(rect "$shown" mapping_learn)"
}
# The collapsed tab: 30 wide at the page's left below the strip, Learn in it with empty bounds
expect_collapsed() {
    [ -n "${ah:-}" ] || fail "$1: the report places no automation panel: $(lines_of "$shown")"
    [ "$(panel_open "$shown")" = 0 ] || fail "$1: the panel reads open: $(lines_of "$shown")"
    [ "$aw" = 30 ] && [ "$ax" = 0 ] && [ "$ay" -ge 40 ] || fail "$1: the tab lies at $ax,$ay ${aw}x$ah"
    [ -n "${lh:-}" ] || fail "$1: the report places no Learn: $(lines_of "$shown")"
    [ "${lw}x$lh" = 0x0 ] && [ "$lx" -ge "$ax" ] && [ "$lx" -le $((ax + aw)) ] \
        || fail "$1: Learn at $lx,$ly ${lw}x$lh is not kept empty in the tab at $ax,$ay ${aw}x$ah"
}
# A press at the point $1, $2 of the window (the report's units, the window's pixels at 100 %), then the pointer onto
# the status bar
press_at() {
    control_press_in_window editor "$1" "$2" || fail "$3 took no press"
    control hover id=status_bar >/dev/null
}

control_launch "$home/run.log"
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"

# The page switch onto the Sound page
control_press header.page || fail "the header's page switch took no press"
control hover id=status_bar >/dev/null
read_report "^automation_panel "
expect_collapsed "on the Sound page"
echo "collapsed: the tab at $ax,$ay ${aw}x$ah, Learn kept in it at $lx,$ly ${lw}x$lh"

# A press on the tab opens the panel: 196 wide, Learn on its second row (12 in, 66 + 28 + 8 down, 28 high)
press_at $((ax + aw / 2)) $((ay + ah / 2)) "the tab"
read_report "^automation_panel .* open=1$"
[ "$(panel_open "$shown")" = 1 ] || fail "the tab did not open the panel: $(lines_of "$shown")"
[ "$aw" = 196 ] && [ "$ax" = 0 ] || fail "the open panel lies at $ax,$ay ${aw}x$ah"
[ -n "${lh:-}" ] && [ "$lx" = $((ax + 12)) ] && [ "$ly" = $((ay + 102)) ] && [ "$lh" = 28 ] && [ "$lw" -ge 60 ] \
    && [ $((lx + lw)) -le $((ax + aw - 12)) ] \
    || fail "Learn at $lx,$ly ${lw}x${lh:-} is not on the open panel's second row ($ax,$ay ${aw}x$ah)"
[ "$(learn_text "$shown")" = Learn ] || fail "Learn reads \"$(learn_text "$shown")\""
[ "$(json automationPanelOpen)" = True ] || fail "the settings do not keep the panel open"
echo "open: the panel at $ax,$ay ${aw}x$ah, Learn in it at $lx,$ly ${lw}x$lh"

# Learn pressed in the panel starts the watch there; a second press ends it
press_at $((lx + lw / 2)) $((ly + lh / 2)) "Learn"
read_report "^mapping_learn [0-9-]*,[0-9-]* [0-9]*x[0-9]* Move a knob"
[[ "$(learn_text "$shown")" == "Move a knob"* ]] || fail "Learn in the panel reads \"$(learn_text "$shown")\""
echo "Learn in the panel watches: \"$(learn_text "$shown")\""
press_at $((lx + lw / 2)) $((ly + lh / 2)) "Learn watching"
read_report "^mapping_learn [0-9-]*,[0-9-]* [0-9]*x[0-9]* Learn$"
[ "$(learn_text "$shown")" = Learn ] || fail "a second press on Learn left it reading \"$(learn_text "$shown")\""

# The collapse button "‹" (36 in from the right, 5 down, 30 x 28) turns it back into the tab
press_at $((ax + aw - 36 + 15)) $((ay + 5 + 14)) "the collapse button"
read_report "^automation_panel .* open=0$"
expect_collapsed "after the collapse button"
[ "$(json automationPanelOpen)" = False ] || fail "the settings keep the collapsed panel open"
echo "collapsed again: the tab at $ax,$ay ${aw}x$ah, Learn at $lx,$ly ${lw}x$lh"

# The mixer over the Sound page (its header button): over the hosted synth's view it floats in a window of its own
# (it lies at its window's corner, the window the mixer's 330 wide at 100 %), and the panel, still showing, keeps the
# controls
control_press header.mixer || fail "the header's mixer button took no press"
control hover id=status_bar >/dev/null
mixer=$(control_wait 5 find id=mixer.panel -- showing=true "in_window.0=0" "in_window.1=0" "in_window.2=330") \
    || fail "the mixer button opened no mixer window over the Sound page: $mixer"
[ "$(json mixerPanelOpen)" = True ] || fail "the settings do not keep the mixer open"
read -r fh floating <<<"$(python3 -c "import json, sys; a = json.load(sys.stdin); print(a['in_window'][3], '%d,%d %dx%d' % tuple(a['bounds']))" <<<"$mixer")"
[ "$fh" -ge 200 ] || fail "the floating mixer window is $fh high"
read_report "^automation_panel "
expect_collapsed "with the mixer over the Sound page"
echo "the mixer floats at $floating over the Sound page in a window of its own; the tab keeps Learn"

# The page switch back onto the roll: the panel hides and Learn goes to the mixer's AUTOMATION row (30 to 92 down)
control_press header.page || fail "the header's page switch took no press back to the roll"
control_wait 10 report -- "text=~\\A(?![\\s\\S]*^automation_panel )" >/dev/null
read_report "^mapping_learn [0-9-]*,[0-9-]* [1-9]"
[ -z "${ah:-}" ] || fail "the automation panel shows away from the Sound page: $(lines_of "$shown")"
read -r mx my mw mh <<<"$(rect "$shown" mixer_panel)"
[ -n "${mh:-}" ] && [ -n "${lh:-}" ] && [ "$lw" -gt 0 ] && [ "$lx" -ge "$mx" ] && [ $((lx + lw)) -le $((mx + mw)) ] \
    && [ "$ly" -ge $((my + 30)) ] && [ $((ly + lh)) -le $((my + 92)) ] \
    || fail "away from the Sound page Learn is not on the mixer's AUTOMATION row: $(lines_of "$shown")"
echo "away from the Sound page: Learn on the mixer's AUTOMATION row at $lx,$ly ${lw}x$lh"

control_quit || fail "the Standalone did not quit cleanly"
[ "$(json automationPanelOpen)" = False ] || fail "the settings saved on quit keep the panel open"
echo "PASS"
JOURNEY
