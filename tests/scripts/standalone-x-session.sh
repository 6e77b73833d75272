# Sourced by the Standalone scripts inside their virtual X server, with title and home set: starts openbox,
# waits until it answers, and kills the Standalone (pid) and openbox when the script ends. window_of gives the
# window of the running instance, quit ends it, first_launch writes the settings file, waits retries a check;
# window_report reads the window report through the Standalone's test control channel and status_line the status
# line from it; control and its kin (below) find, press and read through that channel. launch_window starts the
# Standalone and waits for its header, show_builtin_card opens the Sound page's built-in instrument card; picture
# reads the window's picture and probe_geometry reads the roll geometry of a paint probe's report; json reads or
# writes settings.json. A Standalone started by first_launch or launch_window works in $home with core dumps on: when
# quit finds it crashed or hung, standalone_post_mortem prints the end of its log and its threads' backtraces, and a
# script that fails otherwise prints the end of its log as it ends.
# openbox_config, when set, is the openbox configuration to use instead of the system one.

pid=
wm=
standalone_log=
cleanup() {
    local status=$?
    # A Standalone that failed by itself before the script ended is told of (its status, log and backtraces); 127:
    # the script has waited for it already
    local ended
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        ended=$?
        [ "$ended" -eq 0 ] || [ "$ended" -eq 127 ] || standalone_post_mortem "ended by itself with status $ended"
        pid=
    fi
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "${control_server:-}" ] && kill "$control_server" 2>/dev/null
    wait 2>/dev/null
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "$standalone_log" ] && [ -f "$standalone_log" ]; then
        echo "---- the last 80 lines of $standalone_log"
        tail -n 80 "$standalone_log"
    fi
}
trap cleanup EXIT

source "$scripts/window-manager.sh"
start_window_manager "$home/openbox.log" ${openbox_config:+--config-file "$openbox_config"}

# settings.json of the running home: json KEY prints a value; json _ '{"key": value, ...}' writes those members
json() {
    python3 - "$(find "$home/.config" -name settings.json | head -n 1)" "$@" <<EOF
import json, sys
path, key = sys.argv[1], sys.argv[2]
values = json.load(open(path))
if len(sys.argv) > 3:
    values.update(json.loads(sys.argv[3]))
    json.dump(values, open(path, "w"))
else:
    print(values.get(key))
EOF
}

# The window of the running instance, once it is mapped (empty after 15 s)
window_of() {
    for _ in $(seq 1 150); do
        w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return; }
        kill -0 "$pid" 2>/dev/null || return
        sleep 0.1
    done
}

# The keyboard focus leaves the window w for the root window and comes back. Now and then the Standalone takes
# itself for a background application after a focus change and closes a new menu at once; a round trip of the
# focus ends that: focus_away gives the focus to the root window, focus_back gives it back to w. With the control
# channel, focus_away waits until the Standalone has handled the window system's events so far (a request is
# answered after them), and focus_back until the editor's window tells it is the active window again (what the
# Standalone takes for the application being in the foreground); without it, each waits a moment.
refocus() {
    focus_away
    focus_back
}
# Whether the running Standalone has a control channel to ask
control_answers() { [ -n "${control_socket:-}" ] && [ -S "$control_socket" ] && kill -0 "${pid:-0}" 2>/dev/null; }
focus_away() {
    xdotool windowfocus "$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")" 2>/dev/null
    if control_answers; then
        control find id=editor >/dev/null
    else
        sleep 0.2
    fi
}
focus_back() {
    timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
    if control_answers; then
        control_wait 5 find id=editor -- window_active=true >/dev/null
    else
        sleep 0.3
    fi
}

# Starts the Standalone in the background (pid), its output appended to $1 (standalone_log) and the rest of the
# arguments its own, working in $home with core dumps on: a crash leaves $home/core, which standalone_post_mortem reads
start_standalone() {
    standalone_log="$1"
    # where this launch's output begins in the log
    standalone_log_start=$(($(stat -c %s "$1" 2>/dev/null || echo 0) + 1))
    rm -f "$home/core"
    ( cd "$home" && ulimit -c unlimited 2>/dev/null
      [ -n "$control_socket" ] && export VELMORA_TEST_CONTROL="$control_socket"
      exec "$binary" "${@:2}" ) >>"$standalone_log" 2>&1 &
    pid=$!
}

