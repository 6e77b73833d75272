#!/usr/bin/env bash
# A hosted synth that crashes while the Standalone plays, on a private dummy JACK server under a virtual X server. The
# test instrument "Velmora Test Note 13 Crash" (it faults in its audio callback when note 13 starts) is copied into the
# private home's ~/.vst3, a plug-in folder the host trusts, and the saved state hosts it as the sound source; the
# notes are 13 at beat 0 and 72 from beat 2. Space plays: the synth faults on note 13 and the Standalone keeps running,
# its status line (read through the test control channel, which also gives the presses and keys) tells that the plug-in crashed and the built-in synth is active, and
# note 72 sounds through JACK (its pitch, 523.25 Hz, in a recording of the output ports). The state saved on quit has
# the built-in synth as the sound source ("useBuiltInSynth" 1).
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-a2-crash-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
crasher="Velmora Test Note 13 Crash"

[ -d "$plugins/$crasher.vst3" ] || { echo "FAIL: no test instrument at $plugins/$crasher.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-a2-crash"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 60 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; crasher="$6"
settings="$home/.config/$title.settings"
bundle="$home/.vst3/$crasher.vst3"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }

# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/$crasher.vst3" "$bundle" || fail "could not copy $crasher into $home/.vst3"

first_launch
# While the transport runs the chord readout takes the status line from a timed notice: it is off here until the
# notice outranks it
json _ "{\"showChordReadout\": false}" || fail "could not turn the chord readout off"
python3 "$scripts/standalone-state.py" put "$settings" 1:13:0:1 2:72:2:28 || fail "could not write the notes"
# The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself) picks its class
unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vts3\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
python3 "$scripts/standalone-state.py" hosted "$settings" "$crasher" VST3 "$bundle" "$unique_id" \
    || fail "could not host $crasher"
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 || fail "could not choose the hosted synth"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "could not choose the JACK device"

use_control
control_launch "$home/crash.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The restored synth has loaded once the host has run its success callback
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 10 synth_loaded || fail "$crasher did not load: $(breadcrumbs | tail -n 5)"
echo "$crasher is the sound source, playing into $ports"

# A press on note 72 (the view shows it across the roll) gives the roll the keyboard focus, then Space plays
control_press_in_window roll $((width / 2)) $((height * 3 / 5)) || fail "the roll took no press"
control key key=space >/dev/null
faulted() { breadcrumbs | grep -q "\[AUDIO-AV\] .$crasher. faulted"; }
# The playhead can stand a few seconds at the start while the audio device gets going
waits 20 faulted || fail "$crasher never faulted: $(breadcrumbs | tail -n 5)"
kill -0 "$pid" 2>/dev/null || fail "the Standalone ended when $crasher faulted"
echo "$crasher faulted: $(breadcrumbs | grep -o "\[AUDIO-AV\].*" | head -n 1)"

told="$crasher crashed while processing audio and was unloaded. The built-in synth is active"
control_wait 10 status -- "text~$told" >/dev/null || fail "the status line does not tell of the crash: $(control_text status)"
echo "status line: $(control_text status)"

# Note 72 started at beat 2, after the fault: the built-in synth plays it
jack_record 2 "$home/after.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" pitch "$home/after.wav" 523.25 \
    || fail "after the crash note 72 does not sound through JACK"
kill -0 "$pid" 2>/dev/null || fail "the Standalone ended after the crash"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
source=$(python3 "$scripts/standalone-state.py" attrs "$settings" useBuiltInSynth)
[ "$source" = 1 ] || fail "the saved state does not name the built-in synth as the sound source (useBuiltInSynth \"$source\")"
echo "PASS: the crashed synth gave way to the built-in synth, which played on"
' _ "$binary" "$title" "$home" "$scripts" "$plugins" "$crasher"
