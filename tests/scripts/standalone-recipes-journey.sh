#!/usr/bin/env bash
# Recipes in the Standalone under a virtual X server. The test instrument "Vital" (tests/plugins, with "MPE Enabled",
# "Pitch Bend Range" 1..96 at 48 and "Polyphony" at 8) is copied into the private home's ~/.vst3 and the saved state
# hosts it on the Sound page, with Velmora's output set to one pitch wheel (range 12), so that no advice card covers
# the window. The Recipes pill on the synth's title bar (placed by the window report) opens the Recipes menu, driven
# with keys: "Record a New Recipe" starts a recording; the built-in "MPE ready" recipe changes the settings in the
# synth; "Save Recording..." opens the Save Recipe dialog, where the name is typed and Return saves a .vlmrecipe file
# with the settings that moved. Recipes > Undo puts the patch back; the saved recipe, applied from "Yours", makes its
# changes again and Recipes > Undo puts them back. The window report names the recipe toasts and the empty undo
# step, and the state saved on quit holds Vital as it was: bend range 48 and 8 voices.
# Usage: standalone-recipes-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 220 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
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
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 midiOutputMode=1 monoBendRange=12 uiTab=1 \
    || fail "could not choose the hosted synth, the pitch wheel output and the Sound page"

launch_window "$home/recipes.log"
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "Vital did not load: $(breadcrumbs | tail -n 5)"
xdotool mousemove --window "$w" 5 $((height - 5))

# The Recipes pill, from the window report (the title bar places it once the docked editor has painted)
pill=
for _ in 1 2 3 4 5; do
    report=$(window_report)
    pill=$(sed -n "s/^recipes_pill \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$pill" ] && break
    sleep 1
done
[ -n "$pill" ] || fail "the window report gives no Recipes pill: $(tail -n 5 <<<"$report")"
read -r px py pw ph <<<"$pill"
echo "the Recipes pill at $px,$py (${pw}x$ph)"

# Opens the Recipes menu and picks its n-th item that can be chosen (section headers and disabled lines are passed
# over by the keys)
pick() {
    local downs=$1 attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $((px + pw / 2)) $((py + ph / 2)) sleep 0.3 click 1
        if waits 5 popup_menu_shown; then
            xdotool mousemove --window "$w" 40 $((height - 40))
            sleep 0.5
            for _ in $(seq 1 "$downs"); do xdotool key --delay 150 Down; done
            xdotool key --delay 150 Return
            return 0
        fi
        xdotool key Escape
        refocus
    done
    return 1
}

# Idle, nothing to undo: "MPE ready" (1), "Record a New Recipe" (2)
pick 2 || fail "the Recipes menu did not open"
report=$(window_report)
grep -qx "recipe_recording yes synth=Vital" <<<"$report" || fail "no recording runs: $(grep ^recipe_ <<<"$report")"
grep -qxF "toast_shown Recording a recipe" <<<"$report" || fail "no Recording a recipe toast"
echo "recording a recipe of Vital"

# Recording: "MPE ready" (1) changes MPE, the bend range and the voices in the synth
pick 1 || fail "the Recipes menu did not open to apply MPE ready"
report=$(window_report)
grep -qxF "toast_shown Applied \"MPE ready (MPE on, bend range, 16 voices)\"" <<<"$report" \
    || fail "the built-in recipe was not applied: $(grep ^toast_shown <<<"$report")"
grep -q "^recipe_undo MPE_ready" <<<"$report" || fail "no undo step for MPE ready: $(grep ^recipe_ <<<"$report")"