# The Standalone's test control channel (standalone_control.py, TestControlRequests.h): each Standalone a journey
# starts (start_standalone, control_launch) listens on a socket in a private 0700 folder of its home (use_control
# sets it, and is called as this file is sourced; an empty control_socket starts one without). control OP
# [NAME=VALUE...] asks once and prints the answer (false when it is not ok); control_wait SECONDS OP [NAME=VALUE...]
# -- CONDITION... asks until the answer meets every condition ("showing=true", "text~FILE", "toggle!=true");
# control_text OP prints the text of a state, report or status answer; control_field FIELD OP [NAME=VALUE...] prints
# one field of the answer.
#
# The requests go to one standalone_control.py that serves the script for as long as it runs (a journey asks some
# hundreds of times: an interpreter started for each took most of the processor time a journey used), through two
# FIFOs in the same private folder; a lock keeps a request and its answer together when subshells ask at once.
use_control() {
    mkdir -p "$home/.control"
    chmod 700 "$home/.control"
    control_socket="$home/.control/standalone.sock"
}
use_control
control_folder="$home/.control-client"
mkdir -p "$control_folder"
chmod 700 "$control_folder"
rm -f "$control_folder/requests" "$control_folder/answers"
mkfifo -m 600 "$control_folder/requests" "$control_folder/answers"
# (held open here for as long as the script runs: a FIFO that no process holds open drops what was written to it)
exec {control_requests}<>"$control_folder/requests" {control_answers}<>"$control_folder/answers"
python3 "$scripts/standalone_control.py" serve "$control_folder" "$$" >>"$control_folder/server.log" 2>&1 &
control_server=$!
# One form of standalone_control.py (its arguments after the interpreter's), answered by the server: prints what the
# form prints (its error output on stderr) and returns its status
control_call() {
    local lock status="" part="" out="" err=""
    exec {lock}>>"$control_folder/lock"
    flock "$lock"
    printf '%s\0' "$#" "$@" >&"$control_requests"
    # (a read that times out keeps what it had read of the line: the next one reads on from there)
    until IFS= read -r -t 1 -u "$control_answers" part; do
        status+="$part"
        part=""
        if ! kill -0 "$control_server" 2>/dev/null; then
            exec {lock}>&-
            echo "the control channel's client has ended: $(tail -n 5 "$control_folder/server.log")" >&2
            return 1
        fi
    done
    status+="$part"
    IFS= read -r -d '' -u "$control_answers" out
    IFS= read -r -d '' -u "$control_answers" err
    exec {lock}>&-
    printf '%s' "$out"
    [ -z "$err" ] || printf '%s' "$err" >&2
    return "$status"
}
control() { control_call "$control_socket" "$@"; }
control_wait() { control_call "$control_socket" wait "$@"; }
control_text() { control_call "$control_socket" text "$1"; }
control_field() { control_call "$control_socket" field "$@"; }

# Starts the Standalone with its control channel (use_control first), its output appended to $1 and the rest of the
# arguments its own, and waits until the channel answers and the editor shows (control_start_seconds, 20 unless
# set); sets pid and, from the window manager, w, width and height. A script's own fail reports what did not come.
# The system's pointer goes to the screen's corner, clear of the window, until a press moves it.
control_launch() {
    [ -n "$control_socket" ] || use_control
    rm -f "$control_socket"
    start_standalone "$@"
    control connect "${control_start_seconds:-20}" \
        || { standalone_alive "the start"; fail "the Standalone opened no control channel"; }
    control_wait "${control_start_seconds:-20}" find id=editor -- showing=true >/dev/null \
        || { standalone_alive "the start"; fail "the Standalone shows no editor"; }
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool mousemove 1919 1079 2>/dev/null
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
}

