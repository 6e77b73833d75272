#!/usr/bin/env bash
# The trackpad panel in the Standalone under a virtual X server, driven through its test control channel and read
# back through the window report's trackpad lines and the files the panel writes. File > "Trackpad Layouts..." opens the panel over the
# editor; with no touchpad among the input devices (an empty tree stands for /dev/input and /sys/class/input) its
# hint line says so, and that the panel edits layouts.
# 1. The layout button's library menu loads the built-in "Pads + strip"; the pads region is moved and the strip
#    resized with the mouse (both snap to sixteenths of the pad), a right click on the empty corner adds a Pads
#    region there, and the inspector's "+" of Columns gives it three columns. Every edit rewrites
#    "Trackpad layout.json" in the app-data folder; PLAY changes nothing.
# 2. "Save layout..." in the framework's file chooser (which starts in Documents/Harrowfen/Velmora/Trackpad) as
#    "Stage pads": the file "Stage pads.vltrackpad" (CR LF line ends) holds the edited layout under that name.
# 3. "Import layout..." starts in ~/Downloads (XDG_DOWNLOAD_DIR) and takes "Grid2.vltrackpad", whose layout is named
#    "Grid": with a "Grid.vltrackpad" already in the layouts folder the copy is written as "Grid2.vltrackpad" there,
#    and the panel shows the imported layout.
# 4. "Export layout..." starts on ~/Desktop: "Shared grid" writes "Shared grid.vltrackpad" there, the layout's name
#    unchanged.
# Usage: standalone-trackpad-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 230 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

layouts="$home/Documents/Harrowfen/Velmora/Trackpad"
hint="No touchpad found: no input device here reports multitouch fingers. The panel edits layouts."
# The touchpad is looked for under this empty tree, so the machine's own devices play no part
export VELMORA_INPUT_TEST_ROOT="$home/no-input"
mkdir -p "$VELMORA_INPUT_TEST_ROOT"

mkdir -p "$home/Downloads" "$home/Desktop" "$layouts"
control_first_launch
printf "XDG_DOWNLOAD_DIR=\"\$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"\$HOME/Desktop\"\n" >"$home/.config/user-dirs.dirs"

# A layout file as a friend would send it: the layout "Grid", one 3 x 3 pads region
write_grid() {
    python3 - "$1" <<"PY"
import json, sys
layout = {"format": 1, "kind": "velmora-trackpad", "name": "Grid", "regions": [
    {"type": "pads", "name": "Nine", "rect": [0, 0, 1, 1], "cols": 3, "rows": 3, "fromKit": False, "baseNote": 48,
     "routes": []}]}
open(sys.argv[1], "w", newline="\r\n").write(json.dumps(layout, indent=2) + "\n")
PY
}
write_grid "$home/Downloads/Grid2.vltrackpad"
write_grid "$layouts/Grid.vltrackpad"


# The report's trackpad lines, read once per step
report=
read_report() { report=$(window_report); }
panel_line() { grep "^trackpad_panel " <<<"$report"; }
panel_field() { panel_line | tr " " "\n" | sed -n "s/^$1=//p"; }
# "x y w h" of a region's line, or of a control (kind, value)
region_box() { sed -n "s/^trackpad_region $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" <<<"$report"; }
region_field() { grep "^trackpad_region $1 " <<<"$report" | tr " " "\n" | sed -n "s/^$2=//p"; }
spot_box() {
    sed -n "s/^trackpad_spot $1 $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" <<<"$report" | head -n 1
}
pad_box() { sed -n "s/^trackpad_pad \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" <<<"$report"; }
# Window pixels of a point of the pad in fractions (the report's units, at the UI scale of 100 %)
pad_x() { awk -v f="$1" -v x="$px0" -v w="$pw0" "BEGIN { printf \"%d\", x + w * f }"; }
pad_y() { awk -v f="$1" -v y="$py0" -v h="$ph0" "BEGIN { printf \"%d\", y + h * f }"; }

# A press on the middle of the box "x y w h" of the window ($2 and on: the press's own NAME=VALUE...)
click_box() {
    local x y bw bh
    read -r x y bw bh <<<"$1"
    [ -n "$bh" ] || return 1
    control_press_in_window editor $((x + bw / 2)) $((y + bh / 2)) "${@:2}"
}
# A drag on the pad from the fractions $1, $2 to $3, $4, in steps
drag_pad() {
    control_drag_in_window editor "$(pad_x "$1")" "$(pad_y "$2")" "$(pad_x "$3")" "$(pad_y "$4")" steps=6
}
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }
# The keys $@ in the menu that shows, then waits until it has gone
menu_keys() {
    local key
    waits 5 menu_shows || return 1
    for key in "$@"; do control key key="$key" >/dev/null; done
    waits 5 menu_gone
}

