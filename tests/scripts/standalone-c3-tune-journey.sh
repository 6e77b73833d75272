#!/usr/bin/env bash
# Tune Points in the Standalone under a virtual X server with openbox, driven with xdotool: two notes held together,
# C5 and E5 (MIDI 72 and 76, beats 2 to 6), and one user tuning in the tunings folder, "Journey Third", whose third
# lies at 390 cents (10 cents below 12-TET). Ctrl+A selects both; the selection menu > "Tune 2 notes" opens
# the Tune Points window, which opens on the "Custom" tab (it sorts first); a click on its first row picks the user
# tuning and "Apply Tuning" retunes: with the Auto root the bass C is the root, so E5 gets two pitch points 0.1
# semitone flat and C5 none. The window closes on Apply; the state saved on quit holds the points.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click). The window is 460 x 480 at UI scale 1, 20 px
# from the roll's right edge and centred on its height (30 px down at least); its list starts 76 px down with rows
# of 24 px, and Apply lies at 242, 434 (100 x 32).
# Usage: standalone-c3-tune-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 90 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.5; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:2:4 2:76:2:4 || fail "the saved state takes no notes"

# The user tuning, as the tuning library writes it, beside settings.json
app_data=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
mkdir -p "$app_data/tunings"
echo "{\"name\": \"Journey Third\", \"category\": \"Custom\", \"rootDependent\": true, \"numIntervals\": 12, \"centOffsets\": [], \"scaleCents\": [0, 100, 200, 300, 390, 500, 600, 700, 800, 900, 1000, 1100], \"periodCents\": 1200}" \
    >"$app_data/tunings/Journey_Third.vltune"

launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 700
sleep 1
report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
nx=$((ox + gx + gw * 4 / 32)) # beat 4, inside the first note (beats 2 .. 6)
ny=$((oy + gy + gh / 2))

xdotool key --delay 250 ctrl+a
sleep 0.5

# The selection menu (two notes selected): its first item under the pointer, then four down past Cut, Delete and Set
# Pitch (Paste is disabled with an empty clipboard, so the keys pass over it) to "Tune 2 notes"
opened=0
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 3
    if waits 5 popup_menu_shown; then
        sleep 0.4
        menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
        xdotool mousemove --window "$menu" 60 14 sleep 0.4
        xdotool key --delay 150 Down Down Down Down Return
        opened=1
        break
    fi
    echo "no selection menu (attempt $attempt): Escape, the focus goes round, again"
    xdotool key Escape Escape
    refocus
done
[ "$opened" = "1" ] || fail "the selection menu did not open"
sleep 0.8

top=$(( (rh - 480) / 2 >= 30 ? (rh - 480) / 2 : 30 ))
x0=$((ox + rw - 460 - 20)); y0=$((oy + top))
picture ink $((y0 + 10)) $((y0 + 28)) $((x0 + 14)) $((x0 + 120)) | grep -q . \
    || fail "no Tune Points window drew at $x0,$y0"

click_at $((x0 + 100)) $((y0 + 76 + 2 + 12))
click_at $((x0 + 242 + 50)) $((y0 + 434 + 16))
xdotool mousemove --window "$w" $((ox + gx + 10)) $((oy + gy + 10)) sleep 0.6
picture ink $((y0 + 10)) $((y0 + 28)) $((x0 + 14)) $((x0 + 120)) | grep -q . && fail "Apply did not close the window"
quit "$w" || fail "the window did not quit cleanly"

echo "saved points:"
state points "$settings"
state points "$settings" | awk "\$1 == 1 { found = 1 } END { exit found ? 0 : 1 }" && fail "C5, the root, was bent"
count=$(state points "$settings" | awk "\$1 == 2 && \$4 + 0.1 < 0.001 && \$4 + 0.1 > -0.001 { n++ } END { print n + 0 }")
[ "$count" = "2" ] || fail "E5 does not sound 10 cents flat on its two points (found $count)"
echo "PASS"
JOURNEY
