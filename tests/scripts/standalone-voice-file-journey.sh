#!/usr/bin/env bash
# A sung audio file becomes the voice in the Standalone, on a private dummy JACK server (for its stream rate) under a
# virtual X server with openbox, driven with xdotool. The mic button opens "Voice / Input Settings"; a text file and
# a sox-made 48 kHz WAV of a glide from MIDI note 50 up to 70 (its extension in capitals), dropped together from
# outside (XDND, the test program velmora_test_file_drag as the source), load the WAV. A melody dropped while the
# background worker still analyses the long glide is refused (the file name on the source line stays), and the
# glide's pitch sets the trusted range: of the TUNE page's knob dials, read from the window's picture before and
# after, exactly two move, LOW from 36 to about 47 and HIGH from 84 to about 73 (the range is the panel's, not part
# of the saved state). The melody in A minor (A C E A G E F E D C B A), dropped again, loads, and played with DETECT
# listening names three keys: three key chips are drawn and the key and scale boxes stay as they were until a chip
# is clicked; the first chip sets the likeliest (the key box leaves Roll, the scale box Chromatic), the second
# another key or scale and the first again brings both boxes back, as their pictures show.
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

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
# The output pill has no first-run call-out: the header glyphs are read without its text
python3 -c "import json, sys; p = sys.argv[1]; v = json.load(open(p)); v.update(pillCalloutDismissed=True)
json.dump(v, open(p, \"w\"))" "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"
launch_window "$home/standalone.log"
sleep 1

# The mic is the third glyph of the header right of its first quarter; it opens the voice settings
glyphs=$(picture glyphs 20 40 $((width / 4 > 430 ? width / 4 : 430)) "$width")
mic=$(tr " " "\n" <<<"$glyphs" | sed -n 3p)
[ -n "$mic" ] || fail "no mic button in the header (glyphs: $glyphs)"
xdotool mousemove --window "$w" $(( (${mic%-*} + ${mic#*-}) / 2 )) 30 sleep 0.3 click 1 sleep 0.3
panel=
for _ in $(seq 50); do
    panel=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1)
    [ -n "$panel" ] && break
    sleep 0.1
done
[ -n "$panel" ] || fail "the mic button opened no voice settings window"
sleep 1
main=$w
w=$panel
panel_width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
# Panel lengths are design lengths times the UI scale: at x y of the design panel 480 units wide
at() { python3 -c "print(round($1 * $panel_width / 480), round($2 * $panel_width / 480))"; }
click_at() { xdotool mousemove --window "$w" $(at "$1" "$2") sleep 0.2 click 1 sleep 0.4; }
# The digest of a design rectangle of the panel
region_at() {
    read -r rx ry <<<"$(at "$1" "$2")"
    read -r rw rh <<<"$(at "$3" "$4")"
    picture region "$rx" "$ry" "$rw" "$rh"
}

# The tab strip: the first row with six idle tabs (CAL is the chosen one); TUNE is the third of them
tabs=$(picture runs 0 "$panel_width" 0a0a10 6 40)
tune=$(cut -d " " -f 4 <<<"$tabs")
[ -n "$tune" ] || fail "no tab strip in the panel"
read -r tab_y <<<"$(cut -d " " -f 1 <<<"$tabs")"
xdotool mousemove --window "$w" $(( (${tune%-*} + ${tune#*-}) / 2 )) $((tab_y + 8)) sleep 0.2 click 1 sleep 0.6

# Semitones of the dials, as the RANGE knobs count them (24 to 96)
dials() { picture dials 0 $((tab_y + 30)) "$panel_width" $((300 * panel_width / 480)); }
before=$(dials)
echo "dials before the drop: $before"

# The source line shows the file (its play button and name) once it has decoded
source_line() { region_at 100 64 240 20; }
mic_line=$(source_line)
file_drop $(at 240 600) "$home/notes.txt" "$home/Take.WAV" || fail "the drag did not end"
file_shown() { [ "$(source_line)" != "$mic_line" ]; }
waits 5 file_shown || fail "the dropped WAV did not become the input"
# Its eight minutes take the background worker some seconds to analyse: a file dropped meanwhile is refused
name_label() { region_at 358 66 108 16; }
take_label=$(name_label)
xdotool mousemove 200 200
file_drop $(at 240 600) "$home/melody.wav" || fail "the second drag did not end"
sleep 0.5
[ "$(name_label)" = "$take_label" ] || fail "a file dropped while the worker was busy replaced the first"
range_moved() { [ "$(dials)" != "$before" ]; }
[ -n "$before" ] || fail "no dials on TUNE"
waits 20 range_moved || fail "no dial moved after the drop"
sleep 0.5
after=$(dials)
echo "dials after the drop:  $after"
python3 - "$before" "$after" <<EOF || fail "the range did not become about 47 to 73"
import sys
before, after = ([tuple(map(float, d.split(","))) for d in a.split()] for a in sys.argv[1:3])
assert len(before) == len(after), "the dials changed in number"
moved = [(24 + 72 * b[2], 24 + 72 * a[2]) for b, a in zip(before, after) if abs(b[2] - a[2]) > 0.02]
print("moved (semitones before, after):", moved)
assert len(moved) == 2, "not exactly two dials moved"
(low_before, low), (high_before, high) = sorted(moved)
assert abs(low_before - 36) <= 2 and abs(high_before - 84) <= 2, "the range was not 36 to 84 before"
assert 45 <= low <= 49 and 71 <= high <= 75, "the range is not about 47 to 73"
EOF

# The melody, played with DETECT listening (its button, the play button and the three key chips where the layout of
# the TUNE page puts them)
boxes() { echo "$(region_at 52 307 50 18) $(region_at 106 307 82 18)"; }
# The three key chips (their places in the layout of the TUNE page), a digest each
chips() { echo "$(region_at 68 365 122 16) $(region_at 198 365 122 16) $(region_at 328 365 122 16)"; }
read -r key_before scale_before <<<"$(boxes)"
# The same melody again, now that the worker is free, replaces the glide (the drag source shows under the pointer:
# away from the panel first)
xdotool mousemove 200 200
file_drop $(at 240 600) "$home/melody.wav" || fail "the third drag did not end"
sleep 2
[ "$(name_label)" != "$take_label" ] || fail "the melody did not load once the worker was free"
click_at 235 317
click_at 25 74
sleep 5.5
chips_before="$(chips)"
click_at 235 317
sleep 0.5
chips_after="$(chips)"
read -r key_stop scale_stop <<<"$(boxes)"
click_at 129 373
read -r key0 scale0 <<<"$(boxes)"
click_at 259 373
read -r key1 scale1 <<<"$(boxes)"
click_at 129 373
read -r key2 scale2 <<<"$(boxes)"
echo "key box: $key_before $key_stop $key0 $key1 $key2"
echo "scale box: $scale_before $scale_stop $scale0 $scale1 $scale2"
for i in 1 2 3; do
    [ "$(cut -d " " -f $i <<<"$chips_after")" != "$(cut -d " " -f $i <<<"$chips_before")" ] \
        || fail "DETECT drew no key in chip $i"
done
[ "$key_stop $scale_stop" = "$key_before $scale_before" ] || fail "stopping DETECT chose a key before a click"
[ "$key0" != "$key_before" ] && [ "$scale0" != "$scale_before" ] || fail "the first chip set no key"
[ "$key1 $scale1" != "$key0 $scale0" ] || fail "the second chip did not set another key"
[ "$key2" = "$key0" ] && [ "$scale2" = "$scale0" ] || fail "the first chip did not bring back the likeliest key"

quit "$main" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$file_drag"
