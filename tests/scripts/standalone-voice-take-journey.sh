#!/usr/bin/env bash
# A recorded voice take in the Standalone, on a private dummy JACK server with its inputs open, under a virtual X
# server with openbox, driven with xdotool. The mic button opens "Voice / Input Settings" with voice input on; RECORD
# in the panel's header arms the takes; Space plays while a sox-made 440 Hz then 660 Hz tone is played into the
# inputs by a JACK client, and Space stops. The take file in Documents/Recordings is read by soxi (mono, 24-bit), the
# window report gives the take's summary ("2 notes placed from voice  (...s take)"), and the state the Standalone
# saves when it quits holds the two sung notes, A4 (69) and E5 (76), with flat pitch curves. The INPUT page's Trash
# then moves the take to the desktop trash (~/.local/share/Trash, with its .trashinfo). A take the server missed a
# cycle of, and that placed other notes, is undone and sung again.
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
voice_jack_launch
open_voice_settings_from_mic
sleep 1

# RECORD sits at the right of the panel's header row: design x 394..468, y 38..60 of a panel 480 units wide
panel_width=$(xdotool getwindowgeometry "$settings_window" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
read -r rx ry <<<"$(python3 -c "print(round(431 * $panel_width / 480), round(49 * $panel_width / 480))")"
xdotool mousemove --window "$settings_window" "$rx" "$ry" sleep 0.3 click 1 sleep 0.5

# Play, with the tones coming in, then stop
w=$main
sing_take() {
    play_and_sing "$home/sung.wav"
    sleep 5.5
    xdotool key space
    jack_play_stop
    sleep 1.5
}
# A take the server missed a cycle of heard a broken line: when its notes are not the two sung ones, Ctrl+Z takes
# them away and the line is sung again (up to twice)
for attempt in 1 2 3; do
    xruns=$(jack_xruns)
    sing_take
    [ "$(jack_xruns)" = "$xruns" ] && break
    placed=$(window_report | sed -n "s/^voice_take .* | notes //p")
    [[ "$placed" =~ ^69@[0-9.]+,76@[0-9.]+$ ]] && break
    [ "$attempt" = 3 ] && break
    echo "the server missed a cycle during take $attempt (notes $placed): it is undone and sung again"
    xdotool key ctrl+z
    sleep 1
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
w=$settings_window
# The tab strip: the first row with six idle tabs (CAL, where the panel opens, is the chosen one); INPUT is the first
tabs=$(picture runs 0 "$panel_width" 0a0a10 6 40)
input_tab=$(cut -d " " -f 2 <<<"$tabs")
[ -n "$input_tab" ] || fail "no tab strip in the panel"
xdotool mousemove --window "$w" $(( (${input_tab%-*} + ${input_tab#*-}) / 2 )) $(( $(cut -d " " -f 1 <<<"$tabs") + 8 )) \
    sleep 0.2 click 1
sleep 1
panel_height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")
read -r count tx ty <<<"$(picture nearmiddle $((panel_width * 3 / 4)) $((panel_height * 3 / 4)) \
    $((panel_width / 4)) $((panel_height / 4)) f87171)"
[ -n "${count:-}" ] || fail "no red Trash under the INPUT page"
xdotool mousemove --window "$w" "$tx" "$ty" sleep 0.3 click 1 sleep 1
trashed="$home/.local/share/Trash/files/$(basename "$take")"
[ -f "$trashed" ] || fail "Trash did not move the take to the desktop trash ($(ls "$home/.local/share/Trash/files" 2>&1))"
[ -f "$home/.local/share/Trash/info/$(basename "$take").trashinfo" ] || fail "the trashed take has no restore record"
[ ! -e "$take" ] || fail "the take is still in Recordings"
echo "Trash moved the take to $trashed"
w=$main

quit "$main" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes:"; echo "$notes"
[ "$(awk "{ print \$2 }" <<<"$notes" | tr "\n" " ")" = "69 76 " ] || fail "the saved notes are not A4 and E5"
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
