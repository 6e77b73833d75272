# The framework's file chooser in a Standalone journey (sourced after standalone-x-session.sh, which gives waits).

# The visible window titled exactly $1 (its regular-expression characters taken as they are)
window_named() {
    xdotool search --onlyvisible --name "^$(sed 's/[][().*+?^$|\\]/\\&/g' <<<"$1")\$" 2>/dev/null | head -n 1
}

# The chooser titled $1 (waited for), activated, its file box (63 above its lower edge) cleared and given $2; sets
# chooser_window, chooser_width and chooser_height
type_into_chooser() {
    local chooser cw ch
    shown() { [ -n "$(window_named "$1")" ]; }
    waits 10 shown "$1" || fail "no \"$1\" dialog opened"
    chooser=$(window_named "$1")
    xdotool windowactivate --sync "$chooser" 2>/dev/null
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$chooser" | sed -n "s/^WIDTH=/cw=/p; s/^HEIGHT=/ch=/p")"
    xdotool mousemove --window "$chooser" $((cw / 2)) $((ch - 63)) sleep 0.3 click --repeat 3 --delay 80 1 sleep 0.2
    xdotool key ctrl+a sleep 0.1 key BackSpace
    xdotool type --delay 25 "$2"
    chooser_window=$chooser chooser_width=$cw chooser_height=$ch
}

# Waits for the chooser titled $1 to close (else fails with $2), then activates the window $3 ($w when not given)
chooser_closed() {
    gone() { [ -z "$(window_named "$1")" ]; }
    waits 10 gone "$1" || fail "the \"$1\" dialog did not take $2"
    xdotool windowactivate --sync "${3:-$w}" 2>/dev/null
    sleep 0.5
}

# Types the name $2 into the chooser titled $1, presses Return and waits for the chooser to close, then activates the
# window $3 (the journey's window $w when not given). The folder the chooser showed first is not read (its path box is
# a picture): a journey checks it through the file written or read.
answer_chooser() {
    type_into_chooser "$1" "$2"
    xdotool key Return
    chooser_closed "$1" "the name $2" "${3:-$w}"
}

# A file by its full path $2: the first Return takes the chooser to the file's folder with its name in the box, the
# second chooses it
answer_chooser_path() {
    type_into_chooser "$1" "$2"
    xdotool key Return
    sleep 0.7
    [ -n "$(window_named "$1")" ] && xdotool key Return
    chooser_closed "$1" "$2"
}

# A folder $2: Return on its path (ending in /) opens it, the chooser's own button (bottom right) picks it
answer_chooser_folder() {
    type_into_chooser "$1" "$2/"
    xdotool key Return
    sleep 0.8
    xdotool mousemove --window "$chooser_window" $((chooser_width - 48)) $((chooser_height - 24)) sleep 0.3 click 1
    chooser_closed "$1" "the folder $2"
}

# The same through the Standalone's test control channel (the control helpers of standalone-x-session.sh): the
# chooser titled $1 once it shows, its file box (right of its "file:" label) pressed (control_focus_chooser), and
# cleared and given $2 (control_type_into_chooser)
control_focus_chooser() {
    local label
    control_wait 10 find text="$1" -- showing=true >/dev/null || fail "no \"$1\" dialog opened"
    label=$(control_field size find text="file:")
    [ -n "$label" ] || fail "the \"$1\" dialog shows no file: box"
    control press text="file:" x=$(($(python3 -c "import json, sys; print(json.loads(sys.argv[1])[0])" "$label") + 60)) \
        y=$(python3 -c "import json, sys; print(json.loads(sys.argv[1])[1] // 2)" "$label") >/dev/null
}
control_type_into_chooser() {
    control_focus_chooser "$1"
    control key key=ctrl+a >/dev/null
    control key key=Backspace >/dev/null
    control type text="$2" >/dev/null
}
# Waits for the chooser titled $1 to close, else fails with $2
control_chooser_closed() {
    control_wait 10 find text="$1" -- showing!=true >/dev/null || fail "the \"$1\" dialog did not take $2"
}
# A file by its full path $2: the first Return takes the chooser to the file's folder with its name in the box, the
# second chooses it
control_answer_chooser_path() {
    control_type_into_chooser "$1" "$2"
    control key key=Return >/dev/null
    [ "$(control_field showing find text="$1")" = true ] && control key key=Return >/dev/null
    control_chooser_closed "$1" "$2"
}
# A folder $2: Return on its path (ending in /) opens it, the chooser's Open button picks it
control_answer_chooser_folder() {
    control_type_into_chooser "$1" "$2/"
    control key key=Return >/dev/null
    control_press text=Open || fail "the \"$1\" dialog shows no Open button"
    control_chooser_closed "$1" "the folder $2"
}
# The name $2 typed into the chooser titled $1 and Return; waits for the chooser to close
control_answer_chooser() {
    control_type_into_chooser "$1" "$2"
    control key key=Return >/dev/null
    control_chooser_closed "$1" "the name $2"
}

# File > Open Scrivet... of the file $1 (a full path) answered through the control channel: the chooser takes the
# path, the question that follows gets the keys by a press on its title (its 390 x 367 card sits centred, 45 % of
# the free height down) and Return; waits until the window is titled after the file. Fails (the journey's fail)
# when a step does not come.
control_open_scrivet() {
    local name qw qh
    name=$(basename "$1" .vl)
    control_press header.file && control_menu "Open Scrivet..." || fail "the File menu did not open for Open Scrivet..."
    control_answer_chooser_path "Open Scrivet" "$1"
    control_wait 10 find id=dialog.open_scrivet -- showing=true >/dev/null || fail "opening $name.vl asked no question"
    read -r qw qh < <(control_field size find id=dialog.open_scrivet | python3 -c "import json, sys; print(*json.load(sys.stdin))")
    control press id=dialog.open_scrivet x=$((qw / 2)) y=$(((qh - 367) * 45 / 100 + 25)) >/dev/null
    control key key=Return >/dev/null
    control_wait 10 find text="$name - $title" -- showing=true >/dev/null \
        || fail "the window is not titled \"$name - $title\" after opening $name.vl"
}
