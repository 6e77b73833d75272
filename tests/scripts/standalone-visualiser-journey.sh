#!/usr/bin/env bash
# The visualiser windows over the roll in the Standalone on a private dummy JACK server under a virtual X server with
# openbox, driven with xdotool, on a C major triad (60, 64 and 67 from beat 0, 64 beats long) under a short 72 on
# every beat, with the state read back from the window report's visualiser lines:
# 1. Ctrl+A selects the triad and O opens one window over the note canvas; it follows the first selected note
#    (learned=1, locked_hz=261.6) and the scope tap runs (tap=1).
# 2. Space plays the pattern; the Wave view's trace moves on (its generation grows), the mode button's menu switches
#    the window through XY, Groove (dots of the beat's notes), Chord (the sounding pitches) and Cymatics (two interval
#    ratios above the root: 5:4 and 3:2), and back to Wave.
# 3. The right-click menu's "Lock" locks the window, a locked window's right-click still opens the menu, and its
#    "Hide Controls" hides the controls (hidden=1) and keeps the lock.
# 4. O six times more opens six windows in all (the seventh opens none); Shift+O closes every one (tap=0) and the
#    picture (xwd) where the first stood changes back.
# 5. The header scope's menu item "Open Visualizer  (O)" opens one again; its close button closes it.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-visualiser-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-visualiser"

standalone_journey 240 <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
beats=()
for b in $(seq 0 63); do beats+=("$((4 + b)):72:$b.5:0.25"); done
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 2:64:0:64 3:67:0:64 "${beats[@]}" \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": true, \"showQuickStartOnOpen\": false}"
file_button_x=256; file_button_y=23

launch_window "$home/visualiser.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
count_line() { grep "^visualiser_count " <<<"$1"; }
window_line() { grep "^visualiser $2 " <<<"$1"; }
hits_line() { grep "^visualiser_hits $2 " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
click_at() { xdotool mousemove --window "$w" $(($1 + $3 / 2)) $(($2 + $4 / 2)) sleep 0.3 click "${5:-1}" sleep 0.4; }
canvas() { xdotool mousemove --window "$w" $((width / 3)) $((height * 3 / 5)) sleep 0.3; }

# Picks item $1 (1 = the first) of the open popup menu with the keys
menu_item() {
    waits 5 popup_menu_shown || fail "no menu opened for $2"
    sleep 0.4
    local keys=() i
    for i in $(seq 1 "$1"); do keys+=(Down); done
    xdotool key --delay 150 "${keys[@]}" Return
    sleep 0.6
}

# The mode menu of window 0 (Wave 1, XY 2, Groove 3, Chord 4, Cymatics 5)
choose_mode() {
    local report hits
    report=$(window_report)
    hits=$(hits_line "$report" 0)
    read -r mx my mw mh <<<"$(area "$hits" mode_button)"
    [ -n "${mx:-}" ] || fail "the report places no mode button: $hits"
    click_at "$mx" "$my" "$mw" "$mh"
    menu_item "$1" "the mode button"
}

# 1. O opens one window that learns the first selected note (the triad's root has the lowest id)
canvas
xdotool key --delay 250 ctrl+a o
report=$(window_report)
echo "$(count_line "$report")"
echo "$(window_line "$report" 0)"
[ "$(count_line "$report")" = "visualiser_count 1 tap=1" ] || fail "O did not open one window: $(count_line "$report")"
line=$(window_line "$report" 0)
[ "$(field "$line" mode)" = "Wave" ] || fail "a new window is not on Wave: $line"
[ "$(field "$line" learned)" = "1" ] || fail "the window did not learn the first selected note: $line"
[ "$(field "$line" locked_hz)" = "261.6" ] || fail "the learned note's frequency is not 261.6 Hz: $line"
[ "$(field "$line" showing)" = "1" ] || fail "the window does not show: $line"

# 2. Playing, the views switch through the mode menu
canvas
xdotool key space
sleep 1
before=$(field "$(window_line "$(window_report)" 0)" wave_gen)
after=$(field "$(window_line "$(window_report)" 0)" wave_gen)
echo "Wave generations $before then $after"
[ "$after" -gt "$before" ] || fail "the Wave view did not move on while playing"
for pick in "2 XY" "3 Groove" "4 Chord" "5 Cymatics"; do
    read -r index name <<<"$pick"
    choose_mode "$index"
    line=$(window_line "$(window_report)" 0)
    echo "mode $name: $line"
    [ "$(field "$line" mode)" = "$name" ] || fail "the mode menu did not switch to $name: $line"
    case "$name" in
        Groove) [ "$(field "$line" dots)" -gt 0 ] || fail "Groove shows no dots: $line" ;;
        Chord) [ "$(field "$line" chord)" -ge 3 ] || fail "Chord shows no triad: $line" ;;
        Cymatics) [ "$(field "$line" ratios)" = "2" ] || fail "Cymatics lists no two intervals: $line" ;;
    esac
