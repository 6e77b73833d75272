#!/usr/bin/env bash
# The Recipes menu's file commands in the Standalone under a virtual X server, on the test instrument "Vital"
# (tests/plugins), copied into the private home's ~/.vst3 and hosted on the Sound page by the saved state, with
# Velmora's output set to one pitch wheel (range 12) so that no advice card covers the window. The Recipes pill on the
# synth's title bar (placed by the window report) opens the Recipes menu, driven with keys; its last item, "Manage",
# opens with Right.
# 1. ~/Downloads (XDG_DOWNLOAD_DIR of ~/.config/user-dirs.dirs) holds a recipe file written here: "Import Recipe..."
#    opens the framework's file chooser in that folder, the file's name typed there imports it as "Shared Wheel.vlmrecipe"
#    in Documents/Harrowfen/Velmora/Recipes, with the toast "Recipe imported"; the menu then lists it under "Yours".
# 2. "Export Recipe" > "Shared Wheel" opens the chooser on ~/Desktop, where the name typed writes the same recipe as
#    "Passed On.vlmrecipe" (CR LF line ends), with the toast "Recipe exported".
# 3. "Delete Recipe" > "Shared Wheel" moves the file to the desktop trash of the private home (Trash/files, and
#    Trash/info naming where it came from), with the toast "Recipe deleted".
# 4. "Show Recipes Folder" runs xdg-open (a stand-in first on PATH, which writes down its arguments) with the Recipes
#    folder's path as its one argument.
# Usage: standalone-recipes-files-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The desktop trash of the private home (GIO puts the trash of files in the home there)
export XDG_DATA_HOME="$home/.local/share"
trash="$XDG_DATA_HOME/Trash"
recipes="$home/Documents/Harrowfen/Velmora/Recipes"
name="Shared Wheel"

mkdir -p "$home/.vst3" "$home/Downloads" "$home/Desktop" "$home/bin"
control_first_launch
printf "XDG_DOWNLOAD_DIR=\"\$HOME/Downloads\"\n" >"$home/.config/user-dirs.dirs"

# A stand-in for xdg-open: one line a run, its arguments one a line after it
cat >"$home/bin/xdg-open" <<EOF
#!/bin/sh
{ echo "-- run"; for argument in "\$@"; do echo "\$argument"; done; } >>"$home/xdg-open.log"
EOF
chmod +x "$home/bin/xdg-open"
export PATH="$home/bin:$PATH"

# A recipe for Vital made by hand: one host setting, Polyphony at 12 voices
cat >"$home/Downloads/wheel-from-a-friend.vlmrecipe" <<EOF
{
  "format": 1,
  "kind": "velmora-recipe",
  "synth": "Vital",
  "name": "$name",
  "description": "Twelve voices for a shared wheel.",
  "carries": [],
  "rows": [],
  "params": [],
  "hostParams": [
    { "text": "Set Polyphony = 12 voices", "id": "51603", "name": "Polyphony", "value": 0.35484, "valueText": "12 voices" }
  ]
}
EOF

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

# Opens the Recipes menu at the pill (px, py, pw, ph: the report's units, the window's pixels at 100 %) and picks the
# items given by their text, one after the other (an item with a submenu opens it)
menu_items() {
    control_press_in_window editor $((px + pw / 2)) $((py + ph / 2)) || return 1
    control_menu "$@"
}

toasted() { report_has "^toast_shown $1\$"; }
toasts() { window_report | grep "^toast_shown" | tr "\n" ";"; }

bundle="$home/.vst3/Vital.vst3"
# A copy, not a link: the host trusts a plug-in by its real path
cp -r "$plugins/Vital.vst3" "$bundle" || fail "could not copy Vital into $home/.vst3"
python3 "$scripts/standalone-state.py" hosted "$settings" Vital VST3 "$bundle" "$(class_id Vts4)" \
    || fail "could not host Vital"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 midiOutputMode=1 monoBendRange=12 uiTab=1 \
    editorW=1400 editorH=850 \
    || fail "could not choose the hosted synth, the pitch wheel output and the Sound page"
find "$home" -name plugin_load_breadcrumbs.log -delete

control_launch "$home/recipes-files.log"
waits 15 synth_loaded || fail "Vital did not load: $(breadcrumbs | tail -n 5)"

