#!/usr/bin/env bash
# The Equation window in the Standalone under a virtual X server with openbox, driven with xdotool, on a private
# dummy JACK server. The state holds one long note at pitch 72 from beat 17 on, after the four bars the window fills.
# 1. A click on that note gives the roll the keys; Y opens the Equation window, found by its top line: its sheen
#    (0x12FFFFFF) over its top border (0x334155) is one row of 0x414E61, 448 of its 460 wide (times the UI scale).
# 2. Its equation box has the keys with its text selected: typing floor(x) makes the preview. The window Play button
#    starts playback, and the recording of the JACK output sounds while the pattern itself is silent there (the
#    preview plays laid over the pattern); Stop (the same button) silences it again.
# 3. A click into the equation box and Ctrl+Enter place the notes; Ctrl+Q: the saved state holds them, one per stair,
#    rising, inside the first four bars.
# 4. A second launch: Y, floor(x) and Ctrl+Enter place them again, Ctrl+Z takes them back: the state saved on
#    quitting holds the notes of the first launch only.
# The Standalone MIDI output port needs an ALSA sequencer, which a machine without a sound card lacks: the preview is
# heard through its built-in instrument instead. Exits 77 (skipped) when jackd cannot start.
# Usage: standalone-c3-equation-journey.sh BINARY TITLE [SHOTS_FOLDER]
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-equation"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 170 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; shots="${5:-}"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
shot() { [ -n "$shots" ] && xwd -silent -id "$w" > "$shots/$1.xwd"; return 0; }
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }
silent() { python3 "$scripts/standalone-jack-audio.py" silent "$1"; }

# The window frame: sets frame_x, frame_y and s from its sheen line
sheen=
frame_shown() {
    sheen=$(picture lines 414e61 300 | awk "{ n = \$3 - \$2 + 1 } n >= 440 && n <= 1000 { print; exit }")
    [ -n "$sheen" ]
}
frame_gone() { ! frame_shown; }
read_frame() {
    read -r frame_y sheen_left sheen_right <<<"$sheen"
    s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / 448.0)")
    frame_x=$(python3 -c "print($sheen_left - 6 * $s)")
}
# The bottom border of the frame: the last full-width row of 0x334155 below the sheen
frame_bottom() {
    picture lines 334155 300 | awk -v top="$frame_y" -v left="$sheen_left" "\$1 > top && \$2 >= left - 4 && \$2 <= left + 4 && \$3 - \$2 >= 430 { y = \$1 } END { print y }"
}
# A click at a logical offset from the frame top left
click_frame() {
    local x y
    read -r x y <<<"$(python3 -c "print(round($frame_x + $1 * $s), round($frame_y + $2 * $s))")"
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3
}
# The Play button: 205 units in from the left edge, 34 up from the bottom border
click_play() {
    local x y
    read -r x y <<<"$(python3 -c "print(round($frame_x + 205 * $s), round($bottom - 34 * $s))")"
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3
}

# A click on the pattern note gives the roll the keys; Y opens the window
open_equation() {
    local first
    first=$(runs | tr " " "\n" | head -n 1)
    [ -n "$first" ] || fail "the pattern note is not drawn on row $y"
    xdotool mousemove --window "$w" $(( (${first%-*} + ${first#*-}) / 2 )) "$y" sleep 0.3 click 1 sleep 0.5
    xdotool key y
    waits 5 frame_shown || { shot equation; fail "Y opened no Equation window"; }
    read_frame
    bottom=$(frame_bottom)
    [ -n "$bottom" ] || fail "the Equation window shows no bottom border"
    echo "Equation window: frame at $frame_x, $frame_y to $bottom, scale $s"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
state put "$settings" 1:72:17:40 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
y=$((height * 3 / 5))
one() { [ $# -ge 1 ]; }
wait_runs one || fail "the pattern note is not drawn on row $y (runs: $now)"

open_equation
xdotool type --delay 80 "floor(x)"
sleep 1
shot preview

record 1 "$home/before.wav"
silent "$home/before.wav" || fail "the Standalone sounds before Play"
click_play
sleep 1
record 2 "$home/playing.wav"
silent "$home/playing.wav" && fail "Play in the Equation window sounds nothing: the preview does not play"
echo "Play sounds the preview"
click_play
sleep 1.5
record 1 "$home/stopped.wav"
silent "$home/stopped.wav" || fail "Stop in the Equation window did not silence the Standalone"
echo "Stop silences it"

# The box takes the keys again (the Play button had them) and Ctrl+Enter places
click_frame 200 60
xdotool key ctrl+Return
waits 5 frame_gone || { shot placed; fail "Ctrl+Enter left the Equation window open"; }
echo "Ctrl+Enter placed the notes and closed the window"
sleep 0.5
quit "$w" || fail "the first launch did not quit cleanly"

placed=$(state notes "$settings" | awk "\$1 != 1")
count=$(printf "%s\n" "$placed" | grep -c .)
echo "the state holds $count placed notes: $(printf "%s" "$placed" | tr "\n" ";")"
python3 - "$placed" <<EOF || fail "the placed notes are not stairs rising through the first four bars"
import sys
notes = sorted((float(s), int(p)) for _, p, s, _ in (line.split() for line in sys.argv[1].splitlines() if line))
pitches = [p for _, p in notes]
sys.exit(not (len(notes) >= 8 and all(0 <= s < 16.5 for s, _ in notes)
              and pitches == sorted(pitches) and pitches[-1] > pitches[0]))
EOF

# The second launch: placed again, then undone
launch_window "$home/standalone.log"
wait_runs one || fail "the pattern note is not drawn on row $y after the relaunch (runs: $now)"
open_equation
xdotool type --delay 80 "floor(x)"
sleep 1
click_frame 200 60
xdotool key ctrl+Return
waits 5 frame_gone || fail "Ctrl+Enter left the Equation window open on the second launch"
sleep 0.5
xdotool key ctrl+z
sleep 1
quit "$w" || fail "the second launch did not quit cleanly"
again=$(state notes "$settings" | awk "\$1 != 1")
[ "$(printf "%s\n" "$again" | grep -c .)" -eq "$count" ] \
    || fail "after Ctrl+Z the state holds $(printf "%s\n" "$again" | grep -c .) placed notes, not the $count of the first launch"
echo "Ctrl+Z took the second placing back"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "${3:-}"
