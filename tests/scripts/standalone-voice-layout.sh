#!/usr/bin/env bash
# The voice panel's height fit in the Standalone under a virtual X server with openbox, driven with xdotool. A
# right-click on the header's mic button opens "Voice / Input Settings". Each of its seven tabs, clicked in turn,
# sets the window's height (read with xdotool getwindowgeometry) to what its page asks for, and shows a page of its
# own (the page card's pictures all differ). Shrunk with xdotool windowsize on OUT, the window keeps the user's height
# when OUT is pressed again; TRACK then fits its height anew.
# Usage: standalone-voice-layout.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; cat "$home/voice.log"; exit 1; }

launch_window "$home/voice.log"
open_voice_settings_from_mic 3
v=$settings_window

panel_width() { xdotool getwindowgeometry "$v" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p"; }
panel_height() { xdotool getwindowgeometry "$v" | sed -n "s/.*Geometry: [0-9]*x//p"; }
pw=$(panel_width)
# Design lengths to pixels at the panel'"'"'s scale (its width is 480 design units)
px() { awk -v n="$1" -v w="$pw" "BEGIN { printf \"%d\", n * w / 480 + 0.5 }"; }

# The tab strip lies 237 design units down, 26 high, its seven tabs sharing the width inside the 12-unit margins
click_tab() {
    local x=$(( $(px 12) + ($pw - 2 * $(px 12)) * (2 * $1 + 1) / 14 ))
    xdotool mousemove --window "$v" "$x" "$(px 250)" sleep 0.2 click 1 sleep 0.2
}

# The height a page asks for: 8 + the page card'"'"'s top (267) + the delay and take lines + the page + 12
height_is() { local h; h=$(panel_height); [ $(( h - $1 )) -le 4 ] && [ $(( $1 - h )) -le 4 ]; }
names=(CAL INPUT TRACK TUNE ROUTES TRIG OUT)
# CAL opens the VOLUME card of a fresh voice under the advice line (no input device here); ROUTES holds a row for
# each of the two routes a new tracker has on; TRIG starts with its sounds off; the four sections of OUT with their
# gaps take 348
pages=(394 378 339 344 237 142 348)
digests=
for tab in 0 1 2 3 4 5 6; do
    click_tab "$tab"
    want=$(px $(( 8 + 267 + ${pages[$tab]} + 12 )))
    waits 3 height_is "$want" || fail "${names[$tab]}: the window is $(panel_height) high, not $want"
    sleep 0.3
    digest=$(xwd -silent -id "$v" | python3 "$scripts/standalone-picture.py" region "$(px 12)" "$(px 267)" \
        $(( pw - 2 * $(px 12) )) "$(px 200)")
    case " $digests " in *" $digest "*) fail "${names[$tab]} shows the page of a tab before it";; esac
    digests="$digests $digest"
    echo "${names[$tab]}: the window fits its page at $(panel_height) pixels"
done

# The user shrinks the window on OUT: pressing OUT again leaves it as the user made it
xdotool windowsize "$v" "$pw" "$(px 450)"
waits 3 height_is "$(px 450)" || fail "xdotool could not shrink the window (it is $(panel_height) high)"
click_tab 6
sleep 1
height_is "$(px 450)" || fail "OUT grew back to $(panel_height) after the user shrank it"
echo "OUT stays at the user'"'"'s $(panel_height) pixels"

click_tab 2
want=$(px $(( 8 + 267 + ${pages[2]} + 12 )))
waits 3 height_is "$want" || fail "TRACK after the shrink: the window is $(panel_height) high, not $want"
echo "TRACK fits its page anew at $(panel_height) pixels"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
' _ "$binary" "$title" "$home" "$scripts"
