#!/usr/bin/env bash
# The Perform tool in the Standalone on a private dummy JACK server under a virtual X server (openbox), driven through
# its test control channel, on a song whose only notes (pitches 48 and 84) lie at beat 30, in a view of 25.6 rows:
# 1. A press on the seventh tool button (its rectangle from the window report's roll_tool_button lines) picks the
#    Perform tool (roll_perform shows). Space counts in and plays (roll_perform playing=1).
# 2. The left button goes down in the middle of the note area and the pointer climbs five rows while the song plays:
#    the live note sounds on the JACK output while the button is held (the song has no note there yet). The release
#    ends the gesture and the sound (roll_perform active=0 note=-1, the output silent); Space stops. The gesture goes
#    through the X server (xdotool): the Perform tool follows the pointer where the window system has it, and a
#    pointer moved there while a press sent to the window's peer holds its button reaches the window as a move
#    without the button, which ends the gesture. It waits on the report's roll_perform line: the live note, then the
#    samples taken after the climb.
# 3. Ctrl+Q: the saved state holds one note besides the song's own two whose pitch curve climbs (its points span more
#    than two semitones).
# 4. A second launch records the same gesture and Ctrl+Z takes it back in one step: the saved state holds only the
#    song's own notes.
# The live note's channel 16 is checked at the processor's MIDI output by RollLiveToolsMidiTest.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b6-perform-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b6-perform"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 230 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"
source "$scripts/jack-capture.sh"

fail() { xdotool mouseup 1 2>/dev/null; echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
perform_line() { window_report | grep "^roll_perform "; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true}'
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"

# Writes the song (two notes at beat 30 give it its length; nothing sounds before them), a view of 25.6 rows with
# 87 at the top and a playback that never wraps into the settings file. A new state's playback wraps at beat 16 while
# its loop is off; a gesture that a slow machine starts late would cross that wrap and make two notes.
write_song() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:48:30:1 2:84:30:1 \
        || fail "the notes could not be written into $settings"
    python3 "$scripts/standalone-state.py" set "$settings" viewZoomY=5 viewScrollY=40 loopWrapStart=0 \
        loopEndEffective=999999 || fail "the view and the loop range could not be written"
}

# Launches on the song, picks the Perform tool from its button and finds the note area's middle (gx, gy, in the
# window's pixels) and its row height (rowh)
start_with_perform_tool() {
    local report bx by bw bh ax ay aw ah
    write_song
    control_launch "$home/$1.log"
    jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
    notes_are 2 || fail "the roll does not hold the song's two notes (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
    report=$(window_report)
    read -r bx by bw bh <<<"$(area "$(grep "^roll_tool_button 6 " <<<"$report")" at)"
    [ -n "${bh:-}" ] || fail "the report gives no Perform tool button (report: $(grep "^roll_tool" <<<"$report"))"
    roll_press_at $((bx + bw / 2)) $((by + bh / 2)) || fail "the Perform tool button took no press"
    waits 5 eval '[ -n "$(perform_line)" ]' || fail "the Perform tool button did not pick the Perform tool"
    perform=$(perform_line)
    echo "$perform"
    # The note area's middle in the window's pixels (xdotool --window w)
    read -r ax ay aw ah <<<"$(note_area)"
    gx=$((ax + aw / 2)); gy=$((ay + ah / 2))
    rowh=$(sed -n "s/.* row_height=\([0-9]*\) .*/\1/p" <<<"$perform")
    [ -n "$rowh" ] && [ "$rowh" -gt 0 ] || fail "the report gives no row height ($perform)"
}
playing() { perform_line | grep -q "^roll_perform playing=$1 "; }

