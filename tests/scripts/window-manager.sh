# Sourced inside a virtual X server: start_window_manager LOG [ARGS...] starts openbox (ARGS are its options),
# sets wm to its pid and returns once it manages the display. openbox answers within a second on an idle machine;
# a loaded one can take far longer, and now and then openbox ends before it manages the display: it gets 15 s to
# answer and is started up to three more times when it did not. A server under load may not take clients yet when
# the session starts (openbox then ends at once, unable to open the display): each start first waits up to 15 s for
# the display.
wait_for_display() {
    for _ in $(seq 1 150); do
        { xwininfo -root || xdotool getdisplaygeometry; } >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

start_window_manager_once() {
    local log="$1"
    shift
    wait_for_display || echo "the display $DISPLAY did not answer within 15 s"
    openbox "$@" >>"$log" 2>&1 &
    wm=$!
    for _ in $(seq 1 150); do
        wmctrl -m >/dev/null 2>&1 && return 0
        kill -0 "$wm" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

start_window_manager() {
    start_window_manager_once "$@" && return 0
    echo "the window manager did not answer; its log:"
    cat "$1"
    # Tried again a few times, a second apart: a loaded server has been seen to refuse the manager's connection
    # while it took other clients
    for attempt in 2 3 4; do
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
        sleep 1
        start_window_manager_once "$@" && return 0
        echo "the window manager did not answer (attempt $attempt; DISPLAY=$DISPLAY, the root window:" \
            "$(xwininfo -root 2>&1 | grep -m 1 -E 'Width|error' | tr -s ' ')); its log ends:"
        tail -n 3 "$1"
    done
    return 0
}
