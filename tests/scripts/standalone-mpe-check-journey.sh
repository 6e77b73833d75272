#!/usr/bin/env bash
# "Check MPE" on the hosted synth's title bar in the Standalone under a virtual X server. The test instrument
# "Velmora Test Sine" (an MPE sine whose "Pitch Bend Range" parameter sets its bends) is copied into the private
# home's ~/.vst3, a plug-in folder the host trusts, and the saved state hosts it as the sound source. On the Sound
# page the window report gives the place of the title bar's "Check MPE" pill; a click on it runs the check on a hidden
# copy of the synth: the dialog's verdict (read from the hosted plug-ins' log) says MPE is on and the bend range of
# 48 matches, and the synth the user plays is still loaded. Everything it starts is killed when it ends.
# Usage: standalone-mpe-check-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
synth="Velmora Test Sine"

[ -d "$plugins/$synth.vst3" ] || { echo "FAIL: no test instrument at $plugins/$synth.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; synth="$6"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/$synth.vst3"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"

first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself) picks its class
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vts0\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
python3 "$scripts/standalone-state.py" hosted "$settings" "$synth" VST3 "$bundle" "$unique_id" \
    || fail "could not host $synth"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 mpePitchBendRange=48 \
    || fail "could not choose the hosted synth"

launch_window "$home/mpe-check.log"

breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"
echo "$synth is the sound source"

# The page switch onto the Sound page, where the synth shows under its title bar
xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
xdotool mousemove --window "$w" 40 $((height - 40))

# The window report names the place of the "Check MPE" pill
pill=
report=
pill_reported() {
    report=$(window_report)
    pill=$(sed -n "s/^check_mpe_button \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$pill" ]
}
waits 10 pill_reported || fail "the window report gives no Check MPE pill: $(tail -n 3 <<<"$report")"
read -r px py pw ph <<<"$pill"
echo "Check MPE at $px,$py (${pw}x$ph)"

xdotool mousemove --window "$w" $((px + pw / 2)) $((py + ph / 2)) sleep 0.3 click 1
checked() { breadcrumbs | grep -q "\[mpe-check\] MPE check: $synth"; }
waits 20 checked || fail "no verdict of the check: $(breadcrumbs | tail -n 5)"
verdict=$(breadcrumbs | grep -o "\[mpe-check\] MPE check: .*" | tail -n 1)
echo "verdict: $verdict"
grep -qF "[mpe-check] hidden copy of '"'"'$synth'"'"'" <<<"$(breadcrumbs)" || fail "the check ran on no hidden copy"
grep -qF "| 0 MPE is on: each note bends on its own." <<<"$verdict" || fail "the check did not find MPE on"
grep -qF "| 0 Bend range matches: Velmora'"'"'s 48 semitones land exactly." <<<"$verdict" \
    || fail "the check did not find the bend range matching"
kill -0 "$pid" 2>/dev/null || fail "the Standalone ended during the check"

# Escape closes the dialog; the synth the user plays is still the sound source
xdotool key Escape
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
source=$(python3 "$scripts/standalone-state.py" attrs "$settings" useBuiltInSynth)
[ "$source" = 0 ] || fail "the saved state no longer hosts $synth (useBuiltInSynth \"$source\")"
echo "PASS: Check MPE found the hosted synth answering MPE at the sent bend range"
' _ "$binary" "$title" "$home" "$scripts" "$plugins" "$synth"
