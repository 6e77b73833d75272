# Sourced by the roll page journeys inside their virtual X server, after standalone-three-notes.sh: a first launch,
# then the Standalone started on five notes (a chord at beat 1: 67, 72 and 77; 72 at beat 6 with five pitch points;
# 72 at beat 11; three beats long each; pitch 72 shown alone over the whole roll, beats 0 to 32, so row 72 holds three
# runs) at a UI scale of 100 %. It defines read_report (the window report into report), notes_of_report and
# check_notes (the report's roll_note lines against a python check, with before: the notes of the check before),
# pick (a selection menu item by its label: Ctrl+A, a right-click on the note under beat 2.5, Escape, the report's
# roll_menu_item lines for the keys that reach the item, the menu again and those keys), click_window_button and
# wait_window (the report's roll_tool_window lines), and ends with the first report read into previous.
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
prompt_window() { xdotool search --onlyvisible --name "^Time-Stretch Selection\$" 2>/dev/null | head -n 1; }
prompt_shown() { [ -n "$(prompt_window)" ]; }
prompt_gone() { [ -z "$(prompt_window)" ]; }
menu_gone() { ! popup_menu_shown; }

first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
state put "$settings" 1:72:1:3 2:67:1:3 3:77:1:3 "4:72:6:3:PP=0/0,0.25/0.5,0.5/0.3,0.75/0.6,1/0" 5:72:11:3 \
    || fail "the notes could not be written into $settings"
start_standalone "$home/roll-page.log"
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
y=$((height * 3 / 5))
wait_runs three || fail "three notes are not drawn on row $y (runs: $now)"
echo "notes drawn at $now"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The first run spans beats 1 to 4: beats map to x from it
first=$(echo "$now" | cut -d" " -f1)
left=${first%-*}
right=${first#*-}
x_at() { python3 -c "print(int(round($left + ($1 - 1.0) * ($right - $left) / 3.0)))"; }
menu_x=$(x_at 2.5)

report=
read_report() { report=$(window_report); }
# The notes of the last report as "id pitch start length points chop group att", by id
notes_of_report() {
    sed -n "s/^roll_note \([0-9]*\) \([0-9]*\) \([0-9.]*\) \([0-9.]*\) points=\([0-9]*\) chop=\([01]\) group=\([0-9]*\) att=\([0-9]*\)$/\1 \2 \3 \4 \5 \6 \7 \8/p" <<<"$report" | sort -n
}
# Checks the notes of the last report with a python expression over rows (id, pitch, start, length, points, chop,
# group, att) keyed by id in n, and before, the rows of the report before the command
check_notes() {
    local got
    got=$(notes_of_report)
    python3 - "$got" "$previous" "$1" <<"PY" || fail "$2: $(tr "\n" ";" <<<"$got")"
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
sys.exit(0 if eval(sys.argv[3]) else 1)
PY
    previous=$got
}

# The selection menu: Ctrl+A and a right-click on the note under beat 2.5; true once the menu stays open
open_selection_menu() {
    local attempt
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+a
    sleep 0.4
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$menu_x" "$y" sleep 0.3 click 3
        if waits 5 popup_menu_shown; then
            sleep 0.5
            popup_menu_shown && return 0
        fi
        xdotool key Escape
        refocus
    done
    return 1
}

# Picks the selection menu's item whose label starts with $1 (a sed pattern): the menu is opened once for the
# report to list its items, then again and walked with the keys the report gives
pick() {
    local path keys part first=1 count
    open_selection_menu || fail "the right-click on the selection opened no menu (for $1)"
    xdotool key Escape
    waits 5 menu_gone || fail "Escape did not close the selection menu"
    read_report
    path=$(sed -n "s/^roll_menu_item \([0-9.]*\) $1.*/\1/p" <<<"$report" | head -n 1)
    [ -n "$path" ] || fail "the selection menu offers no \"$1\": $(grep "^roll_menu_item" <<<"$report" | tr "\n" ";")"
    keys=
    for part in ${path//./ }; do
        count=$part
        if [ "$first" = 1 ]; then
            first=0
        else
            keys="$keys Right"
            count=$((part - 1))
        fi
        [ "$count" -gt 0 ] && keys="$keys$(printf " Down%.0s" $(seq 1 "$count"))"
    done
    open_selection_menu || fail "the right-click on the selection opened no menu the second time (for $1)"
    # The pointer leaves the menu (an item under it would take the highlight), onto the keys at the left
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
    xdotool key --delay 120 $keys Return
    waits 5 menu_gone || fail "the menu stayed open after \"$1\" ($keys Return)"
    sleep 0.6
    echo "picked \"$1\" ($path)"
}

# Clicks the button with text $2 of the open tool window $1 (from the last report) and waits until the window closes
click_window_button() {
    local button bx by bw bh
    button=$(sed -n "s/^roll_tool_window_button $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$button" ] || fail "the $1 window shows no $2 button: $(grep "^roll_tool_window" <<<"$report" | tr "\n" ";")"
    read -r bx by bw bh <<<"$button"
    xdotool mousemove --window "$w" $((bx + bw / 2)) $((by + bh / 2)) sleep 0.3 click 1
    sleep 0.8
}
window_open() { grep -q "^roll_tool_window $1 " <<<"$report"; }
# Reads reports until the tool window $1 is open (wanted 1) or closed (wanted 0)
wait_window() {
    local _
    for _ in 1 2 3 4; do
        read_report
        if window_open "$1"; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    done
    return 1
}

read_report
previous=$(notes_of_report)
[ "$(wc -l <<<"$previous")" = 5 ] || fail "the report lists other notes than the five: $(tr "\n" ";" <<<"$previous")"
