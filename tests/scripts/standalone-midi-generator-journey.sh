#!/usr/bin/env bash
# The mixer's MIDI generator in the Standalone on a private dummy JACK server, under a virtual X server with openbox,
# driven through its test control channel, at 100 %, in one launch with an empty roll. The cached scan results list "Velmora Test Riffer"
# (copied into the private home's ~/.vst3), a generator that adds note 60 at every bar start while the transport
# plays (the processor's own transport: the Standalone's player tells no position in beats). The window report (read through the channel) tells where the mixer lies and, once a generator is loaded,
# whether it is bypassed and how many note-ons it has added. A press on the MIDI GEN row's "Add MIDI generator
# (chords/arps)..." opens the picker titled "MIDI generators"; "riffer" and Return load the riffer, whose window
# (named after it) opens, and which adds nothing while the transport stands. Space plays (the header says PLAYING):
# at 120 bpm a bar lasts 2 s, so within the 4 s recorded the riffer has added notes and the output through JACK
# sounds (the roll holds no note). Its bypass pill stops it: the report says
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_lsp jack_capture

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-midi-generator"

standalone_journey 200 jack-capture.sh <<'JOURNEY'
riffer="Velmora Test Riffer"
bundle="$home/.vst3/$riffer.vst3"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$riffer.vst3" "$bundle" || fail "could not copy $riffer into $home/.vst3"

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "could not choose the JACK device"
state set "$settings" editorW=1400 editorH=850 || fail "could not set the window size"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"mixerPanelOpen\": false, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
# tier | name | path | notes | format | identifier | kind
printf "2|%s|%s||||2\n" "$riffer" "$bundle" >"$appdata/scan_results.cache"

# "x y w h" of a rectangle line of a report: rect REPORT KEY
rect() { sed -n "s/^$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" | tr -d "\r"; }
# The generator line of a fresh report ("bypass=B notes=N NAME"; empty when none is loaded)
generator_line() { window_report | tr -d "\r" | sed -n "s/^midi_generator //p"; }
notes_of() { sed -n "s/.*notes=\([0-9]*\).*/\1/p" <<<"$1"; }
# The generator's window, named after it and the row ("<name> — MIDI GEN")
generator_window="text=$riffer — MIDI GEN"
status_word() { control_field state.status find id=editor; }
# A still press on the empty roll below the mixer (the keys go to the roll)
back_to_roll() { control_press_in_window editor 1000 700 || fail "the roll below the mixer took no press"; }
# A press at the point $1, $2 of the window (the report's units, the window's pixels at 100 %)
press_at() { control_press_in_window editor "$1" "$2" || fail "$3 took no press"; }

control_launch "$home/run.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The header's mixer button opens the mixer
control_press header.mixer || fail "the header's mixer button took no press"
report_has "^mixer_panel " || fail "the window report places no mixer panel"
shown=$(window_report)
read -r mx my mw mh <<<"$(rect "$shown" mixer_panel)"
[ -n "${mh:-}" ] || fail "the window report places no mixer panel: $(tail -n 8 <<<"$shown")"
grep -q "^midi_generator" <<<"$shown" && fail "a generator is loaded before one was picked"
echo "the mixer shows at $mx,$my ${mw}x$mh"

# The MIDI GEN row (90 down the panel, 26 high) reads "Add MIDI generator (chords/arps)..." right of its label:
# a press on it opens the picker ("mixer.picker"), its search taking the keys
press_at $((mx + 150)) $((my + 103)) "the MIDI GEN row"
control_wait 5 find id=mixer.picker -- showing=true >/dev/null || fail "a press on the MIDI GEN row opened no picker window"
typed=$(control type text=riffer)
grep -q '"focused": "mixer.picker.search"' <<<"$typed" || fail "the picker's search does not have the keys: $typed"
control_wait 5 find id=mixer.picker.search -- text=riffer >/dev/null || fail "the picker's search does not read riffer"
control key key=Return >/dev/null
control_wait 10 find "$generator_window" -- showing=true >/dev/null || fail "no window of $riffer opened once it was picked"
report_has "^midi_generator bypass=0 notes=0 $riffer$"
line=$(generator_line)
# (the transport stands: the riffer adds nothing yet)
[ "$line" = "bypass=0 notes=0 $riffer" ] || fail "after the pick, stopped, the report says \"$line\""
echo "picked: \"$line\", its window open"

# Space plays the empty roll: the riffer adds a note at every bar (2 s at 120 bpm), and the output sounds
back_to_roll
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "Space did not start playback: the header says \"$(status_word)\""
jack_record 4 "$home/playing.wav" || fail "nothing was recorded while the riffer played"
python3 "$scripts/standalone-jack-audio.py" silent "$home/playing.wav" \
    && fail "the output is silent while the riffer plays"
echo "the output while the riffer plays: $(python3 "$scripts/standalone-jack-audio.py" level "$home/playing.wav") dB"
line=$(generator_line)
playing=$(notes_of "$line")
[ "${playing:-0}" -ge 2 ] || fail "after 4 s of playing the riffer has added ${playing:-no} notes: \"$line\""
echo "playing: \"$line\""

# Its bypass pill (74 in from the panel's right, 94 down, 34 x 18) stops it: the count stands, the output is silent
press_at $((mx + mw - 74 + 17)) $((my + 94 + 9)) "the bypass pill"
report_has "^midi_generator bypass=1 " || fail "after the bypass pill the report says \"$(generator_line)\""
bypassed=$(generator_line)
jack_record 4 "$home/bypassed.wav" || fail "nothing was recorded while the riffer was bypassed"
python3 "$scripts/standalone-jack-audio.py" silent "$home/bypassed.wav" \
    || fail "the output sounds while the riffer is bypassed: $(python3 "$scripts/standalone-jack-audio.py" level "$home/bypassed.wav") dB"
line=$(generator_line)
[ "$(notes_of "$line")" = "$(notes_of "$bypassed")" ] \
    || fail "the bypassed riffer went on adding notes: \"$bypassed\", then \"$line\""
[[ "$line" == "bypass=1 "* ]] || fail "the riffer is no longer bypassed: \"$line\""
echo "bypassed: \"$line\", the output silent"
back_to_roll
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "Space did not stop playback: the header says \"$(status_word)\""

# The remove button (34 in from the panel's right, 95 down, 16 x 16): no generator and no window are left
press_at $((mx + mw - 34 + 8)) $((my + 95 + 8)) "the remove button"
control_wait 5 find "$generator_window" -- "showing!=true" >/dev/null || fail "the riffer's window is left after its removal"
control_wait 5 report -- "text=~\\A(?![\\s\\S]*^midi_generator )" >/dev/null
line=$(generator_line)
[ -z "$line" ] || fail "after the removal the report still says \"$line\""
echo "removed: no generator line and no window"

control_quit || fail "the Standalone did not quit cleanly"
saved=$(state generator "$settings")
grep -q "name=\|file=" <<<"$saved" && fail "the saved state still holds a generator: $saved"
echo "saved generator: ${saved:-none}"
echo "PASS"
JOURNEY
