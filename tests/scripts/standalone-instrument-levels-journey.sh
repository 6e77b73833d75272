#!/usr/bin/env bash
# One level standard for the built-in instruments, heard in the Standalone on a private dummy JACK server under a
# virtual X server with openbox, driven through its test control channel. Each launch plays the saved state's note
# (C4 at velocity 100, beats 0 to 256) with the header's play button, and the peak of its start and of a second of
# its held sound is read on the JACK output:
# 1. the synth's initial patch, which plays 14 dB below the standard (its level of -22 dB keeps the headroom of
#    sixteen voices; the standard is its sine at -8 dB);
# 2. the sampler at its 0 dB level playing a sox-made full-scale sine;
# 3. the SoundFont player at its 0 dB level playing Debian's TimGM6mb.sf2 (preset 16, an organ that holds its level);
# 4. the sampler playing a C major triad of the sine.
# The sampler's and the SoundFont player's notes lie within 8 dB of the standard, and the triad stays below full
# scale.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-instrument-levels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3 jackd jack_capture jack_lsp sox
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-instrument-levels"

export font
standalone_journey 300 jack-capture.sh <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# Starts the Standalone on the saved state, on JACK, once the roll holds its $1 notes
launch() {
    control_launch "$home/instrument-levels.log"
    jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
    notes_are "$1" || fail "the roll does not hold the notes (notes: $notes)"
}
# The header's play button plays the notes; the peak (dBFS) of their start and a second of their held sound goes to peak
play_peak() {
    header_play_and_hold
    # The louder of the note's start and its held second: a sound that fades is measured at its start
    peak=$(for wav in start held; do python3 "$scripts/standalone-jack-audio.py" silent "$home/$wav.wav"; done \
        | sed -n "s/.*peak \([-0-9.]*\) dBFS.*/\1/p" | sort -g | tail -n 1)
    [ -n "$peak" ] || fail "the recording's peak could not be read"
    header_play_stop
}
# Plays the state with the instrument settings $@ and the notes the state holds; prints and keeps the peak
heard_with() {
    local count="$1"
    shift
    state set "$settings" "$@" || fail "the state could not be written"
    launch "$count"
    play_peak
    control_quit || fail "the Standalone did not quit cleanly"
}
within() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) <= float(sys.argv[3]) else 1)" "$@"; }
below() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) else 1)" "$@"; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true, "showSynthQuickStart": false}' \
    || fail "the settings could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
sox -n -r 48000 -c 1 -b 16 "$home/sine.wav" synth 4 sine 261.63 vol 0.999 || fail "sox made no sine"
state put "$settings" 1:60:0:256:vel=100 || fail "the note could not be written into $settings"

heard_with 1 useBuiltInSynth=1 useSamplerMode=0 useSoundFontMode=0 useKitMode=0
synth=$peak
standard=$(python3 -c "import sys; print('%.1f' % (float(sys.argv[1]) + 14))" "$synth")
echo "1. the synth's initial patch peaks at $synth dBFS: the standard is $standard dBFS"

heard_with 1 useSamplerMode=1 useSoundFontMode=0 bisSmpFile="$home/sine.wav" bisSmpLevel=0
sampler=$peak
echo "2. the sampler at 0 dB peaks at $sampler dBFS"

heard_with 1 useSamplerMode=0 useSoundFontMode=1 bisSfFile="$font" bisSfPreset=16 bisSfLevel=0
soundfont=$peak
echo "3. the SoundFont player at 0 dB peaks at $soundfont dBFS"

within "$sampler" "$standard" 8 || fail "the sampler ($sampler dBFS) is not near the standard ($standard dBFS)"
within "$soundfont" "$standard" 8 || fail "the SoundFont player ($soundfont dBFS) is not near the standard ($standard dBFS)"

state put "$settings" 1:60:0:256:vel=100 2:64:0:256:vel=100 3:67:0:256:vel=100 \
    || fail "the triad could not be written into $settings"
heard_with 3 useSamplerMode=1 useSoundFontMode=0
echo "4. the sampler's triad peaks at $peak dBFS"
below "$peak" -0.1 || fail "the sampler's triad reaches full scale ($peak dBFS)"
echo "PASS"
JOURNEY
