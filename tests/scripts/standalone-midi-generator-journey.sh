#!/usr/bin/env bash
# The mixer's MIDI generator in the Standalone on a private dummy JACK server, under a virtual X server with openbox,
# driven with xdotool, at 100 %, in one launch with an empty roll. The cached scan results list "Velmora Test Riffer"
# (copied into the private home's ~/.vst3), a generator that adds note 60 at every bar start while the transport
# plays (the processor's own transport: the Standalone's player tells no position in beats). The window report (copied through the File menu) tells where the mixer lies and, once a generator is loaded,
# whether it is bypassed and how many note-ons it has added. A press on the MIDI GEN row's "Add MIDI generator
# (chords/arps)..." opens the picker titled "MIDI generators"; "riffer" and Return load the riffer, whose window
# (named after it) opens, and which adds nothing while the transport stands. Space plays: at 120 bpm a bar lasts 2 s, so within 5 s the riffer has added notes and the
# output through JACK sounds (the roll holds no note). Its bypass pill stops it: the report says
# bypass=1 and the count stands, and the output falls silent. The remove button takes it away with its window: the
# report names no generator, and the state saved on quit holds none.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-midi-generator-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
riffer="Velmora Test Riffer"

[ -d "$plugins/$riffer.vst3" ] || { echo "SKIP: no test generator at $plugins/$riffer.vst3"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip xwininfo python3 jackd jack_lsp jack_capture

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-midi-generator"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 200 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; riffer="$6"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/$riffer.vst3"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$riffer.vst3" "$bundle" || fail "could not copy $riffer into $home/.vst3"

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "could not choose the JACK device"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
# tier | name | path | notes | format | identifier | kind
printf "2|%s|%s||||2\n" "$riffer" "$bundle" >"$appdata/scan_results.cache"
# At 100 % the File button sits 256 px left of the right edge, 23 down
file_button_x=256; file_button_y=23

# "x y w h" of a rectangle line of a report: rect REPORT KEY
rect() { sed -n "s/^$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | tr -d "\r"; }
# The generator line of a fresh report ("bypass=B notes=N NAME"; empty when none is loaded)
generator_line() { window_report | tr -d "\r" | sed -n "s/^midi_generator //p"; }
notes_of() { sed -n "s/.*notes=\([0-9]*\).*/\1/p" <<<"$1"; }
# The generator'"'"'s window, named after it and the row ("<name> — MIDI GEN")
generator_window() { xdotool search --name "^$riffer .*MIDI GEN\$" 2>/dev/null | head -n 1; }
a_generator_window() { [ -n "$(generator_window)" ]; }
no_generator_window() { [ -z "$(generator_window)" ]; }
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
# The focus back on the main window and a still press on the empty roll below the mixer (the keys go to the roll)
back_to_roll() {
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" 1000 700 sleep 0.3 click 1 sleep 0.3
}

launch_window "$home/run.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
sleep 1.5

# The header'"'"'s mixer button (34 wide, about 176 px left of the right edge) opens the mixer
xdotool mousemove --window "$w" $((width - 176)) 23 sleep 0.3 click 1
sleep 1
shown=$(window_report)
read -r mx my mw mh <<<"$(rect "$shown" mixer_panel)"
[ -n "${mh:-}" ] || fail "the window report places no mixer panel: $(tail -n 8 <<<"$shown")"
grep -q "^midi_generator" <<<"$shown" && fail "a generator is loaded before one was picked"
echo "the mixer shows at $mx,$my ${mw}x$mh"

# The MIDI GEN row (90 down the panel, 26 high) reads "Add MIDI generator (chords/arps)..." right of its label:
# a press on it opens the picker in a window of its own
before=$(visible_windows)
xdotool mousemove --window "$w" $((mx + 150)) $((my + 103)) sleep 0.3 click 1
waits 5 bash -c "[ \"\$(xdotool search --onlyvisible --pid $pid 2>/dev/null | sort)\" != \"$before\" ]" \
    || fail "a press on the MIDI GEN row opened no picker window"
sleep 0.5
xdotool type --delay 40 "riffer"
xdotool key Return
waits 10 a_generator_window || fail "no window of $riffer opened once it was picked"
line=$(generator_line)
# (the transport stands: the riffer adds nothing yet)
[ "$line" = "bypass=0 notes=0 $riffer" ] || fail "after the pick, stopped, the report says \"$line\""
echo "picked: \"$line\", its window open"

# Space plays the empty roll: the riffer adds a note at every bar (2 s at 120 bpm), and the output sounds
back_to_roll
xdotool key space
sleep 1
jack_record 4 "$home/playing.wav" || fail "nothing was recorded while the riffer played"
python3 "$scripts/standalone-jack-audio.py" silent "$home/playing.wav" \
    && fail "the output is silent while the riffer plays"
echo "the output while the riffer plays: $(python3 "$scripts/standalone-jack-audio.py" level "$home/playing.wav") dB"
line=$(generator_line)
playing=$(notes_of "$line")
[ "${playing:-0}" -ge 2 ] || fail "after 5 s of playing the riffer has added ${playing:-no} notes: \"$line\""
echo "playing: \"$line\""

# Its bypass pill (74 in from the panel'"'"'s right, 94 down, 34 x 18) stops it: the count stands, the output is silent
xdotool mousemove --window "$w" $((mx + mw - 74 + 17)) $((my + 94 + 9)) sleep 0.3 click 1
sleep 1.5
bypassed=$(generator_line)
[[ "$bypassed" == "bypass=1 notes="* ]] || fail "after the bypass pill the report says \"$bypassed\""
jack_record 4 "$home/bypassed.wav" || fail "nothing was recorded while the riffer was bypassed"
python3 "$scripts/standalone-jack-audio.py" silent "$home/bypassed.wav" \
    || fail "the output sounds while the riffer is bypassed: $(python3 "$scripts/standalone-jack-audio.py" level "$home/bypassed.wav") dB"
line=$(generator_line)
[ "$(notes_of "$line")" = "$(notes_of "$bypassed")" ] \
    || fail "the bypassed riffer went on adding notes: \"$bypassed\", then \"$line\""
[[ "$line" == "bypass=1 "* ]] || fail "the riffer is no longer bypassed: \"$line\""
echo "bypassed: \"$line\", the output silent"
back_to_roll
xdotool key space
sleep 0.5

# The remove button (34 in from the panel'"'"'s right, 95 down, 16 x 16): no generator and no window are left
xdotool mousemove --window "$w" $((mx + mw - 34 + 8)) $((my + 95 + 8)) sleep 0.3 click 1
waits 5 no_generator_window || fail "the riffer'"'"'s window is left after its removal"
line=$(generator_line)
[ -z "$line" ] || fail "after the removal the report still says \"$line\""
echo "removed: no generator line and no window"

quit "$w" || fail "the Standalone did not quit cleanly"
saved=$(state generator "$settings")
grep -q "name=\|file=" <<<"$saved" && fail "the saved state still holds a generator: $saved"
echo "saved generator: ${saved:-none}"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts" "$plugins" "$riffer"
