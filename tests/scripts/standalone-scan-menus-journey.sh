#!/usr/bin/env bash
# The Scan Audio card's choices and the Scan panel's menus in the Standalone under a virtual X server with openbox,
# driven through its test control channel (the presses where the window report places the controls, the menus' keys,
# the range dialog's fields and the colour picker "scan.stop_colour"); the files come as X drags from another client.
# sox-made tones dropped from outside on the roll (XDND, with the test drag source velmora_test_file_drag) open
# "Scan Audio": on the first (a stereo file) the Right channel, "512" (detail 4) and "Replace active" (refused with no
# layer: "New layer" stays) give a layer of channel 2 and detail 4; on the second "1K" with "Replace active" replaces
# that layer; on the third "2K" with "New layer" adds a second one (the window report's scan lines). On the Scan
# panel a right press on a layer's colour button opens its colour-map menu: "Green" gives map 4, "Use custom
# gradient" seeds the layer's stops from it, "Custom gradient: low colour..." opens a colour picker that colours the
# first stop, and "Copy custom gradient to all layers" gives the other layer the same stops. The FFT pill's menu sets
# the active layer's resolution ("4096": detail 2, then BLEND with its "Bands" mode), which analyses again. In
# "Look & colours" a middle point of the level curve's menu "Remove point" turns the custom curve on with one point
# less, and an end point's "Reset to simple curve" turns it off. "Pitch range shown" asks for the "Scan display
# range": 100 and 2000 limit the band, 300 and 300 are refused with "Range not applied". The card's menu hides and
# shows its settings, and locks it (a left press then changes nothing) and unlocks it.
# Usage: standalone-scan-menus-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3 sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

standalone_journey 330 standalone-file-drop.sh <<'JOURNEY'
file_drag="$plugins"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"scanOverlayOnTop\": false, \"scanPanelTab\": 1}"
sox -n -r 44100 -c 2 -b 16 "$home/two tones.wav" synth 3 sine 440 sine 660 vol 0.5 || fail "sox made no stereo file"
sox -n -r 44100 -c 1 -b 16 "$home/tone 660.wav" synth 3 sine 660 vol 0.5 || fail "sox made no tone"
sox -n -r 44100 -c 1 -b 16 "$home/tone 440.wav" synth 3 sine 440 vol 0.5 || fail "sox made no tone"

control_launch "$home/standalone.log"

# Rectangles of a report line ($1): "x,y wxh" after a name ($2), as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A value "name=value" of a report line ($1, name $2)
value() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
# A press on the middle of a rectangle "x y w h" of the window (not an empty one), through the channel; the report
# read after it
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    control_press_in_window editor $((x + rw / 2)) $((y + rh / 2)) "${@:2}"
}
menu_shows() { control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null; }
menu_gone() { control_wait 5 list all=true -- "components=~\\A(?![\\s\\S]*'menu_item': True)" >/dev/null; }
# The menu a press of button $1 (1 left, 3 right) on the middle of rectangle $2 ("x y w h") opens, and its item $3
# counted among the items that can be chosen from the top: the pointer goes off the menu, the keys pick the item;
# true once the menu is gone
menu_pick() {
    local button=left
    [ "$1" = 3 ] && button=right
    click_on "$2" button="$button" || return 1
    menu_shows || return 1
    control hover id=status_bar x=40 y=2 >/dev/null
    control key key=Down times="$3" >/dev/null
    control key key=Return >/dev/null
    menu_gone || { control key key=Escape >/dev/null; return 1; }
}
# Reads the report until the line starting "$1" matches the pattern $2 (10 s); report holds it
report_until() {
    control_wait 10 report -- "text=~^$1.*$2" >/dev/null
    local ok=$?
    report=$(window_report)
    return $ok
}
layer_line() { grep "^roll_scan_layer $2 " <<<"$1"; }
panel_line() { grep "^roll_scan_panel " <<<"$1"; }

