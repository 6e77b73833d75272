#!/usr/bin/env bash
# The hosted-synth advice in the Standalone under a virtual X server, driven through its test control channel: the
# test instrument "Vital" (tests/plugins,
# with "MPE Enabled", "Pitch Bend Range" 1..96 at 48 and "Polyphony") is copied into the private home's ~/.vst3 and
# the saved state hosts it on the Sound page, with Velmora's MPE bend range at 24. After four one-second checks the
# card "Vital doesn't match Velmora" ("synth_advice", not there before) shows over the window; a press on its "Fix
# it" closes it, no card comes back at the next checks, and the state saved on quit holds Vital with its bend range
# at 24 and its MPE switch on (the test instrument's own state: its parameters' values in order, as 32-bit floats).
# Usage: standalone-vital-advice-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
bundle="$home/.vst3/Vital.vst3"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$bundle" || fail "could not copy Vital into $home/.vst3"

control_first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b'Vlmt', 'big'), int.from_bytes(b'Vts4', 'big')]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, 'x'))")
python3 "$scripts/standalone-state.py" hosted "$settings" Vital VST3 "$bundle" "$unique_id" || fail "could not host Vital"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 mpePitchBendRange=24 uiTab=1 \
    || fail "could not choose the hosted synth, the bend range and the Sound page"

control_launch "$home/vital.log"
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 10 synth_loaded || fail "Vital did not load: $(breadcrumbs | tail -n 5)"
[ "$(control_field showing find id=synth_advice)" != true ] || fail "the card shows as soon as Vital loaded"

# The card after the four checks, with its confirm button "Fix it"
control_wait 15 find id=synth_advice -- showing=true >/dev/null || fail "no card showed over the window"
control_wait 5 find text="Fix it" within=synth_advice -- showing=true >/dev/null || fail "the card shows no Fix it"
echo "the card shows at $(control_field in_window find id=synth_advice), its confirm button at $(control_field in_window find text="Fix it" within=synth_advice)"

control_press text="Fix it" within=synth_advice || fail "Fix it took no press"
control_wait 5 find id=synth_advice -- "showing!=true" >/dev/null || fail "the card is still there after the press on Fix it"
# (no card comes back at the checks that follow, three of them)
control_wait 3 find id=synth_advice -- showing=true >/dev/null && fail "a card came back after Fix it"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
python3 - "$settings" "$scripts" <<"PY" || fail "the saved Vital state does not hold bend 24 with MPE on"
import importlib.util, re, struct, sys
spec = importlib.util.spec_from_file_location("state", sys.argv[2] + "/standalone-state.py")
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
import xml.etree.ElementTree as ET
root = state.state_root(sys.argv[1])
plugin = root.find("HostedPlugin/PluginState")
if plugin is None or not plugin.text:
    sys.exit("no PluginState")
wanted = struct.pack("<ff", (24 - 1) / 95, 1.0)
def holds(data, depth=0):
    if wanted in data:
        return True
    if depth > 3:
        return False
    text = data.decode("latin-1")
    if data[:4] == b"VC2!":
        text = state.block_xml(data)
    return any(holds(state.decode_memory_block(t), depth + 1) for t in re.findall(r"\d+\.[A-Za-z0-9+.]{4,}", text))
found = holds(state.decode_memory_block(plugin.text.strip()))
print("Vital state holds bend 24 and MPE on:", found)
sys.exit(0 if found else 1)
PY
echo "PASS: the card showed after four checks and Fix it set Vital to MPE on, bend 24"
JOURNEY
