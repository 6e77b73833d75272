#!/usr/bin/env bash
# The visualiser windows over the roll in the Standalone on a private dummy JACK server under a virtual X server with
# openbox, driven through its test control channel, on a C major triad (60, 64 and 67 from beat 0, 64 beats long) under a short 72 on
# every beat, with the state read back from the window report's visualiser lines:
# 1. Ctrl+A selects the triad and O opens one window over the note canvas; it follows the first selected note
#    (learned=1, locked_hz=261.6) and the scope tap runs (tap=1).
# 2. Space plays the pattern; the Wave view's trace moves on (its generation grows), the mode button's menu switches
#    the window through XY, Groove (dots of the beat's notes), Chord (the sounding pitches) and Cymatics (two interval
#    ratios above the root: 5:4 and 3:2), and back to Wave.
# 3. The right-click menu's "Lock" locks the window, a locked window's right-click still opens the menu, and its
#    "Hide Controls" hides the controls (hidden=1) and keeps the lock.
# 4. O six times more opens six windows in all (the seventh opens none); Shift+O closes every one (tap=0) and the
#    picture (xwd: what is painted is what this proves) where the first stood changes back.
# 5. The header scope's menu item "Open Visualizer  (O)" opens one again; its close button closes it.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-visualiser-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-visualiser"

standalone_journey 240 <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
beats=()
for b in $(seq 0 63); do beats+=("$((4 + b)):72:$b.5:0.25"); done
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:64 2:64:0:64 3:67:0:64 "${beats[@]}" \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": true, \"showQuickStartOnOpen\": false}"

control_launch "$home/visualiser.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
count_line() { grep "^visualiser_count " <<<"$1"; }
window_line() { grep "^visualiser $2 " <<<"$1"; }
hits_line() { grep "^visualiser_hits $2 " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
# A press in the middle of the window's area x y w h ($1..$4), with the press's own NAME=VALUE... after
press_at() { control_press_in_window editor $(($1 + $3 / 2)) $(($2 + $4 / 2)) "${@:5}" || fail "no press at $1,$2"; }
# The pointer rests on the note canvas, where the roll takes the keys
canvas() { control hover id=roll >/dev/null; }
# Waits until the report's visualiser count line is $1; leaves the report in report
count_is() {
    report_has "^visualiser_count ${1#visualiser_count }$"
    local status=$?
    report=$(window_report)
    return $status
}
# Waits until window 0's line has FIELD=VALUE ($1=$2); leaves it in line
window_has() {
    report_has "^visualiser 0 .* $1=$2( |$)"
    local status=$?
    line=$(window_line "$(window_report)" 0)
    return $status
}

# The mode menu of window 0, then its item $1
choose_mode() {
    local hits
    hits=$(hits_line "$(window_report)" 0)
    read -r mx my mw mh <<<"$(area "$hits" mode_button)"
    [ -n "${mx:-}" ] || fail "the report places no mode button: $hits"
    press_at "$mx" "$my" "$mw" "$mh"
    control_menu "$1" || fail "the mode button's menu offers no $1"
}

# 1. O opens one window that learns the first selected note (the triad's root has the lowest id)
canvas
control key key=ctrl+a >/dev/null
control key key=o >/dev/null
count_is "visualiser_count 1 tap=1" || fail "O did not open one window: $(count_line "$report")"
echo "$(window_line "$report" 0)"
window_has showing 1 || fail "the window does not show: $line"
[ "$(field "$line" mode)" = "Wave" ] || fail "a new window is not on Wave: $line"
[ "$(field "$line" learned)" = "1" ] || fail "the window did not learn the first selected note: $line"
[ "$(field "$line" locked_hz)" = "261.6" ] || fail "the learned note's frequency is not 261.6 Hz: $line"

# 2. Playing, the views switch through the mode menu
canvas
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "Space did not play"
before=$(field "$(window_line "$(window_report)" 0)" wave_gen)
moved_on() { [ "$(field "$(window_line "$(window_report)" 0)" wave_gen)" -gt "$before" ]; }
waits 5 moved_on || fail "the Wave view did not move on while playing"
echo "Wave generations $before then $(field "$(window_line "$(window_report)" 0)" wave_gen)"
for name in XY Groove Chord Cymatics; do
    choose_mode "$name"
    window_has mode "$name" || fail "the mode menu did not switch to $name: $line"
    case "$name" in
        Groove) window_has dots "[1-9][0-9]*" || fail "Groove shows no dots: $line" ;;
        Chord) window_has chord "(?:[3-9]|[1-9][0-9]+)" || fail "Chord shows no triad: $line" ;;
        Cymatics) window_has ratios 2 || fail "Cymatics lists no two intervals: $line" ;;
    esac
    echo "mode $name: $line"
