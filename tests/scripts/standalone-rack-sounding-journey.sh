#!/usr/bin/env bash
# The rack page ("Loomwork") showing the notes the roll plays, in the Standalone on a private dummy JACK server under a
# virtual X server with openbox, driven through its test control channel. The saved state holds one long note (C4, pitch
# 60, beats 0 to 256) and hosts the test sine (tests/plugins) on the Sound page. The header's play button starts the
# transport there; "Open in Loomwork" then puts the sine on layer 1 while it plays (standalone-rack-synth-session.sh).
# The wire from INPUT into layer 1's NOTES takes "Monitor this wire" (a held-notes watch card) and "Insert a note
# filter" (a zone card): while the note sounds the watch card shows it held and the zone card marks it sounding. The
# play button stops the transport: the note then goes from both cards. Positions and what the cards show come from the
# window report. Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-rack-sounding-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Velmora Test Sine.vst3" ] || { echo "FAIL: no test instrument in $plugins"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-rack-sounding"

# rack_journey's launch with the JACK server started in between: the same sessions, and an empty ~/.lv2
mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" standalone_journey 220 standalone-rack-synth-session.sh jack-capture.sh <<'JOURNEY'
# The long note and the JACK device go into the settings of the first launch, before the sine is hosted
eval "rack_plain_first_launch() $(declare -f first_launch | tail -n +2)"
first_launch() {
    rack_plain_first_launch
    python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:256 || fail "the note could not be written"
    python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
}

rack_synth_launch "Velmora Test Sine" Vts0
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# Whether the report in shown says the transport runs ($1: 1) or stands (0)
transport_is() { grep -q "^header_play .* playing=$1\$" <<<"$shown"; }
press_play() {
    control_press header.play || fail "the header's play button took no press"
    park
}
# A report in shown once it says the transport is ($1) 1 running or 0 standing
until_transport() { report_with "^header_play .* playing=$1\$"; }

# The header's play button starts the roll's transport on the Sound page
park
press_play
until_transport 1 || fail "the play button did not start the transport: $(grep "^header_play" <<<"$shown")"
echo "the transport runs on the Sound page: $(grep "^header_play" <<<"$shown")"

# The rack page while it plays: the transport keeps running
open_in_loomwork
transport_is 1 || fail "the transport stopped when the rack page opened: $(grep "^header_play" <<<"$shown")"
echo "the rack page shows and the transport still runs"

# The wire from INPUT into layer 1's NOTES: Disconnect, Insert a note filter, Insert a transposer, Monitor this
# wire: the monitor first, then the note filter (which the wire then runs through)
read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "no wire from INPUT into layer 1's NOTES: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a right-click on the NOTES wire opened no menu"
control_menu "Monitor this wire  (see what goes through it)" || fail "the NOTES wire's menu offers no Monitor this wire"
park
report_with "^rack_monitor [^ ]* 1 " \
    || fail "Monitor this wire showed no held-notes watch card: $(grep "^rack_card\|^rack_monitor\|^status_message" <<<"$shown")"
watch=$(sed -n "s/^rack_monitor \([^ ]*\) 1 .*/\1/p" <<<"$shown" | head -n 1)
echo "the watch card $watch is on the wire"

read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "the watch card took the wire from INPUT into layer 1's NOTES: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a second right-click on the NOTES wire opened no menu"
control_menu "Insert a note filter  (keys / velocities)" || fail "the NOTES wire's menu offers no note filter"
park
report_with "^rack_zones " || fail "Insert a note filter showed no zone card: $(grep "^rack_card\|^status_message" <<<"$shown")"
zone=$(sed -n "s/^rack_zones \([^ ]*\) .*/\1/p" <<<"$shown" | head -n 1)
echo "the zone card $zone is on the wire"

# While the note sounds: the watch card holds C4 and the zone card marks it (a zone card tells each note as
# pitch + 256 x velocity, the saved note's velocity 100)
held() { grep -q "^rack_monitor_notes $watch \(.*,\)\?60\(,.*\)\?\$" <<<"$shown" \
    && grep -q "^rack_sounding $zone \(.*,\)\?$((60 + 256 * 100))\(,.*\)\?\$" <<<"$shown"; }
report_seconds=10 report_matching "^rack_sounding $zone (?:.*,)?$((60 + 256 * 100))(?:,.*)?\$"
report_matching "^rack_monitor_notes $watch (?:.*,)?60(?:,.*)?\$"
transport_is 1 || fail "the transport stopped while the cards were added: $(grep "^header_play" <<<"$shown")"
held || fail "the playing note shows not on both cards: $(grep "^rack_monitor\|^rack_sounding\|^rack_zones\|^header_play" <<<"$shown")"
echo "while the roll plays: $(grep "^rack_monitor_notes $watch \|^rack_sounding $zone " <<<"$shown" | paste -s -d ";")"

# The play button stops the transport; then neither card shows the note
press_play
until_transport 0 || fail "the play button did not stop the transport: $(grep "^header_play" <<<"$shown")"
# (a report with the rack page that names the note on neither card)
control_wait 10 report -- "text=~^rack_header " "text=~\A(?![\s\S]*^rack_monitor_notes $watch )(?![\s\S]*^rack_sounding $zone )" \
    >/dev/null
rack_report || fail "the rack page went away when the transport stopped"
transport_is 0 || fail "the transport ran again: $(grep "^header_play" <<<"$shown")"
grep -q "^rack_monitor $watch 1 " <<<"$shown" && grep -q "^rack_zones $zone " <<<"$shown" \
    || fail "a card went away when the transport stopped: $(grep "^rack_card\|^rack_monitor\|^rack_zones" <<<"$shown")"
grep "^rack_monitor_notes $watch \|^rack_sounding $zone " <<<"$shown" \
    && fail "the note still shows after the transport stopped"
echo "once the transport stopped neither card shows a note"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
