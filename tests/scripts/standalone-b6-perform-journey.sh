#!/usr/bin/env bash
# The Perform tool in the Standalone on a private dummy JACK server under a virtual X server (openbox), driven with
# xdotool, on a song whose only notes (pitches 48 and 84) lie at beat 30, in a view of 25.6 rows:
# 1. A click on the seventh tool button (its rectangle from the window report's roll_tool_button lines) picks the
#    Perform tool (roll_perform shows). Space counts in and plays (roll_perform playing=1).
# 2. The left button goes down in the middle of the note area and the pointer climbs four rows while the song plays:
#    the live note sounds on the JACK output while the button is held (the song has no note there yet). The release
#    ends the gesture and the sound (roll_perform active=0 note=-1, the output silent); Space stops.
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b6-perform"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 230 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { xdotool mouseup 1 2>/dev/null; echo "FAIL: $*"; exit 1; }
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }

first_launch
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

# Launches on the song, picks the Perform tool from its button and finds the note area's middle (gx, gy)
start_with_perform_tool() {
    local report button bx by bw bh
    write_song
    launch_window "$home/$1.log"
    jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
    sleep 1
    probe_roll_at $((width / 2)) $((height / 2)) || fail "no roll geometry"
    gx=$((ox + gx + gw / 2)); gy=$((oy + gy + gh / 2))
    report=$(window_report)
    button=$(grep "^roll_tool_button 6 " <<<"$report")
    read -r bx by bw bh <<<"$(area "$button" at)"
    [ -n "${bh:-}" ] || fail "the report gives no Perform tool button (report: $(grep "^roll_tool" <<<"$report"))"
    xdotool mousemove --window "$w" $((bx + bw / 2)) $((by + bh / 2)) sleep 0.4 click 1 sleep 0.6
    xdotool mousemove --window "$w" "$gx" "$gy" sleep 0.4
    perform=$(window_report | grep "^roll_perform ")
    echo "$perform"
    [ -n "$perform" ] || fail "the Perform tool button did not pick the Perform tool"
}

# Space plays (after the Perform tool's count-in); the gesture climbs four rows from the note area's middle, held
# for about 2.5 s, and the release ends it; Space stops. Records the JACK output while the button is held.
perform_gesture() {
    local row=${1:-0}
    xdotool key space
    waits 8 playing || fail "Space did not start playback with the Perform tool"
    sleep 0.5
    xdotool mousemove --window "$w" "$gx" "$gy" sleep 0.2 mousedown 1 sleep 0.4
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$w" $((gx + step * 6)) $((gy - step * rowh / 2)) sleep 0.15
    done
    if [ "$row" = listen ]; then
        jack_record 1 "$home/held.wav" || fail "jack_capture wrote nothing"
    else
        sleep 1
    fi
    xdotool mouseup 1
    sleep 0.5
    xdotool key space
    sleep 0.8
}
playing() { window_report | grep -q "^roll_perform playing=1 "; }

# The saved notes as "pitch start length" lines, and the first note's pitch point values
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '$3 != 30 { print $2, $3, $4 }'; }
saved_points() {
    local id
    id=$(python3 "$scripts/standalone-state.py" notes "$settings" | awk '$3 != 30 { print $1; exit }')
    python3 "$scripts/standalone-state.py" points "$settings" | awk -v id="$id" '$1 == id { print $4 }'
}

# 1 and 2. The gesture with its live sound
start_with_perform_tool perform
rowh=$(sed -n "s/.* row_height=\([0-9]*\) .*/\1/p" <<<"$perform")
[ -n "$rowh" ] && [ "$rowh" -gt 0 ] || fail "the report gives no row height ($perform)"
echo "the note area's middle is at $gx,$gy; the pointer climbs by $rowh px a row"
perform_gesture listen
python3 "$scripts/standalone-jack-audio.py" silent "$home/held.wav" \
    && fail "the live note is not heard while the button is held"
echo "the live note sounds while the button is held"
after=$(window_report | grep "^roll_perform ")
echo "after: $after"
[[ "$after" == *" active=0 pending=0 note=-1 "* ]] || fail "the gesture or its live note did not end ($after)"
jack_record 1 "$home/after.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/after.wav" || fail "the live note still sounds after the release"

# 3. One note with a climbing pitch curve
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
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
xdotool mousemove --window "$w" "$gx" "$gy" sleep 0.3 key ctrl+z
sleep 0.8
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes after Ctrl+Z: $(echo "$notes" | tr "\n" ";")"
[ -z "$notes" ] || fail "one Ctrl+Z did not take the performed note back ($notes)"
echo "PASS"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts"
