#!/usr/bin/env bash
# What closes, ends and lets go in the Standalone's roll, under a virtual X server with openbox, driven through its
# test control channel (the places of the roll's painted controls from the window report, UI scale 100 %):
#  1. With "Show on Startup" on, the Quick Start card shows at start-up; in a window of 900 x 600 a click on its close
#     glyph (which lies over the quick action rail's buttons) closes it and opens no lesson list. The help button
#     ("?") under its corner opens it again and closes it again.
#  2. Ctrl+A selects the state's one note; Escape lets it go (the report's selection).
#  3. Shift+Q opens Quantize on the selected note and Escape closes it; Ctrl+K opens Chop and Escape closes it; the
#     note stays as it was.
#  4. With the Brush tool the hint line names Simplify's key as it is in the Standalone, Ctrl+Shift+Q, and never
#     Ctrl+Q; Ctrl+Shift+Q on the selected note runs Simplify, which says in the status line why it has nothing to do.
#  5. Ctrl+Q with the note selected ends the Standalone at once (no Simplify window in between), saving its state.
# Usage: standalone-roll-dismiss-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# "x y" of the middle of a report rectangle "X,Y WxH"
middle() { python3 -c "import sys; p, s = sys.argv[1].split(); x, y = map(int, p.split(\",\")); w, h = map(int, s.split(\"x\")); print(x + w // 2, y + h // 2)" "$1"; }
help_line() { window_report | grep "^lesson_help "; }
card_open() { help_line | grep -q "^lesson_help open=1 "; }
card_closed() { help_line | grep -q "^lesson_help open=0 "; }
press_window() { control_press_in_window roll "$1" "$2"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:1:2 || fail "the note could not be written"
control_launch "$home/dismiss.log"

# 1. The card at start-up, its close glyph, the help button. In a window of 900 x 600 the rail does not fit above the
# card and runs on under it, its buttons under the close glyph
waits 10 card_open || fail "the Quick Start card did not show at start-up: $(help_line)"
xdotool windowsize --sync "$w" 900 600
help_right() { help_line | sed -n "s/^lesson_help open=[01] at \([0-9]*\),.*/\1/p"; }
small() { [ "$(help_right)" -lt 900 ] && window_report | grep -q "^lesson_quickstart_link .* close [0-9]"; }
waits 10 small || fail "the roll did not follow the window to 900 x 600: $(help_line)"
close=$(window_report | sed -n "s/^lesson_quickstart_link .* close //p")
[ -n "$close" ] || fail "the report gives no close glyph"
read -r cx cy < <(middle "$close")
press_window "$cx" "$cy" || fail "the close glyph took no press"
waits 5 card_closed || fail "the close glyph at $cx,$cy left the card open: $(help_line)"
window_report | grep -q "^lesson_overlay mode=none " || fail "the close glyph opened the lessons: $(window_report | grep "^lesson_overlay")"
echo "the close glyph at $cx,$cy closed the card"

help=$(help_line | sed -n "s/^lesson_help open=[01] at //p")
read -r hx hy < <(middle "$help")
press_window "$hx" "$hy" || fail "the help button took no press"
waits 5 card_open || fail "the help button did not open the card: $(help_line)"
[ "$(help_line | sed -n "s/^lesson_help open=[01] at //p")" = "$help" ] || fail "the help button moved"
press_window "$hx" "$hy" || fail "the help button took no second press"
waits 5 card_closed || fail "the help button under the open card did not close it: $(help_line)"
echo "the help button at $hx,$hy opened and closed the card"

selection() { window_report | grep "^roll_selection "; }
nothing_selected() { selection | grep -q "^roll_selection notes=0 ids=- primary=-1"; }
note_selected() { selection | grep -q "^roll_selection notes=1 ids=1 "; }
window_open() { window_report | grep -q "^roll_tool_window $1 "; }
window_gone() { ! window_open "$1"; }
key() { control key key="$1" >/dev/null; }
select_all() {
    key ctrl+a
    waits 5 note_selected || fail "Ctrl+A did not select the note: $(selection)"
}

# 2. Escape lets go of the selection
select_all
key Escape
waits 5 nothing_selected || fail "Escape left the note selected: $(selection)"
echo "Escape let go of the selection"

# 3. Escape closes Quantize and Chop, the note left as it was
for open in "shift+q quantize" "ctrl+k chop"; do
    read -r keys name <<<"$open"
    select_all
    key "$keys"
    waits 5 window_open "$name" || fail "$keys opened no $name window: $(window_report | grep "^roll_tool_window ")"
    key Escape
    waits 5 window_gone "$name" || fail "Escape left the $name window open"
    window_report | grep -q "^roll_note 1 60 1.0000 2.0000 points=0 chop=0 " \
        || fail "the $name window's Escape left the note changed: $(window_report | grep "^roll_note ")"
    echo "Escape closed the $name window"
done

# 4. The Brush's hint names Ctrl+Shift+Q, which runs Simplify
hint() { window_report | sed -n "s/^status_line //p"; }
brush_hint() { hint | grep -q "^(B) Brush  |  .*  |  Ctrl+Shift+Q: Simplify\$"; }
key b
control hover id=roll x=600 y=300 >/dev/null || fail "the roll took no hover"
waits 5 brush_hint || fail "the Brush's hint line reads \"$(hint)\""
echo "the Brush's hint line names Ctrl+Shift+Q for Simplify"
select_all
key ctrl+shift+q
simplify_said() { window_report | grep -q "^status_message Nothing to simplify: "; }
waits 5 simplify_said || fail "Ctrl+Shift+Q ran no Simplify: $(window_report | grep "^status_message\|^roll_tool_window ")"
echo "Ctrl+Shift+Q ran Simplify on the selection"
key v

# 5. Ctrl+Q with the note selected quits at once
select_all
key ctrl+q
timeout 10 tail --pid="$pid" -f /dev/null || fail "Ctrl+Q with a note selected did not quit: $(window_report | grep "^roll_tool_window ")"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the Standalone ended with status $status on Ctrl+Q"
[ "$(python3 "$scripts/standalone-state.py" notes "$settings" | cut -d " " -f 2-4 | tr "\n" ";")" = "60 1 2;" ] \
    || fail "the state saved on Ctrl+Q does not hold the note: $(python3 "$scripts/standalone-state.py" notes "$settings")"
echo "Ctrl+Q with the note selected quit and saved the note"
echo "PASS"
JOURNEY
