#!/usr/bin/env bash
# A sung audio file becomes the voice in the Standalone, on a private dummy JACK server (for its stream rate) under a
# virtual X server with openbox, driven through its test control channel (the drops through the X server). The mic
# button opens "Voice / Input Settings"; a text file and
# a sox-made 48 kHz WAV of a glide from MIDI note 50 up to 70 (its extension in capitals), dropped together from
# outside (XDND, the test program velmora_test_file_drag as the source), load the WAV. A melody dropped while the
# background worker still analyses the long glide is refused (the voice file the report names stays), and the
# glide's pitch sets the trusted range: the panel's LOW moves from 36 to about 47 and HIGH from 84 to about 73 (the
# report's voice_track line; the range is the panel's, not part of the saved state). The melody in A minor
# (A C E A G E F E D C B A), dropped again, loads, and played with DETECT listening names three keys (the report's
# voice_key_detect line) and the key and scale boxes stay as they were until a chip is pressed; the first chip sets
# the likeliest (the key box leaves Roll, the scale box Chromatic), the second another key or scale and the first
# again brings both boxes back, as the report's voice_panel line shows.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-file-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp sox
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-file"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

# The glide (eight minutes), a text file beside it, and the melody: each note 0.35 s with 0.05 s of silence after it
sox -n -r 48000 -c 1 -b 16 "$home/take.wav" synth 480 sine 146.83:466.16 vol 0.5 \
    && mv "$home/take.wav" "$home/Take.WAV" || fail "sox made no glide"
echo "not audio" >"$home/notes.txt"
parts=()
for note in 57 60 64 69 67 64 65 64 62 60 59 57; do
    hz=$(python3 -c "print(440 * 2 ** (($note - 69) / 12))")
    sox -n -r 48000 -c 1 -b 16 "$home/note-$note-${#parts[@]}.wav" synth 0.35 sine "$hz" vol 0.5 pad 0 0.05 \
        || fail "sox made no note"
    parts+=("$home/note-$note-${#parts[@]}.wav")
done
sox "${parts[@]}" "$home/melody.wav" || fail "sox made no melody"

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
python3 -c "import json, sys; p = sys.argv[1]; v = json.load(open(p)); v.update(pillCalloutDismissed=True)
json.dump(v, open(p, \"w\"))" "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"
control_voice_settings_open
main=$w
w=$(voice_window)
[ -n "$w" ] || fail "no window titled Voice / Input Settings"

# A value of the report'"'"'s line $1, key $2
value_of() { tr " " "\n" <<<"$(window_report | grep "^$1 ")" | sed -n "s/^$2=//p"; }
range() { echo "$(value_of voice_track rangeLo) $(value_of voice_track rangeHi)"; }
file_name() { value_of voice_input file; }
drop_at() { vwindow 240 600; }

# TUNE (the tab at 240, 250)
vpress 240 250 || fail "the TUNE tab took no press"
before=$(range)
echo "the range before the drop: $before"

file_drop $(drop_at) "$home/notes.txt" "$home/Take.WAV" || fail "the drag did not end"
file_input() { [ "$(value_of voice_input fileInput)" = 1 ] && [ "$(file_name)" = Take.WAV ]; }
waits 5 file_input || fail "the dropped WAV did not become the input ($(window_report | grep "^voice_input "))"
# A second file dropped while the worker still reads the first does not replace it
file_drop $(drop_at) "$home/melody.wav" || fail "the second drag did not end"
[ "$(file_name)" = Take.WAV ] || fail "a file dropped while the worker was busy replaced the first ($(file_name))"
range_moved() { [ "$(range)" != "$before" ]; }
waits 20 range_moved || fail "the range did not move after the drop: $(window_report | grep "^voice_track \|^voice_panel ")"
after=$(range)
echo "the range after the drop:  $after"
python3 - $before $after <<EOF || fail "the range did not become about 47 to 73"
import sys
low_before, high_before, low, high = map(float, sys.argv[1:5])
assert abs(low_before - 36) <= 2 and abs(high_before - 84) <= 2, "the range was not 36 to 84 before"
assert 45 <= low <= 49 and 71 <= high <= 75, "the range is not about 47 to 73"
EOF

# The key and scale boxes as the report gives them, and the keys DETECT ranks
boxes() { echo "$(value_of voice_panel keyChoice) $(value_of voice_panel scale)"; }
keys() { value_of voice_key_detect keys; }
read -r key_before scale_before <<<"$(boxes)"
file_drop $(drop_at) "$home/melody.wav" || fail "the third drag did not end"
melody_in() { [ "$(file_name)" = melody.wav ]; }
waits 10 melody_in || fail "the melody did not load once the worker was free ($(file_name))"
# DETECT (235, 317), the file played (25, 74) until DETECT has heard ten of its twelve notes, DETECT again
vpress 235 317 || fail "DETECT took no press"
vpress 25 74 || fail "the play button of the file took no press"
heard() { [ "$(value_of voice_key_detect notes)" -ge 10 ] 2>/dev/null; }
waits 15 heard || fail "DETECT heard $(value_of voice_key_detect notes) notes of the melody"
keys_before=$(keys)
vpress 235 317 || fail "DETECT took no second press"
ranked() { [ "$(value_of voice_key_detect listening)" = 0 ] && [ "$(keys)" != "$keys_before" ]; }
waits 5 ranked
keys_after=$(keys)
read -r key_stop scale_stop <<<"$(boxes)"
# The first chip (129, 373), the second (259, 373), the first again
chip() {
    vpress "$1" 373 || fail "the chip at $1 took no press"
    chosen() { [ "$(boxes)" != "$2" ]; }
    waits 5 chosen "$1" "$2"
}
chip 129 "$key_stop $scale_stop"
read -r key0 scale0 <<<"$(boxes)"
chip 259 "$key0 $scale0"
read -r key1 scale1 <<<"$(boxes)"
chip 129 "$key1 $scale1"
read -r key2 scale2 <<<"$(boxes)"
echo "keys ranked: $keys_after (before the second press: $keys_before)"
echo "key box: $key_before $key_stop $key0 $key1 $key2"
echo "scale box: $scale_before $scale_stop $scale0 $scale1 $scale2"
for i in 1 2 3; do
    [ "$(cut -d , -f $i <<<"$keys_after")" != "-" ] || fail "DETECT ranked no key in chip $i"
done
[ "$key_stop $scale_stop" = "$key_before $scale_before" ] || fail "stopping DETECT chose a key before a press"
[ "$key0" != "$key_before" ] && [ "$scale0" != "$scale_before" ] || fail "the first chip set no key"
[ "$key1 $scale1" != "$key0 $scale0" ] || fail "the second chip did not set another key"
[ "$key2" = "$key0" ] && [ "$scale2" = "$scale0" ] || fail "the first chip did not bring back the likeliest key"

control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