# Space plays (after the Perform tool's count-in); the button goes down at the note area's middle and, once the live
# note sounds, the pointer climbs five rows with it held; with "listen" the JACK output is recorded while it is held;
# the release ends the gesture
perform_gesture() {
    local samples
    control key key=space >/dev/null
    waits 8 playing 1 || fail "Space did not start playback with the Perform tool"
    xdotool mousemove --window "$w" "$gx" "$gy" mousedown 1
    waits 5 eval 'perform_line | grep -q " active=1 .* note=[0-9]"' || fail "the gesture sounds no live note: $(perform_line)"
    samples=$(perform_line | sed -n "s/.* samples=\([0-9]*\) .*/\1/p")
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$w" $((gx + step * 6)) $((gy - step * rowh / 2))
    done
    # (the tool has sampled the pointer where it climbed to)
    waits 5 eval '[ "$(perform_line | sed -n "s/.* samples=\([0-9]*\) .*/\1/p")" -ge $((samples + 3)) ]' \
        || fail "the Perform tool took no samples of the climb: $(perform_line)"
    if [ "${1:-}" = listen ]; then
        jack_record 1 "$home/held.wav" || fail "jack_capture wrote nothing"
    fi
    xdotool mouseup 1
    waits 5 eval 'perform_line | grep -q " active=0 pending=0 note=-1 "' || fail "the gesture or its live note did not end ($(perform_line))"
    after=$(perform_line)
    echo "after: $after"
}
stop_playing() {
    control key key=space >/dev/null
    waits 5 playing 0 || fail "Space did not stop playback"
}

# The saved notes as "pitch start length" lines, and the first note's pitch point values
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '$3 != 30 { print $2, $3, $4 }'; }
saved_points() {
    local id
    id=$(python3 "$scripts/standalone-state.py" notes "$settings" | awk '$3 != 30 { print $1; exit }')
    python3 "$scripts/standalone-state.py" points "$settings" | awk -v id="$id" '$1 == id { print $4 }'
}

# 1 and 2. The gesture with its live sound
start_with_perform_tool perform
echo "the note area's middle is at $gx,$gy; the pointer climbs by $rowh px a row"
perform_gesture listen
python3 "$scripts/standalone-jack-audio.py" silent "$home/held.wav" \
    && fail "the live note is not heard while the button is held"
echo "the live note sounds while the button is held"
# The live note's release fades out: up to five recordings until one is silent
silenced=0
for _ in 1 2 3 4 5; do
    jack_record 1 "$home/after.wav" || fail "jack_capture wrote nothing"
    python3 "$scripts/standalone-jack-audio.py" silent "$home/after.wav" >/dev/null && { silenced=1; break; }
done
[ "$silenced" = 1 ] || fail "the live note still sounds after the release"
stop_playing

# 3. One note with a climbing pitch curve
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
points=$(saved_points)
echo "saved notes: $(echo "$notes" | tr "\n" ";") points: $(echo "$points" | tr "\n" " ")"
python3 - "$notes" "$points" <<EOF || fail "the saved state does not hold one performed note with its pitch curve"
import sys
notes = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
values = [float(v) for v in sys.argv[2].split()]
assert len(notes) == 1, ("one note per gesture", notes)
assert float(notes[0][2]) > 0.5, ("the note spans the gesture", notes)
assert len(values) >= 2 and max(values) - min(values) > 2.0, ("the curve climbs", values)
print("performed note", notes[0], "curve from", min(values), "to", max(values))
EOF

# 4. The same gesture taken back with one Ctrl+Z
start_with_perform_tool undo
perform_gesture
stop_playing
live_song_only() { [ "$(state_notes | awk '$3 != 30' | grep -c .)" = 0 ]; }
live_song_only && fail "the gesture left no note to take back: $(state_notes | tr "\n" ";")"
control key key=ctrl+z >/dev/null
waits 5 live_song_only || fail "one Ctrl+Z did not take the performed note back: $(state_notes | tr "\n" ";")"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes after Ctrl+Z: $(echo "$notes" | tr "\n" ";")"
[ -z "$notes" ] || fail "one Ctrl+Z did not take the performed note back ($notes)"
echo "PASS"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts"
