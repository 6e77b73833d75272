#!/usr/bin/env bash
# The video window in the Standalone on a private dummy JACK server under a virtual X server with openbox, driven
# through its test control channel, on one long note (pitch 60, beats 0 to 64 at 120 bpm), with the state read back
# from the window report's video lines and from the saved state:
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

control_first_launch
mkdir -p "$home/Videos"
printf "XDG_VIDEOS_DIR=\"\$HOME/Videos\"\n" >"$home/.config/user-dirs.dirs"
clip="$home/Videos/clip.mp4"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x180:rate=24000/1001:duration=20" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$clip" || fail "ffmpeg made no clip"

python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"

control_launch "$home/video.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# File > Import > the item $1
import_item() {
    control_press header.file || fail "the File button took no press"
    control_menu Import "$1" || fail "File > Import offers no $1"
}

video_state() { grep "^video_state " <<<"$1"; }
video_window() { grep "^video_window " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
# Waits up to $1 s for a report whose video_window line matches the regular expression $2 (Python's); the report in
# report, the line in line
report=
line=
video_until() {
    local answer
    answer=$(control_wait "$1" report -- "text=~^video_window $2") || { report=$(window_report); line=$(video_window "$report"); return 1; }
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin)['text'])" <<<"$answer")
    line=$(video_window "$report")
}
# The main window takes the keyboard focus back from the video window, through the window manager
main_window_focused() { xdotool windowactivate --sync "$w" 2>/dev/null; }

# 1. File > Import > Video... and the chooser on ~/Videos
import_item "Video..."
control_answer_chooser "Import Video" "clip.mp4"
video_until 15 ".* title=clip\\.mp4_-_Velmora shown=1 .* ready=1 " \
    || fail "no ready \"clip.mp4 - Velmora\" window: $line"
echo "$(video_state "$report")"
echo "$line"
[ "$(field "$line" fps)" = "23.976" ] || fail "the rate is not the file's 23.976: $line"
[ "$(field "$(video_state "$report")" path)" = "$clip" ] || fail "the Scrivet does not remember $clip: $(video_state "$report")"

# 2. Space plays: the picture follows the roll
main_window_focused
control hover id=roll >/dev/null
control key key=space >/dev/null
video_until 10 ".* playing=1 " || fail "the picture does not play with the transport: $line"
# The roll's playhead moves at the window's ticks and the picture with the clock: on a loaded machine a reading can
# catch the roll a tick behind. Two readings in step, at different video times, out of up to eight, each reading
# one whose video time moved on from the last
in_step=()
last=$(field "$line" time)
for attempt in 1 2 3 4 5 6 7 8; do
    video_until 5 ".* time=(?!${last//./\\.} )" || fail "the video time stood still at $last: $line"
    echo "$line"
    last=$(field "$line" time)
    [ "$(field "$line" playing)" = 1 ] || fail "the picture does not play with the transport: $line"
    if python3 - "$(field "$line" beat)" "$(field "$line" roll_beat)" <<"PY"; then
import sys
video, roll = float(sys.argv[1]), float(sys.argv[2])
print("video at beat", video, "roll at beat", roll)
sys.exit(0 if roll > 0.5 and abs(video - roll) < 0.5 else 1)
PY
        in_step+=("$last")
        [ "${#in_step[@]}" -ge 2 ] && break
    fi
done
[ "${#in_step[@]}" -ge 2 ] || fail "the picture is out of step with the roll in $((8 - ${#in_step[@]})) of 8 readings"
# (the pattern's loop may have wrapped the roll, and the picture with it, between the readings)
[ "${in_step[0]}" != "${in_step[1]}" ] || fail "the video time stood still at ${in_step[1]}"
control key key=space >/dev/null
video_until 10 ".* playing=0 " || fail "Space did not stop the picture: $line"

# 3. The window's close button (the window manager's) keeps the video in the Scrivet; File > Import > "Video Window"
#    shows it again, waiting for its LOAD button
wmctrl -i -c "$(window_named "clip.mp4 - Velmora")"
closed_once() { report=$(window_report); [ -n "$report" ] && [ -z "$(video_window "$report")" ]; }
waits 10 closed_once || fail "the close button did not close the video window: $(video_window "$report")"
main_window_focused
[ "$(field "$(video_state "$report")" path)" = "$clip" ] || fail "the close button forgot the video: $(video_state "$report")"
import_item "Video Window"
video_until 10 ".* title=Video_-_Velmora shown=1 loaded=0 " || fail "Video Window did not show the window again, waiting: $line"
echo "$line"
main_window_focused

# 4. File > Import > Close Video
import_item "Close Video"
waits 10 closed_once || fail "the report still tells of a video window: $(video_window "$report")"
echo "$(video_state "$report")"
[ -z "$(window_named "Video - Velmora")" ] && [ -z "$(window_named "clip.mp4 - Velmora")" ] || fail "the video window is still open"
[ "$(field "$(video_state "$report")" path)" = "-" ] || fail "the Scrivet still remembers a video: $(video_state "$report")"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(python3 "$scripts/standalone-state.py" attrs "$settings" videoPath)
[ -z "$saved" ] || fail "the saved state still names the video: $saved"
echo "PASS: a video opened from File > Import > Video..., played in step with the roll and Close Video forgot it"
JOURNEY
