#!/usr/bin/env bash
# The mixer page in the Standalone under a virtual X server with openbox, driven with xdotool, at 100 %. The settings
# open it ("mixerPanelOpen") at 200, 100 of the window. Its picture shows the title "Mixer", the AUTOMATION row, MIDI
# GEN with "Add MIDI generator (chords/arps)...", the FX CHAIN header with its "+ Add effect" row and MASTER with its
# fader at 0 dB (the handle at four fifths of the fader). A drag of the header moves the page 50 px left and down
# (its place is in the settings once the drag ends); a drag of 25 px right on the master fader then raises the master
# gain by 3 dB (0.12 dB a pixel: the handle moves a tenth of the fader).
# A click on the empty slot opens the effect picker, and "delay" with Return loads the test delay (listed by the cached
# scan) into the first slot: the page grows by a row, its master fader 44 px lower. The close button closes the page.
# The state saved on quit holds the master gain of +3 dB and the delay in the first slot, the settings the page's new
# place and the page closed.
# Usage: standalone-d2-mixer-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
delay="$plugins/Velmora Test Delay 64.vst3"
[ -e "$delay" ] || { echo "SKIP: no test delay at $delay"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; delay="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false, \"mixerPanelOpen\": true, \"mixerPanelX\": 200, \"mixerPanelY\": 100}" \
    || fail "could not write the settings"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
# tier | name | path | notes | format | identifier | kind (2: an effect)
printf "2|Velmora Test Delay 64|%s||||2\n" "$delay" >"$appdata/scan_results.cache"
launch_window "$home/run.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
sleep 1.5

# How many columns of a rectangle (x, y, w, h) hold a pixel that stands out from its top-left corner: the width of
# the text (or mark) drawn in it
ink_width() {
    local total=0 run
    for run in $(picture ink "$2" $(($2 + $4)) "$1" $(($1 + $3))); do
        total=$((total + ${run#*-} - ${run%-*} + 1))
    done
    echo "$total"
}
# The panel at (px, py), 330 x 321 with no effect loaded: each label in its place, as wide as its text
shows() {
    local name="$1" x="$2" y="$3" across="$4" down="$5" least="$6" most="$7" found
    found=$(ink_width $((px + x)) $((py + y)) "$across" "$down")
    [ "$found" -ge "$least" ] && [ "$found" -le "$most" ] \
        || fail "$name: $found columns of ink at $((px + x)),$((py + y)) ${across}x$down, not $least to $most"
    echo "$name shows ($found columns)"
}
# A text drawn faintly (the invitations, the meter scale): its rectangle stands out by at least $6 in brightness
# from its left edge, where the empty FX CHAIN header right of its label stands out by less than half of that
faint() {
    local name="$1" x="$2" y="$3" across="$4" down="$5" least="$6" found empty
    found=$(picture contrast $((px + x)) $((py + y)) "$across" "$down")
    empty=$(picture contrast $((px + 120)) $((py + 158)) 80 12)
    [ "$found" -ge "$least" ] && [ $((empty * 2)) -lt "$least" ] \
        || fail "$name: contrast $found at $((px + x)),$((py + y)) ${across}x$down (an empty part: $empty), not $least"
    echo "$name shows (contrast $found)"
}
# The x of the master fader'"'"'s handle: the accent pixels of its row right of the fill, at the fader'"'"'s top ($1 effect
# rows above it, 1 by default)
handle_x() { picture green $((py + 191 + 44 * ${1:-1})) $((px + 80)) $((px + 330)) 2>/dev/null | tr " " "\n" | tail -n 1; }

mixer_drawn() { [ -n "$(handle_x)" ]; }
px=200; py=100
waits 10 mixer_drawn || fail "no mixer page with its master fader at $px,$py"
shows "the title \"Mixer\"" 14 4 100 22 20 60
shows "AUTOMATION" 12 37 120 10 45 95
shows "MIDI GEN" 20 92 50 22 25 52
shows "FX CHAIN" 12 159 100 10 30 75
shows "MASTER" 12 234 60 18 25 55
faint "\"Add MIDI generator (chords/arps)...\"" 78 92 240 22 20
faint "\"+ Add effect\" in the empty slot row" 100 182 130 18 12
faint "the meter scale" 12 292 300 12 15

# The fader at 0 dB: the handle at x0 + 0.8 x span (x0 = 76, span = 240)
before=$(handle_x)
[ -n "$before" ] && [ "$before" -ge $((px + 266)) ] && [ "$before" -le $((px + 271)) ] \
    || fail "the master fader'"'"'s handle is at ${before:-nowhere}, not at 0 dB ($((px + 268)))"
echo "MASTER at 0 dB: handle at $before"

# The header dragged 50 px left and down moves the page; its place is written once the drag ends
xdotool mousemove --window "$w" $((px + 150)) $((py + 15)) sleep 0.3 mousedown 1 sleep 0.2
for step in 10 20 30 40 50; do
    xdotool mousemove --window "$w" $((px + 150 - step)) $((py + 15 + step)) sleep 0.1
done
xdotool mouseup 1
sleep 1
px=150; py=150
after_move=$(handle_x)
[ -n "$after_move" ] && [ "$after_move" -ge $((px + 266)) ] && [ "$after_move" -le $((px + 271)) ] \
    || fail "the header drag did not move the page to $px,$py (the handle is at ${after_move:-nowhere})"
[ "$(json mixerPanelX),$(json mixerPanelY)" = "150,150" ] \
    || fail "the page'"'"'s place in the settings is $(json mixerPanelX),$(json mixerPanelY), not 150,150"
echo "the header drag moved the page to $px,$py"

# 25 px right on the fader: +3 dB, the handle a tenth of the fader further right
xdotool mousemove --window "$w" $((px + 150)) $((py + 243)) sleep 0.3 mousedown 1 sleep 0.2
for step in 5 10 15 20 25; do
    xdotool mousemove --window "$w" $((px + 150 + step)) $((py + 243)) sleep 0.1
done
xdotool mouseup 1
sleep 0.8
raised=$(handle_x)
[ -n "$raised" ] && [ "$raised" -ge $((px + 290)) ] && [ "$raised" -le $((px + 295)) ] \
    || fail "after the fader drag the handle is at ${raised:-nowhere}, not at +3 dB ($((px + 292)))"
echo "the fader drag moved the handle to $raised"

# The empty slot opens the picker; the test delay typed and chosen fills it, and the page grows by a row
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
picker_opened() { [ "$(visible_windows)" != "$before" ]; }
before=$(visible_windows)
xdotool mousemove --window "$w" $((px + 165)) $((py + 191)) sleep 0.3 click 1
waits 5 picker_opened || fail "a click on the empty slot opened no picker window"
sleep 0.5
xdotool type --delay 40 "delay"
xdotool key Return
grown() { [ -n "$(handle_x 2)" ]; }
waits 10 grown || fail "the page did not grow by a row after the delay loaded (no fader 44 px lower)"
lower=$(handle_x 2)
[ "$lower" -ge $((px + 290)) ] && [ "$lower" -le $((px + 295)) ] \
    || fail "the lower fader'"'"'s handle is at $lower, not at +3 dB ($((px + 292)))"
shows "the loaded delay'"'"'s name" 32 172 150 38 60 160
faint "\"+ Add effect\" in the row after it" 100 226 130 18 12
echo "the delay loaded into the first slot: the page grew by a row"

# The close button closes the page
xdotool mousemove --window "$w" $((px + 310)) $((py + 15)) sleep 0.3 click 1
sleep 1
[ -z "$(handle_x 2)" ] || fail "the close button left the mixer page showing"
echo "the close button closed the page"

quit "$w" || fail "the window did not quit cleanly"
gain=$(state fxchain "$settings" masterGain)
python3 -c "import math, sys; g = float(sys.argv[1]); sys.exit(0 if abs(20 * math.log10(g) - 3.0) < 0.13 else 1)" \
    "${gain:-0}" || fail "the saved master gain is ${gain:-missing}, not +3 dB (1.4125)"
echo "the saved master gain is $gain (+3 dB)"
state fxslots "$settings" | grep "index=0" | grep -q "file=$delay" || fail "the saved chain holds no delay in slot 1"
[ "$(json mixerPanelOpen)" = "False" ] || fail "mixerPanelOpen is $(json mixerPanelOpen) after the close button"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$delay"
