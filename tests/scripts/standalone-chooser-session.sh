# The framework's file chooser in a Standalone journey (sourced after standalone-x-session.sh, which gives waits).

# The visible window titled exactly $1
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# Types the name $2 into the file box of the chooser titled $1 (63 above its lower edge), presses Return and waits for
# the chooser to close, then activates the window $3 (the journey's window $w when not given). The folder the chooser
# showed first is not read (its path box is a picture): a journey checks it through the file written or read.
answer_chooser() {
    local chooser cw ch back="${3:-$w}"
    shown() { [ -n "$(window_named "$1")" ]; }
    waits 10 shown "$1" || fail "no \"$1\" dialog opened"
    chooser=$(window_named "$1")
    xdotool windowactivate --sync "$chooser" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$chooser" | sed -n "s/^WIDTH=/cw=/p; s/^HEIGHT=/ch=/p")"
    xdotool mousemove --window "$chooser" $((cw / 2)) $((ch - 63)) sleep 0.3 click --repeat 3 --delay 80 1 sleep 0.2
    xdotool key ctrl+a sleep 0.1 key BackSpace
    xdotool type --delay 30 "$2"
    xdotool key Return
    gone() { [ -z "$(window_named "$1")" ]; }
    waits 10 gone "$1" || fail "the \"$1\" dialog did not take the name $2"
    xdotool windowactivate --sync "$back" 2>/dev/null
    sleep 0.5
}
