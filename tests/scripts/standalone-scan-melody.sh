# Sourced inside a scan journey (standalone_journey ... standalone-file-drop.sh standalone-scan-melody.sh): a
# sox-made melody (sine tones of 440, 494 and 523 Hz, 0.5 s each) dropped from outside on the roll (XDND, with the
# test drag source velmora_test_file_drag) opens "Scan Audio"; "Convert to notes" set to Melody and Scan add the scan
# layer, and once the scan has run its conversion starts by itself on the scan panel's CONVERT page.
# scan_melody_to_convert_page leaves the card's report line in $card and the panel's in $panel; area NAME LINE gives
# a report rectangle as "x y w h", press X Y W H presses its middle.

fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

# Rectangles of a report line: "x,y wxh" after a name
area() { sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$2"; }
press() { xdotool mousemove --window "$w" $(($1 + $3 / 2)) $(($2 + $4 / 2)) sleep 0.3 click 1 sleep 0.3; }

scan_melody_to_convert_page() {
    file_drag="$plugins"

    first_launch
    json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
    audio="$home/melody.wav"
    for hz in 440 494 523; do
        sox -n -r 44100 -c 1 -b 16 "$home/tone-$hz.wav" synth 0.5 sine "$hz" vol 0.5 || fail "sox made no $hz Hz tone"
    done
    sox "$home/tone-440.wav" "$home/tone-494.wav" "$home/tone-523.wav" "$audio" || fail "sox joined no melody"

    launch_window "$home/standalone.log"
    # The File button at a UI scale of 100 %
    file_button_x=256; file_button_y=23

    # 1. The file dropped on the middle of the roll opens the card
    file_drop $((width / 2)) $((height / 2 + 60)) "$audio" || fail "the drag did not end"
    card=
    for _ in 1 2 3 4 5; do
        card=$(window_report | grep "^roll_scan_card ")
        [[ "$card" == *"duration=1.500"* ]] && break
        sleep 1
    done
    echo "$card"
    [[ "$card" == *"duration=1.500"* ]] || fail "the dropped melody opened no card with its 1.5 s waveform"

    # 2. "Convert to notes": Melody
    read -r mx my mw mh <<<"$(area melody "$card")"
    [ -n "$mw" ] || fail "the report gives no Melody button"
    refocus
    press "$mx" "$my" "$mw" "$mh"
    card=$(window_report | grep "^roll_scan_card ")
    echo "$card"
    [[ "$card" == *" convert=1 "* ]] || fail "Melody is not the chosen conversion"

    # 3. Scan: the layer is added, and once scanned it is converted on the CONVERT page by itself
    read -r sx sy sw sh <<<"$(area scan "$card")"
    press "$sx" "$sy" "$sw" "$sh"
    panel=
    rounds_scan_melody_1=$(report_time 12)
    while report_round "$rounds_scan_melody_1"; do
        panel=$(window_report | grep "^roll_scan_panel ")
        [[ "$panel" == *" running=0 "* && "$panel" != *" previews=0 "* ]] && break
    done
    echo "$panel"
    [[ "$panel" == *"tab=4 "* ]] || fail "the scan panel is not on its CONVERT page"
    [[ "$panel" == *" running=0 "* && "$panel" != *" previews=0 "* ]] || fail "the scan converted into no preview by itself"
    [[ "$panel" == *"Drag the sliders - Accept inserts them."* ]] || fail "the conversion reports no preview"
}
