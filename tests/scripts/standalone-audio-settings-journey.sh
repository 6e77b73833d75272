#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, its audio device JACK out to "system" with
# no input device: the gear's "Audio Settings..." opens "Audio Settings  (MIDI: gear > MIDI Settings)" at its size
# for the 100 % UI scale (640 x 560); there the Input box is set to "system", the device opens its JACK inputs, and
# the settings file holds the choice in "audioSetup" at once, before the file's own save timer and before quitting.
# Escape closes the window. A relaunch opens the device with the remembered input: its JACK inputs are there from
# the start and the settings file still names "system".
# The selector lays out from 35 % of its width: the device type box (15 down, a row of 24), then 18 lower the Output
# box and, 6 under it, the Input box.
# Driven through the Standalone's test control channel: the gear, the menu item, the window and its Input box are
# found by id, text and label, pressed and read through it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-audio-settings-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-audio-settings"

standalone_journey 110 jack-capture.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
dialog_title="Audio Settings  (MIDI: gear > MIDI Settings)"

# An attribute of the device set-up the settings file holds (as the next start reads it from the disk); "none"
# when the file holds no set-up
setup_value() {
    python3 - "$settings" "$1" <<EOF
import sys, xml.etree.ElementTree as ET
values = [v for v in ET.parse(sys.argv[1]).getroot().iter("VALUE") if v.get("name") == "audioSetup"]
setup = None
if values:
    # The set-up is stored as one line of text, or as an element (as the script wrote it)
    text = values[0].get("val")
    setup = ET.fromstring(text) if text else values[0].find("DEVICESETUP")
print("none" if setup is None else setup.get(sys.argv[2], ""))
EOF
}
input_is_system() { [ "$(setup_value audioInputDeviceName)" = system ]; }
has_inputs() { [ -n "$(jack_lsp 2>/dev/null | grep "^$title:in")" ]; }
# Waits up to $1 ms for the check $2... (a file or the JACK graph, which no channel answers), asking every tenth
until_true() {
    local deadline=$(($(date +%s%N) / 1000000 + $1))
    shift
    until "$@"; do
        [ $(($(date +%s%N) / 1000000)) -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"

control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
has_inputs && fail "the Standalone has JACK inputs before any was chosen: $inputs"
[ "$(setup_value deviceType)" = JACK ] || fail "the settings file holds no JACK set-up at the start"
input_is_system && fail "the input device is system before it was chosen"

# Settings (the gear): its menu's Audio Settings...
control_press header.settings || fail "the gear took no press"
control_wait 5 find text="Audio Settings..." item=true -- showing=true >/dev/null || fail "the gear opened no menu"
control_menu "Audio Settings..." || fail "the gear's menu took no Audio Settings..."

control_wait 5 find text="$dialog_title" -- showing=true >/dev/null \
    || fail "Audio Settings... opened no Audio Settings window"
# The window takes the size of its content once it is mapped and laid out (later on a loaded machine)
size=$(control_wait 5 find text="$dialog_title" -- "size=[640, 560]" | python3 -c "import json, sys
print('%dx%d' % tuple(json.load(sys.stdin).get('size', [0, 0])))")
echo "the Audio Settings window is $size"
[ "$size" = 640x560 ] || fail "the Audio Settings window is $size, not 640x560 at the 100 % UI scale"

# The Input box: its menu lists the JACK clients, "system" first. The window is the active one as it opens, so the
# first press on the box, with no click elsewhere before it, opens it
control_wait 3 find text="$dialog_title" -- active=true >/dev/null \
    || fail "the Audio Settings window is not the active window once it shows"
control_wait 5 find label="Input:" -- showing=true >/dev/null || fail "the Audio Settings window shows no Input box"
control press label="Input:" | grep -q '"pressed": true' || fail "the Input box took no press"
control_wait 5 find text=system item=true -- showing=true >/dev/null \
    || fail "the first press on the Input box opened no menu"
control_menu system || fail "the Input box's menu took no system"
chosen=$(date +%s.%N)
control_wait 5 find label="Input:" -- text=system >/dev/null || fail "the Input box does not show system"

# Remembered at once: on the disk within 1.5 s (the file saves itself 3 s after a change when left alone)
until_true 1500 input_is_system \
    || fail "the settings file does not name the input system at once (it holds $(setup_value audioInputDeviceName))"
stored=$(date +%s.%N)
python3 -c "import sys; print(\"the settings file named the input within %.2f s\" % (float(sys.argv[2]) - float(sys.argv[1])))" "$chosen" "$stored"
until_true 5000 has_inputs || fail "choosing the input opened no JACK inputs"
echo "the stored set-up: $(setup_value deviceType), out to $(setup_value audioOutputDeviceName), in from $(setup_value audioInputDeviceName)"

control key key=Escape >/dev/null
control_wait 5 find text="$dialog_title" -- "showing!=true" >/dev/null || fail "Escape left the window open"
input_is_system || fail "closing the window lost the choice"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
input_is_system || fail "quitting lost the choice"

# The next start opens the remembered device with its input
control_launch "$home/standalone.log"
jack_wait_ports "$title" in || fail "the relaunch opened the device without the remembered input"
echo "the relaunch listens on $inputs"
[ "$(setup_value deviceType)" = JACK ] && input_is_system || fail "the relaunch lost the set-up"
control_quit || fail "Ctrl+Q did not end the second launch cleanly"
echo "Audio Settings chose the input, the settings file held it at once and the next start opened it"
JOURNEY
