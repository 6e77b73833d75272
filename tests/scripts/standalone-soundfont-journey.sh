#!/usr/bin/env bash
# The SoundFont player's panel in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the Browse... button, LOAD and the preset rows where the window report places them). On the
# Sound page the synth browser's "Browse..." menu picks "Velmora SF Loader"; the panel's LOAD opens the file chooser,
# which is given Debian's TimGM6mb.sf2; the preset list then shows its presets with "000" selected, and a click on
# the row "007" selects that one (the report's builtin_soundfont_presets line names the row the list fills in the
# accent colour).
# Usage: standalone-soundfont-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
font=/usr/share/sounds/sf2/TimGM6mb.sf2
fail() { echo "FAIL: $*"; exit 1; }
report=
# Waits up to $2 s (10 unless given) until the report matches the regular expression $1; report holds it
report_until() {
    control_wait "${2:-10}" report -- "text=~$1" >/dev/null
    local ok=$?
    report=$(window_report)
    return $ok
}
# The middle of the area after "$2 at " on the report's line starting "$1 "
centre_of() {
    sed -n "s/^$1 .*$2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
park() { control hover id=status_bar x=5 y=2 >/dev/null; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": false}"
python3 "$scripts/standalone-state.py" set "$settings" editorW=1400 editorH=850 || fail "the state could not be written"
control_launch "$home/standalone.log"

# 1. The Sound page; its synth browser's "Browse..." opens the synth menu, whose "Velmora SF Loader" picks the player
control_press header.page || fail "the page switch took no press"
park
report_until "^synth_browse at " || fail "the Sound page shows no Browse... button"
read -r bx by <<<"$(sed -n "s/^synth_browse at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" \
    | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }')"
control_press_in_window editor "$bx" "$by" || fail "Browse... took no press"
control_menu "Velmora SF Loader" || fail "the synth menu offers no \"Velmora SF Loader\""
park
report_until "^builtin_soundfont shown=1 .* load at " || fail "the SF Loader panel shows no LOAD"
read -r lx ly <<<"$(centre_of builtin_soundfont load)"
echo "the SF Loader panel shows (LOAD at $lx,$ly)"

# 2. LOAD opens the chooser; the path typed into its file name box and Return load the font
control_press_in_window editor "$lx" "$ly" || fail "LOAD took no press"
control_answer_chooser_path "Load SoundFont" "$font"
echo "the chooser loaded $font"

# 3. The preset list's rows are the font's presets; the list fills the selected row in the accent colour: first row
# 000, after a press on row 7 that one alone
report_until "^builtin_soundfont shown=1 loaded=1 [\\s\\S]*^builtin_soundfont_presets selected=0\$[\\s\\S]*^builtin_soundfont_row 7 at " 15 \
    || fail "the loaded font shows no preset list with 000 selected: $(grep "^builtin_soundfont" <<<"$report" | head -n 4 | tr "\n" "|")"
echo "the preset list shows, 000 selected"
read -r rx ry <<<"$(sed -n "s/^builtin_soundfont_row 7 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }')"
control_press_in_window editor "$rx" "$ry" || fail "row 7 took no press"
park
report_until "^builtin_soundfont_presets selected=7\$" 5 || fail "a click on row 7 did not select preset 007"
echo "preset 007 is selected"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
