#!/usr/bin/env bash
# Pitch-point labels and channel badges in the Standalone under a virtual X server with openbox, driven with
# xdotool: two notes on pitch 72 (shown alone over the whole roll), the first with two pitch points at the same
# pitch. A click on the first note selects it with its points: as both name the same pitch, one value box, dark over
# the note, stands for both, centred between them. Escape, a click on the first note's body and Ctrl+5 give it channel 5: a round badge in the
# channel's colour sits at its start. Ctrl+Q; the state saved on quitting gives the note channel 5 and the other
# none. Each step waits, by reading the window's picture, for what it shows.
# Usage: standalone-labels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 230 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; shots="${5:-}"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
shot() { [ -n "$shots" ] && xwd -silent -id "$w" > "$shots/$1.xwd"; return 0; }
park() { xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.3; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" "1:72:2:8:PP=0.25/0,0.75/0" 2:72:14:4 \
    || fail "the notes could not be written into $settings"
"$binary" >"$home/labels.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the second launch"
xdotool windowactivate --sync "$w" 2>/dev/null
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
y=$((height * 3 / 5))
two() { [ $# -eq 2 ]; }
wait_runs two || fail "two notes are not drawn on row $y (runs: $now)"
read -r first second <<<"$now"
left1=${first%-*}; right1=${first#*-}; left2=${second%-*}
echo "notes drawn at $now"

# The body of the first note down its middle column: the points lie on the row'"'"'s middle
column=$(picture greencolumn $(( (left1 + right1) / 2 )))
body=$(for run in $column; do echo "$(( ${run#*-} - ${run%-*} )) $run"; done | sort -n | tail -n 1)
body=${body#* }
[ -n "$body" ] || fail "no note body down the first note'"'"'s middle column"
top=${body%-*}; bottom=${body#*-}; yc=$(( (top + bottom) / 2 ))
echo "the first note'"'"'s body runs from y $top to $bottom"

# Dark pixels in the band above the points where a value box lies, 20 px wide from an x; a box is about 80 px
# wide, centred over what it labels
band() { picture darkcount "$1" $((yc - 60)) 20 24; }
above() { band $(($1 - 10)); }
# Right of the first point and left of the second, inside the note: a box of either point alone would cover it, the
# box of both does not
over_first() { band $((xa + 12)); }
over_second() { band $((xb - 32)); }
[ "$(above $(( (left1 + right1) / 2 )))" -lt 20 ] || fail "a dark box over the note before anything was selected"
shot before

# 1. A click on the note selects it with its points: their dots show on the row'"'"'s middle, and as both name the
# same pitch one box stands for both, centred between them
xdotool mousemove --window "$w" $(( (left1 + right1) / 2 )) $((yc + 40)) sleep 0.3 click 1
park
dots() {
    # The runs of amber pixels on the points'"'"' row: the two dots
    read -r xa xb <<<"$(picture amber "$yc" "$left1" | tr " " "\n" | awk -v r="$right1" '"'"'$1 <= r + 8 {
        if (n == 0 || $1 > last + 3) { if (n) printf "%d ", (start + last) / 2; start = $1; n++ } last = $1 }
        END { if (n) printf "%d", (start + last) / 2 }'"'"')"
    [ -n "${xa:-}" ] && [ -n "${xb:-}" ]
}
waits 10 dots || { shot selected; fail "the selected note shows no two point dots on row $yc"; }
middle=$(( (xa + xb) / 2 ))
echo "the points'"'"' dots are at x $xa and $xb"
merged() { [ "$(above "$middle")" -ge 150 ] && [ "$(over_first)" -lt 20 ] && [ "$(over_second)" -lt 20 ]; }
waits 10 merged || { shot merged; fail "no single box between the two points (dark: between $(above $middle), by the first $(over_first), by the second $(over_second))"; }
echo "one box stands for both points: $(above $middle) dark pixels at x $middle, none over either point"
shot merged

# 2. Escape, a click on the note'"'"'s body away from its points and Ctrl+5 give it channel 5: its badge shows at its
# start, left of the note, in the channel'"'"'s colour (hue 13 / 15 of a turn: a magenta)
magenta() { picture near "$yc" 0 "$left1" ff4ddb; }
[ "$(magenta | wc -w)" -lt 6 ] || fail "a channel badge shows before the note was given a channel"
xdotool key Escape
xdotool mousemove --window "$w" $(( (left1 + right1) / 2 )) "$y" sleep 0.3 click 1
park
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+5
# The badge: pixels of the channel'"'"'s colour (255, 77, 219) on the row'"'"'s middle, left of the note'"'"'s drawn body
badge() { [ "$(magenta | wc -w)" -ge 6 ]; }
waits 10 badge || { shot badge; fail "no channel 5 badge at the note'"'"'s start on row $yc"; }
echo "the channel badge shows at the note'"'"'s start: x $(magenta | tr " " "\n" | head -n 1) to $(magenta | tr " " "\n" | tail -n 1)"
shot badge

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
channel1=$(python3 "$scripts/standalone-state.py" note "$settings" 1 och)
channel2=$(python3 "$scripts/standalone-state.py" note "$settings" 2 och)
echo "saved channels: note 1 \"$channel1\", note 2 \"$channel2\""
[ "$channel1" = "5" ] && [ -z "$channel2" ] || fail "the saved notes have channels \"$channel1\" and \"$channel2\""
echo "the saved state is the journey'"'"'s"
' bash "$binary" "$title" "$home" "$(dirname "$0")" "${LABELS_JOURNEY_SHOTS:-}"
