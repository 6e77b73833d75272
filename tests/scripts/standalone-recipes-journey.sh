#!/usr/bin/env bash
# Recipes in the Standalone under a virtual X server, on the test instruments "Vital" (tests/plugins, with "MPE
# Enabled", "Pitch Bend Range" 1..96 at 48 and "Polyphony" at 8) and, when this build has it, "Serum 2" (whose state is
# Serum 2's, so that its recipes record and change its patch). Each is copied into the private home's ~/.vst3 in turn
# and the saved state hosts it on the Sound page, with Velmora's output set to one pitch wheel (range 12), so that no
# advice card covers the window. The Recipes pill on the synth's title bar (placed by the window report) opens the
# Recipes menu, driven with keys through the Standalone's test control channel (which presses the pill and types the
# name too): "Record a New Recipe" starts a recording; the synth's built-in recipe changes the
# synth (Vital's settings, Serum 2's five pan rows); "Save Recording..." opens the Save Recipe dialog, where the name is
# typed and Return saves a .vlmrecipe file with what changed (CR LF line ends). Recipes > Undo puts the patch back; the
# saved recipe, applied from "Yours", makes its changes again and Recipes > Undo puts them back. The window report
# names the recipe toasts, the recording and the undo step, and the Vital state saved on quit is the patch from
# before: bend range 48 and 8 voices.
# Usage: standalone-recipes-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 280 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
control_first_launch

# The VST3 class id JUCE gives a test instrument (two fixed words, then the codes of its maker and of itself)
class_id() {
    python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"$1\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))"
}
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }

# Opens the Recipes menu at the pill (px, py, pw, ph) and picks its n-th item that can be chosen with the keys
# (section headers and disabled lines are passed over by them), the pointer parked off the menu; true once the menu
# is gone
menu_shows() { control_wait 5 list all=true -- "components~'"'"'menu_item'"'"': True" >/dev/null; }
menu_gone() { control_wait 5 list all=true -- "components=~\\A(?![\\s\\S]*'"'"'menu_item'"'"': True)" >/dev/null; }
pick() {
    local downs=$1
    control_press_in_window editor $((px + pw / 2)) $((py + ph / 2)) || return 1
    menu_shows || return 1
    control hover id=status_bar x=40 y=2 >/dev/null
    control key key=Down times="$downs" >/dev/null
    control key key=Return >/dev/null
    menu_gone
}
# Waits up to 10 s until the report has a line that is exactly $1 (grep -x, a basic regular expression when $2 is
# "re", else a fixed text); report holds the last one read
report_has_line() {
    local flag=-qxF
    [ "${2:-}" = re ] && flag=-qx
    local deadline=$(($(date +%s) + 10))
    while :; do
        report=$(window_report)
        grep $flag -- "$1" <<<"$report" && return 0
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        control_wait 1 report -- "text!=" >/dev/null
    done
}

