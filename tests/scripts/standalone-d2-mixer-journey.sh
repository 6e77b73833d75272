#!/usr/bin/env bash
# The mixer page in the Standalone under a virtual X server with openbox, driven through its test control channel, at
# 100 %. The settings open it ("mixerPanelOpen") at 200, 100 of the window. The panel ("mixer.panel") keeps the texts
# it painted with their places in its state: the title "Mixer", the AUTOMATION row, MIDI GEN with "Add MIDI generator
# (chords/arps)...", the FX CHAIN header with its "+ Add effect" row, MASTER with its fader at 0 dB (the report's
# mixer_master gain 1) and the meter scale. A drag of the header moves the page 50 px left and down (its place is in
# the settings once the drag ends); a drag of 25 px right on the master fader then raises the master gain by 3 dB
# (0.12 dB a pixel).
# A press on the empty slot opens the effect picker, and "delay" with Return loads the test delay (listed by the cached
# scan) into the first slot: the page grows by a row, its master fader 44 px lower, the delay's name in the first row
# and "+ Add effect" in the next. The close button closes the page.
# The state saved on quit holds the master gain of +3 dB and the delay in the first slot, the settings the page's new
# place and the page closed.
# Usage: standalone-d2-mixer-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
delay="$plugins/Velmora Test Delay 64.vst3"
[ -e "$delay" ] || { echo "SKIP: no test delay at $delay"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"; delay="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
panel() { control find id=mixer.panel; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false, \"mixerPanelOpen\": true, \"mixerPanelX\": 200, \"mixerPanelY\": 100}" \
    || fail "could not write the settings"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
# tier | name | path | notes | format | identifier | kind (2: an effect)
printf "2|Velmora Test Delay 64|%s||||2\n" "$delay" >"$appdata/scan_results.cache"
control_launch "$home/run.log"

# The painted text $1 lies on the panel with its middle inside x, y, w, h ($2 to $5, the panel's units, 6 of slack)
text_at() {
    panel | python3 -c "import json, sys
a = json.load(sys.stdin); text = sys.argv[1]; x, y, w, h = map(float, sys.argv[2:6])
for t, lx, ly, lw, lh in a.get('state', {}).get('labels', []):
    if t == text and x - 6 <= lx + lw / 2 <= x + w + 6 and y - 6 <= ly + lh / 2 <= y + h + 6:
        sys.exit(0)
sys.exit(1)" "$@"
}
shows() {
    waits 5 text_at "$@" || fail "the panel shows no \"$1\" at $2,$3 $4x$5: $(panel | python3 -c "import json, sys; print([l[:3] for l in json.load(sys.stdin).get('state', {}).get('labels', [])])")"
    echo "\"$1\" shows"
}
# The panel's place "x y" in the window's units (the report's mixer_panel line)
panel_at() { window_report | sed -n "s/^mixer_panel \([0-9-]*\),\([0-9-]*\) .*/\1 \2/p"; }
master_gain() { window_report | sed -n "s/^mixer_master .* gain=\([0-9.]*\).*/\1/p"; }
# The master fader's rectangle in the panel's own coordinates, "x y w h"
fader() { control_field state.master_fader find id=mixer.panel | tr -d "[],"; }

control_wait 10 find id=mixer.panel -- showing=true "state.master_fader.2!=0" >/dev/null || fail "no mixer page"
read -r px py <<<"$(panel_at)"
[ "$px $py" = "200 100" ] || fail "the mixer page is at $px,$py, not at 200,100"
shows "Mixer" 14 4 100 22
shows "AUTOMATION" 12 37 120 10
shows "MIDI GEN" 20 92 50 22
shows "FX CHAIN" 12 159 100 10
shows "MASTER" 12 234 60 18
shows "Add MIDI generator (chords/arps)..." 78 92 240 22
shows "+ Add effect" 100 182 130 18
for tick in -24 -12 -6 0; do shows "$tick" 12 292 300 12; done

# The fader at 0 dB
gain=$(master_gain)
[ "$gain" = "1.0000" ] || fail "the master fader is at a gain of ${gain:-nothing}, not 0 dB"
echo "MASTER at 0 dB"

# The header dragged 50 px left and down moves the page; its place is written once the drag ends
control press id=mixer.panel x=150 y=15 to_x=100 to_y=65 steps=5 | grep -q '"pressed": true' || fail "the header took no drag"
moved() { [ "$(panel_at)" = "150 150" ]; }
waits 5 moved || fail "the header drag did not move the page to 150,150 (it is at $(panel_at))"
placed() { [ "$(json mixerPanelX),$(json mixerPanelY)" = "150,150" ]; }
waits 5 placed || fail "the page's place in the settings is $(json mixerPanelX),$(json mixerPanelY), not 150,150"
echo "the header drag moved the page to 150,150"

# 25 px right on the fader: +3 dB
read -r fx fy fw fh <<<"$(fader)"
fader_y=$(python3 -c "print($fy + $fh / 2)")
control press id=mixer.panel x=150 y="$fader_y" to_x=175 to_y="$fader_y" steps=5 | grep -q '"pressed": true' \
    || fail "the master fader took no drag"
raised() { python3 -c "import math, sys; sys.exit(0 if abs(20 * math.log10(float(sys.argv[1])) - 3.0) < 0.13 else 1)" "$(master_gain)" 2>/dev/null; }
waits 5 raised || fail "the fader drag left the master gain at $(master_gain), not +3 dB"
echo "the fader drag raised the master gain to $(master_gain)"

# The empty slot opens the picker; the test delay typed and chosen fills it, and the page grows by a row
read -r sx sy sw sh <<<"$(control_field state.slots.0 find id=mixer.panel | tr -d "[],")"
control press id=mixer.panel x="$(python3 -c "print($sx + $sw / 2)")" y="$(python3 -c "print($sy + $sh / 2)")" \
    | grep -q '"pressed": true' || fail "the empty slot took no press"
control_wait 5 find id=mixer.picker.search -- showing=true >/dev/null || fail "a press on the empty slot opened no picker"
control type id=mixer.picker.search text=delay >/dev/null
control key key=Return >/dev/null
grown() { read -r _ gy _ _ <<<"$(fader)"; python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2]) - 44) < 1 else 1)" "$gy" "$fy"; }
waits 10 grown || fail "the page did not grow by a row after the delay loaded (the fader at $(fader), before at $fy)"
shows "Velmora Test Delay 64" 32 172 150 38
shows "+ Add effect" 100 226 130 18
echo "the delay loaded into the first slot: the page grew by a row"

# The close button closes the page
control press id=mixer.panel at=close | grep -q '"pressed": true' || fail "the close button took no press"
control_wait 5 find id=mixer.panel -- "showing!=true" >/dev/null || fail "the close button left the mixer page showing"
echo "the close button closed the page"

control_quit || fail "the window did not quit cleanly"
gain=$(state fxchain "$settings" masterGain)
python3 -c "import math, sys; g = float(sys.argv[1]); sys.exit(0 if abs(20 * math.log10(g) - 3.0) < 0.13 else 1)" \
    "${gain:-0}" || fail "the saved master gain is ${gain:-missing}, not +3 dB (1.4125)"
echo "the saved master gain is $gain (+3 dB)"
state fxslots "$settings" | grep "index=0" | grep -q "file=$delay" || fail "the saved chain holds no delay in slot 1"
[ "$(json mixerPanelOpen)" = "False" ] || fail "mixerPanelOpen is $(json mixerPanelOpen) after the close button"
echo "PASS"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts" "$delay"
