#!/usr/bin/env bash
# The scan panel's hear strip heard where the user hears it: the Standalone on a private dummy JACK server under a
# virtual X server with openbox, one long note at pitch 72 (523.25 Hz) in its state. A sox-made 440 Hz tone of 40 s
# dropped on the roll (XDND, with the test drag source velmora_test_file_drag) opens "Scan Audio"; Scan adds the
# layer and the Scan panel shows it. The hear strip's pills and level slider are found through the window report's
# roll_scan_panel line, the play button through its header_play line. With HEAR on AUDIO the transport plays and
# jack_capture records the Standalone's output: its strongest pitch is the tone's 440 Hz, well above the floor, and
# the instrument's note is gone (the layer's audio plays in its place). SYNTH stops the layer's audio: the tone is
# gone and the note sounds. BOTH plays the two, and the level slider pressed at a quarter (the layer's level 0.25
# after 0.5) lowers the tone by 6 dB. The report lights the chosen pill each time.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-scan-hear-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_capture jack_lsp sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-scan-hear"

sox -n -r 44100 -c 1 -b 16 "$home/tone 440.wav" synth 40 sine 440 vol 0.5 \
    || { echo "FAIL: sox made no tone"; exit 1; }

standalone_journey 200 jack-capture.sh standalone-file-drop.sh <<'JOURNEY'
file_drag="$plugins"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

# The note (beats 0 to 128, longer than the journey plays) and the JACK device, in the settings of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:128 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"scanPanelTab\": 1}"

launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
echo "the Standalone plays into $ports"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# Rectangles of a report line ($1): "x,y wxh" after a name ($2), as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<" $1"; }
# A press on a rectangle "x y w h" at the fraction ($2, 0.5 unless given) of its width, half way down
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    xdotool mousemove --window "$w" "$(awk "BEGIN { print int($x + $rw * ${2:-0.5}) }")" $((y + rh / 2)) \
        sleep 0.4 click 1 sleep 0.5
}
panel_line() { window_report | grep "^roll_scan_panel "; }
# The lit hear pill ($1: 0 AUDIO, 1 SYNTH, 2 BOTH) after a press on the pill named $2 of the panel line
choose_hear() {
    click_on "$(area "$panel" "$2")" || fail "the report gives no $2 pill"
    panel=$(panel_line)
    echo "$panel"
    [[ "$panel" == *" hear=$1 "* ]] || fail "$2 did not light its pill"
}
# Records the output for 2 s into $home/$1.wav (again when the server missed a cycle meanwhile) and sets recorded
# to its level (dBFS RMS)
record() {
    jack_record_steady 2 "$home/$1.wav" || fail "jack_capture wrote nothing"
    recorded=$(python3 "$scripts/standalone-jack-audio.py" level "$home/$1.wav")
}
# True when recording $1 holds the 440 Hz tone: its strongest peak is the tone itself, its level above -35 dBFS
holds_tone() {
    local said
    said=$(python3 "$scripts/standalone-jack-audio.py" pitch "$home/$1.wav" 440) || { echo "$said"; return 1; }
    echo "$said"
    [[ "$said" == *"(harmonic 1 of"* ]] && awk -v l="$2" "BEGIN { exit !(l > -35) }"
}
# Sets tone and note to the levels (dBFS) in recording $1 of the tone at 440 Hz and of the note (the strongest of
# 523.25 Hz and its next two harmonics), in the second from a quarter in. Each is measured with a Hann window over a
# fifth of a second, in steps of a tenth, and is the median of those windows: a block a loaded machine dropped, or
# the click it leaves, moves only the windows it falls in
parts() {
    read -r tone note < <(python3 - "$home/$1.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "rb") as wav:
    channels, rate = wav.getnchannels(), wav.getframerate()
    data = wav.readframes(wav.getnframes())
values = struct.unpack("<%dh" % (len(data) // 2), data)
mono = [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)]
size, step = rate // 5, rate // 10
window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)) for i in range(size)]
starts = range(len(mono) // 4, len(mono) // 4 + rate - size + 1, step)
def level(block, hz):
    turn = 2 * math.pi * hz / rate
    weighted = [v * h for v, h in zip(block, window)]
    re = sum(v * math.cos(turn * i) for i, v in enumerate(weighted))
    im = sum(v * math.sin(turn * i) for i, v in enumerate(weighted))
    amplitude = 2 * math.hypot(re, im) / sum(window)
    return 20 * math.log10(amplitude) if amplitude > 1e-10 else -200.0
blocks = [mono[s:s + size] for s in starts if len(mono[s:s + size]) == size]
if not blocks:
    sys.exit(1)
median = lambda levels: sorted(levels)[len(levels) // 2]
tone = median([level(b, 440.0) for b in blocks])
note = median([max(level(b, 523.25 * k) for k in (1, 2, 3)) for b in blocks])
print("%.1f %.1f" % (tone, note))
PY
)
    echo "$1: the tone at ${tone:-?} dBFS, the note at ${note:-?} dBFS"
    [ -n "$note" ] || fail "recording $1 could not be read"
}
# Records $1 and sets tone and note as parts does. The note does not follow the hear strip's level, so a note more
# than 1 dB off its level $2 of the last recording means a loaded machine dropped blocks inside the measured second
# where the server logged no missed cycle (record's own guard), jack_capture's writer falling behind among them:
# that recording is taken again, up to twice
steady_parts() {
    local take
    for take in 1 2 3; do
        record "$1"
        parts "$1"
        awk -v a="$note" -v b="$2" "BEGIN { d = a - b; exit !(d > -1 && d < 1) }" && return 0
    done
}
# Levels of parts: present (at least -40 dBFS) and gone (below -70 dBFS)
present() { awk -v l="$1" "BEGIN { exit !(l >= -40) }"; }
gone() { awk -v l="$1" "BEGIN { exit !(l < -70) }"; }

