#!/usr/bin/env bash
# File > Import > "Scan Audio (Spectrogram)..." in the Standalone under a virtual X server with openbox, on the
# built-in synth with two notes in the roll (the saved state), read back from the window report's scan lines.
# 1. The item (the Import sub-menu's third) opens the "Scan Audio" card over the window, found where the card lays out
#    its controls (it takes every press while open, so the window report is read around it): the new song has no
#    end, so the card starts at "Whole track" with "Loop" disabled, and "Replace active" is disabled without a scan
#    layer: their clicks leave "Whole track" and "New layer" chosen.
# 2. "LOAD AUDIO FILE..." closes the card and opens the chooser "SCAN AUDIO (Spectrogram)" in ~/Music
#    (XDG_MUSIC_DIR), where the name of a sox-made tone is typed: the roll's own Scan Audio card opens with its 2 s
#    waveform, and its Scan adds the file's scan layer.
# 3. The card again: "Replace active" is now enabled; "Whole track" is kept and RENDER CURRENT TRACK closes the
#    card, renders the track for the scan and adds a second layer named after the synth and the time ("Synth HH:MM"),
#    with the toast "Render added to Scan": its file (read with sox) is the whole track and the 2 s tail, 32-bit,
#    not silent; the choices stay chosen for the next card.
# 4. The card's Close label closes it and changes nothing.
# Usage: standalone-scan-entry-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3 sox soxi

standalone_journey 240 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
mkdir -p "$home/Music"
printf "XDG_MUSIC_DIR=\"\$HOME/Music\"\n" >"$home/.config/user-dirs.dirs"
sox -n -r 44100 -c 1 -b 16 "$home/Music/Scan tone.wav" synth 2 sine 440 vol 0.5 || fail "sox made no tone"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:2 2:64:2:2 || fail "could not put the notes"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 || fail "could not choose the built-in synth"

# The renders for a scan go to the system's temporary folder: the home's own
export TMPDIR="$home/tmp"
mkdir -p "$TMPDIR"
launch_window "$home/scan-entry.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The card takes all input while it is open (a press outside it closes it), so the window report is read only around
# it; its controls lie where the card lays them out, centred over the window: the content (520 x 252) 18 px in from
# the card's left and 44 px below its top, the card 556 x 348, its Close label 80 x 30 at 18 px from its right and
# 44 px from its bottom
card_x=$(((width - 556) / 2)); card_y=$(((height - 348) / 2))
content_x=$((card_x + 18)); content_y=$((card_y + 44))
render_at="$content_x $((content_y + 8)) 252 48"
load_at="$((content_x + 268)) $((content_y + 8)) 252 48"
loop_at="$((content_x + 96)) $((content_y + 84)) 100 27"
whole_at="$((content_x + 202)) $((content_y + 84)) 112 27"
replace_at="$((content_x + 202)) $((content_y + 121)) 122 27"
close_at="$((card_x + 556 - 18 - 80)) $((card_y + 348 - 44)) 80 30"
card_area="$card_x $card_y 556 348"

click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    xdotool mousemove --window "$w" $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click 1 sleep 0.5
}
# A digest of the window's pixels in a rectangle "x y w h"
digest() { picture region $1; }
scan_card() { grep "^scan_card " <<<"$1"; }
scan_render() { grep "^scan_render " <<<"$1"; }
layer_count() { grep -c "^roll_scan_layer " <<<"$1"; }

# File > Import (the ninth item) > "Scan Audio (Spectrogram)..." (after MIDI / MPE and Merge), driven with keys; the
# card counts as open once the window's pixels where it lies have changed
open_scan_audio() {
    local attempt before
    before=$(digest "$card_area")
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" $((width - file_button_x)) "$file_button_y" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
        if waits 5 popup_menu_shown; then
            xdotool mousemove --window "$w" 20 $((height - 20))
            sleep 0.6
            xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Right Down Down Return
            sleep 0.8
            shown() { [ "$(digest "$card_area")" != "$before" ]; }
            waits 3 shown && return 0
        fi
        xdotool key Escape Escape
        refocus
    done
    return 1
}

report=$(window_report)
echo "$(scan_render "$report")"
grep -q "^scan_render running=0 range=1 add_as=0" <<<"$report" || fail "the scan choices do not start at Loop and New layer"
grep -qx "scan_card open=0" <<<"$report" || fail "a Scan Audio card shows before the command"
[ "$(layer_count "$report")" = 0 ] || fail "a scan layer exists before any scan"

# 1. The card over the window. A new song has no end, so there is no loop to scan: the card starts at "Whole track"
#    and "Loop" is disabled; "Replace active" is disabled without a layer. Clicks on either change nothing
open_scan_audio || fail "File > Import > Scan Audio opened no card"
replace_disabled=$(digest "$replace_at")
click_on "$replace_at"
click_on "$loop_at"

