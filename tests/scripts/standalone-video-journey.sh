#!/usr/bin/env bash
# The video window in the Standalone on a private dummy JACK server under a virtual X server with openbox, driven with
# xdotool, on one long note (pitch 60, beats 0 to 64 at 120 bpm), with the state read back from the window report's
# video lines and from the saved state:
# 1. ~/Videos (XDG_VIDEOS_DIR of ~/.config/user-dirs.dirs) holds a 20 s clip made by ffmpeg at 24000/1001 frames a
#    second. File > Import > "Video..." opens the "Import Video" chooser there; the clip's name typed opens the window
#    "Video - Velmora", titled "clip.mp4 - Velmora" once the clip is open, with the rate read from the file (23.976)
#    and the Scrivet remembering the path.
# 2. Space plays the pattern: the picture plays (playing=1), its time moves (wrapping with the pattern's loop) and stays
#    in step with the roll's playhead (the beat the video time plays at lies within half a beat of the roll's); Space
#    stops it.
# 3. The window's close button closes it and the Scrivet keeps the video; File > Import > "Video Window" shows it again
#    ("Video - Velmora", waiting for its LOAD button).
# 4. File > Import > "Close Video" (the last item now) closes the window and the Scrivet forgets the video: the
#    report's state has no path, and the state saved on quit has an empty "videoPath".
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-video-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3 ffmpeg jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-video"

standalone_journey 240 standalone-chooser-session.sh <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
mkdir -p "$home/Videos"
printf "XDG_VIDEOS_DIR=\"\$HOME/Videos\"\n" >"$home/.config/user-dirs.dirs"
clip="$home/Videos/clip.mp4"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x180:rate=24000/1001:duration=20" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$clip" || fail "ffmpeg made no clip"

python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
file_button_x=256; file_button_y=23

launch_window "$home/video.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The File menu's Import sub-menu (the sixth item up from the bottom: Help, Trackpad Layouts, Equation, Visualizer,
# Export, Import) and its last item
import_last_item() {
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $((width - file_button_x)) "$file_button_y" sleep 0.2 \
            mousedown 1 sleep 0.1 mouseup 1
        if waits 5 popup_menu_shown; then
            xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
            sleep 0.6
            xdotool key --delay 150 Up Up Up Up Up Up Right Up Return
            sleep 0.8
            return 0
        fi
        xdotool key Escape Escape
        refocus
    done
    return 1
}

video_state() { grep "^video_state " <<<"$1"; }
video_window() { grep "^video_window " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }

# 1. File > Import > Video... and the chooser on ~/Videos
import_last_item || fail "the File menu did not open"
answer_chooser "Import Video" "clip.mp4"
opened() { [ -n "$(window_named "clip.mp4 - Velmora")" ]; }
waits 15 opened || fail "no \"clip.mp4 - Velmora\" window: $(wmctrl -l)"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 1

line=
for _ in 1 2 3 4 5; do
    report=$(window_report)
    line=$(video_window "$report")
    [ "$(field "$line" ready)" = 1 ] && break
    sleep 1
done
echo "$(video_state "$report")"
echo "$line"
[ "$(field "$line" ready)" = 1 ] || fail "the clip is not ready in the window: $line"
[ "$(field "$line" fps)" = "23.976" ] || fail "the rate is not the file's 23.976: $line"
[ "$(field "$(video_state "$report")" path)" = "$clip" ] || fail "the Scrivet does not remember $clip: $(video_state "$report")"

# 2. Space plays: the picture follows the roll
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" $((width / 3)) $((height * 3 / 5)) sleep 0.3 key space
sleep 2
# The roll's playhead moves at the window's ticks and the picture with the clock: on a loaded machine a reading can
# catch the roll a tick behind. Two readings in step, at different video times, out of up to eight.
in_step=()
for attempt in 1 2 3 4 5 6 7 8; do
    reading=$(video_window "$(window_report)")
    echo "$reading"
    [ "$(field "$reading" playing)" = 1 ] || fail "the picture does not play with the transport: $reading"
    if python3 - "$(field "$reading" beat)" "$(field "$reading" roll_beat)" <<"PY"; then
import sys
video, roll = float(sys.argv[1]), float(sys.argv[2])
print("video at beat", video, "roll at beat", roll)
sys.exit(0 if roll > 0.5 and abs(video - roll) < 0.5 else 1)
PY
        in_step+=("$(field "$reading" time)")
        [ "${#in_step[@]}" -ge 2 ] && break
    fi
    sleep 0.3
done
[ "${#in_step[@]}" -ge 2 ] || fail "the picture is out of step with the roll in $((8 - ${#in_step[@]})) of 8 readings"
# (the pattern's loop may have wrapped the roll, and the picture with it, between the readings)
[ "${in_step[0]}" != "${in_step[1]}" ] || fail "the video time stood still at ${in_step[1]}"
xdotool key space
sleep 1

# 3. The window's close button keeps the video in the Scrivet; File > Import > "Video Window" shows it again, waiting
#    for its LOAD button
wmctrl -i -c "$(window_named "clip.mp4 - Velmora")"
closed_once() { [ -z "$(window_named "clip.mp4 - Velmora")" ]; }
waits 10 closed_once || fail "the close button did not close the video window"
xdotool windowactivate --sync "$w" 2>/dev/null
report=$(window_report)
[ -z "$(video_window "$report")" ] || fail "the closed window is still in the report: $(video_window "$report")"
[ "$(field "$(video_state "$report")" path)" = "$clip" ] || fail "the close button forgot the video: $(video_state "$report")"
import_item_up() {
    local attempt ups=()
    for _ in $(seq 1 "$1"); do ups+=(Up); done
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $((width - file_button_x)) "$file_button_y" sleep 0.2 \
            mousedown 1 sleep 0.1 mouseup 1
        if waits 5 popup_menu_shown; then
            xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
            sleep 0.6
            xdotool key --delay 150 Up Up Up Up Up Up Right "${ups[@]}" Return
            sleep 0.8
            return 0
        fi
        xdotool key Escape Escape
        refocus
    done
    return 1
}
import_item_up 2 || fail "the File menu did not open for Video Window"
shown_again() { [ -n "$(window_named "Video - Velmora")" ]; }
waits 10 shown_again || fail "Video Window did not show the window again: $(wmctrl -l)"
xdotool windowactivate --sync "$w" 2>/dev/null
line=$(video_window "$(window_report)")
echo "$line"
[ "$(field "$line" loaded)" = 0 ] && [ "$(field "$line" shown)" = 1 ] || fail "the window is not shown waiting: $line"

# 4. File > Import > Close Video
import_last_item || fail "the File menu did not open to close the video"
closed() { [ -z "$(window_named "Video - Velmora")" ] && [ -z "$(window_named "clip.mp4 - Velmora")" ]; }
waits 10 closed || fail "the video window is still open"
report=$(window_report)
echo "$(video_state "$report")"
[ -z "$(video_window "$report")" ] || fail "the report still tells of a video window: $(video_window "$report")"
[ "$(field "$(video_state "$report")" path)" = "-" ] || fail "the Scrivet still remembers a video: $(video_state "$report")"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" attrs "$settings" videoPath)
[ -z "$saved" ] || fail "the saved state still names the video: $saved"
echo "PASS: a video opened from File > Import > Video..., played in step with the roll and Close Video forgot it"
JOURNEY
