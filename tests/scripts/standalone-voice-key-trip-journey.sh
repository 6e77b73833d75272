#!/usr/bin/env bash
# Key detection and the round-trip beep of the voice panel in the Standalone, on a private dummy JACK server with its
# inputs open, under a virtual X server with openbox, driven through its test control channel. On TUNE, DETECT pressed
# twice with nothing sung names no key and says "Not enough to go on"; then DETECT starts listening ("Key detect"), a
# sox-made phrase of held notes is sung into the inputs (the outputs stay silent: singing for key detection plays no
# notes), DETECT again ranks the keys and a press on the first one sets the key and scale boxes: for a phrase in D major
# the window report names D major first and the tracker's key is D with the major scale, for one in B minor (the same
# notes) B minor and B with the natural minor. Then the Standalone's outputs are wired back into its inputs, first
# straight, then through a JACK client that delays them by 250 ms (jack-delay-line.py): "Measure round-trip (beep)"
# measures each loop, the straight one well under a timer tick, and the window report's round-trip times differ by the
# added delay within 20 ms (the raw beep and the synth one alike); the clarity is put back.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-key-trip-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_connect \
    jack_disconnect jack_capture sox soxi

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-key-trip"

# A phrase NAME: the notes HZ... each held 0.45 s with 0.15 s of silence after it, then the last one LAST held 0.9 s
make_phrase() {
    local name="$1" last="$2" parts=() hz
    shift 2
    for hz in "$@"; do
        parts+=("$home/$name-${#parts[@]}.wav")
        sox -n -r 48000 -c 1 -b 16 "${parts[-1]}" synth 0.45 sine "$hz" vol 0.3 pad 0 0.15 || return 1
    done
    sox -n -r 48000 -c 1 -b 16 "$home/$name-last.wav" synth 0.9 sine "$last" vol 0.3 pad 0 0.5 \
        && sox "${parts[@]}" "$home/$name-last.wav" "$home/$name.wav"
}
# D major: D4 F#4 A4 D5 C#5 B4 A4 G4 F#4 E4, then D4; B minor: B3 D4 F#4 B4 A4 G4 F#4 E4 D4 C#4, then B3
make_phrase major 293.66 293.66 369.99 440.00 587.33 554.37 493.88 440.00 392.00 369.99 329.63 \
    && make_phrase minor 246.94 246.94 293.66 369.99 493.88 440.00 392.00 369.99 329.63 293.66 277.18 \
    || { echo "FAIL: sox could not make the phrases"; exit 1; }

standalone_journey 95 jack-capture.sh <<'EOF'
delay_pid=
# The delay line is a JACK client of this journey: a failure ends it too
fail() {
    [ -n "$delay_pid" ] && kill "$delay_pid" 2>/dev/null
    echo "FAIL: $*"
    exit 1
}

source "$scripts/standalone-voice-session.sh"
control_voice_jack_launch
value_of() { tr " " "\n" <<<"$(grep "^$1 " <<<"$3")" | sed -n "s/^$2=//p"; }
control_voice_settings_open right

# TUNE (the tab at 240, 250)
vpress 240 250 || fail "the TUNE tab took no press"
# Reads reports until the line $1 holds $2; the report in report
report=
reads() { report=$(window_report); grep -q "^$1 .*$2" <<<"$report"; }
detect() {
    local seconds ranked notes
    seconds=$(python3 -c "print(round($(soxi -D "$home/$1.wav") + 0.4, 1))")
    w=$main
    vpress 235 319 || fail "DETECT took no press"
    waits 5 reads voice_key_detect "listening=1" || fail "DETECT does not listen"
    jack_play phrase "$home/$1.wav"
    jack_record "$seconds" "$home/$1-listening.wav" || fail "nothing recorded"
    jack_play_stop
    python3 "$scripts/standalone-jack-audio.py" silent "$home/$1-listening.wav" || fail "the $1 phrase sounded"
    vpress 235 319 || fail "DETECT took no second press"
    waits 5 reads voice_key_detect "listening=0" || fail "DETECT still listens after the second press"
    ranked=$report
    vpress 96 375 || fail "the first ranked key took no press"
    keyed_to() { reads voice_tune "tuneRoot=$1 " && [ "$(toasts "$report")" = "Key detect|Key set" ]; }
    waits 5 keyed_to "$3"
    keyed=$report
    echo "$1: $(grep "^voice_key_detect " <<<"$ranked") | tuneRoot=$(value_of voice_tune tuneRoot "$keyed")" \
        "tuneScaleMask=$(value_of voice_tune tuneScaleMask "$keyed")"
    notes=$(value_of voice_key_detect notes "$ranked")
    [ "${notes:-0}" -ge 8 ] || fail "key detection heard ${notes:-no} notes of the eleven of the $1 phrase"
    [ "$(value_of voice_key_detect keys "$ranked" | cut -d , -f 1)" = "$2" ] || fail "the first key ranked is not $2"
    [ "$(value_of voice_tune tuneRoot "$keyed")" = "$3" ] || fail "the chosen key did not set the root $3"
    [ "$(value_of voice_tune tuneScaleMask "$keyed")" = "$4" ] || fail "the chosen key did not set the scale $4"
    [ "$(toasts "$keyed")" = "Key detect|Key set" ] || fail "the toasts were $(toasts "$keyed")"
}
toasts() { sed -n "s/^toast_shown //p" <<<"$1" | tail -n 2 | paste -sd "|"; }