# The Recipes pill, from the window report (the title bar places it once the docked editor has painted)
control_wait 10 report -- "text=~^recipes_pill [0-9-]+,[0-9-]+ [1-9]" >/dev/null
report=$(window_report)
pill=$(sed -n "s/^recipes_pill \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
[ -n "$pill" ] || fail "the window report gives no Recipes pill: $(tail -n 5 <<<"$report")"
read -r px py pw ph <<<"$pill"
echo "the Recipes pill at $px,$py (${pw}x$ph)"

# 1. No recipe of the user's yet: "Manage" > "Import Recipe..."
menu_items "Manage" "Import Recipe..." || fail "the Recipes menu did not open to import"
control_answer_chooser "Import a Recipe" "wheel-from-a-friend.vlmrecipe"
imported="$recipes/$name.vlmrecipe"
is_imported() { [ -f "$imported" ]; }
waits 5 is_imported || fail "no $imported after the import: $(find "$home/Documents" -type f)"
waits 5 toasted "Recipe imported" || fail "no Recipe imported toast: $(toasts)"
[ -f "$home/Downloads/wheel-from-a-friend.vlmrecipe" ] || fail "the import took the file from Downloads"
echo "imported $imported"

# The imported recipe is a recipe of the user's: the menu lists it under "Yours" ("Manage" then offers "Export Recipe"
# and "Delete Recipe" too)
# 2. "Export Recipe" > the recipe, on the chooser that starts on the desktop
menu_items "Manage" "Export Recipe" "$name" || fail "the Recipes menu did not open to export"
control_answer_chooser "Export a Recipe" "Passed On"
exported="$home/Desktop/Passed On.vlmrecipe"
is_exported() { [ -f "$exported" ]; }
waits 5 is_exported || fail "no $exported after the export: $(find "$home/Desktop" -type f)"
waits 5 toasted "Recipe exported" || fail "no Recipe exported toast: $(toasts)"
python3 - "$imported" "$exported" "$name" <<"PY" || fail "the exported recipe is not the imported one"
import json, sys
raw = open(sys.argv[2], "rb").read()
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "line ends are not CR LF"
exported = json.loads(raw.decode("utf-8"))
imported = json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
print("exported", exported.get("name"), "for", exported.get("synth"), "sets", exported.get("hostParams"))
assert exported == imported, (exported, imported)
assert exported["format"] == 1 and exported["synth"] == "Vital" and exported["name"] == sys.argv[3]
[setting] = exported["hostParams"]
assert setting["id"] == "51603" and setting["name"] == "Polyphony" and setting["valueText"] == "12 voices", setting
assert abs(setting["value"] - 0.35484) < 1e-5, setting
PY
echo "exported $exported"

# 3. "Delete Recipe" > the recipe: into the trash
menu_items "Manage" "Delete Recipe" "$name" || fail "the Recipes menu did not open to delete"
trashed() { [ -f "$trash/files/$name.vlmrecipe" ]; }
waits 5 trashed || fail "the recipe is not in the trash: $(ls -R "$trash" 2>&1)"
[ -f "$imported" ] && fail "$imported is still in the Recipes folder"
waits 5 toasted "Recipe deleted" || fail "no Recipe deleted toast: $(toasts)"
python3 - "$trash/info/$name.vlmrecipe.trashinfo" "$imported" <<"PY" || fail "the trashed recipe has no restore information"
import sys, urllib.parse
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert lines[0] == "[Trash Info]", lines
path = [urllib.parse.unquote(line[5:]) for line in lines if line.startswith("Path=")]
print("the trash information names", path)
assert path == [sys.argv[2]], path
PY
echo "deleted: the recipe is in $trash"

# 4. No recipe of the user's again: "Manage" > "Show Recipes Folder"
menu_items "Manage" "Show Recipes Folder" || fail "the Recipes menu did not open to show the folder"
opened() { [ -s "$home/xdg-open.log" ]; }
waits 5 opened || fail "Show Recipes Folder ran no xdg-open"
# (the stand-in writes its lines one after the other)
given_folder() { printf -- "-- run\n%s\n" "$recipes" | cmp -s - "$home/xdg-open.log"; }
waits 5 given_folder \
    || fail "xdg-open was not given the Recipes folder alone: $(cat "$home/xdg-open.log")"
echo "Show Recipes Folder ran xdg-open $recipes"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: a recipe was imported, exported, deleted to the trash and its folder shown from the Recipes menu"
JOURNEY
