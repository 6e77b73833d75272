#!/usr/bin/env bash
# The voice panel's ROUTES page as a user meets it, in the Standalone under a virtual X server with openbox, driven
# through its test control channel (the rows read from the panel's picture); one launch on a private dummy JACK
# server. The saved state hosts the ZynAddSubFX LV2 synth (as a
# musician would), plays on one MIDI channel and holds one long note. A right-click on the header's mic button
# opens "Voice / Input Settings"; ROUTES shows the rows of the switched-on routes. "+ ADD ROUTE" offers the routes
# without a row: the first (JAW) gets a row of its own, its destination box is set to "CC11 Expr", and the
# row's menu grip opens the row menu, whose first item "MIDI Learn - sweep this CC" starts the sweep: the row is
# outlined in amber and says SWEEP where its meter is. Space plays the note: the synth's output, recorded with
# jack_capture, swells up and down with the swept expression controller (12 dB or more each way within a second);
# the same menu item ("Stop sweeping (MIDI Learn)") ends the sweep and the level holds. Ctrl+Q: the state saved
# on quitting holds the row ("slots") and JAW switched on with destination 11.
# Positions on the panel are its design lengths times the panel's scale (its width over 480). The Standalone's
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

source "$scripts/standalone-voice-session.sh"

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 || fail "the note could not be written"
python3 "$scripts/standalone-state.py" hosted "$settings" ZynAddSubFX LV2 "$zyn_uri" || fail "the synth could not be written"
python3 "$scripts/standalone-state.py" set "$settings" midiOutputMode=1 || fail "the channel mode could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
json _ '"'"'{"pillCalloutDismissed": true}'"'"' || fail "settings.json"

# The rows a fresh state shows: its saved rows, else the switched-on routes
rows=$(routes | awk "NR == 1 { if (NF > 1) { print split(\$2, a, \",\"); done = 1 } } NR > 1 && \$2 == 1 { n++ } END { if (! done) print n + 0 }")
echo "a fresh panel shows $rows route rows"

control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
# The synth loads in the background
breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
synth_loaded() { breadcrumbs | grep -q "Success callback returned OK"; }
waits 15 synth_loaded || fail "ZynAddSubFX did not load: $(breadcrumbs | tail -n 5)"
# The synth shows a window of its own a moment later, which the window manager gives the keyboard focus (a press
# in the Standalone takes it back, as a click would): the journey goes on once it has shown
zyn_window() { xdotool search --onlyvisible --name "^ZynAddSubFX\$" >/dev/null 2>&1; }
waits 10 zyn_window || echo "the synth showed no window of its own"

control_voice_settings_open right
window_shown() { sw=$(voice_window); [ -n "$sw" ]; }
waits 10 window_shown || fail "a right press on the mic button opened no voice settings window"
scale_width=$(xdotool getwindowgeometry "$sw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
echo "the voice settings window is $scale_width px wide (the panel is 480 wide at scale 1)"

# A design length on the panel in the window'"'"'s pixels
at() { awk -v v="$1" -v w="$scale_width" "BEGIN { printf \"%d\", v * w / 480 }"; }
click_at() { vpress "$1" "$2" || fail "the panel took no press at $1,$2"; }
panel_picture() { xwd -silent -id "$sw" | python3 "$scripts/standalone-picture.py" "$@"; }

# Amber pixels in row $1 of the list (the list starts 134 below the page top at 275, under the header row and the tab
# strip at 237; rows are 26 apart)
row_top() { echo $((275 + 134 + 26 * $1)); }
row_ambers() {
    panel_picture ambers "$(at 22)" "$(at "$(row_top "$1")")" "$(at 436)" "$(at 24)" | cut -d " " -f 1
}
# The row $1 drawn amber (at least 60 pixels) or not (fewer than 20)
row_amber() { [ "$(row_ambers "$1")" -ge 60 ]; }
row_plain() { [ "$(row_ambers "$1")" -lt 20 ]; }

click_at 305 250
control_wait 5 find text="+ ADD ROUTE" within=voice.settings -- showing=true >/dev/null || fail "ROUTES shows no + ADD ROUTE"

# "+ ADD ROUTE" sits under the rows; its menu lists the routes without a row, JAW first
add_y=$(( $(row_top "$rows") + 10 ))
first_item() {
    control list all=true | python3 -c "import json, sys
print(next((c[\"text\"] for c in json.load(sys.stdin)[\"components\"] if c.get(\"menu_item\")), \"\"))"
}
# (the menu shows JAW first)
add_route() { vpress 82 "$add_y" && control_wait 5 find text=JAW item=true -- showing=true >/dev/null && [ "$(first_item)" = JAW ]; }
control_menu_from add_route JAW || fail "+ ADD ROUTE'"'"'s menu took no JAW as its first item (first: $(first_item))"

# The new row'"'"'s destination box (JAW sends CC76) picks CC11 Expr
row=$rows
row_y=$(( $(row_top "$row") + 12 ))
control_menu_from "vpress 214 $row_y" "CC11 Expr" || fail "the destination box of the new row took no CC11 Expr"

before=$(row_ambers "$row")
[ "${before:-0}" -lt 20 ] || fail "the new row is amber before any sweep ($before pixels)"

# The row menu from its grip: its first item starts the sweep
control_menu_from "vpress 446 $row_y" "MIDI Learn - sweep this CC" || fail "the row'"'"'s grip menu took no sweep"
waits 5 row_amber "$row"
sweeping=$(row_ambers "$row")
echo "amber pixels of the row: $before before the sweep, $sweeping while it sweeps"
[ "${sweeping:-0}" -ge 60 ] || fail "the row shows no sweep"

# Space on the roll (left of the settings window) plays the note: the synth swells with the swept controller
control_press_in_window editor $((width / 4)) $((height * 3 / 5)) || fail "the roll took no press"
control key key=space >/dev/null
playing() { window_report | grep -q "^header_play .* playing=1"; }
waits 5 playing || fail "Space did not start the transport"
jack_record 3 "$home/swept.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" swell "$home/swept.wav" \
    || fail "the hosted synth does not swell with the swept controller"
row_amber "$row" || fail "the sweep stopped by itself"

# The same item stops it, and the level holds
control_menu_from "vpress 446 $row_y" "Stop sweeping (MIDI Learn)" || fail "the row'"'"'s grip menu took no Stop sweeping"
waits 5 row_plain "$row"
after=$(row_ambers "$row")
[ "${after:-0}" -lt 20 ] || fail "\"Stop sweeping (MIDI Learn)\" left the row amber ($after pixels)"
jack_record 2 "$home/held.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" swell "$home/held.wav" && fail "the level still swells after the sweep stopped"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
saved=$(routes)
echo "$saved"
slots=$(sed -n "s/^slots //p" <<<"$saved")
[ "${slots##*,}" = 2 ] || fail "the saved rows ($slots) do not end with JAW"
grep -qx "jaw 1 11" <<<"$saved" || fail "JAW is not saved switched on with destination 11"
echo "a route row added, aimed at CC11, swept for MIDI learn (the hosted synth swelled with it) and stopped; the row"
echo "saved with the state"
' _ "$binary" "$title" "$home" "$scripts" "$zyn_uri"
