#!/usr/bin/env bash
# The hosted view's settings button in the Standalone under a virtual X server with openbox, driven with xdotool:
# the page switch opens the Sound page, whose synth browser shows while no outside synth is loaded; the gear at the
# right end of its button row opens the "Plugin Scan Paths" menu; its "Plugin Display Mode:  Auto" sub-menu >
# "Embedded" stores "pluginHostingMode" 1 in settings.json at once (read back with python3's json), and a second
# round > "Native Window" stores 2. The browser lays out a panel 1040 wide (at most 32 less than the view) centred in
# the view below the header, its button row 62 below the view's top; the gear is the row's last 30 units.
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
park() { xdotool mousemove --window "$w" 40 $((height - 40)) sleep 0.3; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"pluginHostingMode\": 0}"
launch_window "$home/standalone.log"
park

# Where the pages begin below the header: the roll'"'"'s top, from a paint probe on the roll
probe_roll_at $((width / 2)) $((height / 2)) || fail "the roll could not be placed"
page_top=$oy

# The Sound page: the synth browser fills the page below the header
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 1
park
panel=$((width - 32 < 1040 ? width - 32 : 1040))
gear_x=$(((width - panel) / 2 + panel - 15))
gear_y=$((page_top + 8 + 54 + 13))
echo "the pages begin at y $page_top; the gear at $gear_x, $gear_y"

# Mode $1 (the sub-menu item $2 places below its first) through the gear; settings.json holds it at once
choose_mode() {
    local mode="$1" downs="$2" tries
    for tries in 1 2 3; do
        refocus
        xdotool mousemove --window "$w" "$gear_x" "$gear_y" sleep 0.4 click 1
        if waits 5 popup_menu_shown; then
            sleep 0.5
            # The defaults are disabled: the keys go from "Add scan path..." to the display-mode sub-menu
            xdotool key --delay 200 Down Down Right
            sleep 0.3
            for _ in $(seq 1 "$downs"); do xdotool key --delay 200 Down; done
            xdotool key Return
            sleep 0.8
            stored() { [ "$(json pluginHostingMode)" = "$mode" ]; }
            waits 5 stored && return 0
        fi
        xdotool key Escape Escape
        park
    done
    return 1
}

[ "$(json pluginHostingMode)" = "0" ] || fail "the display mode before the menu is $(json pluginHostingMode)"
choose_mode 1 1 || fail "Embedded left pluginHostingMode at $(json pluginHostingMode)"
echo "Embedded: pluginHostingMode $(json pluginHostingMode)"
choose_mode 2 2 || fail "Native Window left pluginHostingMode at $(json pluginHostingMode)"
echo "Native Window: pluginHostingMode $(json pluginHostingMode)"

quit "$w" || fail "the window did not quit cleanly"
[ "$(json pluginHostingMode)" = "2" ] || fail "after quitting pluginHostingMode is $(json pluginHostingMode)"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
