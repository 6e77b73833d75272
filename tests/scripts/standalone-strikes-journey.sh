#!/usr/bin/env bash
# The roll's strike labels and runner in the Standalone, playing on a private dummy JACK server under a virtual X
# server with openbox, driven with xdotool. With "noteStrikeAnim" on in settings.json, playing the pattern pops the
# struck notes' names above their row at the notes' left edges, and they are gone again soon after Space stops
# playback. On a second launch with the labels off, the runner is not drawn until Ctrl+Shift+R; then it runs above
# the focused note, further right in a later picture, and a second Ctrl+Shift+R takes it away.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-strikes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-strikes"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
shot() { xwd -silent -id "$w" >"$home/shot.xwd"; }
strike() { python3 "$scripts/standalone-strike-picture.py" "$@" <"$home/shot.xwd"; }

json() {
    python3 - "$(find "$home/.config" -name settings.json | head -n 1)" "$1" <<EOF
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(json.loads(sys.argv[2]))
json.dump(values, open(path, "w"))
EOF
}

# The notes, a view of 8 rows with pitch 72 the fifth from the top, and the JACK device; $1 the settings.json
# values
prepare() {
    python3 "$scripts/standalone-state.py" put "$settings" "${notes[@]}" || fail "the notes could not be written"
    python3 "$scripts/standalone-state.py" set "$settings" viewZoomY=16 viewScrollY=51 \
        || fail "the view could not be written"
    python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
    json "$1"
}

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
    width=${geometry%x*}; height=${geometry#*x}
    # The note row, once it is drawn
    row=
    for _ in $(seq 50); do
        shot
        row=$(strike row 60 $((width - 60)))
        [ -n "$row" ] && break
        sleep 0.2
    done
    [ -n "$row" ] || fail "no note row is drawn"
    top=${row% *}; bottom=${row#* }
    echo "the note row spans y $top to $bottom"
    [ "$top" -gt 140 ] || fail "the note row is not below the view'"'"'s top rows (y $top)"
    refocus
}

# A click on the note at x gives the roll the keyboard focus and makes that note the focused one
focus_note() {
    xdotool mousemove --window "$w" "$1" $(((top + bottom) / 2)) sleep 0.3 click 1 sleep 0.3
    xdotool mousemove --window "$w" "$1" $((bottom + 120)) sleep 0.2
}

# Accent ink above the note row: "COUNT LEFT MEANX"
above_row() { shot; strike ink 0 $((top - 70)) "$width" 62; }
# The runner stands on the row'"'"'s centre and reaches far above the row; the focused note'"'"'s range handles stand
# just above the row, below this band
runner_band() { shot; strike ink 0 $((top - 150)) "$width" 118; }

first_launch
json "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"

# 1. Strike labels. Notes of two beats every four beats on pitch 72.
notes=(1:72:1:2 2:72:5:2 3:72:9:2 4:72:13:2 5:72:17:2)
prepare "{\"noteStrikeAnim\": true}"
launch
set -- $(above_row)
[ "$1" -eq 0 ] || fail "accent ink stands above the notes before playback ($*)"
note_left=$(xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" $(((top + bottom) / 2)) | tr " " "\n" | sed -n 1p)
note_left=${note_left%-*}
echo "the first note starts at x $note_left"
focus_note $((note_left + 6))
# Nothing selected: the selection'"'"'s range handles would stand above the row too
xdotool key ctrl+shift+a
sleep 0.3
set -- $(above_row)
[ "$1" -eq 0 ] || fail "accent ink stands above the notes with nothing selected ($*)"
xdotool key space
# Over 5 s of playing the labels pop up at the notes'"'"' left edges, one note after the other
starts=$(xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" $(((top + bottom) / 2)) | tr " " "\n" | cut -d- -f1)
struck=
for _ in $(seq 1 30); do
    set -- $(above_row)
    if [ "$1" -gt 20 ]; then
        for s in $starts; do
            if [ $(( $2 - s )) -ge -2 ] && [ $(( $2 - s )) -le 12 ]; then
                case " $struck " in *" $s "*) ;; *) struck="$struck $s"; echo "a strike label ($1 accent pixels) stands at x $2, at the note starting at x $s";; esac
            fi
        done
    fi
    sleep 0.15
done
[ -n "$struck" ] || fail "no strike label popped up above the notes while the pattern played"
[ $(wc -w <<<"$struck") -ge 2 ] || fail "only the note at x$struck struck a label"
xdotool key space
gone=
for _ in $(seq 1 20); do
    set -- $(above_row)
    [ "$1" -eq 0 ] && { gone=1; break; }
    sleep 0.2
done
[ -n "$gone" ] || fail "the labels are still shown 4 s after playback stopped ($*)"
echo "the labels faded after the stop"
quit "$w" || fail "the Standalone did not quit cleanly"

# 2. The runner, on one long note, with the labels off
notes=(1:72:0:24)
prepare "{\"noteStrikeAnim\": false}"
launch
focus_note $((width / 3))
# The runner stands on a pitch curve: a double click on the note gives it a pitch point
xdotool mousemove --window "$w" $((width / 2)) $(((top + bottom) / 2)) sleep 0.3 click --repeat 2 --delay 80 1 sleep 0.4
xdotool mousemove --window "$w" $((width / 2)) $((bottom + 120)) sleep 0.3
xdotool key space
sleep 0.8
set -- $(runner_band)
[ "$1" -eq 0 ] || fail "something is drawn above the note before Ctrl+Shift+R ($*)"
xdotool key ctrl+shift+r
first=
for _ in $(seq 1 20); do
    set -- $(runner_band)
    if [ "$1" -gt 150 ]; then first=$3; break; fi
    sleep 0.15
done
[ -n "$first" ] || fail "Ctrl+Shift+R shows no runner above the focused note"
sleep 1
set -- $(runner_band)
[ "$1" -gt 150 ] || fail "the runner left the note while it still plays ($*)"
second=$3
echo "the runner ran from x $first to x $second"
[ "$second" -gt $((first + 10)) ] || fail "the runner did not move right between two pictures"
xdotool key ctrl+shift+r
stopped=
for _ in $(seq 1 15); do
    set -- $(runner_band)
    [ "$1" -eq 0 ] && { stopped=1; break; }
    sleep 0.2
done
[ -n "$stopped" ] || fail "a second Ctrl+Shift+R left the runner drawn"
xdotool key space
quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
