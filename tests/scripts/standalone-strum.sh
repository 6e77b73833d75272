#!/usr/bin/env bash
# The Strum journey in the Standalone, under a virtual X server with openbox, driven with xdotool: a chord of three
# notes starting together at beat 1 (pitches 72, 67 and 76, three beats long; pitch 72 shown alone over the whole
# roll), Ctrl+A selects the three, a right-click on the shown note opens the selection menu, its "Strum 3 notes"
# item (below Copy, Cut, Paste, Delete, a separator, Set Pitch, Tune, Tune from, Pitch Points and a separator) opens
# the Strum Generator window, found as the block of
# 480 x 430 at the UI scale that the window's picture gains, and its Apply button is
# clicked (the window opens Up, Maintain, 1/8 beat).
# Apply closes the window and the shown note is drawn starting later (read with the selection cleared).
# 1. Apply, then Ctrl+Q: the state saved on quitting holds the strummed starts, lowest pitch first: 67 at 1, 72 at
#    1.0625 and 76 at 1.125, each end where it was.
# 2. A second session on the same chord: the same steps, Apply, then Ctrl+Z, which draws the shown note where it
#    was, then Ctrl+Q: the saved state holds the chord as it was (every note at 1, three beats long).
# Usage: standalone-strum.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 240 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
one() { [ $# -eq 1 ]; }

# The notes as saved: "id start len" a line, sorted by id
saved_notes() {
    python3 "$scripts/standalone-state.py" notes "$settings" \
        | python3 -c "import sys
rows = sorted(l.split() for l in sys.stdin if l.strip())
for ident, pitch, start, length in sorted(rows, key=lambda r: int(r[0])):
    print(ident, pitch, \"%g\" % float(start), \"%g\" % float(length))"
}

# Starts the Standalone on the chord, selects it and opens the Strum window from the selection menu, then clicks
# its Apply button; exits the script when a step fails
strum_and_apply() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:67:1:3 3:76:1:3 \
        || fail "the notes could not be written into $settings"
    "$binary" >"$home/strum-$1.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    y=$((height * 3 / 5))
    wait_runs one || fail "the chord is not drawn on row $y (runs: $now)"
    run=$now
    left=${run%-*}; right=${run#*-}
    echo "the chord is drawn at $run"

    # Ctrl+A with the pointer on empty canvas, then the picture before the window
    xdotool mousemove --window "$w" $((right + 40)) "$y" sleep 0.3
    xdotool key ctrl+a
    sleep 0.8
    xwd -silent -id "$w" >"$home/before.xwd"

    menu=
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $(( (left + right) / 2 )) "$y" sleep 0.3 click 3
        for _ in $(seq 1 25); do
            menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
            [ -n "$menu" ] && break
            sleep 0.2
        done
        [ -n "$menu" ] && break
        echo "no menu after the right-click (attempt $attempt): Escape, the focus goes round and the click is made again"
        xdotool key Escape
        refocus
    done
    [ -n "$menu" ] || fail "the right-click opened no menu"
    sleep 0.4
    # Items are 27 px high and separators 10, below a 4 px border: "Strum 3 notes" follows eight items and two
    # separators, its middle 253 px down
    xdotool mousemove --window "$menu" 60 253 sleep 0.3 click 1
    xdotool mousemove --window "$w" $((right + 40)) "$y"
    sleep 1.5

    block=
    for _ in 1 2 3 4 5; do
        xwd -silent -id "$w" >"$home/after.xwd"
        block=$(python3 "$scripts/standalone-changed-block.py" "$home/before.xwd" "$home/after.xwd")
        read -r bx0 by0 bx1 by1 <<<"$block"
        # The window is 480 x 430 at the editor's scale
        [ -n "$block" ] && [ $((bx1 - bx0 + 1)) -ge 470 ] \
            && [ $(( (bx1 - bx0 + 1) * 430 / (by1 - by0 + 1) )) -ge 470 ] \
            && [ $(( (bx1 - bx0 + 1) * 430 / (by1 - by0 + 1) )) -le 490 ] && break
        block=
        sleep 0.5
    done
    [ -n "$block" ] || fail "no Strum window (480 x 430 at the UI scale) appeared after the menu item (changed block: $bx0 $by0 $bx1 $by1)"
    echo "the Strum window shows at $bx0,$by0 - $bx1,$by1"

    # Apply: 110 x 36 at x = width - 236, y 360 of the window
    xdotool mousemove --window "$w" $((bx0 + (bx1 - bx0 + 1) * 299 / 480)) $((by0 + (bx1 - bx0 + 1) * 378 / 480)) \
        sleep 0.3 click 1
    xdotool mousemove --window "$w" $((right + 40)) "$y"

    # The window closes and the shown note (72, the second of the chord from below) starts later
    closed=
    for _ in $(seq 1 20); do
        sleep 0.3
        xwd -silent -id "$w" >"$home/applied.xwd"
        read -r bx0 _ bx1 _ <<<"$(python3 "$scripts/standalone-changed-block.py" "$home/before.xwd" "$home/applied.xwd")"
        [ -z "$bx0" ] || [ $((bx1 - bx0 + 1)) -lt 470 ] && { closed=1; break; }
    done
    [ -n "$closed" ] || fail "Apply did not close the Strum window"
    # Read without the selection's outline, which is drawn around the chord's span
    xdotool key ctrl+shift+a
    later() { one "$@" && [ "${1%-*}" -ge $((left + 2)) ]; } # 1/16 beat: 2 to 3 px at the default zoom
    wait_runs later || fail "the shown note does not start later after Apply (runs: $now, before: $run)"
    echo "after Apply the shown note is drawn at $now"
}

first_launch

# 1. Apply keeps the strum
strum_and_apply apply
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes | tr "\n" ";")
echo "saved after Apply: $notes"
[ "$notes" = "1 72 1.0625 2.9375;2 67 1 3;3 76 1.125 2.875;" ] || fail "the saved notes are not the strummed chord: $notes"

# 2. Apply, then Ctrl+Z puts the chord back
strum_and_apply undo
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+shift+a
back() { one "$@" && [ "$1" = "$run" ]; }
if ! wait_runs back; then
    echo "Ctrl+Z changed nothing in 10 s: sent again"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool key ctrl+z
    sleep 0.5
    xdotool key ctrl+shift+a
    wait_runs back || fail "Ctrl+Z did not put the shown note back (runs: $now, before: $run)"
fi
echo "after Ctrl+Z the shown note is drawn at $now"
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes | tr "\n" ";")
echo "saved after Apply and Ctrl+Z: $notes"
[ "$notes" = "1 72 1 3;2 67 1 3;3 76 1 3;" ] || fail "Ctrl+Z did not bring the chord back: $notes"
echo "PASS"
JOURNEY
