#!/usr/bin/env bash
# The rack page's PRESETS menu and EXIT LOOMWORK in the Standalone, under a virtual X server with openbox, driven with
# xdotool. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh); the window report places the header's buttons (rack_presets, rack_exit).
# PRESETS, "Save this rack as a preset..." and the name "My: rack?" write "My rack.loomwork" in the presets folder;
# saving under that name again asks first: Escape keeps the file as it was, Return writes it anew. The preset in the
# menu loads it again ("Loomwork preset: My rack"). Init (the menu's last item) asks, then empties the rack and
# unloads the synth ("Loomwork: empty - choose a synth to start"); EXIT LOOMWORK asks, then turns the rack off
# ("Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)"), and the state saved on
# quit holds the rack off. The messages are read from the report's list of the last ones shown (they may have faded
# by the time of the report). The Standalone's log is printed when a step fails.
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
    sed -n "s/^status_shown //p" <<<"$shown" | grep -v "^Window report copied to the clipboard\$" | tail -n 1
}
# The PRESETS menu, then the keys $@ in it (the pointer then rests on the canvas)
presets_menu() {
    local opened=
    for _ in 1 2 3; do
        xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 click 1
        waits 5 popup_menu_shown && { opened=1; break; }
        xdotool key Escape
        refocus
    done
    [ -n "$opened" ] || fail "PRESETS opened no menu"
    sleep 0.5
    xdotool key --delay 150 "$@"
    sleep 0.2
    # Off the button, whose tooltip would catch the next click
    park
}
# The save card of the menu with the name $1 typed over the one it suggests, then Return
save_as() {
    presets_menu Down Return
    sleep 0.6
    xdotool key ctrl+a
    xdotool type --delay 80 "$1"
    xdotool key Return
    sleep 0.8
}
preset_file() { find "$home" -name "My rack.loomwork" -type f 2>/dev/null | head -n 1; }

save_as "My: rack?"
file=$(preset_file)
[ -n "$file" ] || fail "Save wrote no \"My rack.loomwork\": $(find "$home" -name "*.loomwork")"
grep -q "LoomworkPreset" "$file" || fail "the saved preset holds no LoomworkPreset"
park
shown=$(window_report)
status=$(last_shown)
[ "$status" = "Loomwork preset saved: My rack" ] || fail "the save said \"$status\""
echo "saved $file: \"$status\""

# The same name again: a question first; Escape keeps the file, Return writes it anew
printf "kept" >"$file"
save_as "My rack"
xdotool key Escape
sleep 0.5
[ "$(cat "$file")" = "kept" ] || fail "saving under an existing name wrote the file without a question"
save_as "My rack"
xdotool key Return
sleep 0.8
grep -q "LoomworkPreset" "$file" || fail "Replace did not write the preset again"
echo "saving again asked first: Escape kept the file, Return wrote it anew"

# The preset in the menu (after Save) loads it (its message shows 2.4 s, which a report on a loaded machine may
# outlast: the last message shown is read)
presets_menu Down Down Return
park
shown=$(window_report)
status=$(last_shown)
[ "$status" = "Loomwork preset: My rack" ] || fail "loading the preset said \"$status\""
echo "loading: \"$status\""

# Init, the last item: asks, then the rack is empty without a synth
presets_menu Up Return
sleep 0.6
xdotool key Return
sleep 1
park
# The status line holds its message 2.4 s, about as long as a report takes: the page says what Init did
rack_report || fail "the rack page went away after Init"
status=$(sed -n "s/^status_message //p" <<<"$shown")
grep -q "^rack_card L0 .* | Choose a synth\$" <<<"$shown" && ! grep -q "^rack_card L1 " <<<"$shown" \
    || fail "Init left the rack with $(grep "^rack_header\|^rack_card L" <<<"$shown") (status \"$status\")"
[ "$(last_shown)" = "Loomwork: empty - choose a synth to start" ] || fail "Init said \"$(last_shown)\""
[ -z "$status" ] || [ "$status" = "Loomwork: empty - choose a synth to start" ] || fail "Init shows \"$status\""
echo "Init: an empty rack, its synth card says Choose a synth (\"$(last_shown)\")"

# EXIT LOOMWORK: asks, then the rack is off
xdotool mousemove --window "$w" "$ex" "$ey" sleep 0.3 click 1
sleep 0.8
xdotool key Return
sleep 1
xdotool mousemove --window "$w" $((width / 2)) 250
shown=$(window_report)
status=$(sed -n "s/^status_message //p" <<<"$shown")
! grep -q "^rack_header " <<<"$shown" || fail "the rack page still shows after EXIT LOOMWORK (status \"$status\")"
exit_text="Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)"
[ "$(last_shown)" = "$exit_text" ] || fail "EXIT LOOMWORK said \"$(last_shown)\""
[ -z "$status" ] || [ "$status" = "$exit_text" ] || fail "EXIT LOOMWORK shows \"$status\""
echo "exit: the rack page is gone (\"$(last_shown)\")"

quit "$w" || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^rack on=0" <<<"$rack" || [ -z "$rack" ] || fail "the state saved on quit holds the rack on: $(head -n 1 <<<"$rack")"
echo "the saved state holds the rack off"
echo "PASS"
JOURNEY
