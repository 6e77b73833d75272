#!/usr/bin/env bash
# The rack page's PRESETS menu and EXIT LOOMWORK in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in
# Loomwork" (standalone-rack-synth-session.sh); the window report places the header's buttons (rack_presets, rack_exit).
# PRESETS, "Save this rack as a preset..." and the name "My: rack?" write "My rack.loomwork" in the presets folder;
# saving under that name again asks first: Escape keeps the file as it was, Return writes it anew. The preset in the
# menu loads it again ("Loomwork preset: My rack"). Init (the menu's last item) asks, then empties the rack and unloads
# the synth ("Loomwork: empty - choose a synth to start"); EXIT LOOMWORK asks, then turns the rack off ("Loomwork
# off  |  the synth plays as itself again (the Loomwork tile turns it back on)"), and the state saved on quit holds the
# rack off. The messages are read from the report's list of the last ones shown (they may have faded by the time of the
# report). The Standalone's log is printed when a step fails.
# Usage: standalone-rack-presets-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 280 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# The middle of a header button ("x y" of the report line $1)
button_middle() {
    sed -n "s/^$1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$shown" | head -n 1 \
        | awk "{ print \$1 + int(\$3 / 2), \$2 + int(\$4 / 2) }"
}
read -r px py <<<"$(button_middle rack_presets)"
read -r ex ey <<<"$(button_middle rack_exit)"
[ -n "${px:-}" ] && [ -n "${ex:-}" ] || fail "the report places no PRESETS or EXIT LOOMWORK: $(grep "^rack_" <<<"$shown" | head -n 3)"
echo "PRESETS at $px,$py, EXIT LOOMWORK at $ex,$ey"

# The last message the status line was asked to show before the report'"'"'s own (the report lists the last ones,
# whether or not they have faded), from the report in shown
last_shown() {
    sed -n "s/^status_shown //p" <<<"$shown" | grep -v "^Window report copied - paste it to us (Discord or email)\$" | tail -n 1
}
# The PRESETS menu's item $1 (the pointer then rests on the canvas)
presets_menu() {
    menu_at 1 "$px" "$py" || fail "PRESETS opened no menu"
    control_menu "$1" || fail "the PRESETS menu offers no $1: $(grep "^rack_last_menu" <<<"$(window_report)")"
    park
}
# The save card of the menu with the name $1 typed over the one it suggests, then Return, which closes it
save_as() {
    presets_menu "Save this rack as a preset..."
    control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Save showed no card with a name field"
    control type id=dialog.field text=" " >/dev/null
    control key key=ctrl+a >/dev/null
    control type id=dialog.field text="$1" >/dev/null
    control key key=Return >/dev/null
    control_wait 5 find id=dialog.field -- found=false >/dev/null || fail "Return left the save card open"
}
# The question whose answer button reads $1 shows, then goes once the key $2 answers it
answer_question() {
    control_wait 5 find "text=$1" -- showing=true >/dev/null || fail "no question with $1 came"
    control key key="$2" >/dev/null
    control_wait 5 find "text=$1" -- found=false >/dev/null || fail "$2 left the question with $1 up"
}
preset_file() { find "$home" -name "My rack.loomwork" -type f 2>/dev/null | head -n 1; }

save_as "My: rack?"
report_with "^status_shown Loomwork preset saved: My rack\$" || fail "the save said \"$(last_shown)\""
file=$(preset_file)
[ -n "$file" ] || fail "Save wrote no \"My rack.loomwork\": $(find "$home" -name "*.loomwork")"
grep -q "LoomworkPreset" "$file" || fail "the saved preset holds no LoomworkPreset"
status=$(last_shown)
[ "$status" = "Loomwork preset saved: My rack" ] || fail "the save said \"$status\""
echo "saved $file: \"$status\""

# The same name again: a question first; Escape keeps the file, Return writes it anew
printf "kept" >"$file"
save_as "My rack"
answer_question Replace Escape
[ "$(cat "$file")" = "kept" ] || fail "saving under an existing name wrote the file without a question"
save_as "My rack"
answer_question Replace Return
waits 5 grep -q "LoomworkPreset" "$file" || fail "Replace did not write the preset again"
echo "saving again asked first: Escape kept the file, Return wrote it anew"

# The preset in the menu (after Save) loads it (the last message shown is read: the status line holds a message
# 2.4 s)
presets_menu "My rack"
report_with "^status_shown Loomwork preset: My rack\$"
status=$(last_shown)
[ "$status" = "Loomwork preset: My rack" ] || fail "loading the preset said \"$status\""
echo "loading: \"$status\""

# Init, the last item: asks, then the rack is empty without a synth
presets_menu "Init  (back to the default rack)..."
answer_question Init Return
park
report_with "^rack_card L0 .* | Choose a synth\$" || fail "the rack page went away after Init"
status=$(sed -n "s/^status_message //p" <<<"$shown")
grep -q "^rack_card L0 .* | Choose a synth\$" <<<"$shown" && ! grep -q "^rack_card L1 " <<<"$shown" \
    || fail "Init left the rack with $(grep "^rack_header\|^rack_card L" <<<"$shown") (status \"$status\")"
[ "$(last_shown)" = "Loomwork: empty - choose a synth to start" ] || fail "Init said \"$(last_shown)\""
[ -z "$status" ] || [ "$status" = "Loomwork: empty - choose a synth to start" ] || fail "Init shows \"$status\""
echo "Init: an empty rack, its synth card says Choose a synth (\"$(last_shown)\")"

# EXIT LOOMWORK: asks, then the rack is off
rack_at press "$ex" "$ey" || fail "EXIT LOOMWORK took no press"
answer_question Exit Return
rack_at hover $((width / 2)) 250
control_wait 10 report -- "text=~\A(?![\s\S]*^rack_header )" >/dev/null
shown=$(window_report)
status=$(sed -n "s/^status_message //p" <<<"$shown")
! grep -q "^rack_header " <<<"$shown" || fail "the rack page still shows after EXIT LOOMWORK (status \"$status\")"
exit_text="Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)"
[ "$(last_shown)" = "$exit_text" ] || fail "EXIT LOOMWORK said \"$(last_shown)\""
[ -z "$status" ] || [ "$status" = "$exit_text" ] || fail "EXIT LOOMWORK shows \"$status\""
echo "exit: the rack page is gone (\"$(last_shown)\")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^rack on=0" <<<"$rack" || [ -z "$rack" ] || fail "the state saved on quit holds the rack on: $(head -n 1 <<<"$rack")"
echo "the saved state holds the rack off"
echo "PASS"
JOURNEY
