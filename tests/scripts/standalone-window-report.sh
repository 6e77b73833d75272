#!/usr/bin/env bash
# The window report in the Standalone: a fresh Standalone under a virtual X server with openbox, driven through its
# test control channel.
# Past the 4 s at which a plug-in window writes window-report.txt, the Standalone has written none (it writes its
# report only inside a host). File > Help > Copy Window Report puts the report on the clipboard (read with xclip): its
# title line, the UI-scale line, the editor's bounds, the native window's chain from the X11 window tree and the
# display of the virtual screen; the channel's own report has the same lines.
# Usage: standalone-window-report.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

use_control
start_standalone "$home/report.log"
started=$(date +%s.%N)
control_launch_wait() { python3 "$scripts/standalone_control.py" "$control_socket" connect 20; }
control_launch_wait || fail "the Standalone opened no control channel"
control_wait 20 find id=editor -- showing=true >/dev/null || fail "the Standalone shows no editor"

# 1. Past 4 s the Standalone has written its settings but no window report: what is proved is that nothing comes
# once the plug-in window would have written its report, so this waits out the rest of 5.5 s since the start
sleep "$(awk -v s="$started" -v now="$(date +%s.%N)" "BEGIN { r = 5.5 - (now - s); print (r > 0 ? r : 0) }")"
settings_json=$(find "$home" -name settings.json | head -n 1)
[ -n "$settings_json" ] || fail "the Standalone wrote no settings.json under its home"
[ -z "$(find "$home" -name window-report.txt)" ] || fail "the Standalone wrote window-report.txt"
echo "no window-report.txt beside $settings_json after 5.5 s"

# 2. File > Help > Copy Window Report, pressed through the control channel: the report goes to the clipboard (read
# with xclip) and is the report the channel gives
printf "before" | xclip -selection clipboard
copied() { xclip -selection clipboard -o 2>/dev/null | grep -q "^== Velmora window report ==\$"; }
for attempt in 1 2 3; do
    control_press header.file && control_menu "Help" "Copy Window Report" && waits 5 copied && break
    control key key=Escape times=2 >/dev/null
    [ "$attempt" -eq 3 ] && fail "Copy Window Report put no report on the clipboard: $(xclip -selection clipboard -o 2>/dev/null | head -c 200)"
done
report=$(xclip -selection clipboard -o)
echo "$report"
channel_report=$(control_text report)
# The two reports are taken a moment apart: the lines that say where the window and its parts sit are the same
same_lines() { grep -E "^(host|ui_scale|editor bounds|peer bounds|hwnd|display|host_visible_area|editor on display) " <<<"$1"; }
[ "$(same_lines "$report")" = "$(same_lines "$channel_report")" ] \
    || fail "the channel'"'"'s report differs from the copied one: $(diff <(same_lines "$report") <(same_lines "$channel_report"))"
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