# 1. The dropped tone opens the Scan Audio card; Scan adds its layer and the Scan panel shows it
file_drop $((width / 2)) $((height / 2 + 60)) "$home/tone 440.wav" || fail "the drag did not end"
card=
for _ in 1 2 3 4 5; do
    card=$(window_report | grep "^roll_scan_card ")
    [[ "$card" == *"duration=40.000"* ]] && break
    sleep 1
done
echo "$card"
[[ "$card" == *"duration=40.000"* ]] || fail "the dropped file opened no card with its 40 s waveform"
click_on "$(area "$card" scan)" || fail "the report gives no Scan button"

panel=
for _ in $(seq 1 10); do
    panel=$(panel_line)
    [[ "$panel" == *" analysing=0"* ]] && break
    sleep 1
done
echo "$panel"
[[ "$panel" == *" analysing=0"* ]] || fail "no Scan panel shows the analysed layer"
[[ "$panel" == *" hear=2 level=0.50 "* ]] || fail "a new layer does not play with the instrument at level 0.5"

# 2. HEAR on AUDIO, then the play button starts the transport
choose_hear 0 hear_audio
report=$(window_report)
play=$(sed -n "s/^header_play \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
playing() { window_report | grep -q "^header_play .* playing=1"; }
# A click a loaded X server lost is sent again; a click is only sent while the transport stands (one more would stop it)
for _ in 1 2 3; do
    playing && break
    click_on "$play" || fail "the report gives no play button"
    xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
done
playing || fail "the play button did not start the transport"

record audio
level=$recorded
echo "AUDIO: the output at $level dBFS"
holds_tone audio "$level" || fail "with HEAR on AUDIO the output does not hold the 440 Hz tone (at $level dBFS)"
parts audio
# A level between gone and present is a click of a loaded machine spread over the spectrum, not the note: once more
if ! gone "$note" && ! present "$note"; then
    record audio
    parts audio
fi
gone "$note" || fail "with HEAR on AUDIO the instrument's note still sounds (at $note dBFS)"

# 3. SYNTH: the layer's audio stops, the instrument's note sounds
choose_hear 1 hear_synth
record synth
parts synth
if ! gone "$tone" && ! present "$tone"; then
    record synth
    parts synth
fi
gone "$tone" || fail "with HEAR on SYNTH the tone still sounds (at $tone dBFS)"
present "$note" || fail "with HEAR on SYNTH the instrument's note does not sound (at $note dBFS)"

# 4. BOTH: the tone is back beside the instrument's note
choose_hear 2 hear_both
steady_parts both "$note"
both=$tone
present "$tone" && present "$note" \
    || fail "with HEAR on BOTH the tone ($tone dBFS) and the note ($note dBFS) do not both sound"

# 5. The level slider pressed at a quarter: the layer's level 0.25, the tone 6 dB lower than at 0.5
click_on "$(area "$panel" hear_level)" 0.25 || fail "the report gives no level slider"
panel=$(panel_line)
echo "$panel"
gain=$(sed -n "s/.* level=\([0-9.]*\) .*/\1/p" <<<"$panel")
awk -v g="$gain" "BEGIN { exit !(g != \"\" && g > 0.22 && g < 0.28) }" \
    || fail "the level slider pressed at a quarter gives $gain"
steady_parts quarter "$note"
quarter=$tone
echo "level $gain: the tone at $quarter dBFS (at 0.50 it was $both dBFS)"
awk -v a="$both" -v b="$quarter" -v g="$gain" \
    "BEGIN { d = a - b; e = -20 * log(g / 0.5) / log(10); exit !(d > e - 1.5 && d < e + 1.5) }" \
    || fail "level $gain lowered the tone from $both to $quarter dBFS"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
