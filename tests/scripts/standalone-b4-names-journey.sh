#!/usr/bin/env bash
# A row's own name and colour in the Standalone under a virtual X server with openbox, driven with xdotool: a right
# click on the piano key of the one row in view (pitch 72, which the saved view stretches over the whole roll) opens
# "Note Settings" with the keyboard focus in its name field; typing "Snare Drum", "Auto Color", the third swatch
# (red) and "Apply" name the row and recolour its two notes. The key strip then shows the name (wider ink on the
# key, and a wider strip, which grows to fit the name), and quitting saves the row in "CustomNoteSettings" and the
# red on both notes.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click). The card is 300 px wide, 4 px right of the
# key strip, centred on the click (kept below the header and 4 px above the roll's bottom), 190 px high and 260 px
# with Auto Color: the toggle's middle is 61, 114 from its corner, the third swatch's 74, 166, Apply's 178, 232.
# Usage: standalone-b4-names-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

# The card's top for a click at roll y $1 and a card $2 high
card_top() {
    local top=$(( $1 - $2 / 2 )) lowest=$(( rh - $2 - 4 ))
    [ "$top" -gt "$lowest" ] && top=$lowest
    [ "$top" -lt "$gy" ] && top=$gy
    echo "$top"
}

# The widest run of ink across the key strip ($1 wide) over the note area's height: the key label, as its width
key_label_width() {
    picture ink $((oy + gy + 20)) $((oy + gy + gh - 20)) $((ox + 3)) $((ox + $1 - 3)) \
        | tr " " "\n" | awk -F- "NF == 2 { w = \$2 - \$1; if (w > m) m = w } END { print m + 0 }"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:0:2 2:72:4:2 3:71:8:2 || fail "the saved state takes no notes"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1

report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
label_y=$((gy + gh / 2))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"
before_width=$(key_label_width "$gx")
echo "the key label is $before_width px wide"

# A right click on the key opens the card; the name goes into its field
xdotool mousemove --window "$w" $((ox + gx / 2)) $((oy + label_y)) sleep 0.3 click 3 sleep 0.6
top=$(card_top "$label_y" 190)
cx=$((ox + gx + 4)); cy=$((oy + top))
picture ink $((cy + 14)) $((cy + 30)) $((cx + 16)) $((cx + 200)) | grep -q . \
    || fail "no card title drew at $cx,$cy after the right click"
xdotool type --delay 60 "Snare Drum"
sleep 0.3

# Auto Color grows the card; the third swatch and Apply
click_at $((cx + 61)) $((cy + 114))
top=$(card_top $((top + 130)) 260)
cy=$((oy + top))
click_at $((cx + 74)) $((cy + 166))
click_at $((cx + 178)) $((cy + 232))
sleep 0.6

report=$(probe_at $((ox + 500)) $((oy + 330))) || fail "the second paint probe wrote no report"
read -r _ _ _ _ _ gx2 _ _ _ < <(probe_geometry "$report")
[ "${gx2:-0}" -gt "$gx" ] || fail "the key strip did not grow for the name ($gx -> ${gx2:-none})"
after_width=$(key_label_width "$gx2")
echo "the key strip grew from $gx to $gx2 px; the key label is $after_width px wide"
[ "$after_width" -gt $((before_width + 20)) ] || fail "the key shows no longer label ($before_width -> $after_width)"

quit "$w" || fail "the window did not quit cleanly"

rows=$(state rows "$settings")
echo "saved rows: $rows"
[ "$rows" = "72 1 -1096636 Snare Drum" ] || fail "the saved row table is not the named red row 72: $rows"
colour_of() { state note "$settings" "$1" "$2" | tr A-F a-f; }
for id in 1 2; do
    [ "$(colour_of $id colA)" = "ffef4444" ] && [ "$(colour_of $id colB)" = "ffef4444" ] \
        || fail "note $id did not take the red: $(colour_of $id colA) $(colour_of $id colB)"
done
[ "$(colour_of 3 colA)" != "ffef4444" ] || fail "the note on another row took the colour"
echo "row 72 is saved as Snare Drum in red, and both its notes are red"
echo "PASS"
JOURNEY