# A file ($1) dropped on the roll opens its card (the report's card line, duration $2)
open_card() {
    file_drop $((width / 2)) $((height / 2 + 60)) "$1" || fail "the drag of $1 did not end"
    report_until "roll_scan_card " " duration=3\\.000" || fail "the dropped $1 opened no card with its 3 s waveform"
    card=$(grep "^roll_scan_card " <<<"$report")
}
card_line() { window_report | grep "^roll_scan_card "; }
# The panel analysed its active layer
analysed() {
    control_wait 16 report -- "text=~^roll_scan_panel .* analysing=0" >/dev/null || return 1
    report=$(window_report)
    panel=$(panel_line "$report")
}

# 1. The stereo file: Off, Right, "512"; "Replace active" with no layer keeps "New layer"
open_card "$home/two tones.wav"
echo "$card"
click_on "$(area "$card" convert_off)" || fail "the report gives no Off button"
click_on "$(area "$card" channel2)" || fail "the report gives no Right channel button"
click_on "$(area "$card" detail0)" || fail "the report gives no 512 button"
click_on "$(area "$card" add1)" || fail "the report gives no Replace active button"
card=$(card_line)
echo "$card"
[[ "$card" == *" convert=0 "* ]] || fail "Off was not chosen"
[[ "$card" == *" channel=2 detail=4 new_layer=1 "* ]] \
    || fail "the card does not hold the Right channel, detail 4 (512) and New layer"
click_on "$(area "$card" scan)" || fail "the report gives no Scan button"
analysed || fail "no Scan panel shows the analysed layer"
first=$(grep "^roll_scan_layer " <<<"$report")
echo "$first"
[ "$(grep -c "^roll_scan_layer " <<<"$report")" = 1 ] || fail "Scan did not add exactly one layer"
[[ "$first" == *" channel=2 detail=4 "* ]] || fail "the layer does not scan the Right channel at detail 4"
[[ "$first" == *" two tones.wav" ]] || fail "the layer is not named after the stereo file"
first_id=$(sed -n "s/^roll_scan_layer \([0-9]*\) .*/\1/p" <<<"$first")

# 2. The second file replaces the active layer at "1K" (detail 0)
open_card "$home/tone 660.wav"
click_on "$(area "$card" detail1)" || fail "the report gives no 1K button"
click_on "$(area "$card" add1)" || fail "the report gives no Replace active button"
card=$(card_line)
echo "$card"
[[ "$card" == *" detail=0 new_layer=0 "* ]] || fail "the card does not hold 1K and Replace active"
click_on "$(area "$card" scan)" || fail "the report gives no Scan button"
analysed || fail "the replaced layer was not analysed"
grep "^roll_scan_layer " <<<"$report"
[ "$(grep -c "^roll_scan_layer " <<<"$report")" = 1 ] || fail "Replace active did not keep one layer"
grep -q "^roll_scan_layer .* detail=0 .* tone 660.wav\$" <<<"$report" \
    || fail "the layer was not replaced by the 660 Hz tone at detail 0"

# 3. The third file is a new layer at "2K" (detail 1)
open_card "$home/tone 440.wav"
click_on "$(area "$card" detail2)" || fail "the report gives no 2K button"
click_on "$(area "$card" add0)" || fail "the report gives no New layer button"
card=$(card_line)
echo "$card"
[[ "$card" == *" detail=1 new_layer=1 "* ]] || fail "the card does not hold 2K and New layer"
click_on "$(area "$card" scan)" || fail "the report gives no Scan button"
analysed || fail "the new layer was not analysed"
grep "^roll_scan_layer " <<<"$report"
[ "$(grep -c "^roll_scan_layer " <<<"$report")" = 2 ] || fail "New layer did not add a second layer"
newer=$(grep "^roll_scan_layer .* active=1 .* tone 440.wav\$" <<<"$report")
[[ "$newer" == *" detail=1 "* ]] || fail "the new layer is not the active one at detail 1"
new_id=$(sed -n "s/^roll_scan_layer \([0-9]*\) .*/\1/p" <<<"$newer")
old=$(grep "^roll_scan_layer .* tone 660.wav\$" <<<"$report")
old_id=$(sed -n "s/^roll_scan_layer \([0-9]*\) .*/\1/p" <<<"$old")
[ -n "$old_id" ] && [ -n "$new_id" ] && [ "$old_id" != "$new_id" ] || fail "the two layers are not told apart"
echo "layers: $old_id (660 Hz), $new_id (440 Hz); the first scan was $first_id"

