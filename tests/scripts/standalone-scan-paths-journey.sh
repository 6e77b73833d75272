#!/usr/bin/env bash
# The hosted view's settings button in the Standalone under a virtual X server with openbox, driven through its test
# control channel: the page switch opens the Sound page, whose synth browser shows while no outside synth is loaded; the
# gear at the right end of its button row opens the "Plugin Scan Paths" menu; its "Plugin Display Mode:  Auto" sub-menu >
# "Embedded" stores "pluginHostingMode" 1 in settings.json at once (read back with python3's json), and a second round >
# "Native Window" stores 2.
# Usage: standalone-scan-paths-journey.sh BINARY TITLE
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

# The first launch writes the settings file; the journey'"'"'s own starts with its channel
control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"pluginHostingMode\": 0}"
control_launch "$home/standalone.log"

# The Sound page: the synth browser fills the page below the header
control_press header.page || fail "the page switch took no press"

# Mode $1 (the sub-menu item $2) through the gear; settings.json holds it at once
choose_mode() {
    local mode="$1" item="$2"
    control_press synth_browser.scan_settings || fail "the synth browser shows no settings button"
    local sub
    control_wait 5 list all=true -- "components~Plugin Display Mode:" >/dev/null \
        || fail "the settings button opened no menu with the display mode"
    sub=$(control list all=true | python3 -c "import json, sys
print(next((c[\"text\"] for c in json.load(sys.stdin)[\"components\"] if c.get(\"menu_item\") and c[\"text\"].startswith(\"Plugin Display Mode:\")), \"\"))")
    [ -n "$sub" ] || fail "the settings button opened no menu with the display mode"
    control_menu "$sub" "$item" || fail "the display mode offers no $item"
    stored() { [ "$(json pluginHostingMode)" = "$mode" ]; }
    waits 5 stored
}

[ "$(json pluginHostingMode)" = "0" ] || fail "the display mode before the menu is $(json pluginHostingMode)"
choose_mode 1 Embedded || fail "Embedded left pluginHostingMode at $(json pluginHostingMode)"
echo "Embedded: pluginHostingMode $(json pluginHostingMode)"
choose_mode 2 "Native Window" || fail "Native Window left pluginHostingMode at $(json pluginHostingMode)"
echo "Native Window: pluginHostingMode $(json pluginHostingMode)"

control_quit || fail "the window did not quit cleanly"
[ "$(json pluginHostingMode)" = "2" ] || fail "after quitting pluginHostingMode is $(json pluginHostingMode)"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
