#!/usr/bin/env bash
# Quick Scan finds a plug-in just installed, in the Standalone under a virtual X server with openbox, driven through
# its test control channel. The Sound page shows the synth browser over an empty ~/.vst3 (LV2_PATH names an empty
# folder, so no synth of the machine is listed). The test instrument "Velmora Test Sine" (a VST3 built from
# tests/plugins, which no built-in hint names) is then copied into ~/.vst3; the browser's Quick Scan lists it (the
# browser's columns), and a click on its row loads it (its load log says its editor went to the hosted view).
# Usage: standalone-quick-scan-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Velmora Test Sine.vst3" ] || { echo "FAIL: no test instrument at $plugins/Velmora Test Sine.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
mkdir -p "$home/.lv2" "$home/.vst3"
export LV2_PATH="$home/.lv2"

standalone_journey 160 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
synth="Velmora Test Sine"
# The browser column ("synth_browser.columnN") and the middle of the row that lists the synth, empty when none does
row_of_synth() {
    local column rows
    for column in 0 1 2 3; do
        rows=$(control_field state.rows find id=synth_browser.column$column)
        [ -n "$rows" ] && python3 -c "import json, sys
for name, y in json.loads(sys.argv[1]):
    if name == sys.argv[2]:
        print(sys.argv[3], y)
        break" "$rows" "$synth" "$column" | grep . && return 0
    done
    return 1
}
listed() { [ -n "$(row_of_synth)" ]; }
loaded() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null | grep -q "setEditor() complete"; }

first_launch
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 uiTab=1 || fail "could not open the Sound page"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true,
         "showSynthQuickStart": false}'

control_launch "$home/standalone.log"
control_wait 10 find text="Quick Scan" -- showing=true enabled=true >/dev/null || fail "the synth browser shows no Quick Scan"
listed && fail "$synth is listed before it was installed"

cp -r "$plugins/$synth.vst3" "$home/.vst3/$synth.vst3" || fail "could not copy $synth into $home/.vst3"
control_press text="Quick Scan" || fail "Quick Scan took no press"
waits 20 listed || fail "Quick Scan did not list $synth, copied into ~/.vst3"
read -r column y < <(row_of_synth)
echo "Quick Scan lists $synth in column $column"

control press id=synth_browser.column$column x=60 y="$y" | grep -q '"pressed": true' || fail "the row took no press"
waits 20 loaded || fail "a click on $synth's row did not load it"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
