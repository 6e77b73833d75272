#!/usr/bin/env bash
# The voice panel's height fit in the Standalone under a virtual X server with openbox, driven through its test
# control channel. A right press on the header's mic button opens "Voice / Input Settings". Each of its seven tabs,
# pressed in turn, shows its page (the panel's state names the tab it painted) and sets the window's height (the window's bounds as the channel gives them) to
# what its page asks for, and shows a page of its own (the page card's pictures, read from the window's picture: what
# is painted is what this proves, all differ). Shrunk by the window manager (xdotool windowsize, as a user's drag of
# its edge) on OUT, the window keeps the user's height when OUT is pressed again; TRACK then fits its height anew.
# Usage: standalone-voice-layout.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 90 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_launch "$home/voice.log"
control press id=header.mic button=right | grep -q '"pressed": true' || fail "the mic button took no right press"
control_wait 8 find "text=Voice / Input Settings" -- showing=true >/dev/null || fail "the mic button opened no voice settings window"
v=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1)
[ -n "$v" ] || fail "no window titled Voice / Input Settings"
panel_bounds() { control_field bounds find "text=Voice / Input Settings" | tr -d "[],"; }
panel_width() { read -r _ _ bw _ <<<"$(panel_bounds)"; echo "$bw"; }
panel_height() { read -r _ _ _ bh <<<"$(panel_bounds)"; echo "$bh"; }
pw=$(panel_width)
# Design lengths to pixels at the panel's scale (its width is 480 design units)
px() { awk -v n="$1" -v w="$pw" "BEGIN { printf \"%d\", n * w / 480 + 0.5 }"; }
names=(CAL INPUT TRACK TUNE ROUTES TRIG OUT)
press_tab() {
    control_press "text=${names[$1]}" within=voice.settings || fail "the ${names[$1]} tab took no press"
    control_wait 3 find id=voice.settings -- "state.tab=$1" >/dev/null || fail "${names[$1]} did not show its page"
}
# The height a page asks for: 8 + the page card's top (267) + the delay and take lines + the page + 12
height_is() { local h; h=$(panel_height); [ $(( h - $1 )) -le 4 ] && [ $(( $1 - h )) -le 4 ]; }
# CAL opens the VOLUME card of a fresh voice under the advice line (no input device here); ROUTES holds a row for
# each of the two routes a new tracker has on; TRIG starts with its sounds off; the four sections of OUT with their
# gaps take 348
pages=(394 378 339 344 237 142 348)
digests=
for tab in 0 1 2 3 4 5 6; do
    press_tab "$tab"
    want=$(px $(( 8 + 267 + ${pages[$tab]} + 12 )))
    waits 3 height_is "$want" || fail "${names[$tab]}: the window is $(panel_height) high, not $want"
    # (the page once two pictures in a row agree)
    digest=
    settled() {
        local now
        now=$(xwd -silent -id "$v" | python3 "$scripts/standalone-picture.py" region "$(px 12)" "$(px 267)" \
            $(( pw - 2 * $(px 12) )) "$(px 200)")
        [ "$now" = "$digest" ] && return 0
        digest=$now
        return 1
    }
    waits 3 settled || fail "${names[$tab]}: the page did not settle"
    case " $digests " in *" $digest "*) fail "${names[$tab]} shows the page of a tab before it";; esac
    digests="$digests $digest"
    echo "${names[$tab]}: the window fits its page at $(panel_height) pixels"
done

# The user shrinks the window on OUT: pressing OUT again leaves it as the user made it
xdotool windowsize "$v" "$pw" "$(px 450)"
waits 3 height_is "$(px 450)" || fail "xdotool could not shrink the window (it is $(panel_height) high)"
press_tab 6
# (for a second no answer gives another height)
control_wait 1 find "text=Voice / Input Settings" -- "bounds.3!=$(panel_height)" >/dev/null \
    && fail "OUT grew back to $(panel_height) after the user shrank it"
height_is "$(px 450)" || fail "OUT grew back to $(panel_height) after the user shrank it"
echo "OUT stays at the user's $(panel_height) pixels"
press_tab 2
want=$(px $(( 8 + 267 + ${pages[2]} + 12 )))
waits 3 height_is "$want" || fail "TRACK after the shrink: the window is $(panel_height) high, not $want"
echo "TRACK fits its page anew at $(panel_height) pixels"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
