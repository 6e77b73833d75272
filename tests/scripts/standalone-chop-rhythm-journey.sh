#!/usr/bin/env bash
# "Save as Chop Rhythm..." in the Standalone under a virtual X server with openbox, driven through its test control channel (the
# notes pressed where the window report's roll_view line places them): three notes on one row (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11, three beats long.
# 1. Ctrl+A selects them; the last item of a selected note's right-press menu is "Save as Chop Rhythm...": its name
#    card takes "Journey Beat" and Return. The Rhythms folder of the app-data folder then holds "Journey Beat.mid",
#    which python3-mido reads as one track at 960 ticks per quarter note and 120 BPM with the notes' spans moved back
#    by the whole beat before the first: 0-2880, 4800-7680 and 9600-12480 ticks.
# 2. Ctrl+Shift+A and a press select the first note alone; saving it under the same name asks again (the "Replace Rhythm?" card):
#    Escape keeps the file as it was, Return (Replace) writes the one span 0-2880.
# 3. Ctrl+Q: the state saved on quitting holds the three notes as they were (the rhythm changes no note).
# Usage: standalone-chop-rhythm-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
# The spans of a rhythm file as python3-mido reads them: "ticks tempo on-off ..." (empty when it cannot be read)
spans() {
    /usr/bin/python3 - "$1" <<"EOF" 2>/dev/null
import sys, mido
f = mido.MidiFile(sys.argv[1])
tempo = [m.tempo for t in f.tracks for m in t if m.type == "set_tempo"]
out, now, start = [], 0, None
for m in f.tracks[0]:
    now += m.time
    if m.type == "note_on" and m.velocity > 0:
        start = now
    elif m.type in ("note_off", "note_on") and start is not None:
        out.append("%d-%d" % (start, now))
        start = None
print(f.ticks_per_beat, tempo[0] if tempo else 0, " ".join(out))
EOF
}

# The texts of the popup menu's items as they show, one a line
menu_items() {
    control list all=true | python3 -c "import json, sys
print('\n'.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))"
}
selected() { window_report | grep -q "^roll_selection notes=$1 ids=$2 "; }

# The menu of a right press on the note at beat $1 of row 72; its last item, "Save as Chop Rhythm...", is pressed and
# the name card's field, once it shows, takes "Journey Beat" in place of what it holds; Return then saves
save_rhythm_from() {
    local items
    roll_press "$1" 72 button=right || fail "the note at beat $1 took no right press"
    control_wait 5 find text="Save as Chop Rhythm..." item=true -- showing=true >/dev/null || fail "the note menu did not open"
    items=$(menu_items)
    [ "$(tail -n 1 <<<"$items")" = "Save as Chop Rhythm..." ] \
        || fail "the menu's last item is not Save as Chop Rhythm...: $(paste -s -d "|" <<<"$items")"
    control_menu "Save as Chop Rhythm..." || fail "Save as Chop Rhythm... took no press"
    control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Save as Chop Rhythm... showed no name card"
    control type id=dialog.field text="" >/dev/null
    control key key=ctrl+a >/dev/null
    control type id=dialog.field text="Journey Beat" >/dev/null
    control_wait 5 find id=dialog.field -- "text=Journey Beat" >/dev/null || fail "the name card did not take Journey Beat"
    control key key=Return >/dev/null
}
replace_asked() { control_field showing find text=Replace | grep -q true; }
replace_gone() { ! replace_asked; }

control_launch_with_three_notes "$home/rhythm.log" \
    '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
before=$(python3 "$scripts/standalone-state.py" notes "$settings")

# 1. All three notes, saved as "Journey Beat"
control key key=ctrl+a >/dev/null
waits 5 selected 3 1,2,3 || fail "Ctrl+A did not select the three notes: $(window_report | grep "^roll_selection")"
save_rhythm_from 7.5

saved() { find "$home" -name "Journey Beat.mid" -path "*/Rhythms/*" | grep -q .; }
waits 10 saved || fail "no \"Journey Beat.mid\" in a Rhythms folder (files: $(find "$home" -name "*.mid"))"
file=$(find "$home" -name "Journey Beat.mid" -path "*/Rhythms/*" | head -n 1)
echo "saved $file"
got=$(spans "$file")
echo "rhythm: $got"
[ "$got" = "960 500000 0-2880 4800-7680 9600-12480" ] || fail "the rhythm file holds \"$got\""

# 2. The first note alone under the same name: Escape keeps the file, Replace writes the one span
control_wait 5 find id=dialog.field -- found=false >/dev/null || fail "the name card stayed open after Return"
control key key=ctrl+shift+a >/dev/null
waits 5 selected 0 - || fail "Ctrl+Shift+A did not empty the selection: $(window_report | grep "^roll_selection")"
roll_press 2.5 72 || fail "the first note took no press"
waits 5 selected 1 1 || fail "the press did not select the first note alone: $(window_report | grep "^roll_selection")"
kept=$(md5sum <"$file")
save_rhythm_from 2.5
waits 5 replace_asked || fail "saving under the same name did not ask \"Replace Rhythm?\""
control key key=Escape >/dev/null
waits 5 replace_gone || fail "Escape did not close \"Replace Rhythm?\""
[ "$(md5sum <"$file")" = "$kept" ] || fail "Escape on \"Replace Rhythm?\" changed the file"
[ "$(spans "$file")" = "960 500000 0-2880 4800-7680 9600-12480" ] || fail "the kept file reads \"$(spans "$file")\""

save_rhythm_from 2.5
waits 5 replace_asked || fail "saving under the same name again did not ask \"Replace Rhythm?\""
control key key=Return >/dev/null
replaced() { [ "$(spans "$file")" = "960 500000 0-2880" ]; }
waits 10 replaced || fail "Replace did not write the one span: \"$(spans "$file")\""
echo "replaced: $(spans "$file")"
[ "$(find "$home" -path "*/Rhythms/*" -type f | wc -l)" -eq 1 ] || fail "the Rhythms folder holds more than the rhythm"

# 3. The notes are as they were
control_quit || fail "the Standalone did not quit cleanly"
after=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$after" = "$before" ] || fail "the notes changed: \"$before\" became \"$after\""
echo "PASS"
JOURNEY
