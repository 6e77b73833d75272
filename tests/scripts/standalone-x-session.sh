# Sourced by the Standalone scripts inside their virtual X server, with title and home set: starts openbox,
# waits until it answers, and kills the Standalone (pid) and openbox when the script ends. window_of gives the
# window of the running instance, quit ends it, first_launch writes the settings file, waits retries a check.
# openbox_config, when set, is the openbox configuration to use instead of the system one.

openbox ${openbox_config:+--config-file "$openbox_config"} >"$home/openbox.log" 2>&1 &
wm=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$wm" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

for _ in $(seq 1 40); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done

# The window of the running instance, once it is mapped (empty after 15 s)
window_of() {
    for _ in $(seq 1 150); do
        w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return; }
        kill -0 "$pid" 2>/dev/null || return
        sleep 0.1
    done
}

# The keyboard focus leaves the window w for the root window and comes back. Now and then the Standalone takes
# itself for a background application after a focus change and closes a new menu at once; a round trip of the
# focus ends that.
refocus() {
    xdotool windowfocus "$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")" 2>/dev/null
    sleep 0.2
    timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null
    sleep 0.3
}

# Quits the instance of window $1 with Ctrl+Q and waits up to 10 s for it to end; false when it did not end with
# code 0
quit() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool key ctrl+q
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; wait "$pid"; pid=; return 1; }
    wait "$pid"
    local status=$?
    pid=
    [ "$status" -eq 0 ]
}

# A first launch of binary, quit untouched, writes the settings file with the default state; exits the script on
# failure
first_launch() {
    "$binary" >"$home/first.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || { echo "FAIL: no window titled $title"; exit 1; }
    sleep 1
    quit "$w" || { echo "FAIL: the first launch did not quit cleanly"; exit 1; }
}

# Waits up to the seconds given for a check (a command and its arguments) to pass
waits() {
    local tries=$(($1 * 5))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