# One synth: SYNTH (its bundle name), CODE (its plug-in code), BUILT_IN (the start of its built-in recipe name),
# NAME (the recipe to record). The built-in recipe is the change made in the synth while the recording runs.
recipe_journey() {
    local synth="$1" code="$2" builtin="$3" name="$4" bundle="$home/.vst3/$1.vst3" report recipe
    # A copy, not a link: the host trusts a plug-in by its real path
    cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"
    python3 "$scripts/standalone-state.py" hosted "$settings" "$synth" VST3 "$bundle" "$(class_id "$code")" \
        || fail "could not host $synth"
    python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 midiOutputMode=1 monoBendRange=12 uiTab=1 \
        editorW=1400 editorH=850 \
        || fail "could not choose the hosted synth, the pitch wheel output and the Sound page"
    find "$home" -name plugin_load_breadcrumbs.log -delete

    control_launch "$home/recipes-$code.log"
    waits 15 synth_loaded || fail "$synth did not load: $(breadcrumbs | tail -n 5)"

    # The Recipes pill, from the window report (the title bar places it once the docked editor has painted)
    control_wait 10 report -- "text=~^recipes_pill -?\\d+,-?\\d+ [1-9]" >/dev/null
    report=$(window_report)
    pill=$(sed -n "s/^recipes_pill \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$pill" ] || fail "the window report gives no Recipes pill for $synth: $(tail -n 5 <<<"$report")"
    read -r px py pw ph <<<"$pill"
    echo "$synth: the Recipes pill at $px,$py (${pw}x$ph)"

    # Idle, nothing to undo: the built-in recipe (1), "Record a New Recipe" (2)
    pick 2 || fail "the Recipes menu did not open"
    report_has_line "recipe_recording yes synth=${synth// /_}" \
        || fail "no recording runs: $(grep ^recipe_ <<<"$report")"
    grep -qxF "toast_shown Recording a recipe" <<<"$report" || fail "no Recording a recipe toast"
    echo "$synth: recording a recipe"

    # Recording: the built-in recipe (1) changes the synth
    pick 1 || fail "the Recipes menu did not open to apply the built-in recipe"
    report_has_line "toast_shown Applied \"$builtin.*" re \
        || fail "the built-in recipe was not applied: $(grep ^toast_shown <<<"$report")"
    grep -q "^recipe_undo [^-]" <<<"$report" || fail "no undo step for the built-in recipe: $(grep ^recipe_ <<<"$report")"

    # Recording with an undo step: the built-in (1), "Save Recording..." (2): the Save Recipe dialog takes the name
    # and Return saves
    pick 2 || fail "the Recipes menu did not open to save the recording"
    control_wait 10 find id=recipe.name -- showing=true >/dev/null || fail "Save Recording... opened no Save Recipe dialog"
    # The name field has the keys: the typed name goes to it
    control type text="$name" >/dev/null
    control_wait 5 find id=recipe.name -- "text=$name" >/dev/null || fail "the typed name did not reach the name field"
    control key key=Return >/dev/null
    saved_recipe() { find "$home" -name "$name.vlmrecipe" | head -n 1; }
    has_saved_recipe() { [ -n "$(saved_recipe)" ]; }
    waits 5 has_saved_recipe
    recipe=$(saved_recipe)
    [ -n "$recipe" ] || fail "no $name.vlmrecipe was written: $(find "$home" -name "*.vlmrecipe")"
    echo "$synth: saved $recipe"
    python3 - "$recipe" "$synth" "$name" <<"PY" || fail "the saved recipe does not hold the changes made"
import json, sys
raw = open(sys.argv[1], "rb").read()
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "line ends are not CR LF"
recipe = json.loads(raw.decode("utf-8"))
names = [p["name"] for p in recipe.get("hostParams", [])]
rows = [r["text"] for r in recipe.get("rows", [])]
print("recipe", recipe.get("name"), "for", recipe.get("synth"), "sets", names, "adds rows", rows)
assert recipe.get("name") == sys.argv[3] and recipe.get("synth") == sys.argv[2]
if sys.argv[2] == "Vital":
    # (the host may have switched MPE on already as it loaded the synth)
    assert "Pitch Bend Range" in names and "Polyphony" in names and len(names) <= 3, names
else:
    # Serum 2 records its patch: the five pan rows, no host settings
    assert len(rows) == 5 and not names and all(r.startswith("Expr X (Pan)") for r in rows), rows
PY
    report_has_line "toast_shown Recipe saved" || fail "no Recipe saved toast: $(grep ^toast_shown <<<"$report")"
    grep -qx "recipe_recording no synth=-" <<<"$report" || fail "the recording still runs: $(grep ^recipe_ <<<"$report")"

    # Idle with an undo step: the built-in (1), the saved recipe (2), "Record a New Recipe" (3), the undo (4)
    pick 4 || fail "the Recipes menu did not open to undo"
    report_has_line "recipe_undo - synth=-" || fail "the undo step is still there: $(grep ^recipe_ <<<"$report")"

    # The saved recipe on the patch put back: its changes, then undone
    pick 2 || fail "the Recipes menu did not open to apply $name"
    report_has_line "toast_shown Applied \"$name\"" || fail "$name was not applied: $(grep ^toast_shown <<<"$report")"
    grep -qx "recipe_undo ${name// /_} synth=${synth// /_}" <<<"$report" \
        || fail "no undo step for $name: $(grep ^recipe_ <<<"$report")"
    pick 4 || fail "the Recipes menu did not open to undo $name"
    report_has_line "recipe_undo - synth=-" || fail "$name was not undone: $(grep ^recipe_ <<<"$report")"
    grep -qxF "toast_shown Undone" <<<"$report" || fail "no Undone toast"

    control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
}

recipe_journey Vital Vts4 "MPE ready" "Wheel Ready"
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

if [ -d "$plugins/Serum 2.vst3" ]; then
    recipe_journey "Serum 2" Vts9 "Expr X (Pan) to every oscillator" "Pan Spread"
else
    echo "no test instrument Serum 2 in this build: its part is left out"
fi
echo "PASS: recipes were recorded, saved, applied and undone from the Recipes menu"
' _ "$binary" "$title" "$home" "$scripts" "$plugins"
