#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, its audio device JACK out to "system" with
# no input device: the gear's "Audio Settings..." opens "Audio Settings  (MIDI: gear > MIDI Settings)" at its size
# for the 100 % UI scale (640 x 560); there the Input box is set to "system", the device opens its JACK inputs, and
# the settings file holds the choice in "audioSetup" at once, before the file's own save timer and before quitting.
# Escape closes the window. A relaunch opens the device with the remembered input: its JACK inputs are there from
# the start and the settings file still names "system".
# The selector lays out from 35 % of its width: the device type box (15 down, a row of 24), then 18 lower the Output
# box and, 6 under it, the Input box.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-audio-settings-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-audio-settings"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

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

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"

launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
has_inputs && fail "the Standalone has JACK inputs before any was chosen: $inputs"
[ "$(setup_value deviceType)" = JACK ] || fail "the settings file holds no JACK set-up at the start"
input_is_system && fail "the input device is system before it was chosen"

# Settings (the gear, 56 in from the right edge): User Preferences, MIDI Settings, then Audio Settings
xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
waits 5 popup_menu_shown || fail "the gear opened no menu"
sleep 0.5
xdotool key Down sleep 0.15 key Down sleep 0.15 key Down sleep 0.15 key Return

dialog=
for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "^Audio Settings  \(MIDI: gear > MIDI Settings\)\$" 2>/dev/null | head -n 1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "Audio Settings... opened no Audio Settings window"
# The window takes the size of its content once it is mapped and laid out (later on a loaded machine)
dialog_size() { xdotool getwindowgeometry "$dialog" | sed -n "s/.*Geometry: //p"; }
dialog_sized() { [ "$(dialog_size)" = 640x560 ]; }
sleep 1
waits 5 dialog_sized
size=$(dialog_size)
echo "the Audio Settings window is $size"
[ "$size" = 640x560 ] || fail "the Audio Settings window is $size, not 640x560 at the 100 % UI scale"

# The Input box (0.35 x 640 = 224 in, rows of 24 from 87 down): its menu lists the JACK clients, "system" first. The
# window is the active one as it opens, so the first press on the box, with no click elsewhere before it, opens it
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; }
waits 3 dialog_active || fail "the Audio Settings window is not the active window once it shows"
xdotool mousemove --window "$dialog" 300 99 sleep 0.3 click 1
waits 5 popup_menu_shown || fail "the first press on the Input box opened no menu"
sleep 0.4
menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
xdotool mousemove --window "$menu" 40 10 sleep 0.3 click 1
chosen=$(date +%s.%N)

# Remembered at once: on the disk within 1.5 s (the file saves itself 3 s after a change when left alone)
stored_at_once=
for _ in $(seq 15); do input_is_system && { stored_at_once=1; break; }; sleep 0.1; done
[ -n "$stored_at_once" ] || fail "the settings file does not name the input system at once (it holds $(setup_value audioInputDeviceName))"
stored=$(date +%s.%N)
python3 -c "import sys; print(\"the settings file named the input within %.2f s\" % (float(sys.argv[2]) - float(sys.argv[1])))" "$chosen" "$stored"
waits 5 has_inputs || fail "choosing the input opened no JACK inputs"
echo "the stored set-up: $(setup_value deviceType), out to $(setup_value audioOutputDeviceName), in from $(setup_value audioInputDeviceName)"

xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key Escape
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name "^Audio Settings  \(MIDI" 2>/dev/null)" ] || fail "Escape left the window open"
input_is_system || fail "closing the window lost the choice"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
input_is_system || fail "quitting lost the choice"

# The next start opens the remembered device with its input
launch_window "$home/standalone.log"
jack_wait_ports "$title" in || fail "the relaunch opened the device without the remembered input"
echo "the relaunch listens on $inputs"
[ "$(setup_value deviceType)" = JACK ] && input_is_system || fail "the relaunch lost the set-up"
quit "$w" || fail "Ctrl+Q did not end the second launch cleanly"
echo "Audio Settings chose the input, the settings file held it at once and the next start opened it"
' _ "$binary" "$title" "$home" "$scripts"
