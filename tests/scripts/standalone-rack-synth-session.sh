# Sourced by the rack page journeys inside their virtual X server, after standalone-x-session.sh, with binary, title,
# home, scripts, plugins and settings set. fail prints its reason and ends the script. The Standalone is driven through
# its test control channel (control and its kin, standalone-x-session.sh): a point of the window, as the window report
# writes it, is pressed through the editor (rack_at) or dragged from one to another (rack_drag), a menu's items are picked by their text (control_menu) and a
# page's state is read from the report as soon as it holds what a step waits for (report_with).
# rack_synth_launch NAME CODE copies the test instrument NAME (tests/plugins; CODE its plug-in code) into the private
# home's ~/.vst3 (a copy, not a link: the host trusts a plug-in by its real path), writes a saved state that hosts it
# on the Sound page (the rack guide counts as seen), starts the Standalone at 1400 x 850 and waits until the
# instrument is ready (rack_synth_ready). open_in_loomwork takes the page switch's right-click "Open in Loomwork",
# which turns the rack on with the instrument on layer 1, and leaves the rack page's report in shown. rack_report takes a report
# once the rack page shows, park rests the pointer on the page's empty canvas under its header; add_kit_layer adds a
# kit layer from + ADD.

# The session's cleanup prints the end of the Standalone's log when a script fails
fail() {
    echo "FAIL: $*"
    exit 1
}

# A first launch, quit through the channel once its editor shows, writes the settings file with the default state
first_launch() {
    control_launch "$home/first.log"
    control_quit || fail "the first launch did not quit cleanly"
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

    rack_launch 1400 850
    rack_synth_ready || fail "$synth did not load: $(rack_synth_breadcrumbs | tail -n 5)"
}

# Waits until the report has the hosted instrument ready to play (15 s)
rack_synth_ready() { control_wait 15 report -- "text=~^hosted_synth ready " >/dev/null; }

rack_synth_breadcrumbs() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null; }
rack_synth_loaded() { rack_synth_breadcrumbs | grep -q "Success callback returned OK"; }

# Starts the Standalone with its control channel (control_launch) and sizes its window to $1 x $2 (rack_window_size)
rack_launch() {
    control_launch "$home/standalone.log"
    rack_window_size "$1" "$2"
}

# The window sized to $1 x $2 by the window manager (or as near as the screen lets it), once the editor has taken
# the size the window got: sets width, height and editor_x, editor_y (where the editor lies in the window, which
# rack_at needs), and a report at that size in shown
rack_window_size() {
    xdotool windowsize --sync "$w" "$1" "$2"
    local geometry at round
    # (the window manager may size the window again after the first answer: the size the window has then is taken)
    for round in 1 2 3; do
        geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
        width=${geometry%x*}
        height=${geometry#*x}
        at=$(control_wait 3 find id=editor -- "in_window.2=$width" "in_window.3=$height") && break
    done
    [ "$round" -lt 3 ] || control_wait 1 find id=editor -- "in_window.2=$width" "in_window.3=$height" >/dev/null \
        || fail "the editor did not take the window's size $width x $height: $at"
    read -r editor_x editor_y < <(python3 -c "import json, sys; print(*json.loads(sys.argv[1])['in_window'][:2])" "$at")
    # (the rack page fits its cards to the new size until the user moves the view: what an earlier report placed is
    # placed again, in shown)
    shown=$(control report | python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))")
}
editor_x=0
editor_y=0

# OP (press, hover, wheel) at the point $2, $3 of the window (its pixels, as the report writes them: the UI scale
# is 100 %) through the editor, the rest the request's own NAME=VALUE... (button=right, clicks=2, modifiers=shift,
# steps=1); false when the channel did not take it. The window takes the event as a user's pointer would: what lies
# under the point takes it.
rack_at() {
    local op="$1" x="$2" y="$3"
    shift 3
    control "$op" id=editor x=$((x - editor_x)) y=$((y - editor_y)) "$@" | grep -q '"ok": true'
}

