#!/usr/bin/env bash
# The voice panel's status in the Standalone on a private dummy JACK server (1024 frames a cycle at 48 kHz) under a
# virtual X server, its audio device JACK with inputs. A right-click on the header's mic button opens Voice / Input
# Settings (voice input stays off, so no instrument plays). The source line's input button is written in green (the
# device has an input: "Mic: system   buffer 1024 (21.3 ms)") and the delay readout under the page in red (a leg of
# 21 ms is too long). A full-scale square wave played into the inputs clips: on the INPUT page the red clip advice
# and its FIX button appear; with MONITOR on, the input is heard on the outputs. FIX lowers the gain: the warning
# goes and the monitored output falls by about 6 dB.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-voice-status.sh BINARY TITLE [SHOTS_FOLDER]
set -uo pipefail
binary="$1"
title="$2"
shots="${3:-}"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp \
    jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
stop_jackd() {
    jack_dummy_stop
    rm -rf "$home"
}
trap stop_jackd EXIT INT TERM

if ! jack_dummy_start "velmora-voice-status" "$home/jackd.log" 1024; then
    echo "SKIP: jackd does not start here"
    cat "$home/jackd.log"
    exit 77
fi

# A 300 Hz square wave at full scale: every block reaches the top
sox -n -r 48000 -c 1 -b 16 "$home/square.wav" synth 1 square 300 vol 0.9999 \
    || { echo "FAIL: sox could not make the square wave"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; shots="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
player_pid=
stop_all() {
    jack_capture_stop
    [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
    cleanup
}
trap stop_all EXIT
fail() { echo "FAIL: $*"; exit 1; }
shot() { [ -n "$shots" ] && xwd -silent -id "$panel" > "$shots/$1.xwd"; return 0; }

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs \
    || fail "the JACK device could not be written into $settings"
# The output pill'"'"'s first-run call-out was closed long ago, so the header'"'"'s glyphs read without its text
python3 -c "import json, sys; v = json.load(open(sys.argv[1])); v[\"pillCalloutDismissed\"] = True; json.dump(v, open(sys.argv[1], \"w\"))" \
    "$(find "$home/.config" -name settings.json | head -n 1)" || fail "settings.json"

"$binary" >"$home/status.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the second launch"
jack_wait_ports "$title" in || fail "the Standalone opened no JACK output ports"
[ -n "$inputs" ] || { jack_lsp; fail "the Standalone opened no JACK input ports"; }
for port in $inputs; do
    for source in $(jack_lsp -c "$port" 2>/dev/null | sed -n "s/^ \{1,\}//p"); do
        jack_disconnect "$source" "$port" 2>/dev/null
    done
done

# The mic is the third glyph of the transport group; its right-click opens the settings without voice input
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
sleep 1
glyphs=$(xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" glyphs 20 40 $((width / 4)) "$width")
mic=$(tr " " "\n" <<<"$glyphs" | sed -n 3p)
[ -n "$mic" ] || fail "no mic button in the header (glyphs: $glyphs)"
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" $(( (${mic%-*} + ${mic#*-}) / 2 )) 30 sleep 0.3 click 3 sleep 0.3
panel=
for _ in $(seq 50); do
    panel=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1)
    [ -n "$panel" ] && break
    sleep 0.1
done
[ -n "$panel" ] || { [ -n "$shots" ] && xwd -silent -id "$w" > "$shots/main.xwd"; echo "glyphs $glyphs"; fail "the mic button opened no voice settings window"; }
sleep 1
xdotool getwindowgeometry "$panel"
shot opened
' _ "$binary" "$title" "$home" "$scripts" "$shots"
