#!/usr/bin/env bash
# The Extensions Library in the Standalone: a fresh Standalone with a private home and no extension installed, under
# a virtual X server with openbox, driven through its test control channel. File > Extensions > Extension Library... opens the Library on
# its Online tab (nothing is installed; the Library panel, "library.panel", keeps the tab it shows in its state);
# "Install from Zip..." opens the chooser "Install an Extension", whose file name field (right of its "file:" label)
# takes the zip made here, and the review card of the new extension shows; Turn On approves it: trust.json then holds its id with the fingerprint of its files, and the installed
# folder holds its manifest.
# Usage: standalone-extensions-library.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

# One extension with one command, zipped in a folder of its id
python3 - "$home/velocity-lift.zip" <<'PYEOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("velocity-lift/manifest.json",
               '{"id":"velocity-lift","name":"Velocity Lift","version":"1.0","description":"Lifts velocities."}')
    z.writestr("velocity-lift/main.js",
               "vlm.command({id:'lift', title:'Lift', run: function(){ return {}; }});")
PYEOF

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_launch "$home/library.log"

# 1. File > Extensions > Extension Library..., which opens on the Online tab (nothing is installed)
control_press header.file || fail "the File button took no press"
control_menu "Extensions" "Extension Library..." || fail "File > Extensions offers no Extension Library..."
control_wait 8 find id=library.panel -- showing=true >/dev/null || fail "File > Extensions > Extension Library... showed no Library window"
control_wait 5 find id=library.panel -- state.source=1 >/dev/null || fail "the Library did not open on its Online tab"
echo "the Library opened on its Online tab"

# 2. "Install from Zip..." opens the chooser; the zip goes into its file name field
control_press "text=Install from Zip…" within=library.panel || fail "the Library shows no Install from Zip..."
control_wait 8 find "text=Install an Extension" -- showing=true >/dev/null || fail "Install from Zip... opened no chooser titled Install an Extension"
python3 - "$control_socket" "$scripts" <<'PY' || fail "the chooser's file name field took no press"
import sys
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    box = control.find(text="Install an Extension")
    label = control.find(text="file:")
    bx, by, bw, bh = box["bounds"]
    lx, ly, lw, lh = label["bounds"]
    sw, sh = box["size"]
    # (the field starts where its label ends)
    x, y = (lx + lw + 60 - bx) * sw / bw, (ly + lh / 2 - by) * sh / bh
    sys.exit(0 if control.request("press", text="Install an Extension", x=x, y=y).get("pressed") else 1)
PY
control type text="$home/velocity-lift.zip" >/dev/null
# (as with a user's keys, a first Return may only take the typed path: a second one opens it)
control key key=Return >/dev/null
control_wait 2 find "text=Install an Extension" -- "showing!=true" >/dev/null || control key key=Return >/dev/null
control_wait 8 find "text=Install an Extension" -- "showing!=true" >/dev/null || fail "the chooser did not take the zip: $(control list all=true | grep -o "\"text\": \"[^\"]*\"" | head -30 | paste -s -d " ")"

# 3. The review card waits with Turn On
control_wait 8 find "text=Turn On" -- showing=true >/dev/null || fail "no review card after the install"
folder="$(find "$home" -type d -name velocity-lift | head -n 1)"
[ -n "$folder" ] && [ -f "$folder/manifest.json" ] || fail "the zip was not installed into an Extensions folder"
# The app-data folder of the extensions: .../Velmora/Extensions under the private configuration folder
data="$(find "$home/.config" -type d -path "*/Velmora/Extensions" | head -n 1)"
[ -n "$data" ] || fail "no Extensions data folder under $home/.config"
trust="$data/trust.json"
! grep -q "velocity-lift" "$trust" 2>/dev/null || fail "the extension was trusted before Turn On"

control_press "text=Turn On" || fail "the review card's Turn On took no press"
on() { grep -qE "\"velocity-lift\": *\"[0-9a-f]{64}\"" "$trust" 2>/dev/null; }
waits 8 on || fail "Turn On did not trust the extension: $(cat "$trust" 2>/dev/null)"
control_wait 5 find "text=Turn On" -- "showing!=true" >/dev/null || fail "the review card stayed after Turn On"
echo "trust.json: $(tr -d "\r\n" <"$trust")"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