# The layout library menu from the layout button, its item $1 counted among those that can be chosen
library_pick() {
    local keys=() i
    for i in $(seq 1 "$1"); do keys+=(Down); done
    click_box "$(spot_box 1 0)" || return 1
    menu_keys "${keys[@]}" Return
}
# Reads reports until the check $@ passes on one (10 s)
report_holds() { holds() { read_report; "$@"; }; waits 10 holds "$@"; }

current_file() { find "$home/.config" -name "Trackpad layout.json" -type f 2>/dev/null | head -n 1; }
current_has() {
    local file
    file=$(current_file)
    [ -n "$file" ] && python3 - "$file" "$1" <<"PY"
import json, sys
layout = json.loads(open(sys.argv[1], encoding="utf-8").read())
sys.exit(0 if eval(sys.argv[2], {"layout": layout, "regions": layout["regions"]}) else 1)
PY
}

control_launch "$home/trackpad.log"

# File > "Trackpad Layouts..."
control_press header.file || fail "the File button took no press"
control_menu "Trackpad Layouts..." || fail "the File menu offers no Trackpad Layouts..."
opened=
panel_shown() { [ -n "$(panel_line)" ]; }
report_holds panel_shown && opened=yes
[ -n "$opened" ] || fail "File > Trackpad Layouts... opened no trackpad panel: $(grep trackpad <<<"$report")"
echo "the panel: $(panel_line)"
grep -qxF "trackpad_hint $hint" <<<"$report" || fail "the hint line reads $(grep '^trackpad_hint' <<<"$report")"
read -r px0 py0 pw0 ph0 <<<"$(pad_box)"
# The panel is 640 x 420 and its pad 384 x 240 before the UI scale
panel_w=$(panel_line | sed -n "s/^trackpad_panel [0-9-]*,[0-9-]* \([0-9]*\)x.*/\1/p")
awk -v pw="$pw0" -v ph="$ph0" -v w="$panel_w" \
    "BEGIN { s = w / 640; exit !(pw >= 384 * s - 2 && pw <= 384 * s + 2 && ph >= 240 * s - 2 && ph <= 240 * s + 2) }" \
    || fail "the pad area is $(pad_box) in a panel $panel_w wide"

# 1. The built-in "Pads + strip" (the third built-in layout)
library_pick 3 || fail "the layout menu did not open"
pads_and_strip() { [ "$(panel_field layout)" = "Pads_+_strip" ] && [ "$(panel_field regions)" = 2 ]; }
report_holds pads_and_strip || fail "Pads + strip was not loaded: $(panel_line)"

# PLAY asks the owner to start, which plays nothing here
click_box "$(spot_box 2 0)" || fail "no PLAY button in the report"

# Move the pads region (0, 0, 0.4 x 1) by a tenth of the pad: its left edge snaps to 2/16
drag_pad 0.2 0.5 0.3 0.5 || fail "the pad took no drag of the pads region"
# Resize the strip (0.4, 0, 0.6 x 1) from its bottom-right corner: its far edges snap to 14/16 and 12/16
drag_pad 0.99 0.99 0.9 0.75 || fail "the pad took no drag of the strip's corner"
waits 5 current_has 'abs(regions[0]["rect"][0] - 0.125) < 1e-6 and abs(regions[1]["rect"][2] - 0.475) < 1e-6' \
    || fail "Trackpad layout.json does not hold the moved and resized regions: $(cat "$(current_file)" 2>&1)"
read_report
[ "$(region_field 0 x)" = "0.1250" ] && [ "$(region_field 1 w)" = "0.4750" ] && [ "$(region_field 1 h)" = "0.7500" ] \
    || fail "the regions are not where they were dragged: $(grep '^trackpad_region' <<<"$report")"
[ "$(panel_field playing)" = no ] || fail "PLAY changed the panel: $(panel_line)"
echo "moved and resized: $(grep '^trackpad_region' <<<"$report" | tr '\n' ';')"