# Presses the component ($1: an id, or text=TEXT; then the press's own NAME=VALUE..., item=true for a menu item) once
# it shows, within 10 s; false when it did not show or took no press
control_press() {
    local name="$1"
    shift
    [[ "$name" == *=* ]] || name="id=$name"
    control_wait 10 find "$name" "$@" -- showing=true >/dev/null || { echo "no $name shows"; return 1; }
    control press "$name" "$@" | grep -q '"pressed": true'
}

# Presses the component $1 (an id) at the point $2, $3 of its window, in the window's physical pixels (as a picture of
# the window has them); the rest are the press's own NAME=VALUE...
control_press_in_window() {
    local id="$1" px="$2" py="$3" at
    shift 3
    at=$(control find id="$id" | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($px - x) * sw / w, ($py - y) * sh / h)") || return 1
    control press id="$id" x="${at% *}" y="${at#* }" "$@" | grep -q '"pressed": true'
}

# Drags on the component $1 (an id) from the point $2, $3 of its window to $4, $5 (the window's physical pixels, as
# for control_press_in_window): the button goes down at the first, the pointer moves to the second with it held and it
# comes up there, in one turn of the message thread; the rest are the press's own NAME=VALUE... (steps=N,
# modifiers=shift)
control_drag_in_window() {
    local id="$1" px="$2" py="$3" qx="$4" qy="$5" at
    shift 5
    at=$(control find id="$id" | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($px - x) * sw / w, ($py - y) * sh / h, ($qx - x) * sw / w, ($qy - y) * sh / h)") || return 1
    read -r px py qx qy <<<"$at"
    control press id="$id" x="$px" y="$py" to_x="$qx" to_y="$qy" "$@" | grep -q '"pressed": true'
}

# A press on the component $1 (an id) at the point $2, $3 of its window (as for control_press_in_window) that keeps its
# button down until control_move_held_in_window lets it go (or a release request): the pointer rests there first, so
# that the window system's own move onto the point comes before the button (the channel answers a request after the
# input the window system made before it); the rest are the press's own NAME=VALUE... (button=right, modifiers=alt)
control_hold_in_window() {
    local id="$1" px="$2" py="$3" at
    shift 3
    at=$(control_window_point "$id" "$px" "$py") || return 1
    control hover id="$id" x="${at% *}" y="${at#* }" >/dev/null
    control_press_in_window "$id" "$px" "$py" release=false "$@"
}

# While a press holds its button down, the pointer moves with it onto the point $2, $3 of the window over the component
# $1 (an id); the rest are the request's own NAME=VALUE... (up=true lets the button go there, modifiers=alt: the keys
# held with it); false when no button was held
control_move_held_in_window() {
    local id="$1" px="$2" py="$3" at
    shift 3
    at=$(control_window_point "$id" "$px" "$py") || return 1
    control move_held id="$id" x="${at% *}" y="${at#* }" "$@" | grep -q '"moved": true'
}

# The point $2, $3 of the window (its physical pixels) in the own coordinates of the component $1 (an id), "x y"
control_window_point() {
    control find id="$1" | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($2 - x) * sw / w, ($3 - y) * sh / h)"
}

# The middle "x y" of a rectangle [x, y, w, h] that the component $1 (an id) keeps in its "state" as $2, in its own
# coordinates (where a painted control lies: the editor's "power_dot", the call-out's "close")
control_state_middle() {
    control_field "state.$2" find id="$1" | python3 -c "import json, sys
x, y, w, h = json.load(sys.stdin); print(x + w / 2, y + h / 2)"
}

# The header's power dot, once the editor has painted it, hovered or pressed ($1: hover or press)
control_power_dot() {
    control_wait 10 find id=editor -- "state.power_dot~," "state.power_dot.2!=0" >/dev/null \
        || { echo "the editor painted no power dot"; return 1; }
    control "$1" id=editor at=power_dot | grep -q '"\(pressed\|hovered\)": true'
}

