#!/usr/bin/env bash
# The kit panel in the Standalone under a virtual X server with openbox, driven with xdotool. A state that plays the
# built-in kit with two sox-made sounds on pads 1 and 2 opens the Sound page's built-in card on the kit panel, on a
# private dummy JACK server. Pad 1 (a 220 Hz tone set to Gate) sounds while the mouse holds it down, recorded with
# jack_capture, and is silent once the button is let go; the MIXER tab shows the rows and a click on row 1's "M"
# mutes the pad: its button is lit amber in the painted panel, and not before, and the state saved on quitting keeps
# pad 1 muted.
# Exits 77 (skipped) when jackd cannot start here.
# The panel is found in the window's picture by the green outline of its LOAD button (canvas 12, 8, 54 x 22), which
# also gives the canvas scale.
# Usage: standalone-kit-panel-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 sox jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-kit-panel"

standalone_journey 150 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

first_launch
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

"$binary" >>"$home/standalone.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }
xdotool windowactivate --sync "$w" 2>/dev/null
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
switch_x() { picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1; }
header_drawn() { [ -n "$(switch_x)" ]; }
waits 10 header_drawn || fail "the window shows no header"
refocus
press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }

# The Sound page shows the built-in card with the kit panel.
press "$(switch_x)" 24
park

# "ox oy scale" of the kit canvas, from its LOAD button
canvas() { picture kitcanvas; }
found=
for _ in $(seq 1 25); do found=$(canvas); [ -n "$found" ] && break; sleep 0.2; done
[ -n "$found" ] || fail "the Sound page shows no kit panel"
read -r ox oy scale <<<"$found"
echo "the kit panel shows at $ox, $oy, scale $scale"
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }

# Pad 1 (canvas 12, 80, 85.5 x 70) sounds while it is held down, and stops when let go.
read -r px py <<<"$(at 50 115)"
record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the kit sounds before a pad is pressed"
xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 mousedown 1
sleep 0.3
# A loaded machine may take a moment to handle the press: a second recording, still inside the 4 s tone, looks again
sounded=0
for _ in 1 2; do
    record 1 "$home/held.wav"
    python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 220 && { sounded=1; break; }
done
[ "$sounded" = 1 ] || fail "pad 1 held down does not sound"
xdotool mouseup 1
sleep 0.5
record 1 "$home/released.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" || fail "pad 1 sounds on after the release"
echo "pad 1 sounds while held and stops when let go"

# MIXER, then row 1's M (336, 86, 20 x 15 on the canvas).
read -r mx my <<<"$(at 100 58)"
press "$mx" "$my"
park
read -r bx by <<<"$(at 336 86)"
bw=$(python3 -c "print(max(1, round(20 * $scale)))"); bh=$(python3 -c "print(max(1, round(15 * $scale)))")
# Lit: the amber outline (0xffe8b04a at 85 %), red well above blue, in more than 20 pixels of the button
lit() {
    local n
    n=$(xwd -silent -id "$w" | python3 -c "
import struct, sys
data = sys.stdin.buffer.read()
fields = struct.unpack(\">25I\", data[:100])
header, order, bpp, line = fields[0], fields[7], fields[11], fields[12]
masks, colours = fields[14:17], fields[19]
pixels = data[header + 12 * colours:]
step = bpp // 8
def channel(value, mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)
count = 0
for y in range($by, $by + $bh):
    for x in range($bx, $bx + $bw):
        at = y * line + x * step
        r, g, b = (channel(int.from_bytes(pixels[at:at + step], \"little\" if order == 0 else \"big\"), m) for m in masks)
        count += r > b + 90 and r > g + 20
print(count)
")
    [ "${n:-0}" -gt 20 ]
}
mixer_shown() { ! lit; }
sleep 1
mixer_shown || fail "row 1's M is lit before it was clicked"
read -r cx cy <<<"$(at 346 93)"
press "$cx" "$cy"
park
waits 5 lit || fail "the M of row 1 did not light when clicked"
echo "MIXER muted pad 1"
quit "$w" || fail "the Standalone did not quit cleanly"

# The saved state carries the kit engine's pad settings: pad 1 muted, pad 2 not.
[ "$(python3 "$scripts/standalone-state.py" kitpad "$settings" 0 mute)" = "1" ] \
    || fail "the saved state does not keep pad 1 muted"
[ "$(python3 "$scripts/standalone-state.py" kitpad "$settings" 1 mute)" != "1" ] \
    || fail "the saved state mutes pad 2 too"
echo "the saved state keeps pad 1 muted"
echo "PASS"
JOURNEY
