# Sourced by the Standalone journeys inside their virtual X server, after standalone-x-session.sh, with binary,
# title, home, scripts and settings set. runs reads the note runs ("left-right ...") on row y of window w; wait_runs
# waits for them to pass a check; launch_with_three_notes starts the Standalone on three notes on one row (pitch 72
# shown alone over the whole roll, so the row is found at any height) and waits until they are drawn.

# The note runs ("left-right ...") on row y of the window
runs() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y"; }

# Waits up to 10 s for the runs to pass the check (a shell function given the runs); sets now to the last runs
wait_runs() {
    for _ in $(seq 1 50); do
        now=$(runs)
        "$1" $now && return 0
        sleep 0.2
    done
    return 1
}

three() { [ $# -eq 3 ]; }

# Writes notes at beats 1, 6 and 11 (three beats long) into the settings file of a first launch, starts the
# Standalone with its output in log $1 and sets pid, w, height and y (below the middle of the window: on the note
# row, clear of the notes' labels); exits the script when the three notes are not drawn. $2, when given, holds
# settings.json members ('{"key": value}') written before the Standalone starts again
launch_with_three_notes() {
    first_launch
    if [ -n "${2:-}" ]; then
        json _ "$2" || { echo "FAIL: the settings $2 could not be written"; exit 1; }
    fi
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
        || { echo "FAIL: the notes could not be written into $settings"; exit 1; }

    start_standalone "$1"
    w=$(window_of)
    [ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
    xdotool windowactivate --sync "$w" 2>/dev/null
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    y=$((height * 3 / 5))
    wait_runs three || { echo "FAIL: three notes are not drawn on row $y (runs: $now)"; exit 1; }
    echo "notes drawn at $now"
}

# Through the control channel. control_launch_with_three_notes does what launch_with_three_notes does, started with
# the channel (control_first_launch, control_launch), and waits until the roll holds the three notes. state_notes
# prints the notes of the running Standalone's state ("id pitch start len" a line); notes_are N waits up to 10 s
# until it holds N notes (sets notes). roll_view reads the window report's "roll_view" line (where the roll puts its
# beats and rows) into view; roll_xy BEAT PITCH then prints "x y", that beat on the middle of the pitch's row in the
# window's pixels (xdotool --window w, a picture of the window), roll_units BEAT PITCH in the window's own units (as
# the report places things) and roll_local BEAT PITCH in the roll's own coordinates (control press id=roll x= y=).
# note_area prints the roll's note area in the window's pixels, "x y w h".
control_launch_with_three_notes() {
    control_first_launch
    if [ -n "${2:-}" ]; then
        json _ "$2" || { echo "FAIL: the settings $2 could not be written"; exit 1; }
    fi
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
        || { echo "FAIL: the notes could not be written into $settings"; exit 1; }
    control_launch "$1"
    notes_are 3 || { echo "FAIL: the roll does not hold the three notes (notes: $notes)"; exit 1; }
    roll_view || { echo "FAIL: the window report tells nothing of the roll's view"; exit 1; }
}
state_notes() { control_text state | python3 "$scripts/standalone-state.py" notes -; }
notes_are() {
    local tries
    for tries in $(seq 1 50); do
        notes=$(state_notes)
        [ "$(grep -c . <<<"$notes")" -eq "$1" ] && return 0
        [ "$tries" -lt 50 ] && sleep 0.2
    done
    return 1
}
roll_view() {
    view=$(window_report | grep "^roll_view " | tr -d "\r")
    [ -n "$view" ]
}
roll_point() {
    python3 - "$view" "$@" <<'PY'
import re, sys
line, kind, beat, pitch = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
v = {k: float(n) for k, n in re.findall(r"(\w+)=([-\d.]+)", line)}
s = v["scale"]
x = v["beat0_x"] + beat * v["beat_width"]
y = v["pitch60_y"] + (60 - pitch + 0.5) * v["row_height"]
if kind == "area":
    ax, ay, aw, ah = map(int, re.search(r"note_area (-?\d+),(-?\d+) (\d+)x(\d+)", line).groups())
    print(round(ax * s), round(ay * s), round(aw * s), round(ah * s))
elif kind == "window":
    print(round(x * s), round(y * s))
else:
    print(round(x, 2), round(y, 2))
PY
}
roll_xy() { roll_point window "$@"; }
roll_units() { roll_point units "$@"; }
note_area() { roll_point area 0 0; }
roll_local() {
    local at
    at=$(roll_xy "$1" "$2") || return 1
    control find id=roll | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']; px, py = map(float, sys.argv[1:3])
print(round((px - x) * sw / w, 2), round((py - y) * sh / h, 2))" ${at% *} ${at#* }
}
# Presses the point X, Y of the window in its own units (where the window report places things) through the roll
# (control_press_in_window: whatever shows there takes it), the rest the press's own NAME=VALUE...; needs view
roll_press_at() {
    local at
    at=$(python3 -c "import re, sys; s = float(re.search(r'scale=([\d.]+)', sys.argv[1]).group(1))
print(round($1 * s), round($2 * s))" "$view") || return 1
    control_press_in_window roll ${at% *} ${at#* } "${@:3}"
}
# The point X, Y of the window in its own units as "x y" in the roll's own coordinates; needs view
roll_from_window() {
    control find id=roll | python3 -c "import json, re, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
s = float(re.search(r'scale=([\d.]+)', sys.argv[1]).group(1)); px, py = float(sys.argv[2]) * s, float(sys.argv[3]) * s
print(round((px - x) * sw / w, 2), round((py - y) * sh / h, 2))" "$view" "$1" "$2"
}
# Presses the roll at BEAT on the middle of PITCH's row ($1, $2), the rest the press's own NAME=VALUE...; needs view
roll_press() {
    local at
    at=$(roll_local "$1" "$2") || return 1
    control press id=roll x="${at% *}" y="${at#* }" "${@:3}" | grep -q '"pressed": true'
}