# Picks the items $@ of the popup menu that shows, one after the other (an item with a submenu opens it): each is
# pressed once it shows, held down past the menu's first quarter second (a release sooner after a menu opens is the
# press that opened it). The channel answers a press on the last item once the menu has closed, telling whether it
# closed with the item taken: false when an item did not show or the menu went away without taking the last one
# (menu_missed tells which; a window system's focus change can take a menu away under load: control_menu_from opens
# it again).
control_menu() {
    local item last="${!#}" _ pressed answer
    menu_missed=
    for item in "${@:1:$#-1}"; do
        # A press that reached the menu while it was still being shown is tried again while the item shows
        pressed=0
        for _ in 1 2 3; do
            control_press "text=$item" item=true hold_ms=300 && { pressed=1; break; }
            control_wait 1 find "text=$item" item=true -- showing=true >/dev/null || break
        done
        [ "$pressed" = 1 ] || { menu_missed="no $item showed"; return 1; }
    done
    control_wait 10 find "text=$last" item=true -- showing=true >/dev/null || { menu_missed="no $last showed"; return 1; }
    # A loaded machine may let the press go by while the menu stays open: it is pressed again while the item shows
    for _ in 1 2 3; do
        answer=$(control press "text=$last" item=true hold_ms=300)
        grep -q '"triggered": true' <<<"$answer" && return 0
        # (an item of a menu the channel does not see as closing, such as one that opens a submenu: its press is enough)
        grep -q '"pressed": true' <<<"$answer" && ! grep -q '"triggered"' <<<"$answer" && return 0
        if grep -q '"menu_closed": true' <<<"$answer" \
            || ! control_wait 1 find "text=$last" item=true -- showing=true >/dev/null; then
            menu_missed="the menu closed without taking $last"
            return 1
        fi
    done
    menu_missed="$last stayed in its open menu"
    return 1
}

# Opens a popup menu with a press on the component $1 (an id, or text=TEXT; with its press's own NAME=VALUE... as
# further words of $1: "header.mic button=right"; or a shell function and its arguments that press what opens it:
# "vpress 141 287") and picks the items $2... there (control_menu); when the menu went
# away without taking them, Escape closes what is left, the keyboard focus goes round the window (refocus) and the
# menu is opened again, up to three times. False, with the reason, when no try took the last item.
control_menu_from() {
    local opener="$1" attempt
    shift
    for attempt in 1 2 3; do
        # shellcheck disable=SC2086 # the opener's words are its name (or function) and its press's fields
        if [ "$(type -t "${opener%% *}")" = function ]; then
            $opener
        else
            control_press $opener
        fi || { echo "$opener took no press (try $attempt)"; continue; }
        control_menu "$@" && return 0
        echo "the menu of $opener did not take $*: $menu_missed (try $attempt)"
        control key key=Escape >/dev/null
        control_wait 2 find "text=$1" item=true -- "showing!=true" >/dev/null
        refocus
    done
    return 1
}

# Presses the item $1 (counted from 1 among the items, in the order they show) of the popup menu that shows, once it
# shows, as control_menu does; false when the menu shows no such item within 5 s
control_menu_nth() {
    local text
    # (the channel is asked until the menu shows that many items)
    text=$(control_wait 5 list all=true -- "components=~(?:'menu_item': True[\\s\\S]*){$1}" 2>/dev/null | python3 -c "import json, sys
items = [c['text'] for c in json.load(sys.stdin).get('components', []) if c.get('menu_item')]
n = int(sys.argv[1])
print(items[n - 1] if 0 < n <= len(items) else '')" "$1")
    [ -n "$text" ] && control_menu "$text"
}

# Ctrl+Q through the window's peer, then waits up to 20 s for the Standalone to end; false when it did not end with
# code 0 (killed when it did not end). When the Standalone still runs 3 s later (a window that keeps the keys),
# Escape cancels that window and the window is closed as its close button does (the state is saved the same way)
control_quit() {
    control key key=ctrl+q >/dev/null
    if ! timeout 3 tail --pid="$pid" -f /dev/null; then
        control key key=Escape >/dev/null
        wmctrl -i -c "$w" 2>/dev/null
    fi
    timeout 20 tail --pid="$pid" -f /dev/null
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; wait "$pid"; pid=; standalone_post_mortem "did not end"; return 1; }
    wait "$pid"
    local status=$?
    pid=
    [ "$status" -eq 0 ] || standalone_post_mortem "ended with status $status"
    [ "$status" -eq 0 ]
}

