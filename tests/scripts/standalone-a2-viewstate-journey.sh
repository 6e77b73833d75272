#!/usr/bin/env bash
# The view a Scrivet keeps, in the Standalone under a virtual X server with openbox, driven through its test control
# channel. The
# Standalone's own project is in C major with one note on F# (MIDI 66), all 128 rows shown, so the key strip shows
# its black keys. A Scrivet file made from it with Fold to Scale on and an expression lane of 100 pixels is named
# on the command line: the running window opens it (Return answers the open question) and, at its next tick, the
# roll folds to the scale plus the used pitch, the strip's one black key left being the note's row. Ctrl and the
# wheel then zoom the roll, a click on the ruler moves the marker to bar 4 and the header's Reveal button turns reveal
# mode on; quitting keeps the read view in the saved state: Fold to Scale, the lane raised to 150, the new zoom, the
# marker at beat 12 and reveal mode.
# Usage: standalone-a2-viewstate-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

state() { python3 "$scripts/standalone-state.py" "$@"; }

# The black keys of the key strip (its left edge, x 6) between the rulers (the top 180 pixels) and the expression
# bar (the bottom 80): the roll's rows
black_keys() { picture dark 6 180 $((height - 80)) | wc -w; }
shows_one_black_key() { [ "$(black_keys)" -eq 1 ]; }

first_launch

state put "$settings" 1:66:0:2 || fail "the saved state takes no notes"
state set "$settings" viewZoomY=5.12 viewScrollY=55 scaleHighlight=1 scaleRoot=0 scaleMode=0 scaleFold=0 \
    || fail "the saved state takes no key"
folded="$home/Folded.vl"
state scrivet "$settings" "$folded" scaleFold=1 uiExprH=100 || fail "no Scrivet file was written"
[ "$(state attrs "$folded" scaleFold)" = "1" ] || fail "the Scrivet file has no Fold to Scale"
zoom_before=$(state attrs "$folded" viewZoomX viewZoomY | xargs)

use_control
control_launch "$home/standalone.log" "$folded"

# The open question over the window: Return, once it has the keys, opens the whole Scrivet
control_wait 10 find id=dialog.open_scrivet -- showing=true >/dev/null || fail "the named Scrivet raised no question"
control type id=dialog.open_scrivet text="
" >/dev/null
control_wait 10 find id=dialog.open_scrivet -- found=false >/dev/null || fail "Return left the open question up"
waits 10 shows_one_black_key || fail "the opened Scrivet's view did not show: $(black_keys) black keys, not one"
echo "the opened Scrivet shows its view: folded to C major and the used F#"

# A click on the ruler (its beat numbers 140 to 165 pixels down, a bar 168 pixels wide from x 57) moves the marker
# of the roll to bar 4; the Reveal button of the header turns reveal mode on
control_press_in_window roll 560 152 || fail "the ruler took no press"
control_wait 5 state -- "text~uiMarker=\"1" >/dev/null || fail "the ruler's press did not move the marker near bar 4"
control_press header.reveal || fail "the Reveal button took no press"
control_wait 5 state -- "text~uiReveal=\"1\"" >/dev/null || fail "the Reveal button left reveal mode off"

# Ctrl and the wheel over the notes zoom the roll: a view the window keeps
control wheel id=roll steps=3 modifiers=ctrl >/dev/null || fail "the roll took no wheel"
control_quit || fail "the window did not quit cleanly"

[ "$(state attrs "$settings" scaleFold)" = "1" ] || fail "the saved state lost the opened Fold to Scale"
[ "$(state attrs "$settings" uiExprH)" = "150" ] \
    || fail "the expression lane of 100 was saved as $(state attrs "$settings" uiExprH), not 150"
zoom_after=$(state attrs "$settings" viewZoomX viewZoomY | xargs)
python3 -c "import sys; a = [float(v) for v in sys.argv[1].split()]; b = [float(v) for v in sys.argv[2].split()]; sys.exit(a == b)" \
    "$zoom_before" "$zoom_after" || fail "the wheel left the saved zoom at $zoom_before"
echo "the saved state keeps the opened view: Fold to Scale, a 150-pixel lane, zoom $zoom_before -> $zoom_after"
marker=$(state attrs "$settings" uiMarker)
python3 -c "import sys; sys.exit(not 11.5 <= float(sys.argv[1]) <= 12.5)" "$marker" \
    || fail "the marker moved to bar 4 was saved at beat $marker, not 12"
[ "$(state attrs "$settings" uiReveal)" = "1" ] || fail "the saved state lost the reveal mode switched on in the header"
echo "the saved state keeps the marker at beat $marker and reveal mode on"
echo "PASS"
JOURNEY