# The VIEW page shows the layer rows
panel=$(panel_line "$report")
if [[ "$panel" != *" tab=1"* ]]; then
    click_on "$(area "$panel" view)" || fail "the report gives no VIEW tab"
    report=$(window_report)
fi

# 4. The older layer's colour-map menu: "Green" (the fifth map), then "Use custom gradient" seeds its stops
menu_pick 3 "$(area "$(layer_line "$report" "$old_id")" swatch)" 5 || fail "no colour-map menu on the layer's button"
report=$(window_report)
old=$(layer_line "$report" "$old_id")
echo "$old"
[[ "$old" == *" map=4 custom=0 "* ]] || fail "Green did not become the layer's colour map"
menu_pick 3 "$(area "$old" swatch)" 6 || fail "no colour-map menu for the custom gradient"
report=$(window_report)
old=$(layer_line "$report" "$old_id")
newer=$(layer_line "$report" "$new_id")
echo "$old"
echo "$newer"
[[ "$old" == *" map=4 custom=1 "* ]] || fail "Use custom gradient did not turn the layer's gradient on"
stops=$(value "$old" stops)
[ -n "$stops" ] && [ "$stops" != "-" ] || fail "the custom gradient has no stops"
[ "$(value "$newer" stops)" != "$stops" ] || fail "the other layer had the green stops before any copy"

