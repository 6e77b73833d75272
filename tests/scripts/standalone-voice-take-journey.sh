#!/usr/bin/env bash
# A recorded voice take in the Standalone, on a private dummy JACK server with its inputs open, under a virtual X
# server with openbox, driven through its test control channel. The metronome is switched on, the mic button opens
# "Voice / Input Settings" with voice input on and RECORD in the panel's header arms the takes; Space plays while a
# sox-made 440 Hz then 660 Hz tone is played into the inputs by a JACK client, once through, and Space stops. The
# client starts the line at the click of beat 0 it hears in the outputs, so each tone's onset lies at a known beat
# (its sample in the line, plus the one JACK period of the loop, at the saved tempo). The take file in
# Documents/Recordings is read by soxi (mono, 24-bit), the window report gives the take's summary ("2 notes placed
# from voice  (...s take)"), and the state the Standalone saves when it quits holds the two sung notes, A4 (69) and
# E5 (76), with flat pitch curves, each starting within 15 ms of its onset. The INPUT page's Trash then moves the take
# to the desktop trash (~/.local/share/Trash, with its .trashinfo). A take the server missed a cycle of, and that
# placed other notes, is undone and sung again.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-take-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox \
    soxi

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-take"

# The sung line: 0.5 s of silence, A4 for 1 s, 0.4 s of silence, E5 for 1 s, 2 s of silence
sox -n -r 48000 -c 1 -b 16 "$home/a4.wav" synth 1 sine 440 vol 0.5 pad 0.5 0.4 \
    && sox -n -r 48000 -c 1 -b 16 "$home/e5.wav" synth 1 sine 659.26 vol 0.5 pad 0 2 \
    && sox "$home/a4.wav" "$home/e5.wav" "$home/sung.wav" \
    || { echo "FAIL: sox could not make the tones"; exit 1; }

standalone_journey 150 jack-capture.sh <<'EOF'
fail() { echo "FAIL: $*"; exit 1; }

source "$scripts/standalone-voice-session.sh"
# The metronome clicks with its sound (not a MIDI note)
control_voice_jack_launch metroSound=0
# The metronome's click at the play start cues the sung line
control_press header.metronome || fail "the metronome button took no press"
control_voice_settings_open

# RECORD (design 431, 49) arms the takes
vpress 431 49 || fail "RECORD took no press"

w=$main
placed() { window_report | sed -n "s/^voice_take .* | notes //p"; }
# The take: the transport plays while the line is sung into the inputs, once through; Space stops it and the take's
# notes come
sing_take() {
    local before
    before=$(window_report | grep "^voice_take ")
    control_play_and_sing_on_cue "$home/sung.wav"
    jack_play_played 15 || fail "the sung line did not play through"
    control key key=space >/dev/null
    jack_play_stop
    taken() { [ "$(window_report | grep "^voice_take ")" != "$before" ] && [ -n "$(placed)" ]; }
    waits 10 taken || fail "the take placed no notes: $(window_report | grep "^voice_take ")"
}
for attempt in 1 2 3 4 5; do
    xruns=$(jack_xruns)
    sing_take
    [ "$(jack_xruns)" = "$xruns" ] && break
    [[ "$(placed)" =~ ^69@[0-9.]+,76@[0-9.]+$ ]] && break
    [ "$attempt" = 5 ] && break
    echo "the server missed a cycle during take $attempt (notes $(placed)): it is undone and sung again"
    control type id=editor text= >/dev/null
    control key key=ctrl+z >/dev/null
    undone() { [ "$(control_text state | python3 "$scripts/standalone-state.py" notes - | grep -c .)" = 0 ]; }
    waits 5 undone || fail "Ctrl+Z did not undo the take"
done

take=$(find "$home" -path "*Recordings/take_*.wav" -type f | sort | tail -n 1)
[ -n "$take" ] || fail "no take file in Documents/Recordings ($(find "$home" -name "take_*" | head -n 3))"
echo "the take: $take ($(soxi -D "$take") s)"
[ "$(soxi -c "$take")" = 1 ] || fail "the take is not mono"
[ "$(soxi -b "$take")" = 24 ] || fail "the take is not 24-bit"
[ -z "$(find "$home" -path "*Recordings/*.tmp-*")" ] || fail "a temporary take file was left"

summary=$(window_report | sed -n "s/^voice_take //p")
echo "window report: $summary"
grep -q "^2 notes placed from voice  ([0-9.]*s take) | file .*take_.*\.wav" <<<"$summary" \
    || fail "the take summary does not tell of the two notes"

# On INPUT the latest take has its row under the page, with a red Trash at its right: the take goes to the
# desktop trash with its restore record, and nothing of it stays in Recordings
# INPUT (the tab at 110, 250): its red Trash
vpress 110 250 || fail "the INPUT tab took no press"
control_press text=Trash || fail "no Trash under the INPUT page"
trashed="$home/.local/share/Trash/files/$(basename "$take")"
take_trashed() { [ -f "$trashed" ]; }
# (a press a loaded machine let go by is made again)
waits 5 take_trashed || control_press text=Trash >/dev/null
waits 10 take_trashed || fail "Trash did not move the take to the desktop trash ($(ls "$home/.local/share/Trash/files" 2>&1))"
[ -f "$home/.local/share/Trash/info/$(basename "$take").trashinfo" ] || fail "the trashed take has no restore record"
[ ! -e "$take" ] || fail "the take is still in Recordings"
echo "Trash moved the take to $trashed"
w=$main

control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes:"; echo "$notes"
[ "$(awk "{ print \$2 }" <<<"$notes" | tr "\n" " ")" = "69 76 " ] || fail "the saved notes are not A4 and E5"
# Each note starts where its tone's onset came in: sample 24000 of the line (A4) and 91200 (E5), one period later
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "tempo $tempo, the loop's period $cue_period frames"
python3 -c "
import sys
tempo, period = float(sys.argv[1]), int(sys.argv[2])
placed = []
for line, onset in zip(sys.argv[3].splitlines(), (24000, 91200)):
    start = float(line.split()[2])
    sung = (onset + period) / 48000.0 * tempo / 60.0
    ms = (start - sung) * 60.0 / tempo * 1000.0
    print('note at %.4f beats, sung at %.4f: %+.1f ms' % (start, sung, ms))
    placed.append(abs(ms) <= 15.0)
sys.exit(0 if len(placed) == 2 and all(placed) else 1)
" "$tempo" "$cue_period" "$notes" || fail "the notes do not start where they were sung"
python3 "$scripts/standalone-state.py" points "$settings" | python3 -c "
import collections, sys
values = collections.defaultdict(list)
for line in sys.stdin:
    fields = line.split()
    values[fields[0]].append(float(fields[3]))
bent = [n for n, v in values.items() if max(v) - min(v) > 0.15]
sys.exit(\"bent pitch curves on notes %s\" % bent if bent else 0)
" || fail "the pitch curves are not flat"
echo "PASS"
EOF
