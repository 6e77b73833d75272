# Sourced by the rack page journeys inside their virtual X server, after standalone-x-session.sh, with binary, title,
# home, scripts, plugins and settings set. fail prints its reason and ends the script.
# rack_synth_launch NAME CODE copies the test instrument NAME (tests/plugins; CODE its plug-in code) into the private
# home's ~/.vst3 (a copy, not a link: the host trusts a plug-in by its real path), writes a saved state that hosts it
# on the Sound page (the rack guide counts as seen), starts the Standalone at 1400 x 850 and waits until the
# instrument has loaded. open_in_loomwork takes the page switch's right-click "Open in Loomwork", which turns the
# rack on with the instrument on layer 1, and leaves the rack page's report in shown. rack_report takes a report
# once the rack page shows, park rests the pointer on the page's empty canvas under its header; add_kit_layer adds a
# kit layer from + ADD.

# The session's cleanup prints the end of the Standalone's log when a script fails
fail() {
    echo "FAIL: $*"
    exit 1
}

rack_synth_launch() {
    local synth="$1" code="$2"
    local bundle="$home/.vst3/$synth.vst3"
    mkdir -p "$home/.vst3"
    cp -r "$plugins/$synth.vst3" "$bundle" || fail "could not copy $synth into $home/.vst3"

    first_launch
    # The VST3 class id JUCE gives the instrument (two fixed words, then the codes of its maker and of itself)
    local unique_id
    unique_id=$(python3 -c "
words = [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"$code\", \"big\")]
value = 0
for word in words:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
    python3 "$scripts/standalone-state.py" hosted "$settings" "$synth" VST3 "$bundle" "$unique_id" \
        || fail "could not host $synth"
    python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=0 uiTab=1 \
        || fail "could not choose the hosted synth and the Sound page"
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false, \"rackGuideSeen\": true}" \
        || fail "could not write the settings"

    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1400 850
    width=1400
    height=850
    # At a UI scale of 100 % the File button sits 256 px left of the right edge, 23 px down
    file_button_x=256
    file_button_y=23
    waits 15 rack_synth_loaded || fail "$synth did not load: $(rack_synth_breadcrumbs | tail -n 5)"
    sleep 0.5
}

rack_synth_breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
rack_synth_loaded() { rack_synth_breadcrumbs | grep -q "Success callback returned OK"; }

# The pointer rests on the rack page's empty canvas under its header, where no hover hint takes the status line; the
# next rack_report reads the page at once
park() {
    xdotool mousemove --window "$w" $((width / 2)) 250
    parked=1
}
parked=

# A report taken once the rack page shows (up to four tries), in shown
rack_report() {
    parked=
    rounds_rack_synth_session_1=$(report_time 4)
    while report_round "$rounds_rack_synth_session_1"; do
        shown=$(window_report)
        grep -q "^rack_header " <<<"$shown" && return 0
    done
    return 1
}

# The page switch's right-click: the synth's name, "Open in Loomwork", "Unload Synth"
open_in_loomwork() {
    local opened=
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 mousedown 3 sleep 0.1 mouseup 3
        waits 5 popup_menu_shown && {
            sleep 0.5
            xdotool key --delay 150 Down Return
            opened=1
            break
        }
        xdotool key Escape Escape
        refocus
    done
    [ -n "$opened" ] || fail "the page switch opened no menu on a right-click"
    park
    rack_report || fail "Open in Loomwork showed no rack page: $(grep "^status_line" <<<"$shown")"
}

# A left-click (button 1) or a quick right-click (3, the quick wheel opens on a longer hold) at $2, $3 that opens a
# pop-up menu, up to three tries with the focus going round between them; false when no menu opened
menu_at() {
    local button="$1" x="$2" y="$3"
    for attempt in 1 2 3; do
        if [ "$button" = 3 ]; then
            xdotool mousemove --window "$w" "$x" "$y" sleep 0.4 mousedown 3 sleep 0.05 mouseup 3
        else
            xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1
        fi
        waits 5 popup_menu_shown && { sleep 0.5; return 0; }
        echo "no menu at $x,$y (attempt $attempt): Escape, the focus goes round, again"
        xdotool key Escape Escape
        refocus
    done
    return 1
}

# A report that holds a line matching $1 (up to six tries), in shown
report_with() {
    for _ in 1 2 3 4 5 6; do
        rack_report && grep -q "$1" <<<"$shown" && return 0
        sleep 0.5
    done
    return 1
}

# + ADD's "Kit  (drum pads - each can have its own output)", the sixth item a key reaches (the layer items, "Loomwork
# guide...", then the built-ins), with its "Connect Kit?" answered with Return ("Auto-connect"): the kit's card goes
# under the first layer's, and the window grows to 1400 x 1060 to show it whole. Sets kit to the card's name and
# leaves a report that shows its pads in shown; a report from the rack page must be in shown.
add_kit_layer() {
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
    [ -n "${ah:-}" ] || fail "the report names no + ADD button"
    menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
    xdotool key --delay 150 Down Down Down Down Down Down Return
    sleep 1.5
    xdotool key Return
    park
    report_with "^rack_pads " \
        || fail "adding the kit showed no card with pads: $(grep "^rack_card\|^status_message" <<<"$shown")"
    kit=$(sed -n "s/^rack_pads \([^ ]*\) .*/\1/p" <<<"$shown" | head -n 1)
    xdotool windowsize --sync "$w" 1400 1060
    height=1060
    sleep 1
    park
    report_with "^rack_pads $kit " || fail "the taller window lost the kit card"
}

# "x y w h state count x y w h x y w h" of the kit card $1's switch, first and last pad, from a report on stdin
pads_of() { grep "^rack_pads $1 " | head -n 1 | sed -E "s/([0-9]),/\\1 /g; s/([0-9])x([0-9])/\\1 \\2/g" | cut -d " " -f 3-; }

# "x y" of the middle of the first wire from card $1 into card $2's input named $3, from a report on stdin
wire_between() { sed -n "s/^rack_wire [0-9]* $1:[0-9]* $2:[0-9]* \([0-9-]*\),\([0-9-]*\) $3\$/\1 \2/p" | head -n 1; }

# rack_catalogued_launch NAME CODE LINE... is rack_synth_launch with the plug-in catalogue's scan results
# ("scan_results.cache", one LINE a plug-in: tier|name|path|notes|format|identifier|kind, kind 1 an instrument, 2 an
# effect) written between the first launch and the journey's own, so that the catalogue lists them from the start
rack_catalogued_launch() {
    local synth="$1" code="$2"
    shift 2
    rack_catalogue_lines=("$@")
    eval "rack_plain_first_launch() $(declare -f first_launch | tail -n +2)"
    first_launch() {
        rack_plain_first_launch
        local appdata
        appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
        printf "%s\n" "${rack_catalogue_lines[@]}" >"$appdata/scan_results.cache" || fail "could not seed the catalogue"
    }
    rack_synth_launch "$synth" "$code"
}

# "x y" of the middle of a report line's first rectangle after its first N words ($1), from a report on stdin
middle_of() {
    sed -E "s/([0-9]),/\\1 /; s/([0-9])x([0-9])/\\1 \\2/" | cut -d " " -f "$(($1 + 1))-$(($1 + 4))" | head -n 1 \
        | awk "NF == 4 { print \$1 + int(\$3 / 2), \$2 + int(\$4 / 2) }"
}

# How many X windows of the whole tree (xwininfo, not only the visible ones) carry a title matching $1 (a grep
# pattern inside the quotes xwininfo writes around a title)
x_windows_titled() { xwininfo -root -tree | grep -c "\"$1\""; }
# The titles of the rack's windows (every Velmora window but the main one "Velmora"), one a line
rack_window_titles() { xwininfo -root -tree | grep -o "\"[^\"]* - Velmora\"" | sort -u; }
no_rack_window() { [ -z "$(rack_window_titles)" ]; }

# rack_test_effect_listed copies the test effect "Velmora Test Delay 64" where a scan would have found it and writes
# the scan results that list it (tier | name | path | notes | format | identifier | kind, 2: an effect), which the
# effect search reads while the catalogue holds no effect; sets delay to its bundle
rack_test_effect_listed() {
    delay="$home/.vst3/Velmora Test Delay 64.vst3"
    cp -r "$plugins/Velmora Test Delay 64.vst3" "$delay" || fail "could not copy the test effect into $home/.vst3"
    local appdata
    appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
    printf "2|Velmora Test Delay 64|%s||||2\n" "$delay" >"$appdata/scan_results.cache"
}

# Starts the Standalone again on the state saved on quit, at 1400 x 850, and waits for the rack page's report
# (shown) to hold a line matching $1
rack_relaunch() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1400 850
    width=1400
    height=850
    park
    report_with "$1" || fail "the relaunched Standalone shows no \"$1\": $(grep "^rack_card\|^status_line" <<<"$shown")"
}
