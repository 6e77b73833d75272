#!/usr/bin/env bash
# File > Import > "Scan Audio (Spectrogram)..." in the Standalone under a virtual X server with openbox, on the
# built-in synth with two notes in the roll (the saved state), driven through its test control channel and read back
# from the window report's scan lines.
# 1. The item opens the "Scan Audio" card over the window: the new song has no end, so the card starts at "Whole
#    track" with "Loop" disabled, and "Replace active" is disabled without a scan layer (the channel says which
#    buttons are enabled): their clicks leave "Whole track" and "New layer" chosen.
# 2. "LOAD AUDIO FILE..." closes the card and opens the chooser "SCAN AUDIO (Spectrogram)" in ~/Music
#    (XDG_MUSIC_DIR), where the name of a sox-made tone is typed into its file box: the roll's own Scan Audio card
#    opens with its 2 s waveform, and its Scan adds the file's scan layer.
# 3. The card again: "Replace active" is now enabled; "Whole track" is kept and RENDER CURRENT TRACK closes the
#    card, renders the track for the scan and adds a second layer named after the synth and the time ("Synth HH:MM"),
#    with the toast "Render added to Scan": its file (read with sox) is the whole track and the 2 s tail, 32-bit,
#    not silent; the choices stay chosen for the next card.
# 4. The card's Close label (where the card's state places it) closes it and changes nothing.
# Usage: standalone-scan-entry-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3 sox soxi

standalone_journey 240 standalone-scan-melody.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_launch "$home/first.log"
control_quit || fail "the first launch did not quit cleanly"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
mkdir -p "$home/Music"
printf "XDG_MUSIC_DIR=\"\$HOME/Music\"\n" >"$home/.config/user-dirs.dirs"
sox -n -r 44100 -c 1 -b 16 "$home/Music/Scan tone.wav" synth 2 sine 440 vol 0.5 || fail "sox made no tone"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:2 2:64:2:2 || fail "could not put the notes"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 || fail "could not choose the built-in synth"

# The renders for a scan go to the system's temporary folder: the home's own
export TMPDIR="$home/tmp"
mkdir -p "$TMPDIR"
control_launch "$home/scan-entry.log"

scan_card() { grep "^scan_card " <<<"$1"; }
scan_render() { grep "^scan_render " <<<"$1"; }
layer_count() { grep -c "^roll_scan_layer " <<<"$1"; }
# Whether the card's button named $1 is enabled ("true" or "false"), from the channel
enabled_of() { control_field enabled find "text=$1"; }

# File > Import > "Scan Audio (Spectrogram)...": the card counts as open once its LOAD AUDIO FILE... shows
open_scan_audio() {
    control_press header.file || return 1
    control_menu Import "Scan Audio (Spectrogram)..." || return 1
    control_wait 5 find "text=LOAD AUDIO FILE..." -- showing=true >/dev/null
}
# The framework's chooser titled $1, once it shows: its file box (right of its "file:" label) takes the name $2 over
# what it holds, and Return chooses it; then the chooser has gone
choose_in() {
    control_wait 10 find "text=$1" -- showing=true >/dev/null || fail "no \"$1\" dialog opened"
    control press text=file: x=150 y=11 | grep -q "\"hit\": \"juce::TextEditor\"" || fail "the chooser shows no file name box"
    control key key=ctrl+a >/dev/null
    control type text="$2" >/dev/null
    control key key=Return >/dev/null
    control_wait 10 find "text=$1" -- found=false >/dev/null || fail "the \"$1\" dialog did not take the name $2"
}

report=$(window_report)
echo "$(scan_render "$report")"
grep -q "^scan_render running=0 range=1 add_as=0" <<<"$report" || fail "the scan choices do not start at Loop and New layer"
grep -qx "scan_card open=0" <<<"$report" || fail "a Scan Audio card shows before the command"
[ "$(layer_count "$report")" = 0 ] || fail "a scan layer exists before any scan"

# 1. The card over the window. A new song has no end, so there is no loop to scan: the card starts at "Whole track"
#    and "Loop" is disabled; "Replace active" is disabled without a layer. Clicks on either change nothing
open_scan_audio || fail "File > Import > Scan Audio opened no card"
[ "$(enabled_of "Replace active")" = false ] || fail "Replace active is enabled without a scan layer"
[ "$(enabled_of Loop)" = false ] || fail "Loop is enabled in an endless song"
control_press "text=Replace active" || fail "the card shows no Replace active"
control_press text=Loop || fail "the card shows no Loop"

# 2. LOAD AUDIO FILE...: the card closes, the chooser opens in ~/Music and the tone's name is typed there
control_press "text=LOAD AUDIO FILE..." || fail "the card shows no LOAD AUDIO FILE..."
choose_in "SCAN AUDIO (Spectrogram)" "Scan tone.wav"
confirm=$(report_line "roll_scan_card " "^roll_scan_card .*duration=2\.000")
report=$(window_report)
echo "$confirm"
[[ "$confirm" == *"duration=2.000"* ]] || fail "the chosen file opened no roll scan card with its 2 s waveform"
grep -qx "scan_card open=0" <<<"$report" || fail "the Scan Audio card stayed open after LOAD AUDIO FILE..."
grep -q "^scan_render running=0 range=0 add_as=0" <<<"$report" || fail "Loop or Replace active was taken (an endless song, no layer): $(scan_render "$report")"
# The roll's card: its Scan adds the layer
scan_at=$(sed -n "s/.* scan \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$confirm")
[ -n "$scan_at" ] || fail "the report gives no Scan button on the roll's card"
press $scan_at
control_wait 10 report -- "text=~^roll_scan_layer " >/dev/null
report=$(window_report)
[ "$(layer_count "$report")" = 1 ] || fail "Scan added no layer for the chosen file: $(grep "^roll_scan" <<<"$report")"
grep -q "^roll_scan_layer .* Scan tone.wav\$" <<<"$report" || fail "the layer is not the chosen file's"
echo "the chosen file is a scan layer: $(grep "^roll_scan_layer " <<<"$report")"

# 3. The card again: "Replace active" is enabled now (it looks otherwise); "Whole track" takes the range from "Loop",
#    then RENDER CURRENT TRACK renders the track into a second layer
open_scan_audio || fail "the Scan Audio card did not open a second time"
[ "$(enabled_of "Replace active")" = true ] || fail "Replace active is disabled with a scan layer"
control_press "text=Whole track" || fail "the card shows no Whole track"
control_press "text=RENDER CURRENT TRACK" || fail "the card shows no RENDER CURRENT TRACK"
rendered=
control_wait 30 report -- "text=~^scan_render running=0" "text=~^roll_scan_layer .*\n(?:.*\n)*roll_scan_layer " >/dev/null
report=$(window_report)
grep -q "^scan_render running=0" <<<"$report" && [ "$(layer_count "$report")" = 2 ] && rendered=1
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
read -r cx cy < <(control_state_middle house_modal dismiss)
[ -n "${cy:-}" ] || fail "the card places no Close label"
control press id=house_modal x="$cx" y="$cy" >/dev/null || fail "the card took no press on its Close label"
control_wait 5 report -- "text=~^scan_card open=0\$" >/dev/null || fail "Close left the card open"
report=$(window_report)
grep -qx "scan_card open=0" <<<"$report" || fail "the report still shows the card"
[ "$(layer_count "$report")" = 2 ] || fail "Close changed the scan layers"
grep -q "^scan_render running=0 range=0 add_as=0" <<<"$report" || fail "Close changed the choices"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS: File > Import > Scan Audio loaded a chosen file and rendered the track into scan layers"
JOURNEY
