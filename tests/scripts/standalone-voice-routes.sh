#!/usr/bin/env bash
# The voice panel's ROUTES page as a user meets it, in the Standalone under a virtual X server with openbox, driven
# with xdotool; one launch on a private dummy JACK server. The saved state hosts the ZynAddSubFX LV2 synth (as a
# musician would), plays on one MIDI channel and holds one long note. A right-click on the header's mic button
# opens "Voice / Input Settings"; ROUTES shows the rows of the switched-on routes. "+ ADD ROUTE" offers the routes
# without a row: the first (JAW) gets a row of its own, its destination box is set to "CC11 Expr" by keys, and the
# row's menu grip opens the row menu, whose first item "MIDI Learn - sweep this CC" starts the sweep: the row is
# outlined in amber and says SWEEP where its meter is. Space plays the note: the synth's output, recorded with
# jack_capture, swells up and down with the swept expression controller (12 dB or more each way within a second);
# the same menu item ("Stop sweeping (MIDI Learn)") ends the sweep and the level holds. Ctrl+Q: the state saved
# on quitting holds the row ("slots") and JAW switched on with destination 11.
# Positions on the panel are its design lengths times the window's scale (its width over 480). The Standalone's
# MIDI output port needs an ALSA sequencer, which a machine without a sound card lacks: the synth it hosts hears it.
# Exits 77 (skipped) where zynaddsubfx-lv2 is not installed or jackd cannot start.
# Usage: standalone-voice-routes.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

zyn_uri="http://zynaddsubfx.sourceforge.net"

[ -d /usr/lib/lv2/ZynAddSubFX.lv2 ] || { echo "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)"; exit 77; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-routes"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; zyn_uri="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
routes() { python3 "$scripts/standalone-state.py" routes "$settings"; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 || fail "the note could not be written"
python3 "$scripts/standalone-state.py" hosted "$settings" ZynAddSubFX LV2 "$zyn_uri" || fail "the synth could not be written"
python3 "$scripts/standalone-state.py" set "$settings" midiOutputMode=1 || fail "the channel mode could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
# The header'"'"'s glyphs are read without the output pill'"'"'s first-run call-out
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || fail "settings.json"
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(pillCalloutDismissed=True)
json.dump(values, open(path, "w"))
EOF

# The rows a fresh state shows: its saved rows, else the switched-on routes
rows=$(routes | awk "NR == 1 { if (NF > 1) { print split(\$2, a, \",\"); done = 1 } } NR > 1 && \$2 == 1 { n++ } END { if (! done) print n + 0 }")
echo "a fresh panel shows $rows route rows"

launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
# The synth loads in the background
sleep 3

# The mic is the third glyph of the transport group, the first glyphs right of the header'"'"'s first quarter
glyphs=$(picture glyphs 20 40 $((width / 4 > 430 ? width / 4 : 430)) "$width")
mic=$(tr " " "\n" <<<"$glyphs" | sed -n 3p)
[ -n "$mic" ] || fail "no mic button in the header (glyphs: $glyphs)"
mic_x=$(( (${mic%-*} + ${mic#*-}) / 2 ))

settings_window() { xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1; }
settings_shown() { [ -n "$(settings_window)" ]; }
xdotool mousemove --window "$w" "$mic_x" 30 sleep 0.3 click 3
waits 5 settings_shown || fail "a right-click on the mic button opened no voice settings window"
sw=$(settings_window)
sleep 1
scale_width=$(xdotool getwindowgeometry "$sw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
echo "the voice settings window is $scale_width px wide (the panel is 480 wide at scale 1)"

# A design length on the panel in the window'"'"'s pixels
at() { awk -v v="$1" -v w="$scale_width" "BEGIN { printf \"%d\", v * w / 480 }"; }
click_at() { xdotool mousemove --window "$sw" "$(at "$1")" "$(at "$2")" sleep 0.2 click 1; }
panel_picture() { xwd -silent -id "$sw" | python3 "$scripts/standalone-picture.py" "$@"; }

# Amber pixels in row $1 of the list (the list starts 134 below the page top at 275, under the header row and the tab
# strip at 237; rows are 26 apart)
row_top() { echo $((275 + 134 + 26 * $1)); }
row_ambers() {
    panel_picture ambers "$(at 22)" "$(at "$(row_top "$1")")" "$(at 436)" "$(at 24)" | cut -d " " -f 1
}

click_at 305 250
sleep 0.6

# "+ ADD ROUTE" sits under the rows; its menu lists the routes without a row, JAW first
add_y=$(( $(row_top "$rows") + 10 ))
for attempt in 1 2 3; do
    click_at 82 "$add_y"
    waits 5 popup_menu_shown && break
    refocus
done
popup_menu_shown || fail "+ ADD ROUTE opened no menu"
sleep 0.4
xdotool key --delay 150 Down Return
sleep 0.8

# The new row'"'"'s destination box (JAW sends CC76): four items up is CC11 Expr
row=$rows
row_y=$(( $(row_top "$row") + 12 ))
click_at 214 "$row_y"
waits 5 popup_menu_shown || fail "the destination box of the new row opened no list"
sleep 0.4
xdotool key --delay 150 Up Up Up Up Return
sleep 0.6

before=$(row_ambers "$row")
[ "${before:-0}" -lt 20 ] || fail "the new row is amber before any sweep ($before pixels)"

# The row menu from its grip: the first item starts the sweep
for attempt in 1 2 3; do
    click_at 446 "$row_y"
    waits 5 popup_menu_shown && break
    refocus
done
popup_menu_shown || fail "the row'"'"'s grip opened no menu"
sleep 0.4
xdotool key --delay 150 Down Return
sleep 1
sweeping=$(row_ambers "$row")
echo "amber pixels of the row: $before before the sweep, $sweeping while it sweeps"
[ "${sweeping:-0}" -ge 60 ] || fail "the row shows no sweep"

# Space on the roll (left of the settings window) plays the note: the synth swells with the swept controller
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" $((width / 4)) $((height * 3 / 5)) sleep 0.3 click 1 sleep 0.3
xdotool key space
sleep 0.5
jack_record 3 "$home/swept.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" swell "$home/swept.wav" \
    || fail "the hosted synth does not swell with the swept controller"
[ "$(row_ambers "$row")" -ge 60 ] || fail "the sweep stopped by itself"

# The same item stops it, and the level holds
click_at 446 "$row_y"
waits 5 popup_menu_shown || fail "the row'"'"'s grip opened no menu the second time"
sleep 0.4
xdotool key --delay 150 Down Return
sleep 0.8
after=$(row_ambers "$row")
[ "${after:-0}" -lt 20 ] || fail "\"Stop sweeping (MIDI Learn)\" left the row amber ($after pixels)"
jack_record 2 "$home/held.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" swell "$home/held.wav" && fail "the level still swells after the sweep stopped"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(routes)
echo "$saved"
slots=$(sed -n "s/^slots //p" <<<"$saved")
[ "${slots##*,}" = 2 ] || fail "the saved rows ($slots) do not end with JAW"
grep -qx "jaw 1 11" <<<"$saved" || fail "JAW is not saved switched on with destination 11"
echo "a route row added, aimed at CC11, swept for MIDI learn (the hosted synth swelled with it) and stopped; the row"
echo "saved with the state"
' _ "$binary" "$title" "$home" "$scripts" "$zyn_uri"
