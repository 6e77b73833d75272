#!/usr/bin/env bash
# Sourced by the host editor journeys (jalv, Ardour).

# deepest_window WINDOW DEPTH: the window below WINDOW reached by going down through the largest child each time (the
# host's socket, then the editor's own window), printed when it lies at least DEPTH levels down
deepest_window() {
    local w="$1" child depth=0
    while [ $depth -lt 6 ]; do
        child=$(xwininfo -children -id "$w" | awk '$1 ~ /^0x/ && match($0, /[0-9]+x[0-9]+\+/) {
            split(substr($0, RSTART, RLENGTH - 1), wh, "x"); if (wh[1] * wh[2] > best) { best = wh[1] * wh[2]; found = $1 } }
            END { print found }')
        [ -n "$child" ] || break
        w=$child; depth=$((depth + 1))
    done
    [ $depth -ge "$2" ] && echo "$w"
}

# Typing into the plug-in editor's "Search plugins..." field.
# editor_search_typing WINDOW: the header's page button shows the Sound page, whose first visit opens the sound setup
# card ("Not now"); a click goes into the synth browser's search field, "velmora" typed shows in it and seven
# BackSpaces empty it again. The text is measured as the light glyphs on the field's line of text (its grey
# placeholder has none; the caret is a run of a few pixels). Prints what it saw; false, with a FAIL line, at the first
# step that did not happen. Needs $scripts (the test scripts' folder).
editor_search_typing() {
    local editor="$1" now
    xdotool mousemove --window "$editor" 1317 26 sleep 0.3 click 1 sleep 1.5
    xdotool mousemove --window "$editor" 542 591 sleep 0.3 click 1 sleep 1
    text_width() {
        xwd -silent -id "$editor" | python3 "$scripts/standalone-picture.py" glyphs 116 130 392 1060 \
            | tr " " "\n" | awk -F- 'NF == 2 { total += $2 - $1 + 1 } END { print total + 0 }'
    }
    wait_width() {
        for _ in $(seq 1 25); do now=$(text_width); [ "$now" "$1" "$2" ] && return 0; sleep 0.2; done
        return 1
    }
    wait_width -le 4 || { echo "FAIL: the search field shows text before any typing (glyphs $now px wide)"; return 1; }
    xdotool mousemove --window "$editor" 600 123 sleep 0.3 click 1 sleep 0.5
    echo "the click went into the search field; the X focus is on $(printf "0x%x" "$(xdotool getwindowfocus -f)")"
    xdotool type --delay 60 velmora
    wait_width -ge 30 || { echo "FAIL: typing did not reach the search field (its text is $now px wide)"; return 1; }
    echo "typing put text $now px wide into the search field"
    xdotool key --delay 60 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    wait_width -le 4 || { echo "FAIL: BackSpace did not empty the search field (its text is $now px wide)"; return 1; }
    echo "BackSpace took the text away again"
}
