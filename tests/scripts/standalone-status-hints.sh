#!/usr/bin/env bash
# The status line's tool hints and chord readout in the Standalone, under a virtual X server with openbox, driven with
# xdotool. settings.json rebinds the Cut tool's key to J and turns "rightClickMode" and "showChordReadout" on; the
# state holds a C major triad (60, 64, 67) from beat 1. The line is read from the window report (File > Help > Copy
# Window Report, read with xclip), whose status_line is what the status bar was last asked to show.
# 1. Cut (its header icon) with the pointer on the empty canvas: "(J) Cut  |  Drag: Slice ..." (the rebound key).
# 2. Point: "(N) Point ... RClick: Delete pt  |  Hold RClick: Menu" ("rightClickPointsMode" 1, its own key).
# 3. On a private dummy JACK server, Space plays: the line names the chord at the playhead with the readout's glyph,
#    U+266B "Cmaj". Exits 77 (skipped) after step 2 when jackd cannot start here.
# Usage: standalone-status-hints.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

jack=0
jackd_pid=
if command -v jackd >/dev/null && command -v jack_lsp >/dev/null; then
    export JACK_DEFAULT_SERVER="velmora-status-$$"
    server_answers() { timeout 5 jack_lsp >/dev/null 2>&1; }
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >"$home/jackd.log" 2>&1 &
    jackd_pid=$!
    for _ in $(seq 50); do server_answers && break; kill -0 "$jackd_pid" 2>/dev/null || break; sleep 0.1; done
    server_answers && jack=1
fi
stop_jackd() {
    [ -n "$jackd_pid" ] && { kill "$jackd_pid" 2>/dev/null; sleep 0.3; kill -9 "$jackd_pid" 2>/dev/null; }
    rm -rf "$home"
}
trap stop_jackd EXIT INT TERM

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; jack="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

first_launch
settings_json=$(find "$home" -name settings.json | head -n 1)
[ -n "$settings_json" ] || fail "the first launch wrote no settings.json"
python3 - "$settings_json" <<"EOF" || fail "settings.json could not be changed"
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    data = json.load(f)
data["showChordReadout"] = True
data["rightClickPointsMode"] = 1
data["shortcuts"] = {"toolCut": {"key": "j"}, "toolPoint": {"key": "n"}}
with open(path, "w", encoding="utf-8") as f:
    json.dump(data, f)
EOF
python3 "$scripts/standalone-state.py" put "$settings" 1:60:1:16 2:64:1:16 3:67:1:16 \
    || fail "the notes could not be written into $settings"
if [ "$jack" = 1 ]; then
    python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be set"
fi

"$binary" >"$home/status.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 1.5
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
height=${geometry#*x}
echo "the window is $geometry"

menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
copied() { xclip -selection clipboard -o 2>/dev/null | grep -q "^== Velmora window report ==\$"; }

# The status line as the window report gives it (File > Help > Copy Window Report)
status_line() {
    printf "before" | xclip -selection clipboard
    for attempt in 1 2 3; do
        # The File button sits 320 px left of the right edge, 33 px down
        xdotool mousemove --window "$w" $((width - 320)) 33 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
        if waits 5 menu_shown; then
            sleep 0.6
            xdotool key --delay 150 Up Right Up Return
            waits 5 copied && break
        fi
        xdotool key Escape Escape
        refocus
    done
    xclip -selection clipboard -o 2>/dev/null | sed -n "s/^status_line //p"
}

# Clicks a tool icon of the roll header (x from the right edge, 85 px down), then rests the pointer on empty canvas
choose_tool() {
    xdotool mousemove --window "$w" $((width - $1)) 85 sleep 0.2 click 1
    sleep 0.4
    xdotool mousemove --window "$w" $((width / 2)) $((height * 2 / 3))
    sleep 0.8
}

# 1. Cut, its key rebound to J
choose_tool 184
line=$(status_line)
echo "Cut: $line"
grep -qxF "(J) Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before" <<<"$line" \
    || fail "the status line does not show the Cut hints with the rebound J: $line"

# 2. Point, its key rebound to N, with the right click deleting points
choose_tool 287
line=$(status_line)
echo "Point: $line"
grep -qF "(N) Point  |  DblClick: Add pt" <<<"$line" || fail "the status line does not show the Point hints with N: $line"
grep -qF "RClick: Delete pt  |  Hold RClick: Menu" <<<"$line" \
    || fail "the Point hints do not follow rightClickPointsMode: $line"

if [ "$jack" != 1 ]; then
    echo "SKIP: the chord readout needs a running transport: jackd does not start here"
    exit 77
fi

# 3. Space plays: the chord at the playhead is named with the readout glyph
choose_tool 184
xdotool key space
glyph=$(printf "\xe2\x99\xab")
found=
for _ in 1 2 3 4 5; do
    sleep 1.5
    line=$(status_line)
    echo "playing: $line"
    [ "$line" = "$glyph Cmaj" ] && { found=1; break; }
done
[ -n "$found" ] || fail "the chord readout does not name the C major triad at the playhead: $line"
xdotool key space
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$jack"
