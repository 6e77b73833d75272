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
