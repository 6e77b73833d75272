#!/usr/bin/env bash
# Tune Points in the Standalone under a virtual X server with openbox, driven through its test control channel: two
# notes held together, C5 and E5 (MIDI 72 and 76, beats 2 to 6), and one user tuning in the tunings folder, "Journey
# Third", whose third lies at 390 cents (10 cents below 12-TET). Ctrl+A selects both; the selection menu > "Tune 2
# notes" opens the Tune Points window ("tune.dialog"), which opens on the "Custom" tab (it sorts first); a press on its
# first row picks the user tuning and "Apply Tuning" retunes: with the Auto root the bass C is the root, so E5 gets two
# pitch points 0.1 semitone flat and C5 none. The window closes on Apply; the state saved on quit holds the points.
# The window keeps its category, its chosen tuning and the rows it painted in its state; the roll's view comes from
# the window report.
# Usage: standalone-c3-tune-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 90 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:72:2:4 2:76:2:4 || fail "the saved state takes no notes"

# The user tuning, as the tuning library writes it, beside settings.json
app_data=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
mkdir -p "$app_data/tunings"
echo "{\"name\": \"Journey Third\", \"category\": \"Custom\", \"rootDependent\": true, \"numIntervals\": 12, \"centOffsets\": [], \"scaleCents\": [0, 100, 200, 300, 390, 500, 600, 700, 800, 900, 1000, 1100], \"periodCents\": 1200}" \
    >"$app_data/tunings/Journey_Third.vltune"

control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 700
report_has "^peer bounds [0-9-]+,[0-9-]+ 1000x700" || fail "the window did not take 1000 x 700"
report_has "^roll_notes count=2" || fail "the roll does not show the two notes"
# Beat 4 on the row of C5, inside the first note (beats 2 .. 6)
read -r nx ny <<<"$(window_report | sed -n "s/^roll_view beat0_x=\([0-9.]*\) beat_width=\([0-9.]*\) pitch60_y=\([0-9.-]*\) row_height=\([0-9.]*\) .*/\1 \2 \3 \4/p" \
    | awk '{ printf "%d %d\n", $1 + 4 * $2, $3 - 12 * $4 + $4 / 2 }')"
[ -n "${ny:-}" ] || fail "the report has no roll view"

control key key=ctrl+a >/dev/null
report_has "^roll_selection notes=2 " || fail "Ctrl+A did not select the two notes: $(window_report | grep "^roll_selection")"

# The selection menu (two notes selected) > "Tune 2 notes"
control_press_in_window roll "$nx" "$ny" button=right || fail "the note took no right press"
# (the item's text ends with its key)
item=$(control_wait 5 list all=true -- "components~Tune 2 notes" | python3 -c "import json, sys
print(next((c['text'] for c in json.load(sys.stdin).get('components', []) if c.get('menu_item') and c['text'].startswith('Tune 2 notes')), ''))")
[ -n "$item" ] && control_menu "$item" || fail "the selection menu offers no \"Tune 2 notes\""
control_wait 5 find id=tune.dialog -- showing=true state.category=Custom "state.row_0~," >/dev/null \
    || fail "no Tune Points window opened on its Custom tab: $(control_field state find id=tune.dialog)"
echo "Tune Points lists $(control_field state.rows find id=tune.dialog)"

control press id=tune.dialog at=row_0 | grep -q '"pressed": true' || fail "the first row took no press"
control_wait 5 find id=tune.dialog -- "state.chosen=Journey Third" >/dev/null \
    || fail "the first row did not choose Journey Third: $(control_field state.chosen find id=tune.dialog)"
control_press "text=Apply Tuning" within=tune.dialog || fail "Apply Tuning took no press"
control_wait 5 find id=tune.dialog -- "showing!=true" >/dev/null || fail "Apply did not close the window"
control_quit || fail "the window did not quit cleanly"

echo "saved points:"
state points "$settings"
state points "$settings" | awk "\$1 == 1 { found = 1 } END { exit found ? 0 : 1 }" && fail "C5, the root, was bent"
count=$(state points "$settings" | awk "\$1 == 2 && \$4 + 0.1 < 0.001 && \$4 + 0.1 > -0.001 { n++ } END { print n + 0 }")
[ "$count" = "2" ] || fail "E5 does not sound 10 cents flat on its two points (found $count)"
echo "PASS"
JOURNEY