# A drag through the editor from the point $1, $2 of the window to $3, $4 (window pixels, as for rack_at): the button
# goes down at the first, the pointer moves to the second with it held and it comes up there, all in one turn of the
# message thread (the channel's press with an end point); the rest the request's own NAME=VALUE... (modifiers=shift,
# steps=10); false when the channel did not take it
rack_drag() {
    local x="$1" y="$2" to_x="$3" to_y="$4"
    shift 4
    control press id=editor x=$((x - editor_x)) y=$((y - editor_y)) to_x=$((to_x - editor_x)) \
        to_y=$((to_y - editor_y)) "$@" | grep -q '"ok": true'
}

# The pointer rests on the rack page's empty canvas under its header, where no hover hint takes the status line
park() {
    rack_at hover $((width / 2)) 250
    parked=1
}
parked=

# A report that holds a line matching $1 (a grep pattern, up to report_seconds, 6 unless set), in shown; false, with
# the last report in shown, when none came. The report is asked for again until one holds it. (rack_report_with is
# the same for a journey that has a report_with of its own.)
report_with() { rack_report_with "$@"; }
rack_report_with() {
    local pattern="$1" answer status=0
    # a grep pattern's literal characters, as Python's regular expressions read them
    pattern=${pattern//|/\\|}
    pattern=${pattern//(/\\(}
    pattern=${pattern//)/\\)}
    pattern=${pattern//+/\\+}
    pattern=${pattern//\?/\\?}
    report_matching "$pattern"
}

# A report, in shown, in which the Python regular expression $1 (^ and $ at each line) finds a match, within
# report_seconds (6 unless set); false, with the last report in shown, when none came
report_matching() {
    local answer status=0
    answer=$(control_wait "${report_seconds:-6}" report -- "text=~$1") || status=1
    shown=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer")
    return "$status"
}

# A report taken once the rack page shows, in shown
rack_report() {
    parked=
    rack_report_with "^rack_header "
}

# The page switch's right-click: the synth's name, "Open in Loomwork  (linked copies, settings kept)", "Unload Synth"
open_in_loomwork() {
    local _ items=
    # The menu is made from what the editor has taken in of the loaded synth at the press: a menu opened on a loaded
    # machine before the editor's tick took the synth in lacks the item, and is closed and opened again
    for _ in 1 2 3; do
        control_press header.page button=right || fail "the page switch took no right-click"
        control_menu "Open in Loomwork  (linked copies, settings kept)" && { items=ok; break; }
        items=$(control list all=true | python3 -c "import json, sys
print('; '.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))")
        echo "the page switch's menu showed: $items"
        control key key=Escape >/dev/null
    done
    [ "$items" = ok ] || fail "the page switch's menu shows no Open in Loomwork"
    park
    # (the rack's first copy of the synth is made on the message thread, which a loaded machine may hold a while; a
    # press the closing menu lost leaves the roll showing, and the item is pressed once more)
    report_seconds=15 rack_report && return 0
    echo "no rack page 15 s after Open in Loomwork: $(grep "^status_\|^toast_shown\|^hosted_synth" <<<"$shown")"
    control_press header.page button=right && control_menu "Open in Loomwork  (linked copies, settings kept)" && park
    report_seconds=15 rack_report \
        || fail "Open in Loomwork showed no rack page: $(grep "^status_\|^toast_shown\|^hosted_synth" <<<"$shown")"
}

# A press of button $1 (1 left, 3 right) at $2, $3 that opens a pop-up menu, whose items control_menu then picks by
# their text; false when no menu item showed within 5 s
menu_at() {
    local button="$1" x="$2" y="$3"
    if [ "$button" = 3 ]; then
        rack_at press "$x" "$y" button=right || return 1
    else
        rack_at press "$x" "$y" || return 1
    fi
    menu_shown
}

# Whether a pop-up menu shows, asked of the channel within 5 s
menu_shown() { control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null; }

# + ADD's "Kit  (drum pads - each can have its own output)", with its "Connect Kit?" answered with "Auto-connect":
# the kit's card goes under the first layer's, and the window grows to 1400 x 1060 to show it whole. Sets kit to the
# card's name and leaves a report that shows its pads in shown; a report from the rack page must be in shown.
add_kit_layer() {
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
    [ -n "${ah:-}" ] || fail "the report names no + ADD button"
    menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD took no press"
    control_menu "Kit  (drum pads - each can have its own output)" || fail "+ ADD's menu shows no Kit item"
    control_press "text=Auto-connect" || fail "adding the kit asked no Connect Kit? question"
    park
    rack_report_with "^rack_pads " \
        || fail "adding the kit showed no card with pads: $(grep "^rack_card\|^status_message" <<<"$shown")"
    kit=$(sed -n "s/^rack_pads \([^ ]*\) .*/\1/p" <<<"$shown" | head -n 1)
    rack_window_size 1400 1060
    park
    rack_report_with "^rack_pads $kit " || fail "the taller window lost the kit card"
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
    rack_launch 1400 850
    park
    rack_report_with "$1" || fail "the relaunched Standalone shows no \"$1\": $(grep "^rack_card\|^status_line" <<<"$shown")"
}

# Types $1 into the open picker's search, waits until the picker's first row reads $2 (a grep pattern) and takes that
# row with Return; false when no such row came
picker_take() {
    control_wait 5 find id=rack.picker_search -- showing=true >/dev/null || return 1
    control type id=rack.picker_search text="$1" >/dev/null
    rack_report_with "^rack_picker_row 0 .*$2" || return 1
    control key key=Return >/dev/null
}

# A report, in shown, with more than $2 lines that match $1 (a Python regular expression, ^ at each line's start),
# within 10 s; false, with the last report in shown, when none came
report_with_more() {
    local status=0
    shown=$(python3 - "$control_socket" "$1" "$2" "$scripts" <<'PYTHON'
import re, sys
sys.path.insert(0, sys.argv[4])
import standalone_control

last = ""
with standalone_control.Control(sys.argv[1]) as control:
    def more():
        global last
        last = control.text("report")
        return len(re.findall(sys.argv[2], last, re.MULTILINE)) > int(sys.argv[3])

    done = control.wait_until(more, 10)
print(last)
sys.exit(0 if done else 1)
PYTHON
) || status=1
    return "$status"
}

# The text of the first pop-up menu item that shows and starts with $1 (an item whose text holds a value, such as a
# layer's "Keys  (C-1 - G9)"); empty when none shows
menu_item_starting() {
    control list all=true | python3 -c "import json, sys
print(next((c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item') and c['text'].startswith(sys.argv[1])), ''))" "$1"
}

# The window manager gives the main window the focus back from another of the Standalone's windows (as a user's
# click on it would: a press through the channel does not reach the window manager)
main_window_focused() { xdotool windowactivate --sync "$w" 2>/dev/null; }

# Picks the item $1 of the rack menu that shows with the keys, as a user may: Down as many times as the item lies
# below the menu's top among the items keys reach (the report's rack_last_menu: "# " a header, "-" a separator,
# "(off) " a greyed item are passed over), then Return. For a menu that a window of the rack's covers where its item
# lies (a press there would reach that window). False when the menu does not hold the item.
rack_menu_keys() {
    local item step=0 n=0
    rack_report_with "^rack_last_menu .*$1" || return 1
    while IFS= read -r item; do
        case "$item" in "# "* | "-" | "(off) "*) continue ;; esac
        n=$((n + 1))
        [ "$item" = "$1" ] && { step=$n; break; }
    done < <(sed -n "s/^rack_last_menu //p" <<<"$shown" | sed "s/ | /\n/g")
    [ "$step" -gt 0 ] || return 1
    control key key=Down times="$step" >/dev/null && control key key=Return >/dev/null
}

# The keys $@ (xdotool's names: Down, Return, Right, ctrl+z) through the channel to what has the keyboard focus (a
# pop-up menu takes them while it shows), one after the other
rack_keys() {
    local key
    for key in "$@"; do
        control key key="$key" >/dev/null || return 1
    done
}

# The texts of the pop-up menu items that show, joined by " | " (empty when no menu shows)
menu_items_now() {
    control list all=true | python3 -c "import json, sys
print(' | '.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))"
}

# Waits (5 s) until pop-up menu items show other than $1 (what menu_items_now gave before a pick that opens another
# menu); false when none came
menu_other_than() {
    python3 - "$control_socket" "$1" "$scripts" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[3])
import standalone_control

with standalone_control.Control(sys.argv[1]) as control:
    def other():
        items = [c["text"] for c in control.request("list", all=True)["components"] if c.get("menu_item")]
        return items and " | ".join(items) != sys.argv[2]

    sys.exit(0 if control.wait_until(other, 5) else 1)
PYTHON
}
