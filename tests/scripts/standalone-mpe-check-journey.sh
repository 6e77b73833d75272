#!/usr/bin/env bash
# "Check MPE" on the hosted synth's title bar in the Standalone under a virtual X server, driven through its test
# control channel. The test instrument
# "Velmora Test Sine" (an MPE sine whose "Pitch Bend Range" parameter sets its bends) is copied into the private
# home's ~/.vst3, a plug-in folder the host trusts, and the saved state hosts it as the sound source. On the Sound
# page (the header's page switch) the window report gives the place of the title bar's "Check MPE" pill; a press on it runs the check on a hidden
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
synth="Velmora Test Sine"
bundle="$home/.vst3/$synth.vst3"
fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"
control_first_launch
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
control_launch "$home/mpe-check.log"
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"
echo "$synth is the sound source"

# The page switch onto the Sound page, where the synth shows under its title bar
control_press header.page || fail "the header's page switch took no press"
control hover id=status_bar >/dev/null
# The window report names the place of the "Check MPE" pill
report_has "^check_mpe_button -?[0-9]+,-?[0-9]+ [1-9]" || fail "the window report gives no Check MPE pill: $(window_report | tail -n 3)"
read -r px py pw ph <<<"$(window_report | sed -n "s/^check_mpe_button \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
echo "Check MPE at $px,$py (${pw}x$ph)"
control_press_in_window editor $((px + pw / 2)) $((py + ph / 2)) || fail "the Check MPE pill took no press"
checked() { breadcrumbs | grep -q "\[mpe-check\] MPE check: $synth"; }
waits 20 checked || fail "no verdict of the check: $(breadcrumbs | tail -n 5)"
verdict=$(breadcrumbs | grep -o "\[mpe-check\] MPE check: .*" | tail -n 1)
echo "verdict: $verdict"
grep -qF "[mpe-check] hidden copy of '$synth'" <<<"$(breadcrumbs)" || fail "the check ran on no hidden copy"
grep -qF "| 0 MPE is on: each note bends on its own." <<<"$verdict" || fail "the check did not find MPE on"
grep -qF "| 0 Bend range matches: Velmora's 48 semitones land exactly." <<<"$verdict" \
    || fail "the check did not find the bend range matching"
kill -0 "$pid" 2>/dev/null || fail "the Standalone ended during the check"

# Escape closes the dialog; the synth the user plays is still the sound source
control key key=Escape >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
source=$(python3 "$scripts/standalone-state.py" attrs "$settings" useBuiltInSynth)
[ "$source" = 0 ] || fail "the saved state no longer hosts $synth (useBuiltInSynth \"$source\")"
echo "PASS: Check MPE found the hosted synth answering MPE at the sent bend range"
JOURNEY