done
choose_mode Wave
window_has mode Wave || fail "the mode menu did not go back to Wave"
canvas
control key key=space >/dev/null

# 3. Lock through the right-click menu, then hide the controls
read -r bx by bw bh <<<"$(sed -n "s/^visualiser 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$(window_report)")"
[ -n "${bx:-}" ] || fail "the report places no window"
press_at "$bx" "$by" "$bw" "$bh" button=right
control_menu "Lock" || fail "the window's right-click menu offers no Lock"
window_has locked 1 || fail "the menu's Lock did not lock the window: $line"
echo "after Lock: $line"
# Locked, a right-click still offers "Unlock": the menu opens again and is dismissed
press_at "$bx" "$by" "$bw" "$bh" button=right
control_wait 5 find text=Unlock item=true -- showing=true >/dev/null || fail "a locked window gives no right-click menu"
control key key=Escape >/dev/null
control_wait 5 find text=Unlock item=true -- "showing!=true" >/dev/null || fail "Escape left the menu open"
press_at "$bx" "$by" "$bw" "$bh" button=right
control_menu "Hide Controls" || fail "the window's right-click menu offers no Hide Controls"
window_has hidden 1 || fail "the menu's Hide Controls did not hide them: $line"
echo "after Hide Controls: $line"
[ "$(field "$line" locked)" = "1" ] || fail "hiding the controls unlocked the window: $line"

# 4. Six windows at most; Shift+O closes them all (the picture where the first one stood is the roll's again)
canvas
control key key=o times=6 >/dev/null
count_is "visualiser_count 6 tap=1" || fail "O did not stop at six windows: $(count_line "$report")"
read -r bx by bw bh <<<"$(sed -n "s/^visualiser 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
with_window=$(picture region "$bx" "$by" "$bw" "$bh")
canvas
control key key=shift+o >/dev/null
count_is "visualiser_count 0 tap=0" || fail "Shift+O left windows open: $(count_line "$report")"
echo "after Shift+O: $(count_line "$report")"
canvas
changed() { without=$(picture region "$bx" "$by" "$bw" "$bh"); [ "$with_window" != "$without" ]; }
waits 3 changed || fail "the picture did not change when the windows closed"
echo "the first window's place: $with_window with it, $without without"

# 5. The header scope's menu opens one; its close button closes it through the posted message
read -r hx hy hw hh <<<"$(sed -n "s/^visualiser_header_scope \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
[ -n "${hx:-}" ] || fail "the report places no header scope"
press_at "$hx" "$hy" "$hw" "$hh" button=right
control_menu "Open Visualizer  (O)" || fail "the header scope's menu offers no Open Visualizer  (O)"
count_is "visualiser_count 1 tap=1" || fail "the header's Open Visualizer opened nothing: $(count_line "$report")"
echo "from the header menu: $(count_line "$report")"
# The strip and buttons show under the pointer: it moves onto the window first, then the close button is pressed
read -r bx by bw bh <<<"$(sed -n "s/^visualiser 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
read -r qx qy qw qh <<<"$(area "$(hits_line "$report" 0)" close)"
[ -n "${qx:-}" ] || fail "the report places no close button"
at=$(control find id=editor | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($qx - 60 - x) * sw / w, ($qy + 60 - y) * sh / h)")
control hover id=editor x="${at% *}" y="${at#* }" >/dev/null
press_at "$qx" "$qy" "$qw" "$qh"
count_is "visualiser_count 0 tap=0" || fail "the close button left $(count_line "$report")"

control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
