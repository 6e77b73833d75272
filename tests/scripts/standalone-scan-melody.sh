# Sourced inside a scan journey (standalone_journey ... standalone-file-drop.sh standalone-scan-melody.sh): a
# sox-made melody (sine tones of 440, 494 and 523 Hz, 0.5 s each) dropped from outside on the roll (XDND, with the
# test drag source velmora_test_file_drag) opens "Scan Audio"; "Convert to notes" set to Melody and Scan add the scan
# layer, and once the scan has run its conversion starts by itself on the scan panel's CONVERT page.
# scan_melody_to_convert_page leaves the card's report line in $card and the panel's in $panel; area NAME LINE gives
# a report rectangle as "x y w h", press X Y W H presses its middle through the Standalone's test control channel,
# window_op OP X Y [NAME=VALUE...] asks the channel to hover, press or wheel at a point of the window, window_drag X Y
# TO_X TO_Y [NAME=VALUE...] asks it for a drag from one point of the window to another (steps=N), and
# report_line START REGEX [SECONDS] prints the report's line that starts with START once the report has a line that
# the Python regular expression REGEX matches (within 10 s unless SECONDS).

fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

# Rectangles of a report line: "x,y wxh" after a name
area() { sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$2"; }
press() { window_op press $(($1 + $3 / 2)) $(($2 + $4 / 2)) || fail "the point $(($1 + $3 / 2)),$(($2 + $4 / 2)) took no press"; }
window_op() {
    local op="$1" x="$2" y="$3" at
    shift 3
    at=$(control find id=editor | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($x - x) * sw / w, ($y - y) * sh / h)") || return 1
    control "$op" id=editor x="${at% *}" y="${at#* }" "$@" | grep -q '"ok": true'
}
window_drag() { control_drag_in_window editor "$@"; }
report_line() {
    control_wait "${3:-10}" report -- "text=~$2" | python3 -c "import json, sys
text = json.load(sys.stdin).get('text', '')
print(next((l for l in text.splitlines() if l.startswith(sys.argv[1])), ''))" "$1"
}

scan_melody_to_convert_page() {
    file_drag="$plugins"

    control_launch "$home/first.log"
    control_quit || fail "the first launch did not quit cleanly"
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
    audio="$home/melody.wav"
    for hz in 440 494 523; do
        sox -n -r 44100 -c 1 -b 16 "$home/tone-$hz.wav" synth 0.5 sine "$hz" vol 0.5 || fail "sox made no $hz Hz tone"
    done
    sox "$home/tone-440.wav" "$home/tone-494.wav" "$home/tone-523.wav" "$audio" || fail "sox joined no melody"

    control_launch "$home/standalone.log"

    # 1. The file dropped on the middle of the roll opens the card
    file_drop $((width / 2)) $((height / 2 + 60)) "$audio" || fail "the drag did not end"
    card=$(report_line "roll_scan_card " "^roll_scan_card .*duration=1\.500")
    echo "$card"
    [[ "$card" == *"duration=1.500"* ]] || fail "the dropped melody opened no card with its 1.5 s waveform"

    # 2. "Convert to notes": Melody
    read -r mx my mw mh <<<"$(area melody "$card")"
    [ -n "$mw" ] || fail "the report gives no Melody button"
    press "$mx" "$my" "$mw" "$mh"
    card=$(report_line "roll_scan_card " "^roll_scan_card .* convert=1 ")
    echo "$card"
    [[ "$card" == *" convert=1 "* ]] || fail "Melody is not the chosen conversion"

    # 3. Scan: the layer is added, and once scanned it is converted on the CONVERT page by itself
    read -r sx sy sw sh <<<"$(area scan "$card")"
    press "$sx" "$sy" "$sw" "$sh"
    panel=$(report_line "roll_scan_panel " "^roll_scan_panel (?=.* running=0 )(?!.* previews=0 )" 20)
    echo "$panel"
    [[ "$panel" == *"tab=4 "* ]] || fail "the scan panel is not on its CONVERT page"
    [[ "$panel" == *" running=0 "* && "$panel" != *" previews=0 "* ]] || fail "the scan converted into no preview by itself"
    [[ "$panel" == *"Drag the sliders - Accept inserts them."* ]] || fail "the conversion reports no preview"
}
