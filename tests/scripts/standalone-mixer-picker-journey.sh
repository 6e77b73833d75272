#!/usr/bin/env bash
# The effect picker in the Standalone under a virtual X server with openbox, in one launch. The header's mixer
# button opens the mixer page at its stored place (UI scale 125 %), and the cached scan results list the test delay
# (no effect is listed before, so the picker reads them). A click on the empty first effect slot opens the picker in
# a window of its own; "delay" typed into its search and Return load the test delay into the first slot, and the
# state saved on quit names it there. With LV2_DIR (the test plug-ins' LV2 folder, given to the Standalone as its
# LV2_PATH) the cached scan lists the test gain's LV2 bundle instead: "gain" picks it, and the saved slot names it by
# its URI.
# Usage: standalone-mixer-picker-journey.sh BINARY TITLE PLUGIN_DIR [LV2_DIR]
set -uo pipefail
binary="$1"
title="$2"
plugins=$(realpath "$3")
lv2="${4:-}"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3
delay="$plugins/Velmora Test Delay 64.vst3"
[ -e "$delay" ] || { echo "SKIP: no test delay at $delay"; exit 77; }
# tier | name | path | notes | format | identifier | kind (2: an effect)
listed="2|Velmora Test Delay 64|$delay||||2"
search=delay
file="$delay"

if [ -n "$lv2" ]; then
    lv2=$(realpath "$lv2")
    bundle="$lv2/Velmora Test Gain.lv2"
    [ -e "$bundle" ] || { echo "SKIP: no test gain at $bundle"; exit 77; }
    file="https://velmora.app/tests/VelmoraTestGain"
    listed="2|Velmora Test Gain|$bundle||LV2|$file|2"
    search=gain
    export LV2_PATH="$lv2"
    # The two modes may run at once: each looks for its X server from a number of its own
    xvfb_first=$(((xvfb_first - 100 + 450) % 900 + 100))
fi

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; listed="$5"; search="$6"; file="$7"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
# The mixer page at 200, 120 in the editor'"'"'s units (1.25 px each): its first effect slot spans 12 .. 318 across and
# 172 .. 210 down the panel
json _ "{\"mixerPanelOpen\": false, \"mixerPanelX\": 200, \"mixerPanelY\": 120, \"uiScale\": 125, \"uiScaleChosen\": true}"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
printf "%s\n" "$listed" >"$appdata/scan_results.cache"
[ -z "$(state fxslots "$settings")" ] || fail "the first state already holds effect slots"

control_launch "$home/run.log"
# The mixer button in the header
control_press header.mixer || fail "the header shows no mixer button"
control_wait 5 find id=mixer.panel -- showing=true >/dev/null || fail "the mixer button did not open the mixer"
[ "$(json mixerPanelOpen)" = "True" ] || fail "the mixer button did not store the mixer open"
before=$(visible_windows)
# The middle of the first effect slot, in the panel'"'"'s own units
control press id=mixer.panel x=165 y=191 | grep -q "\"pressed\": true" || fail "the mixer panel took no press"
waits 5 bash -c "[ \"\$(xdotool search --onlyvisible --pid $pid 2>/dev/null | sort)\" != \"$before\" ]" \
    || fail "a click on the empty slot opened no picker window"
echo "the picker opened in a window of its own"
control type text="$search" >/dev/null
control key key=Return >/dev/null
# The state once its first slot holds the effect
control_wait 15 state -- "text~$file" >/dev/null || fail "the picker loaded no effect into the state"
control_quit || fail "the window did not quit cleanly"

slots=$(state fxslots "$settings")
echo "the saved effect slots:"
echo "$slots"
grep -F "file=$file " <<<"$slots" | grep -q "index=0" || fail "the saved chain holds no $file in the first slot"
[ "$(grep -c "file=" <<<"$slots")" = 1 ] || fail "the saved chain holds more than one effect"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$listed" "$search" "$file"