# Tells why the Standalone did not end well ($1): the last lines of its log and, when it left a core and gdb is
# here, the backtraces of its threads (the crashing one first)
standalone_post_mortem() {
    echo "the Standalone $1"
    if [ -n "$standalone_log" ] && [ -f "$standalone_log" ]; then
        echo "---- the last 80 lines of $standalone_log"
        tail -n 80 "$standalone_log"
        echo "----"
    fi
    # Told once: the script's end does not print it again
    standalone_log=
    if [ -f "$home/core" ] && command -v gdb >/dev/null; then
        echo "---- backtraces from its core dump"
        timeout 120 gdb -batch -nx -ex "set pagination off" -ex "bt 40" -ex "thread apply all bt 25" \
            "$binary" "$home/core" 2>&1 | grep -v "^\[New LWP\|^warning: \|^\[Thread debugging"
        echo "----"
    elif [ -f "$home/core" ]; then
        echo "it left a core dump, but gdb is not installed to read it"
    fi
    rm -f "$home/core"
}

# Exits the script (1) when the Standalone has ended, telling of it with the step it ended in ($1)
standalone_alive() {
    kill -0 "$pid" 2>/dev/null && return 0
    wait "$pid"
    standalone_post_mortem "ended with status $? during: $1"
    pid=
    exit 1
}

# Quits the instance of window $1 with Ctrl+Q and waits up to 10 s for it to end; false when it did not end with
# code 0. When a window keeps the keys, Escape cancels that window and the window is closed as its close button does
# (the state is saved the same way)
quit() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool key ctrl+q
    for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        xdotool key Escape
        sleep 0.3
        wmctrl -i -c "$1" 2>/dev/null
    fi
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; wait "$pid"; pid=; standalone_post_mortem "did not end"; return 1; }
    wait "$pid"
    local status=$?
    pid=
    [ "$status" -eq 0 ] || standalone_post_mortem "ended with status $status"
    [ "$status" -eq 0 ]
}

# A first launch of binary, quit untouched once its window shows the header, writes the settings file with the
# default state; exits the script on failure
first_launch() {
    local width
    : >"$home/first.log"
    start_standalone "$home/first.log"
    w=$(window_of)
    [ -n "$w" ] || { echo "FAIL: no window titled $title"; exit 1; }
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    waits 10 header_drawn || echo "the first launch shows no header after 10 s: it is quit all the same"
    quit "$w" || { echo "FAIL: the first launch did not quit cleanly"; exit 1; }
}

# A first launch through the control channel (control_launch), quit untouched once its editor shows
# (control_quit), writes the settings file with the default state; exits the script on failure
control_first_launch() {
    : >"$home/first.log"
    control_launch "$home/first.log"
    control_quit || { echo "FAIL: the first launch did not quit cleanly"; exit 1; }
}

