# Sourced by the Standalone journeys inside their X session, with w (the Standalone's window), home and file_drag
# (the path of the test program velmora_test_file_drag) set. file_drop X Y FILE... drops the files on the point X, Y
# of window w the way a file manager does, through XDND: the program shows a small drag source under the pointer (put
# 300 px beside the target first), the button is pressed in it, the pointer moves onto X, Y in steps and lets go
# there, and the program exits once the drag has ended. What is proved is the X11 path from another client, so the
# pointer is X's (xdotool); each step waits on what the program says of it (file-drag.log: shown, pressed, the drag
# started). False when the source did not show, took no press, started no drag or the drag did not end within 15 s.
file_drop() {
    local x="$1" y="$2" drag_pid from sx sy wx wy step started
    shift 2
    # The source shows under the pointer: it starts 300 px beside the target, so that the drag leads onto it
    eval "$(xdotool getwindowgeometry --shell "$w" | sed -n "s/^X=/wx=/p; s/^Y=/wy=/p")"
    xdotool mousemove $((wx + x > 400 ? wx + x - 300 : wx + x + 300)) $((wy + y))
    # (this drag's lines of the log start past what earlier drags wrote)
    from=$(($(stat -c %s "$home/file-drag.log" 2>/dev/null || echo 0) + 1))
    "$file_drag" "$@" >>"$home/file-drag.log" 2>&1 &
    drag_pid=$!
    # The program said $1, or ended
    drag_said() { tail -c "+$from" "$home/file-drag.log" | grep -q "^velmora_test_file_drag: $1" || ! kill -0 "$drag_pid" 2>/dev/null; }
    drag_gone() { kill "$drag_pid" 2>/dev/null; wait "$drag_pid"; return 1; }
    source_mapped() {
        xdotool search --onlyvisible --name "^velmora_test_file_drag\$" >/dev/null 2>&1 || ! kill -0 "$drag_pid" 2>/dev/null
    }
    waits 5 drag_said "shown at" && waits 5 source_mapped && kill -0 "$drag_pid" 2>/dev/null || drag_gone || return 1

    # JUCE starts its external drag from a mouse-drag event: the press inside the source window, once the source has
    # it, then moves until the drag has started
    eval "$(xdotool getmouselocation --shell | sed -n "s/^X=/sx=/p; s/^Y=/sy=/p")"
    xdotool mousedown 1
    waits 5 drag_said pressed || { xdotool mouseup 1; drag_gone; return 1; }
    started=
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((sx + 3 * step)) $((sy + 3 * step))
        waits 1 drag_said "the drag started" && { started=1; break; }
    done
    [ -n "$started" ] || { xdotool mouseup 1; drag_gone; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$w" | sed -n "s/^X=/wx=/p; s/^Y=/wy=/p")"
    # The source sends the target a position and takes no other move until the target answers it: the moves across
    # are paced for those answers (the target's XDND status, which neither the source program nor the channel hears)
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((sx + (wx + x - sx) * step / 8)) $((sy + (wy + y - sy) * step / 8)) sleep 0.1
    done
    # A last small move over the target, so that its answer to the final position arrives before the release
    xdotool mousemove --window "$w" $((x + 1)) "$y" sleep 0.2 mousemove --window "$w" "$x" "$y" sleep 0.3
    xdotool mouseup 1

    timeout 15 tail --pid="$drag_pid" -f /dev/null
    kill -0 "$drag_pid" 2>/dev/null && { drag_gone; return 1; }
    wait "$drag_pid"
}
