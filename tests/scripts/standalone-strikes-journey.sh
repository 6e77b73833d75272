#!/usr/bin/env bash
# The roll's strike labels and runner in the Standalone, playing on a private dummy JACK server under a virtual X
# server with openbox, driven through its test control channel (presses where the window's picture shows the note
# row, the keys through the window's peer, the playback waited on in the report's roll_playhead line). With
# "noteStrikeAnim" on in settings.json, playing the pattern pops the struck notes' names above their row at the notes'
# left edges, and they are gone again soon after Space stops playback. On a second launch with the labels off, the
# runner is not drawn until Ctrl+Shift+R; then it runs above the focused note, further right in a later picture, and
# a second Ctrl+Shift+R takes it away.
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
source "$scripts/jack-capture.sh"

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
    control_launch "$home/standalone.log"
    # (a Standalone whose JACK client did not open plays nothing: it is started once more)
    jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
    # The note row, once it is drawn
    row=
    row_drawn() { shot; row=$(strike row 60 $((width - 60))); [ -n "$row" ]; }
    waits 10 row_drawn || fail "no note row is drawn"
    top=${row% *}; bottom=${row#* }
    echo "the note row spans y $top to $bottom"
    [ "$top" -gt 140 ] || fail "the note row is not below the view'"'"'s top rows (y $top)"
}
key() { control key key="$1" >/dev/null; }
# The pointer rests on the roll at the point $1, $2 of the window (its physical pixels)
hover_window() {
    local at
    at=$(control find id=roll | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a[\"in_window\"]; sw, sh = a[\"size\"]
print(($1 - x) * sw / w, ($2 - y) * sh / h)") || return 1
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
}
# A press on the note at x gives the roll the keyboard focus and makes that note the focused one; the pointer then
# rests below the row
focus_note() {
    control_press_in_window roll "$1" $(((top + bottom) / 2)) || fail "the note at x $1 took no press"
    hover_window "$1" $((bottom + 120))
}
# The playhead beat of the report
playhead() { window_report | sed -n "s/^roll_playhead beat=//p"; }
playing() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1] or 0) > 0.05 else 1)" "$(playhead)"; }
selection_empty() { window_report | grep -q "^roll_selection notes=0 "; }

# Accent ink above the note row: "COUNT LEFT MEANX"
above_row() { shot; strike ink 0 $((top - 70)) "$width" 62; }
# The runner stands on the row'"'"'s centre and reaches far above the row; the focused note'"'"'s range handles stand
# just above the row, below this band
runner_band() { shot; strike ink 0 $((top - 150)) "$width" 118; }
no_ink_above() { set -- $(above_row); [ "$1" -eq 0 ]; }
no_runner() { set -- $(runner_band); [ "$1" -eq 0 ]; }

control_first_launch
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
key ctrl+shift+a
waits 5 selection_empty || fail "Ctrl+Shift+A left notes selected: $(window_report | grep "^roll_selection")"
waits 5 no_ink_above || fail "accent ink stands above the notes with nothing selected ($(above_row))"
key space
waits 5 playing || fail "Space did not start playback (playhead $(playhead)): $(window_report | grep "^status\|^roll_selection\|^roll_pointer\|focus" | tr "\n" ";")"
# While the pattern plays (up to 8 s) the labels pop up at the notes'"'"' left edges, one note after the other
starts=$(xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" $(((top + bottom) / 2)) | tr " " "\n" | cut -d- -f1)
struck=
until_ms=$(($(date +%s%N) / 1000000 + 8000))
while [ $(($(date +%s%N) / 1000000)) -lt "$until_ms" ] && [ $(wc -w <<<"$struck") -lt 2 ]; do
    set -- $(above_row)
    if [ "$1" -gt 20 ]; then
        for s in $starts; do
            if [ $(( $2 - s )) -ge -2 ] && [ $(( $2 - s )) -le 12 ]; then
                case " $struck " in *" $s "*) ;; *) struck="$struck $s"; echo "a strike label ($1 accent pixels) stands at x $2, at the note starting at x $s";; esac
            fi
        done
    fi
done
[ -n "$struck" ] || fail "no strike label popped up above the notes while the pattern played"
[ $(wc -w <<<"$struck") -ge 2 ] || fail "only the note at x$struck struck a label"
key space
waits 4 no_ink_above || fail "the labels are still shown 4 s after playback stopped ($(above_row))"
echo "the labels faded after the stop"
control_quit || fail "the Standalone did not quit cleanly"

# 2. The runner, on one long note, with the labels off
notes=(1:72:0:24)
prepare "{\"noteStrikeAnim\": false}"
launch
focus_note $((width / 3))
# The runner stands on a pitch curve: a double click on the note gives it a pitch point
points_before=$(python3 "$scripts/standalone-state.py" points "$settings" 2>/dev/null | wc -l)
control_press_in_window roll $((width / 2)) $(((top + bottom) / 2)) clicks=2 || fail "the note took no double click"
pointed() { [ "$(control_text state | python3 "$scripts/standalone-state.py" points - 2>/dev/null | wc -l)" -gt "$points_before" ]; }
waits 5 pointed || fail "the double click gave the note no pitch point"
hover_window $((width / 2)) $((bottom + 120))
key space
waits 5 playing || fail "Space did not start playback (playhead $(playhead)): $(window_report | grep "^status\|^roll_selection\|^roll_pointer\|focus" | tr "\n" ";")"
set -- $(runner_band)
[ "$1" -eq 0 ] || fail "something is drawn above the note before Ctrl+Shift+R ($*)"
key ctrl+shift+r
first=
runner_shown() { set -- $(runner_band); [ "$1" -gt 150 ] && first=$3; }
waits 3 runner_shown || fail "Ctrl+Shift+R shows no runner above the focused note"
# A later picture: the runner stays on the note and runs right (up to 5 s)
band=
moved_on() { band=$(runner_band); set -- $band; [ "$1" -gt 150 ] && [ "$3" -gt $((first + 10)) ]; }
waits 5 moved_on || fail "the runner did not move right from x $first while the note plays ($band)"
set -- $band
second=$3
echo "the runner ran from x $first to x $second"
key ctrl+shift+r
waits 3 no_runner || fail "a second Ctrl+Shift+R left the runner drawn"
key space
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