# Waits up to the seconds given for a check (a command and its arguments) to pass
waits() {
    local tries=$(($1 * 5))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Whether a popup menu is showing
popup_menu_shown() { [ -n "$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)" ]; }

# The menu a press of button $1 (1 left, 3 right) on the middle of rectangle $2 ("x y w h") opens, and its item $3
# counted among the items that can be chosen from the top: the pointer goes off the menu, the keys pick the item.
# Needs w, width and height
menu_pick() {
    local button="$1" x y rw rh
    read -r x y rw rh <<<"$2"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    for _ in 1 2 3; do
        xdotool mousemove --window "$w" $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click "$button"
        if waits 5 popup_menu_shown; then
            xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
            sleep 0.6
            for _ in $(seq 1 "$3"); do xdotool key --delay 150 Down; done
            xdotool key Return
            sleep 0.8
            popup_menu_shown && { xdotool key Escape; return 1; }
            return 0
        fi
        xdotool key Escape
        refocus
    done
    return 1
}

# The window report of the running Standalone, through its control channel (start_standalone gives it one): the
# report File > Help > Copy Window Report copies, without the clipboard; empty when the channel does not answer.
# status_line reads the status line from it: what the status bar was last asked to show.
window_report() { control_text report 2>/dev/null; }
status_line() { window_report | sed -n "s/^status_line //p"; }
# Waits up to 10 s until the window report holds a line matching the regular expression $1
report_has() { control_wait 10 report -- "text=~$1" >/dev/null; }
# The middle "x y" of the report's rectangle "X,Y WxH" on the line beginning with $1, in the window's units
report_middle() {
    window_report | python3 -c "import re, sys
m = re.search(r'^' + re.escape(sys.argv[1]) + r' at (-?\d+),(-?\d+) (\d+)x(\d+)', sys.stdin.read(), re.M)
m or sys.exit(1); x, y, w, h = map(int, m.groups()); print(x + w / 2, y + h / 2)" "$1"
}

# Paces a loop that reads the window report until a check passes: NAME=$(report_time N) before it gives it the time N
# readings through the File menu took (1.5 s each); report_round "$NAME", the loop's condition, is true until then,
# each round a tenth of a second after the last
report_time() { echo $(($(date +%s%N) / 1000000 + $1 * 1500)); }
report_round() { [ $(($(date +%s%N) / 1000000)) -lt "$1" ] && sleep 0.1; }

# The geometry a paint probe report (file $1) gives on its second line: the probe point in the roll, the roll's size,
# the header height (whole pixels) and the note area, as "px py rw rh hh gx gy gw gh"
probe_geometry() {
    sed -n "2s/^roll point \([0-9-]*\), \([0-9-]*\)   roll size \([0-9]*\)x\([0-9]*\)   headerHeight \([0-9]*\)[0-9.]*   grid \([0-9-]*\) \([0-9-]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3 \4 \5 \6 \7 \8 \9/p" "$1" | tr -d "\r"
}
# The window's picture read by standalone-picture.py ($@ its command). Needs w.
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

# A paint probe (Ctrl+Shift+Alt click) at ($1, $2) of the window: waits for a new report and prints its file; its
# second line gives the point in the roll, the roll's size and the note area ("grid"). Needs w.
probe_file() { find "$home" -name paint_probe.txt -type f 2>/dev/null | head -n 1; }
probe_written() { [ -n "$(probe_file)" ]; }
# Right-clicks the header's mic button (the third glyph right of the header's first third, clear of the first
# launches' hint bubble), which opens "Voice / Input Settings": prints that window, nothing when none opened within
# 5 s. Needs w and width.
# The x of the header's page switch (the first accent-green pixel of the header's last two fifths, right of the
# output pill), empty before it shows
switch_x() { picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1; }
header_drawn() { [ -n "$(switch_x)" ]; }

# Starts the Standalone (its output appended to $1), sets pid, w, width and height and waits for its header; a
# script's own fail reports what did not come
launch_window() {
    start_standalone "$1"
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

# The page switch (header.page) pressed through the control channel onto the Sound page, whose built-in card shows the
# panel of the state's instrument: sets
# ox, oy and scale of its canvas (found by its green LOAD button, standalone-picture.py kitcanvas); $1 names the panel
# in the failure
show_builtin_card() {
    local found=
    control_press header.page || fail "the page switch took no press"
    # (the system's pointer rests on the window's lower left, clear of the panel)
    xdotool mousemove --window "$w" 40 $((height - 40))
    for _ in $(seq 1 25); do found=$(picture kitcanvas); [ -n "$found" ] && break; sleep 0.2; done
    [ -n "$found" ] || fail "the Sound page shows no $1 panel"
    read -r ox oy scale <<<"$found"
    echo "the $1 panel shows at $ox, $oy, scale $scale"
}

# A paint probe (a Ctrl+Shift+Alt press through the control channel) at ($1, $2) of the window, in its physical pixels
# (control_press_in_window): waits for a new report and prints its file
control_probe_at() {
    local before
    before=$(probe_file)
    [ -n "$before" ] && rm -f "$before"
    control_press_in_window editor "$1" "$2" modifiers=ctrl+shift+alt || return 1
    waits 10 probe_written || return 1
    probe_file
}
