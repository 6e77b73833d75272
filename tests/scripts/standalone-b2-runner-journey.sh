#!/usr/bin/env bash
# Ctrl+Shift+R, the runner: the Standalone on a private dummy JACK server under a virtual X server, one bent note at
# pitch 60 over beats 0 to 32 (its curve rising 2 semitones) in a view of 12 rows. A click on the note focuses it,
# Space plays. While it plays, the runner shows only after Ctrl+Shift+R: a figure in the accent's green standing on
# the note's curve at the playhead, in the rows above the note, where nothing green is drawn before it or after a
# second Ctrl+Shift+R. Each picture is read where its own playhead stands, so the moving playhead cannot race it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b2-runner-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-b2-runner"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The bent note in a view of rows 66 down to 55 (128 / 12 a row), the view standing still, and the JACK device
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:32:PP=0/0,1/2 \
    && python3 "$scripts/standalone-state.py" set "$settings" viewScrollY=61 viewZoomY=10.6667 uiFollow=0 \
    || fail "the bent note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"

launch_window "$home/b2-runner.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The note row: the green run of a column at the click point, away from the playhead
x=$((width / 2))
xwd -silent -id "$w" >"$home/still.xwd"
read -r row <<<"$(python3 "$scripts/standalone-picture.py" greencolumn "$x" <"$home/still.xwd" | tr " " "\n" \
    | awk -F- "{ if (\$2 - \$1 > best) { best = \$2 - \$1; run = \$0 } } END { print run }")"
[ -n "$row" ] || fail "no note body in column $x"
top=${row%-*}; bottom=${row#*-}
echo "the note row runs from y $top to $bottom"
y=$(((top + bottom) / 2))

# The click focuses the note, Space plays; the pointer then waits below the note, clear of the rows it reads
xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3 key space
xdotool mousemove --window "$w" "$x" $((bottom + 6 * (bottom - top)))
# The playhead walks on clear of the note'"'"'s pitch label at the start of its row
sleep 2

# In one picture: the playhead (its line on a row below the note), the top of the note'"'"'s body a little right of
# it, and the accent-green pixels in the rows above that body around the playhead: "playhead count"
runner_pixels() {
    xwd -silent -id "$w" >"$home/shot.xwd"
    local head body rows=$((bottom - top))
    head=$(python3 "$scripts/standalone-picture.py" amber $((bottom + 3 * rows)) 0 <"$home/shot.xwd" | cut -d " " -f 1)
    [ -n "$head" ] || { echo "- 0"; return; }
    body=$(python3 "$scripts/standalone-picture.py" greencolumn $((head + 90)) <"$home/shot.xwd" | tr " " "\n" \
        | awk -F- -v t="$top" "{ d = \$1 - t; if (d < 0) d = -d; if (best == \"\" || d < best) { best = d; y = \$1 } } END { print y }")
    [ -n "$body" ] || { echo "$head 0"; return; }
    echo "$head $(python3 "$scripts/standalone-picture.py" greencount $((head - 50)) $((body - 8 * rows)) 100 \
        $((8 * rows - 6)) <"$home/shot.xwd")"
}

read -r head off <<<"$(runner_pixels)"
# A loaded X server now and then loses the key sent right after the click: no playhead yet, Space once more
if [ "$head" = "-" ]; then
    echo "no playhead 2 s after Space: sent again"
    xdotool key space
    sleep 2
    read -r head off <<<"$(runner_pixels)"
fi
echo "playing, runner off: playhead at x $head, $off green pixels above the note"
[ "$head" != "-" ] || fail "no playhead over the note: Space did not play"

xdotool key ctrl+shift+r
sleep 0.5
read -r head on <<<"$(runner_pixels)"
echo "after Ctrl+Shift+R: playhead at x $head, $on green pixels above the note"

xdotool key ctrl+shift+r
sleep 0.5
read -r head again <<<"$(runner_pixels)"
echo "after a second Ctrl+Shift+R: playhead at x $head, $again green pixels above the note"

[ "$on" -ge 150 ] || fail "Ctrl+Shift+R showed no runner at the playhead ($on green pixels)"
[ "$off" -le 20 ] && [ "$again" -le 20 ] \
    || fail "green above the note without the runner ($off before, $again after)"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
