# Sourced by the Standalone journeys inside their X session, with w (the Standalone's window), home and file_drag
# (the path of the test program velmora_test_file_drag) set. file_drop X Y FILE... drops the files on the point X, Y
# of window w the way a file manager does, through XDND: the program shows a small drag source under the pointer (put
# 300 px beside the target first), the button is pressed in it, the pointer moves onto X, Y in steps and lets go
# there, and the program exits once the drag has ended. False when the source did not show or the drag did not end within 15 s.
file_drop() {
    local x="$1" y="$2" drag_pid source_window sx sy wx wy step
    shift 2
    # The source shows under the pointer: it starts 300 px beside the target, so that the drag leads onto it
    eval "$(xdotool getwindowgeometry --shell "$w" | sed -n "s/^X=/wx=/p; s/^Y=/wy=/p")"
    xdotool mousemove $((wx + x > 400 ? wx + x - 300 : wx + x + 300)) $((wy + y))
    "$file_drag" "$@" >>"$home/file-drag.log" 2>&1 &
    drag_pid=$!
    source_window=
    for _ in $(seq 1 50); do
        source_window=$(xdotool search --onlyvisible --name "^velmora_test_file_drag\$" 2>/dev/null | head -n 1)
        [ -n "$source_window" ] && break
        kill -0 "$drag_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$source_window" ] || { kill "$drag_pid" 2>/dev/null; wait "$drag_pid"; return 1; }
    sleep 0.3

    # JUCE starts its external drag from a mouse-drag event: the press and a first move inside the source window
    eval "$(xdotool getmouselocation --shell | sed -n "s/^X=/sx=/p; s/^Y=/sy=/p")"
    xdotool mousedown 1 sleep 0.2 mousemove $((sx + 3)) $((sy + 3)) sleep 0.2 mousemove $((sx + 6)) $((sy + 6))
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$w" | sed -n "s/^X=/wx=/p; s/^Y=/wy=/p")"
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((sx + (wx + x - sx) * step / 8)) $((sy + (wy + y - sy) * step / 8)) sleep 0.1
    done
    # A last small move over the target, so that its answer to the final position arrives before the release
    xdotool mousemove --window "$w" $((x + 1)) "$y" sleep 0.2 mousemove --window "$w" "$x" "$y" sleep 0.3
    xdotool mouseup 1

    for _ in $(seq 1 150); do
        kill -0 "$drag_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$drag_pid" 2>/dev/null && { kill "$drag_pid"; wait "$drag_pid"; return 1; }
    wait "$drag_pid"
}