# Recording with an undo step: "MPE ready" (1), "Save Recording..." (2): the Save Recipe dialog takes the name and
# Return saves
pick 2 || fail "the Recipes menu did not open to save the recording"
sleep 1
xdotool type --delay 60 "Wheel Ready"
sleep 0.3
xdotool key Return
sleep 1
saved_recipe() { find "$home" -name "Wheel Ready.vlmrecipe" | head -n 1; }
has_saved_recipe() { [ -n "$(saved_recipe)" ]; }
waits 5 has_saved_recipe
recipe=$(saved_recipe)
[ -n "$recipe" ] || fail "no Wheel Ready.vlmrecipe was written: $(find "$home" -name "*.vlmrecipe")"
echo "saved $recipe"
python3 - "$recipe" <<"PY" || fail "the saved recipe does not hold the bend range and the voices"
import json, sys
raw = open(sys.argv[1], "rb").read()
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "line ends are not CR LF"
recipe = json.loads(raw.decode("utf-8"))
names = [p["name"] for p in recipe.get("hostParams", [])]
print("recipe", recipe.get("name"), "for", recipe.get("synth"), "sets", names)
assert recipe.get("name") == "Wheel Ready" and recipe.get("synth") == "Vital"
# (the host may have switched MPE on already as it loaded the synth)
assert "Pitch Bend Range" in names and "Polyphony" in names and len(names) <= 3, names
PY
report=$(window_report)
grep -qxF "toast_shown Recipe saved" <<<"$report" || fail "no Recipe saved toast: $(grep ^toast_shown <<<"$report")"
grep -qx "recipe_recording no synth=-" <<<"$report" || fail "the recording still runs: $(grep ^recipe_ <<<"$report")"

# Idle with an undo step: "MPE ready" (1), "Wheel Ready" (2), "Record a New Recipe" (3), the undo (4)
pick 4 || fail "the Recipes menu did not open to undo"
report=$(window_report)
grep -qx "recipe_undo - synth=-" <<<"$report" || fail "the undo step is still there: $(grep ^recipe_ <<<"$report")"

# The saved recipe on the patch put back: its changes, then undone
pick 2 || fail "the Recipes menu did not open to apply Wheel Ready"
report=$(window_report)
grep -qxF "toast_shown Applied \"Wheel Ready\"" <<<"$report" || fail "Wheel Ready was not applied: $(grep ^toast_shown <<<"$report")"
grep -qx "recipe_undo Wheel_Ready synth=Vital" <<<"$report" || fail "no undo step for Wheel Ready: $(grep ^recipe_ <<<"$report")"
pick 4 || fail "the Recipes menu did not open to undo Wheel Ready"
report=$(window_report)
grep -qx "recipe_undo - synth=-" <<<"$report" || fail "Wheel Ready was not undone: $(grep ^recipe_ <<<"$report")"
grep -qxF "toast_shown Undone" <<<"$report" || fail "no Undone toast"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
python3 - "$settings" "$scripts" <<"PY" || fail "the saved Vital state is not the patch from before the recipes"
import importlib.util, re, struct, sys
spec = importlib.util.spec_from_file_location("state", sys.argv[2] + "/standalone-state.py")
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
root = state.state_root(sys.argv[1])
plugin = root.find("HostedPlugin/PluginState")
if plugin is None or not plugin.text:
    sys.exit("no PluginState")
# The test instrument keeps its parameters in order (gain, bend range, MPE, polyphony) as 32-bit floats
wanted = re.compile(re.escape(struct.pack("<f", (48 - 1) / 95)) + b"....", re.DOTALL)
polyphony = struct.pack("<f", (8 - 1) / 31)
def holds(data, depth=0):
    if any(data[m.end():m.end() + 4] == polyphony for m in wanted.finditer(data)):
        return True
    if depth > 3:
        return False
    text = data.decode("latin-1")
    if data[:4] == b"VC2!":
        text = state.block_xml(data)
    return any(holds(state.decode_memory_block(t), depth + 1) for t in re.findall(r"\d+\.[A-Za-z0-9+.]{4,}", text))
found = holds(state.decode_memory_block(plugin.text.strip()))
print("Vital state is back at bend 48 and 8 voices:", found)
sys.exit(0 if found else 1)
PY
echo "PASS: a recipe was recorded from Vital, saved, applied and undone from the Recipes menu"
' _ "$binary" "$title" "$home" "$scripts" "$plugins"