done

choose_mode 1
[ "$(field "$(window_line "$(window_report)" 0)" mode)" = "Wave" ] || fail "the mode menu did not go back to Wave"
canvas
xdotool key space

# 3. Lock through the right-click menu ("Lock" is its first item), then hide the controls
report=$(window_report)
read -r bx by bw bh <<<"$(sed -n "s/^visualiser 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
[ -n "${bx:-}" ] || fail "the report places no window: $(window_line "$report" 0)"
click_at "$bx" "$by" "$bw" "$bh" 3
xdotool key --delay 150 Down Return
sleep 0.6
line=$(window_line "$(window_report)" 0)
echo "after Lock: $line"
[ "$(field "$line" locked)" = "1" ] || fail "the menu's Lock did not lock the window: $line"
# Locked, a right-click still offers "Unlock" first: the menu opens again and is dismissed
click_at "$bx" "$by" "$bw" "$bh" 3
waits 5 popup_menu_shown || fail "a locked window gives no right-click menu"
xdotool key Escape
sleep 0.4
# The second item, "Hide Controls"
click_at "$bx" "$by" "$bw" "$bh" 3
xdotool key --delay 150 Down Down Return
sleep 0.6
line=$(window_line "$(window_report)" 0)
echo "after Hide Controls: $line"
[ "$(field "$line" hidden)" = "1" ] || fail "the menu's Hide Controls did not hide them: $line"
[ "$(field "$line" locked)" = "1" ] || fail "hiding the controls unlocked the window: $line"

# 4. Six windows at most; Shift+O closes them all (the picture where the first one stood is the roll's again)
canvas
xdotool key --delay 300 o o o o o o
report=$(window_report)
read -r bx by bw bh <<<"$(sed -n "s/^visualiser 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
with_window=$(picture region "$bx" "$by" "$bw" "$bh")
echo "$(count_line "$report")"
[ "$(count_line "$report")" = "visualiser_count 6 tap=1" ] || fail "O did not stop at six windows: $(count_line "$report")"
canvas
xdotool key shift+o
report=$(window_report)
echo "after Shift+O: $(count_line "$report")"
[ "$(count_line "$report")" = "visualiser_count 0 tap=0" ] || fail "Shift+O left windows open: $(count_line "$report")"
canvas
without=$(picture region "$bx" "$by" "$bw" "$bh")
echo "the first window's place: $with_window with it, $without without"
[ "$with_window" != "$without" ] || fail "the picture did not change when the windows closed"

# 5. The header scope's menu opens one; its close button closes it through the posted message
header=$(grep "^visualiser_header_scope " <<<"$report")
read -r hx hy hw hh <<<"$(sed -n "s/^visualiser_header_scope \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$header")"
[ -n "${hx:-}" ] || fail "the report places no header scope"
click_at "$hx" "$hy" "$hw" "$hh" 3
waits 5 popup_menu_shown || fail "the header scope gave no menu"
sleep 0.4
# "Open Visualizer  (O)" is third from the bottom, above "Tuning Snap..." and "Hide from header"
xdotool key --delay 150 Up Up Up Return
sleep 0.8
report=$(window_report)
echo "from the header menu: $(count_line "$report")"
[ "$(count_line "$report")" = "visualiser_count 1 tap=1" ] || fail "the header's Open Visualizer opened nothing"
read -r qx qy qw qh <<<"$(area "$(hits_line "$report" 0)" close)"
# The strip and buttons show under the pointer: move onto the window first, then press the close button
xdotool mousemove --window "$w" $((qx - 60)) $((qy + 60)) sleep 0.5
click_at "$qx" "$qy" "$qw" "$qh"
report=$(window_report)
[ "$(count_line "$report")" = "visualiser_count 0 tap=0" ] || fail "the close button left $(count_line "$report")"

quit "$w" || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