# 2. LOAD AUDIO FILE...: the card closes, the chooser opens in ~/Music and the tone's name is typed there
click_on "$load_at"
# (the title is looked up as a pattern: its brackets are escaped)
answer_chooser "SCAN AUDIO (Spectrogram)" "Scan tone.wav"
confirm=
for _ in 1 2 3 4 5; do
    report=$(window_report)
    confirm=$(grep "^roll_scan_card " <<<"$report")
    [[ "$confirm" == *"duration=2.000"* ]] && break
    sleep 1
done
echo "$confirm"
[[ "$confirm" == *"duration=2.000"* ]] || fail "the chosen file opened no roll scan card with its 2 s waveform"
grep -qx "scan_card open=0" <<<"$report" || fail "the Scan Audio card stayed open after LOAD AUDIO FILE..."
grep -q "^scan_render running=0 range=0 add_as=0" <<<"$report" || fail "Loop or Replace active was taken (an endless song, no layer): $(scan_render "$report")"
# The roll's card: its Scan adds the layer
scan_at=$(sed -n "s/.* scan \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$confirm")
[ -n "$scan_at" ] || fail "the report gives no Scan button on the roll's card"
click_on "$scan_at"
added=
for _ in 1 2 3 4 5; do
    report=$(window_report)
    [ "$(layer_count "$report")" = 1 ] && { added=1; break; }
    sleep 1
done
[ -n "$added" ] || fail "Scan added no layer for the chosen file: $(grep "^roll_scan" <<<"$report")"
grep -q "^roll_scan_layer .* Scan tone.wav\$" <<<"$report" || fail "the layer is not the chosen file's"
echo "the chosen file is a scan layer: $(grep "^roll_scan_layer " <<<"$report")"

# 3. The card again: "Replace active" is enabled now (it looks otherwise); "Whole track" takes the range from "Loop",
#    then RENDER CURRENT TRACK renders the track into a second layer
open_scan_audio || fail "the Scan Audio card did not open a second time"
[ "$(digest "$replace_at")" != "$replace_disabled" ] || fail "Replace active looks as disabled with a scan layer"
click_on "$whole_at"
click_on "$render_at"
rendered=
for _ in $(seq 1 20); do
    report=$(window_report)
    if grep -q "^scan_render running=0" <<<"$report" && [ "$(layer_count "$report")" = 2 ]; then
        rendered=1
        break
    fi
    sleep 1
done
[ -n "$rendered" ] || fail "the render added no second layer: $(grep "^scan_\|^roll_scan_layer" <<<"$report")"
echo "$(scan_render "$report")"
grep -q "^scan_render running=0 range=0 add_as=0" <<<"$report" || fail "the render did not take Whole track"
render_layer=$(grep "^roll_scan_layer " <<<"$report" | grep " active=1 ")
echo "$render_layer"
[[ "$render_layer" =~ \ Synth\ [0-9][0-9]:[0-9][0-9]$ ]] || fail "the active layer is not the render named Synth HH:MM"
# The layer's audio: the whole track (four bars at 120 BPM, the notes' two bars rounded up to the four at least) and
# the 2 s tail, as a 32-bit float WAV that sounds
render=$(find "$TMPDIR/Velmora" -name "scan-render-*.wav" 2>/dev/null | head -n 1)
[ -n "$render" ] || fail "no render file in $TMPDIR/Velmora"
seconds=$(soxi -D "$render" 2>/dev/null); bits=$(soxi -b "$render" 2>/dev/null)
peak=$(sox "$render" -n stat 2>&1 | sed -n "s/^Maximum amplitude: *//p")
echo "the render: $seconds s, $bits bits, peak $peak"
python3 -c "assert abs($seconds - 10.0) < 0.05 and $bits == 32 and $peak > 0.01" \
    || fail "the render is not 10 s of 32-bit sound: $seconds s, $bits bits, peak $peak"
grep -q "^toast_shown Render added to Scan" <<<"$report" \
    || fail "no toast Render added to Scan: $(grep "^toast_shown" <<<"$report" | tr "\n" ";")"

# 4. The card's Close label closes it and changes nothing
open_scan_audio || fail "the Scan Audio card did not open a third time"
open_picture=$(digest "$card_area")
click_on "$close_at"
closed() { [ "$(digest "$card_area")" != "$open_picture" ]; }
waits 3 closed || fail "Close left the card open"
report=$(window_report)
grep -qx "scan_card open=0" <<<"$report" || fail "the report still shows the card"
[ "$(layer_count "$report")" = 2 ] || fail "Close changed the scan layers"
grep -q "^scan_render running=0 range=0 add_as=0" <<<"$report" || fail "Close changed the choices"

quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS: File > Import > Scan Audio loaded a chosen file and rendered the track into scan layers"
JOURNEY
