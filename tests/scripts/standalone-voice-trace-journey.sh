#!/usr/bin/env bash
# The live voice trace over the roll in the Standalone, on a private dummy JACK server with its inputs open, under a
# virtual X server with openbox, driven through its test control channel. The mic button opens "Voice / Input
# Settings" with voice input on ("Live trace" is on in a new instance); Space plays while a sox-made 440 Hz tone is
# played into the inputs by a JACK client. The window report's roll_voice_trace line then holds the trace's samples,
# their newest sung pitch (A4, 69) and A4's row on the window, and the picture of that row holds the trace's green line.
# Nothing is recorded: no take starts without RECORD armed.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-trace-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-trace"

# The sung line: 0.3 s of silence, A4 for 2 s, 1 s of silence
sox -n -r 48000 -c 1 -b 16 "$home/a4.wav" synth 2 sine 440 vol 0.5 pad 0.3 1 \
    || { echo "FAIL: sox could not make the tone"; exit 1; }

standalone_journey 150 jack-capture.sh <<'EOF'
fail() { echo "FAIL: $*"; exit 1; }
area() { sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$2"; }

source "$scripts/standalone-voice-session.sh"
control_voice_jack_launch
control_voice_settings_open

w=$main
[ -z "$(window_report | grep "^roll_voice_trace ")" ] || fail "a trace before anything was sung"

# The tone sung into a playing transport, until the trace holds its sung samples at A4 and the tone has ended (the
# key column's marker of the pitch sung now goes, -1)
control_play_and_sing "$home/a4.wav"
trace=
sung() {
    trace=$(window_report | grep "^roll_voice_trace ")
    pitched=$(sed -n "s/.* pitched=\([0-9]*\) .*/\1/p" <<<"$trace")
    last=$(sed -n "s/.* last_pitch=\([0-9.-]*\) .*/\1/p" <<<"$trace")
    [ "${pitched:-0}" -ge 20 ] && grep -q " marker=-1.00 " <<<"$trace" \
        && python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 69) < 0.5 else 1)" "$last"
}
waits 10 sung
jack_play_stop
echo "window report: $trace"
[ -n "$trace" ] || fail "the roll has no voice trace"
samples=$(sed -n "s/.* samples=\([0-9]*\) .*/\1/p" <<<"$trace")
[ "${pitched:-0}" -ge 20 ] || fail "the trace holds too few sung samples ($pitched of $samples)"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 69) < 0.5 else 1)" "$last" \
    || fail "the newest sung pitch of the trace is $last, not A4 (69)"

read -r ax ay aw ah <<<"$(area a4_row "$trace")"
[ -n "${ah:-}" ] && [ "$ay" -gt $((4 * ah)) ] && [ $((ay + 5 * ah)) -lt "$height" ] \
    || fail "A4's row is not in the window: $trace"
left_of() { xdotool getwindowgeometry "$1" | sed -n "s/.*Position: \([0-9-]*\),.*/\1/p"; }
covered=$(( $(left_of "$(voice_window)") - $(left_of "$main") ))
[ "$covered" -gt "$ax" ] && [ "$covered" -lt $((ax + aw)) ] && aw=$((covered - ax))
# A loaded machine may show the picture before the roll painted the newest samples: it is looked at a few times
drawn() {
    green=$(picture greenishcount "$ax" "$ay" "$aw" "$ah")
    above=$(picture greenishcount "$ax" $((ay - 4 * ah)) "$aw" "$ah")
    below=$(picture greenishcount "$ax" $((ay + 4 * ah)) "$aw" "$ah")
    [ "$green" -ge 60 ] && [ "$green" -gt $((above + below)) ]
}
waits 5 drawn
echo "green pixels: A4's row $green, four rows above $above, four below $below"
[ "$green" -ge 60 ] || fail "A4's row shows no green line of the trace"
[ "$green" -gt $((above + below)) ] || fail "the green line is not on A4's row"

control type id=editor text= >/dev/null
control key key=space >/dev/null
stopped() { window_report | grep -q "^header_play .* playing=0"; }
waits 5 stopped || fail "Space did not stop the transport"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
EOF