# "Custom gradient: low colour..." (the seventh) opens the first stop's colour picker beside the pointer, in a
# window of its own ("scan.stop_colour"): a press in the middle of its colour square gives the stop another colour
menu_pick 3 "$(area "$old" swatch)" 7 || fail "no colour-map menu for the low colour"
control_wait 5 find id=scan.stop_colour -- showing=true >/dev/null || fail "the low colour opened no colour picker"
picker=$(control_field size find id=scan.stop_colour)
echo "the colour picker is $picker"
read -r sx sy <<<"$(python3 -c "import json, sys; w, h = json.loads(sys.argv[1]); print(w * 2 // 5, h // 2)" "$picker")"
control press id=scan.stop_colour x="$sx" y="$sy" | grep -q '"pressed": true' || fail "the colour picker took no press"
control key key=Escape >/dev/null
control_wait 5 find id=scan.stop_colour -- "showing!=true" >/dev/null \
    || { control key key=Escape >/dev/null; control_wait 5 find id=scan.stop_colour -- "showing!=true" >/dev/null; } \
    || fail "Escape left the colour picker open"
report=$(window_report)
old=$(layer_line "$report" "$old_id")
echo "$old"
edited=$(value "$old" stops)
[ "${edited%%@*}" != "${stops%%@*}" ] || fail "the press in the picker left the low stop at ${stops%%@*}"
[ "${edited#*,}" = "${stops#*,}" ] || fail "the low colour changed other stops: $edited"
stops="$edited"

# "Copy custom gradient to all layers" (the tenth item, enabled with the custom gradient on)
menu_pick 3 "$(area "$old" swatch)" 10 || fail "no colour-map menu for the copy"
report=$(window_report)
newer=$(layer_line "$report" "$new_id")
echo "$newer"
[[ "$newer" == *" custom=1 "* ]] || fail "the copy did not turn the other layer's custom gradient on"
[ "$(value "$newer" stops)" = "$stops" ] || fail "the other layer's stops are $(value "$newer" stops), not $stops"

# 5. The FFT pill's menu: "4096" (the fourth) sets the active layer's detail to 2, which analyses again
panel=$(panel_line "$report")
menu_pick 1 "$(area "$panel" fft)" 4 || fail "no FFT menu on the FFT pill"
analysed || fail "the new resolution was not analysed"
newer=$(layer_line "$report" "$new_id")
echo "$newer"
[[ "$newer" == *" detail=2 "* ]] || fail "4096 did not set the active layer's detail to 2"
# "BLEND (multi-resolution, 512-8k)" (the sixth) blends all resolutions; its blend modes then follow it in the menu:
# "Bands - bass long, treble short" is the ninth item
menu_pick 1 "$(area "$panel" fft)" 6 || fail "no FFT menu for the blend"
analysed || fail "the blend was not analysed"
newer=$(layer_line "$report" "$new_id")
[[ "$newer" == *" detail=5 blend=0 "* ]] || fail "BLEND did not set the active layer's detail to 5"
menu_pick 1 "$(area "$panel" fft)" 9 || fail "no FFT menu for the blend mode"
analysed || fail "the Bands blend was not analysed"
newer=$(layer_line "$report" "$new_id")
echo "$newer"
[[ "$newer" == *" detail=5 blend=2 "* ]] || fail "Bands did not set the blend mode to 2"

# 6. The level curve's point menu in "Look & colours"
click_on "$(area "$panel" look)" || fail "the report gives no Look & colours expander"
# (the expander opens its graph as the panel lays itself out again)
control_wait 5 report -- "text=~^roll_scan_panel .* curve_points=([3-9]|[1-9][0-9]+) " >/dev/null
report=$(window_report)
panel=$(panel_line "$report")
points=$(value "$panel" curve_points)
echo "$panel"
[ "${points:-0}" -ge 3 ] || fail "the level curve shows $points points, not a middle one"
[[ "$panel" == *" custom_curve=0 "* ]] || fail "the curve is custom before any edit"
# Scrolled into view when the card cuts the graph off
read -r _ card_y _ card_h <<<"$(area "$panel" card)"
read -r px py pw ph <<<"$(area "$panel" curve_point1)"
for _ in 1 2 3 4 5; do
    [ $((py + ph)) -lt $((card_y + card_h - 40)) ] && break
    at=$(control find id=editor | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($px + 40 - x) * sw / w, ($card_y + $card_h / 2 - y) * sh / h)")
    control wheel id=editor x="${at% *}" y="${at#* }" steps=-3 >/dev/null
    control_wait 2 report -- "text!=" >/dev/null
    report=$(window_report)
    panel=$(panel_line "$report")
    read -r px py pw ph <<<"$(area "$panel" curve_point1)"
done
menu_pick 3 "$px $py $pw $ph" 1 || fail "no point menu on the curve's middle point"
# (the status line tells of the removal a turn of the message thread after the pick)
control_wait 5 report -- "text=~^status_line Point removed" >/dev/null
report=$(window_report)
panel=$(panel_line "$report")
echo "$panel"
[[ "$panel" == *" custom_curve=1 "* ]] || fail "Remove point did not turn the custom curve on"
[ "$(value "$panel" curve_points)" = $((points - 1)) ] || fail "Remove point left $(value "$panel" curve_points) points"
grep -q "^status_line Point removed" <<<"$report" || fail "Remove point said nothing ($(grep "^status_line" <<<"$report"))"
# An end point may not go: its menu's only item is the reset. It sits on the curve's base line, right over the colour
# strip, whose stop markers take a press first: the press goes to the point's upper edge, above the strip
read -r px py pw ph <<<"$(area "$panel" curve_point0)"
menu_pick 3 "$px $py $pw 4" 1 || fail "no point menu on the curve's first point"
report=$(window_report)
panel=$(panel_line "$report")
[[ "$panel" == *" custom_curve=0 "* ]] || fail "Reset to simple curve left the custom curve on"
[ "$(value "$panel" curve_points)" = "$points" ] || fail "the simple curve came back with other points"

# 7. "Scan display range": 100 to 2000 Hz limit the band; 300 to 300 are refused
range_dialog() {
    click_on "$(area "$panel" range_chip)" || return 1
    control_wait 5 find text=min -- showing=true >/dev/null || return 1
    # "min" and "max" (each selects all when focused): pressed, their text replaced
    control press text=min >/dev/null
    control key key=ctrl+a >/dev/null
    control type text="$1" >/dev/null
    control press text=max >/dev/null
    control key key=ctrl+a >/dev/null
    control type text="$2" >/dev/null
    control_wait 2 find text=min -- "text=~^$1\$" >/dev/null && control_wait 2 find text=max -- "text=~^$2\$" >/dev/null || return 1
    control_press text=OK || return 1
    control_wait 5 find text=min -- "showing!=true" >/dev/null
}
range_dialog 100 2000 || fail "the Scan display range window did not take 100 and 2000"
report=$(window_report)
panel=$(panel_line "$report")
grep "^roll_toast " <<<"$report"
[[ "$panel" == *" range=100.0-2000.0 "* ]] || fail "the range is $(value "$panel" range), not 100-2000"
grep -q "^roll_toast shown=[01] Scan range 100.0 Hz" <<<"$report" || fail "the range gave no message"
range_dialog 300 300 || fail "the Scan display range window did not take 300 and 300"
report=$(window_report)
panel=$(panel_line "$report")
grep -q "^roll_toast shown=[01] Range not applied\$" <<<"$report" || fail "300 to 300 gave no \"Range not applied\""
[[ "$panel" == *" range=100.0-2000.0 "* ]] || fail "a refused range changed the band to $(value "$panel" range)"

# 8. The card's menu (a right press on its title): "Hide Settings" leaves the header, "Show Settings" brings the
# page back; "Lock" makes the card let left presses go, "Unlock" ends it
read -r cx cy cw ch <<<"$(area "$panel" card)"
title_spot="$((cx + 8)) $((cy + 6)) 24 12"
menu_pick 3 "$title_spot" 1 || fail "no menu on the card's title"
report=$(window_report)
panel=$(panel_line "$report")
echo "$panel"
[[ "$panel" == *" collapsed=1 "* ]] || fail "Hide Settings did not hide the settings"
# (a control not drawn has an empty rectangle)
read -r _ _ vw _ <<<"$(area "$panel" view)"
[ "${vw:-1}" = 0 ] || fail "the hidden settings still show the VIEW tab"
menu_pick 3 "$title_spot" 1 || fail "no menu on the hidden card's title"
report=$(window_report)
panel=$(panel_line "$report")
[[ "$panel" == *" collapsed=0 "* ]] || fail "Show Settings did not bring the settings back"
view="$(area "$panel" view)"
read -r _ _ vw _ <<<"$view"
[ "${vw:-0}" -gt 0 ] || fail "the shown settings have no VIEW tab"

menu_pick 3 "$title_spot" 2 || fail "no menu for the lock"
report=$(window_report)
panel=$(panel_line "$report")
[[ "$panel" == *" locked=1 "* ]] || fail "Lock did not lock the card"
# The CONVERT tab sits right of VIEW: locked, its press changes no page
read -r vx vy vw vh <<<"$view"
control_press_in_window editor $((vx + vw * 3 / 2 + 3)) $((vy + vh / 2)) || fail "the locked card took no press"
control_wait 2 report -- "text=~^roll_scan_panel tab=4 " >/dev/null && fail "a press on the locked card changed its page"
report=$(window_report)
panel=$(panel_line "$report")
[[ "$panel" == *"roll_scan_panel tab=1 "* ]] || fail "a press on the locked card changed its page"
menu_pick 3 "$title_spot" 2 || fail "no menu for the unlock"
report=$(window_report)
panel=$(panel_line "$report")
[[ "$panel" == *" locked=0 "* ]] || fail "Unlock left the card locked"
# Unlocked, the same press opens the CONVERT page
control_press_in_window editor $((vx + vw * 3 / 2 + 3)) $((vy + vh / 2)) || fail "the unlocked card took no press"
report_until "roll_scan_panel " "tab=4 "
[[ "$panel" == *"roll_scan_panel tab=4 "* ]] || panel=$(panel_line "$report")
[[ "$panel" == *"roll_scan_panel tab=4 "* ]] || fail "a press on the CONVERT tab of the unlocked card opened no CONVERT page"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