# Stopped before anything was sung: no key, and the toast says why
w=$main
vpress 235 319 || fail "DETECT took no press"
waits 5 reads voice_key_detect "listening=1" || fail "DETECT does not listen"
vpress 235 319 || fail "DETECT took no second press"
told() { reads voice_key_detect "listening=0" && [ "$(toasts "$report")" = "Key detect|Not enough to go on" ]; }
waits 5 told
empty=$report
echo "empty: $(grep "^voice_key_detect " <<<"$empty") | toasts $(toasts "$empty")"
[ "$(value_of voice_key_detect keys "$empty")" = "-,-,-" ] || fail "a key was named with nothing sung"
[ "$(toasts "$empty")" = "Key detect|Not enough to go on" ] || fail "the toasts were $(toasts "$empty")"
# Then the phrases. Major: 0 2 4 5 7 9 11; natural minor: 0 2 3 5 7 8 10
detect major D_major 2 2741
detect minor B_minor 11 1453

# Round trip: the outputs wired straight into the inputs, then through a 250 ms delay; the button (206, 74) measures
# the raw beep and the synth one, each within a few seconds
pair_ports() { paste -d " " <(tr " " "\n" <<<"$ports" | sed "/^$/d") <(tr " " "\n" <<<"$inputs" | sed "/^$/d"); }
# A measurement, done once the report tells it no longer runs with times other than the last ones
measure() {
    local last
    last=$(window_report | grep "^voice_round_trip ")
    vpress 206 74 || fail "the round trip took no press"
    measured() { reads voice_round_trip "active=0" && [ "$(grep "^voice_round_trip " <<<"$report")" != "$last" ]; }
    waits 12 measured
    grep "^voice_round_trip " <<<"$report"
}
while read -r out in; do
    [ -n "$in" ] && { jack_connect "$out" "$in" || fail "could not wire $out to $in"; }
done <<<"$(pair_ports)"
straight=$(measure)
echo "straight: $straight"
unplug_inputs
python3 "$scripts/jack-delay-line.py" delay 250 $ports -- $inputs >"$home/delay.log" 2>&1 &
delay_pid=$!
# Once it tells it is wired in
delay_wired() { grep -q " samples later, into " "$home/delay.log" || ! kill -0 "$delay_pid" 2>/dev/null; }
waits 10 delay_wired
kill -0 "$delay_pid" 2>/dev/null && grep -q " samples later, into " "$home/delay.log" \
    || fail "the delay line did not start: $(cat "$home/delay.log")"
delayed=$(measure)
echo "delayed: $delayed"
kill "$delay_pid"
wait "$delay_pid" 2>/dev/null
delay_pid=
# While it measures the clarity is raised so that the beeps start no notes; it is put back
clarity=$(value_of voice_track sensitivity "$keyed")
[ "$(value_of voice_track sensitivity "$(window_report)")" = "$clarity" ] || fail "the clarity was not put back"
python3 - "$straight" "$delayed" <<'PY' || fail "the round trip did not measure the loop"
import sys
straight, delayed = ({k: float(v) for k, v in (kv.split("=") for kv in line.split()[1:])} for line in sys.argv[1:3])
for side in (straight, delayed):
    assert side["active"] == 0, "the measurement did not end"
    assert side["raw_ms"] >= 0 and side["synth_ms"] >= 0, "a beep was not heard"
# The straight loop takes a block or two of 256 frames (5.3 ms each): well under the panel's timer tick of 33 ms
assert straight["raw_ms"] < 25, "the straight loop took %.1f ms" % straight["raw_ms"]
for key in ("raw_ms", "synth_ms"):
    added = delayed[key] - straight[key]
    print("%s: straight %.1f, delayed %.1f, added %.1f" % (key, straight[key], delayed[key], added))
    assert 250 - 20 <= added <= 250 + 20, "%s: the delay line added %.1f ms, not 250" % (key, added)
PY
echo "PASS"
EOF
