#!/usr/bin/env bash
# The kit panel in the Standalone under a virtual X server with openbox, driven through its test control channel (the
# held pad too: a press left down until its release). A state that plays the built-in kit with two sox-made sounds on
# pads 1 and 2 opens the Sound page's built-in card on the kit panel, on a private dummy JACK server. Pad 1 (a 220 Hz
# tone set to Gate) sounds while the mouse holds it down, recorded with jack_capture, and is silent once the button is let go; the MIXER
# tab shows the rows and a press on row 1's "M" mutes the pad (the running state says so, and not before), and the state
# saved on quitting keeps pad 1 muted.
# Exits 77 (skipped) when jackd cannot start here.
# Where the canvas lies comes from the panel's place and size (standalone-kit-panel.sh).
# Usage: standalone-kit-panel-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 sox jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-kit-panel"

standalone_journey 150 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 4 sine 220 vol 0.5 || fail "sox made no tone"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"

# The state plays the kit, with the two sounds on pads 1 and 2.
python3 - "$scripts/standalone-state.py" "$settings" "$home" <<EOF
import importlib.util, struct, sys
import xml.etree.ElementTree as ET
spec = importlib.util.spec_from_file_location("state", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
settings, home = sys.argv[2], sys.argv[3]
tree = ET.parse(settings)
value = state.state_value(tree)
root = ET.fromstring(state.read_xml(value).rstrip("\0").encode("utf-8"))
for old in root.findall("BisKit"):
    root.remove(old)
root.set("useKitMode", "1")
kit = ET.SubElement(root, "BisKit", version="1", name="Journey kit", level="0")
ET.SubElement(kit, "Pad", i="0", name="Kick", note="36", file=home + "/kick.wav", play="1")
ET.SubElement(kit, "Pad", i="1", name="Snare", note="38", file=home + "/snare.wav")
text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
tree.write(settings, encoding="UTF-8", xml_declaration=True)
EOF
[ $? -eq 0 ] || fail "the state could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"

control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
source "$scripts/standalone-kit-panel.sh"

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }

# The Sound page shows the built-in card with the kit panel.
control_show_kit kit

# Pad 1 (canvas 12, 80, 85.5 x 70) sounds while it is held down (a press of the channel that keeps its button down
# until a release), and stops when let go.
record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the kit sounds before a pad is pressed"
# (the pointer rests on the pad first, so that the window system's own move onto it comes before the button)
kit_hover 50 115
kit_press 50 115 release=false || fail "pad 1 took no press"
# Recordings, still inside the 4 s tone, until one hears it (a loaded machine may take a moment with the press)
sounded=0
for _ in 1 2 3; do
    record 1 "$home/held.wav"
    python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 220 && { sounded=1; break; }
done
control release | grep -q '"released": true' || fail "no button was held on pad 1"
[ "$sounded" = 1 ] || fail "pad 1 held down does not sound"
# Once the kit tells no pad sounds (the release rung out)
control_wait 5 report -- "text~kit_sounding pads=-" >/dev/null || fail "pad 1 sounds on after the release: $(window_report | grep "^kit_sounding")"
record 1 "$home/released.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" || fail "pad 1 sounds on after the release"
echo "pad 1 sounds while held and stops when let go"

# MIXER, then row 1's M (336, 86, 20 x 15 on the canvas): pad 1 is muted then, and not before
pad_muted() { [ "$(control_text state | python3 "$scripts/standalone-state.py" kitpad - 0 mute)" = 1 ]; }
kit_press 100 58 || fail "the MIXER tab took no press"
kit_page_is mixer || fail "the MIXER tab did not show the MIXER page"
pad_muted && fail "pad 1 is muted before its M was pressed"
kit_press 346 93 || fail "row 1's M took no press"
waits 5 pad_muted || fail "the M of row 1 did not mute pad 1"
echo "MIXER muted pad 1"
control_quit || fail "the Standalone did not quit cleanly"

# The saved state carries the kit engine's pad settings: pad 1 muted, pad 2 not.
[ "$(python3 "$scripts/standalone-state.py" kitpad "$settings" 0 mute)" = "1" ] \
    || fail "the saved state does not keep pad 1 muted"
[ "$(python3 "$scripts/standalone-state.py" kitpad "$settings" 1 mute)" != "1" ] \
    || fail "the saved state mutes pad 2 too"
echo "the saved state keeps pad 1 muted"
echo "PASS"
JOURNEY