# A right click on the empty corner: "Add Pads here" (the first item) puts a 2 x 2 region at 0.5, 0.5
control_press_in_window editor "$(pad_x 0.95)" "$(pad_y 0.9)" button=right || fail "the pad took no right press"
menu_keys Down Return || fail "no region menu on a right click"
pads_added() {
    [ "$(panel_field regions)" = 3 ] && [ "$(panel_field selected)" = 2 ] && [ "$(region_field 2 x)" = "0.5000" ] \
        && [ "$(region_field 2 cols)" = 2 ]
}
report_holds pads_added || fail "no Pads region was added: $(grep '^trackpad_' <<<"$report" | head -n 6)"

# The inspector's "+" of Columns (stepper row 0: kind 5, value 1)
click_box "$(spot_box 5 1)" || fail "no Columns + in the inspector"
waits 5 current_has 'len(regions) == 3 and regions[2]["cols"] == 3' \
    || fail "the inspector's edit did not reach Trackpad layout.json: $(cat "$(current_file)" 2>&1)"
echo "added a Pads region and gave it 3 columns"

# 2. Save: six built-in layouts, the user's "Grid", then Clear and "Save layout..."
read_report
library_pick 9 || fail "the layout menu did not open to save"
control_answer_chooser "Save trackpad layout" "Stage pads"
saved="$layouts/Stage pads.vltrackpad"
is_saved() { [ -f "$saved" ]; }
waits 5 is_saved || fail "no $saved: $(ls "$layouts")"
python3 - "$saved" <<"PY" || fail "the saved layout is not the edited one"
import json, sys
raw = open(sys.argv[1], "rb").read()
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "line ends are not CR LF"
layout = json.loads(raw.decode("utf-8"))
print("saved", layout["name"], [(r["type"], r["rect"]) for r in layout["regions"]])
assert layout["format"] == 1 and layout["kind"] == "velmora-trackpad" and layout["name"] == "Stage pads", layout
regions = layout["regions"]
assert [r["type"] for r in regions] == ["pads", "strip", "pads"], regions
assert abs(regions[0]["rect"][0] - 0.125) < 1e-6 and regions[2]["cols"] == 3, regions
PY
renamed() { [ "$(panel_field layout)" = "Stage_pads" ]; }
report_holds renamed || fail "the layout was not renamed: $(panel_line)"
waits 5 current_has 'layout["name"] == "Stage pads"' || fail "Trackpad layout.json does not hold the saved name"

# 3. Import: the built-ins, "Grid" and "Stage pads", then Clear, Save, Export and "Import layout..."
library_pick 12 || fail "the layout menu did not open to import"
control_answer_chooser "Import a trackpad layout" "Grid2.vltrackpad"
copied="$layouts/Grid2.vltrackpad"
is_copied() { [ -f "$copied" ]; }
waits 5 is_copied || fail "the import wrote no $copied: $(ls "$layouts")"
grid_shown() { [ "$(panel_field layout)" = Grid ] && [ "$(panel_field regions)" = 1 ] && [ "$(region_field 0 cols)" = 3 ]; }
report_holds grid_shown || fail "the imported layout is not shown: $(panel_line)"
python3 -c "import json, sys; assert json.load(open(sys.argv[1], encoding='utf-8'))['name'] == 'Grid'" "$copied" \
    || fail "the copy in the layouts folder is not the layout Grid"
waits 5 current_has 'layout["name"] == "Grid" and regions[0]["cols"] == 3' \
    || fail "Trackpad layout.json does not hold the imported layout"
echo "imported Grid as $copied"

# 4. Export: the built-ins, "Grid" twice and "Stage pads", then Clear, Save and "Export layout..."
library_pick 12 || fail "the layout menu did not open to export"
control_answer_chooser "Export trackpad layout" "Shared grid"
exported="$home/Desktop/Shared grid.vltrackpad"
is_exported() { [ -f "$exported" ]; }
waits 5 is_exported || fail "no $exported: $(ls "$home/Desktop")"
python3 -c "import json, sys; assert json.load(open(sys.argv[1], encoding='utf-8'))['name'] == 'Grid'" "$exported" \
    || fail "the exported file is not the layout Grid"
read_report
[ "$(panel_field layout)" = Grid ] || fail "the export renamed the layout: $(panel_line)"
echo "exported $exported"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: a trackpad layout was loaded, edited, saved, imported and exported from the panel"
JOURNEY
