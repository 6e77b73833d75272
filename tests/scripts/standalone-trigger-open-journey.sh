#!/usr/bin/env bash
# The header's Playlist button across Open Scrivet, in the Standalone under a virtual X server with openbox, driven
# through its test control channel, on one note at pitch 72 that fills the roll. TRIGGER playback has no playlist: the
# button goes while it plays, and comes back in AUTO.
# 1. The note menu's "Play from a key" > "From its own key only" adds a cue and switches playback to TRIGGER: the
#    button goes; "Save Scrivet As..." writes Trigger.vl.
# 2. The playback bar's TRIGGER button (where the window report's roll_playback_bar places it) goes back to AUTO: the
#    button shows; "Save Scrivet As..." writes Auto.vl, which plays in AUTO with the trigger switch off.
# 3. File > "Open Scrivet..." of Trigger.vl (its question answered with Return) plays in TRIGGER: the button goes and
#    the roll's TRIGGER button is lit (the report's trigger_strip mode=1).
# 4. Open Scrivet of Auto.vl plays in AUTO: the button shows again, the roll's TRIGGER button is off, and a press on
#    the button shows or hides the playlist (the report's playlist_view), a second one turns it back.
# Usage: standalone-trigger-open-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
music="$home/Music"
mkdir -p "$music"

control_first_launch
state put "$settings" 1:72:0:32 || fail "the saved state takes no note"
state set "$settings" editorW=1400 editorH=850 || fail "could not size the window"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
control_launch "$home/trigger-open.log"

file_menu() { control_press header.file && control_menu "$@"; }
saved_as() { [ -f "$1" ]; }
button_shows() { control_wait 5 find id=header.playlist -- showing=true >/dev/null; }
button_gone() { control_wait 5 find id=header.playlist -- showing=false >/dev/null; }
roll_mode_is() { control_wait 5 report -- "text=~^trigger_strip mode=$1 " >/dev/null; }
save_as() {
    file_menu "Save Scrivet As..." || fail "the File menu did not open for Save Scrivet As..."
    control_answer_chooser_path "Save Scrivet" "$1"
    waits 10 saved_as "$1" || fail "Save Scrivet As wrote no $1"
}
open_scrivet() { control_open_scrivet "$music/$1.vl"; }
playlist_shown() { window_report | sed -n "s/^playlist_view shown=\([01]\) .*/\1/p"; }

button_shows || fail "the header shows no Playlist button at the start"

# 1. A cue on the note's own key: TRIGGER
control press id=roll button=right | grep -q '"pressed": true' || fail "the roll took no right press"
control_wait 5 find text="Play from a key" item=true -- showing=true >/dev/null || fail "the note menu did not open"
control_menu "Play from a key" "From its own key only" || fail "the note menu's \"From its own key only\" did not show"
control_wait 5 state -- "text=~<Cue\\b" >/dev/null || fail "the pick added no trigger cue"
button_gone || fail "the Playlist button still shows in TRIGGER"
save_as "$music/Trigger.vl"
echo "1. TRIGGER: the Playlist button goes; saved Trigger.vl"

# 2. The playback bar's TRIGGER button: AUTO
read -r tx ty tw th <<<"$(window_report | sed -n 's/^roll_playback_bar .* trigger \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p')"
[ -n "${th:-}" ] || fail "the report places no TRIGGER button: $(window_report | grep "^roll_playback_bar")"
control_press_in_window editor $((tx + tw / 2)) $((ty + th / 2)) || fail "the TRIGGER button took no press"
roll_mode_is 0 || fail "the TRIGGER button left TRIGGER on: $(window_report | grep "^trigger_strip")"
button_shows || fail "the Playlist button did not come back in AUTO"
save_as "$music/Auto.vl"
modes=$(state attrs "$music/Auto.vl" playbackMode triggerEnabled | tr "\n" " ")
[ "$modes" = "0 0 " ] || fail "Auto.vl does not play in AUTO with the trigger switch off (playbackMode triggerEnabled): $modes"
echo "2. AUTO: the Playlist button shows; saved Auto.vl ($modes)"

# 3. Open Trigger.vl
open_scrivet Trigger
button_gone || fail "the Playlist button shows after opening Trigger.vl"
roll_mode_is 1 || fail "the roll's TRIGGER button is off after opening Trigger.vl: $(window_report | grep "^trigger_strip")"
echo "3. opened Trigger.vl: TRIGGER, no Playlist button"

# 4. Open Auto.vl: the button shows and works
open_scrivet Auto
button_shows || fail "the Playlist button is gone after opening Auto.vl"
roll_mode_is 0 || fail "the roll's TRIGGER button is lit after opening Auto.vl: $(window_report | grep "^trigger_strip")"
before=$(playlist_shown)
[ -n "$before" ] || fail "the report shows no playlist_view line"
wanted=$((1 - before))
shown_is() { [ "$(playlist_shown)" = "$1" ]; }
control_press header.playlist || fail "the Playlist button took no press after opening Auto.vl"
waits 5 shown_is "$wanted" || fail "the Playlist button did not turn the playlist to shown=$wanted: $(window_report | grep "^playlist_view")"
control_press header.playlist || fail "the Playlist button took no second press"
waits 5 shown_is "$before" || fail "a second press did not turn the playlist back to shown=$before"
echo "4. opened Auto.vl: the Playlist button shows and turns the playlist to shown=$wanted and back"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: the Playlist button follows the playback mode across Open Scrivet"
JOURNEY
