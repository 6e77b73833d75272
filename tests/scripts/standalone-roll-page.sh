# Sourced by the roll page journeys inside their virtual X server, after standalone-three-notes.sh, driven through the
# Standalone's test control channel: a first launch, then the Standalone started on five notes (a chord at beat 1: 67,
# 72 and 77; 72 at beat 6 with five pitch points; 72 at beat 11; three beats long each; pitch 72 shown alone over the
# whole roll, beats 0 to 32, so row 72 holds three runs) at a UI scale of 100 %. It defines read_report (the window
# report into report), notes_of_report and check_notes (waits for the report's roll_note lines to pass a python check,
# with before: the notes of the check before), pick_shown (an item of the roll menu that shows by its label, through the
# report's roll_menu_item lines) and pick (the selection menu's: Ctrl+A, a right press on the note under beat 2.5,
# pick_shown), click_window_button and wait_window (the report's roll_tool_window lines), panel_open, panel_is,
# wait_panel and click_area (the report's roll_panel lines), and ends with the first report read into previous.
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# Whether a popup menu's item shows
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
menu_gone() { ! menu_shows; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
state put "$settings" 1:72:1:3 2:67:1:3 3:77:1:3 "4:72:6:3:PP=0/0,0.25/0.5,0.5/0.3,0.75/0.6,1/0" 5:72:11:3 \
    || fail "the notes could not be written into $settings"
control_launch "$home/roll-page.log"
notes_are 5 || fail "the roll does not hold the five notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

report=
read_report() { report=$(window_report); }
# Whether the last report has the roll panel $1 open; panel_is reads a report and says whether that is $2 (1 or 0),
# and wait_panel reads reports until it is, up to 10 s
panel_open() { grep -q "^roll_panel_open $1\$" <<<"$report"; }
panel_is() {
    read_report
    if panel_open "$1"; then [ "$2" = 1 ]; else [ "$2" = 0 ]; fi
}
wait_panel() { waits 10 panel_is "$1" "$2"; }
# The middle of the last report's roll_panel_area $1 $2, pressed
click_area() {
    local area ax ay aw ah
    area=$(sed -n "s/^roll_panel_area $1 $2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$area" ] || fail "the report places no $2 on the $1 panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
    read -r ax ay aw ah <<<"$area"
    roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "the $2 of the $1 panel took no press"
}
# The notes of the last report as "id pitch start length points chop group att", by id
notes_of_report() {
    sed -n "s/^roll_note \([0-9]*\) \([0-9]*\) \([0-9.]*\) \([0-9.]*\) points=\([0-9]*\) chop=\([01]\) group=\([0-9]*\) att=\([0-9]*\)$/\1 \2 \3 \4 \5 \6 \7 \8/p" <<<"$report" | sort -n
}
# Checks the notes of the report with a python expression over rows (id, pitch, start, length, points, chop, group,
# att) keyed by id in n, and before, the rows of the report before the command: reports are read until it holds, up
# to 10 s
notes_hold() {
    got=$(notes_of_report)
    python3 - "$got" "$previous" "$1" <<"PY"
import sys
def rows(text):
    out = {}
    for line in text.splitlines():
        f = line.split()
        if len(f) == 8:
            out[int(f[0])] = (int(f[1]), float(f[2]), float(f[3]), int(f[4]), int(f[5]), int(f[6]), int(f[7]))
    return out
n, before = rows(sys.argv[1]), rows(sys.argv[2])
near = lambda a, b, d=1e-3: abs(a - b) <= d
try:
    sys.exit(0 if eval(sys.argv[3]) else 1)
except (KeyError, IndexError):
    sys.exit(1)
PY
}
check_notes() {
    local got
    reported_notes_hold() { read_report; notes_hold "$1"; }
    waits 10 reported_notes_hold "$1" || fail "$2: $(tr "\n" ";" <<<"$got")"
    previous=$got
}

# Picks the item of the roll menu that shows whose label starts with $1 (a sed pattern): the window report's
# roll_menu_item lines (the menu last shown) give its path, and each item on the way (a submenu, then its item) is
# pressed by its label; waits until no menu shows
pick_shown() {
    local path part step= label
    read_report
    path=$(sed -n "s/^roll_menu_item \([0-9.]*\) $1.*/\1/p" <<<"$report" | head -n 1)
    [ -n "$path" ] || fail "the menu offers no \"$1\": $(grep "^roll_menu_item" <<<"$report" | tr "\n" ";")"
    for part in ${path//./ }; do
        step=${step:+$step.}$part
        label=$(grep -F "roll_menu_item $step " <<<"$report" | grep "^roll_menu_item $step " | head -n 1)
        label=${label#"roll_menu_item $step "}
        control_menu "$label" || fail "the menu's item \"$label\" did not show (for $1)"
    done
    # A loaded machine may let the last item's press go by without taking it: it is pressed again while it shows
    for _ in 1 2; do
        waits 5 menu_gone && break
        control_menu "$label" >/dev/null
    done
    waits 5 menu_gone || fail "the menu stayed open after \"$1\" ($path)"
    echo "picked \"$1\" ($path)"
}

# The selection menu: Ctrl+A and a right press on the note under beat 2.5; true once its items show
open_selection_menu() {
    control key key=ctrl+a >/dev/null
    roll_press 2.5 72 button=right || return 1
    waits 5 menu_shows
}

# Picks the selection menu's item whose label starts with $1 (a sed pattern)
pick() {
    open_selection_menu || fail "the right press on the selection opened no menu (for $1)"
    pick_shown "$1"
}

# Presses the button with text $2 of the open tool window $1 (from the last report)
click_window_button() {
    local button bx by bw bh
    button=$(sed -n "s/^roll_tool_window_button $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$button" ] || fail "the $1 window shows no $2 button: $(grep "^roll_tool_window" <<<"$report" | tr "\n" ";")"
    read -r bx by bw bh <<<"$button"
    roll_press_at $((bx + bw / 2)) $((by + bh / 2)) || fail "the $2 button of the $1 window took no press"
}
window_open() { grep -q "^roll_tool_window $1 " <<<"$report"; }
# Reads reports until the tool window $1 is open (wanted 1) or closed (wanted 0), up to 10 s
window_is() {
    read_report
    if window_open "$1"; then [ "$2" = 1 ]; else [ "$2" = 0 ]; fi
}
wait_window() { waits 10 window_is "$1" "$2"; }

read_report
previous=$(notes_of_report)
[ "$(wc -l <<<"$previous")" = 5 ] || fail "the report lists other notes than the five: $(tr "\n" ";" <<<"$previous")"
