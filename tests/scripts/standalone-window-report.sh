#!/usr/bin/env bash
# The window report in the Standalone: a fresh Standalone under a virtual X server with openbox, driven with xdotool.
# Past the 4 s at which a plug-in window writes window-report.txt, the Standalone has written none (it writes its
# report only inside a host). File > Help > Copy Window Report puts the report on the clipboard (read with xclip): its
# title line, the UI-scale line, the editor's bounds, the native window's chain from the X11 window tree and the
# display of the virtual screen.
# Usage: standalone-window-report.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

"$binary" >"$home/report.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null

# 1. Past 4 s the Standalone has written its settings but no window report
sleep 5.5
settings_json=$(find "$home" -name settings.json | head -n 1)
[ -n "$settings_json" ] || fail "the Standalone wrote no settings.json under its home"
[ -z "$(find "$home" -name window-report.txt)" ] || fail "the Standalone wrote window-report.txt"
echo "no window-report.txt beside $settings_json after 5.5 s"

# 2. File > Help > Copy Window Report: Help is the last item of the File menu, Copy Window Report the last of Help
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
echo "the window is $geometry"
printf "before" | xclip -selection clipboard
menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
copied() { xclip -selection clipboard -o 2>/dev/null | grep -q "^== Velmora window report ==\$"; }

for attempt in 1 2 3; do
    # The File button sits 320 px left of the right edge, 33 px down (at the UI scale of a 1920 x 1080 display)
    xdotool mousemove --window "$w" $((width - 320)) 33 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    if waits 5 menu_shown; then
        sleep 0.6
        xdotool key --delay 150 Up Right Up Return
        waits 5 copied && break
    fi
    xdotool key Escape Escape
    refocus
    [ "$attempt" -eq 3 ] && fail "Copy Window Report put no report on the clipboard: $(xclip -selection clipboard -o 2>/dev/null | head -c 200)"
done

report=$(xclip -selection clipboard -o)
echo "$report"
check() { grep -qE "$1" <<<"$report" || fail "the report has no line like: $1"; }
check "^host .* \| os Linux"
check "^ui_scale [0-9]+ \| plugin_context 0 \| uiScale [0-9]+ chosen [01] \| uiScalePlugin -?[0-9]+ \| fit [0-9]+ default [0-9]+\$"
check "^editor bounds 0,0 [0-9]+x[0-9]+ \| transform_scale [0-9.]+ \| approx_scale [0-9.]+ \| desktop_scale 1.000\$"
check "^peer bounds [0-9-]+,[0-9-]+ [0-9]+x[0-9]+ \| platform_scale [0-9.]+ \| top "
check "^hwnd\[0\] .* window [0-9-]+,[0-9-]+ [0-9]+x[0-9]+ \| client [0-9]+x[0-9]+"
check "^hwnd\[[1-9]\] .* window 0,0 1920x1080 \| client 1920x1080"
check "^display\(main\) total 0,0 1920x1080 \| user "
check "^host_visible_area 0,0 [0-9]+x[0-9]+ \(editor coords\)\$"
check "^editor on display total 0,0 1920x1080 \| editor screen "
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
