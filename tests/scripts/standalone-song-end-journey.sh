#!/usr/bin/env bash
# The song's end in the Standalone under a virtual X server with openbox, driven through its test control channel: the loop menu's "Set
# loop markers on bar 3" bounds the song at beat 12 with an explicit end; with the Brush (key B) a right press on the
# end flag makes the song endless: the Scrivet saved on quit holds the pattern's loop ghosted ("gh" 1) with its
# explicit end kept at 12, and the processor's loop range is endless (999999). A relaunch drags the faded end flag
# from beat 12 to beat 14: the end is explicit at 14 and the song bounded again ("gh" 0), and playback wraps there.
# The state starts with one note (beat 28) and a view of beats 0 to 32 over the note area (standalone-state.py put);
# where the note area, the beats and the loop flags lie comes from the window report (roll_view, roll_ruler).
# Usage: standalone-song-end-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

# The window x of a beat and the top of the note area, in the window's units (roll_view)
beat_x() { printf "%.0f" "$(roll_units "$1" 72 | cut -d " " -f 1)"; }
area_top() { sed -n "s/.* note_area -\{0,1\}[0-9]*,\(-\{0,1\}[0-9]*\) .*/\1/p" <<<"$view"; }
# The report's loop flags: "start end start_flag_x end_flag_x"
flags() { window_report | sed -n "s/^roll_ruler .* loop_start=\([0-9.-]*\) loop_end=\([0-9.-]*\) .* start_flag_x=\([0-9-]*\) end_flag_x=\([0-9-]*\) .*/\1 \2 \3 \4/p"; }
# Whether the loop runs from beat $1 to beat $2 with its flags drawn there (within 8 units)
flags_at() {
    local start end sx ex
    read -r start end sx ex <<<"$(flags)"
    python3 -c "import sys
s, e, sx, ex, a, b, xa, xb = map(float, sys.argv[1:])
sys.exit(0 if abs(s - a) < 1e-3 and abs(e - b) < 1e-3 and abs(sx - xa) <= 8 and abs(ex - xb) <= 8 else 1)" \
        "${start:-nan}" "${end:-nan}" "${sx:-nan}" "${ex:-nan}" "$1" "$2" "$(beat_x "$1")" "$(beat_x "$2")"
}
menu_shows() { control list all=true | grep -q '"menu_item": true'; }

saved_loop() { python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1; }
live_loop() { control_text state | python3 "$scripts/standalone-state.py" loops - | head -n 1; }
# song_is GHOSTED END [LOOP]: the pattern loop (the saved one, or the line LOOP) is ghosted (1: endless) or not (0),
# with its explicit end at END
song_is() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"${3-$(saved_loop)}"
    [ "$gh" = "$1" ] && [ "$man" = "1" ] && python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == float(sys.argv[2]) else 1)" "$raw" "$2"
}
live_song_is() { song_is "$1" "$2" "$(live_loop)"; }
wrap_end() { python3 "$scripts/standalone-state.py" attrs "$settings" loopEndEffective | head -n 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
control_launch "$home/standalone.log"
roll_view || fail "the window report tells nothing of the roll's view"
echo "the roll's view: $view"

# The loop menu bounds the song: markers on bar 3, the end explicit at beat 12
roll_press_at "$(beat_x 10)" $(($(area_top) - 6)) button=right || fail "the ruler took no right press"
waits 5 menu_shows || fail "a right press on the ruler opened no menu"
control key key=Down >/dev/null
control key key=Return >/dev/null
waits 5 flags_at 8 12 || fail "no loop flags at bars 3 and 4 (flags: $(flags))"
echo "the song ends at beat 12: flags $(flags)"

# The Brush (its key over the roll), then a right press on the end flag: the song becomes endless, no menu opens
read -r bx by < <(roll_local 20 72)
control hover id=roll x="$bx" y="$by" >/dev/null
control key key=b >/dev/null
control_wait 5 state -- 'text~uiTool="4"' >/dev/null || fail "the key B did not pick the Brush"
flag_y=$(($(area_top) + 7))
roll_press_at $(($(beat_x 12) - 4)) "$flag_y" button=right || fail "the end flag took no right press"
waits 5 live_song_is 1 12 || fail "after the right press the loop is \"$(live_loop)\", not endless with its end kept at 12"
menu_shows && fail "the right press on the song end opened a menu instead of flipping the song"
control_quit || fail "the window did not quit cleanly"
song_is 1 12 || fail "after the right press the saved loop is \"$(saved_loop)\", not endless with its end kept at 12"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == 999999.0 else 1)" "$(wrap_end)" || fail "the endless song's processor loop end is \"$(wrap_end)\", not 999999"
echo "saved endless song: $(saved_loop), loop end $(wrap_end)"

# A relaunch: the faded end flag dragged from beat 12 to beat 14 bounds the song there
control_launch "$home/standalone.log"
roll_view || fail "the reopened window's report tells nothing of the roll's view"
flag_y=$(($(area_top) + 7))
read -r fx fy <<<"$(roll_from_window $(($(beat_x 12) - 4)) "$flag_y")"
read -r tx _ <<<"$(roll_from_window $(($(beat_x 14) + 2)) "$flag_y")"
control press id=roll x="$fx" y="$fy" to_x="$tx" to_y="$fy" steps=8 | grep -q '"pressed": true' \
    || fail "the end flag took no drag"
waits 5 flags_at 8 14 || fail "the dragged end flag does not hang at beat 14 (flags: $(flags), beat 14 at $(beat_x 14))"
waits 5 live_song_is 0 14 || fail "after the drag the loop is \"$(live_loop)\", not bounded with its end at 14"
control_quit || fail "the reopened window did not quit cleanly"
song_is 0 14 || fail "after the drag the saved loop is \"$(saved_loop)\", not bounded with its end at 14"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == 14.0 else 1)" "$(wrap_end)" \
    || fail "after the drag the processor's loop end is \"$(wrap_end)\", not 14"
echo "saved bounded song: $(saved_loop), loop end $(wrap_end)"
echo "PASS"
JOURNEY
