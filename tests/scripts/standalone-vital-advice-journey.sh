#!/usr/bin/env bash
# The hosted-synth advice in the Standalone under a virtual X server: the test instrument "Vital" (tests/plugins,
# with "MPE Enabled", "Pitch Bend Range" 1..96 at 48 and "Polyphony") is copied into the private home's ~/.vst3 and
# the saved state hosts it on the Sound page, with Velmora's MPE bend range at 24. After four one-second checks the
# card "Vital doesn't match Velmora" shows over the window (found by its accent-coloured confirm button, which was not
# there before); a click on "Fix it" closes it, and the state saved on quit holds Vital with its bend range at 24 and
# its MPE switch on (the test instrument's own state: its parameters' values in order, as 32-bit floats).
# Usage: standalone-vital-advice-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/Vital.vst3"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$bundle" || fail "could not copy Vital into $home/.vst3"

first_launch
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vts4\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
python3 "$scripts/standalone-state.py" hosted "$settings" Vital VST3 "$bundle" "$unique_id" || fail "could not host Vital"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 mpePitchBendRange=24 uiTab=1 \
    || fail "could not choose the hosted synth, the bend range and the Sound page"

launch_window "$home/vital.log"
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 10 synth_loaded || fail "Vital did not load: $(breadcrumbs | tail -n 5)"
xdotool mousemove --window "$w" 5 $((height - 5))

# The rows of the middle of the window (from its centre 260 px down, 600 px wide) that hold a run of 12 or more
# accent pixels (green well above red and blue, as standalone-picture.py reads them): "y left right" of the rightmost
# run of the row, one a line
cat >"$home/accent.py" <<"PY"
import struct, sys
data = sys.stdin.buffer.read()
(header, _, _, _, width, height, _, byte_order, _, _, _, bits, line, _, rm, gm, bm, _, _, colours) = struct.unpack(">20I", data[:80])
pixels = data[header + 12 * colours:]
step = bits // 8
order = "little" if byte_order == 0 else "big"
channel = lambda v, m: (v & m) >> ((m & -m).bit_length() - 1)
def accent(x, y):
    o = y * line + x * step
    v = int.from_bytes(pixels[o:o + step], order)
    r, g, b = channel(v, rm), channel(v, gm), channel(v, bm)
    return g - r >= 60 and g - b >= 30
for y in range(height // 2, min(height, height // 2 + 260), 2):
    runs, start = [], None
    for x in range(max(0, width // 2 - 300), min(width, width // 2 + 300)):
        if accent(x, y):
            start = x if start is None else start
        elif start is not None:
            runs.append((start, x - 1))
            start = None
    runs = [r for r in runs if r[1] - r[0] >= 11]
    if runs:
        print(y, runs[-1][0], runs[-1][1])
PY
accent_rows() { xwd -silent -id "$w" | python3 "$home/accent.py"; }
before=$(accent_rows)
card_shown() { [ "$(accent_rows | grep -cvxF "$before")" -ge 3 ]; }
waits 15 card_shown || fail "no card showed over the window"
read -r button_y button_left button_right <<<"$(accent_rows | grep -vxF "$before" | sed -n 4p)"
button_x=$(( (button_left + button_right) / 2 ))
echo "the card shows, its confirm button at $button_x, $button_y (rows: $(accent_rows | grep -vxF "$before" | tr "\n" " "))"

xdotool mousemove --window "$w" "$button_x" "$button_y" sleep 0.3 click 1 sleep 0.5
card_gone() { [ "$(accent_rows | grep -cvxF "$before")" -eq 0 ]; }
waits 5 card_gone || fail "the card is still there after the click on Fix it"
sleep 3
card_gone || fail "a card came back after Fix it"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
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
' _ "$binary" "$title" "$home" "$scripts" "$plugins"
