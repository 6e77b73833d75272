#!/usr/bin/env bash
# Recording the Standalone's JACK output and playing sounds into its inputs inside a test's X session (sourced
# after standalone-x-session.sh). When the script ends a recording or player still running is killed and the X
# session's cleanup runs.
#   jack_wait_ports TITLE [in]    sets ports and inputs to the Standalone's output and input ports, waiting up to
#                                 10 s for its outputs (and, given "in", its inputs too); fails when none came. A
#                                 Standalone whose JACK client did not open is started once more (launch_window)
#   jack_record SECONDS FILE [B]  records the output ports into FILE as a B-bit WAV (16 unless given); fails, with
#                                 jack_capture's log printed, when nothing was written
#   jack_record_steady SECONDS FILE [B]
#                                 jack_record for a sound that holds still (a held note, a loop): when the server
#                                 logged a cycle that a client did not finish meanwhile, the recording may have lost
#                                 or repeated a cycle, and it is made again, up to three times in all
#   jack_xruns                    the count of those cycles so far
#   jack_capture_stop             kills a recording still running (for a caller that sets an EXIT trap of its own)
#   jack_play CLIENT WAV [--loop] plays WAV into the input ports (jack_wait_ports TITLE in first) in the background
#                                 as the JACK client CLIENT (jack-wav-player.py), its log in $home/player.log
#   jack_play_played SECONDS      waits until that player has played its WAV once through
#   jack_play_stop                ends that player, waiting for it
capture_pid=
player_pid=
ports=
inputs=

jack_wait_ports() {
    local attempt
    for attempt in 1 2; do
        for _ in $(seq 100); do
            ports=$(jack_lsp 2>/dev/null | grep "^$1:out" | tr "\n" " ")
            inputs=$(jack_lsp 2>/dev/null | grep "^$1:in" | tr "\n" " ")
            [ -n "$ports" ] && { [ "${2:-}" != in ] || [ -n "$inputs" ]; } && return 0
            sleep 0.1
        done
        # With several servers starting and stopping at once the Standalone's own clients now and then fail to open
        # too ("Cannot open ... client" in its log), and it starts without a device: it is started once more
        [ "$attempt" = 1 ] && [ -n "${w:-}" ] && [ -n "${standalone_log:-}" ] \
            && tail -c "+${standalone_log_start:-1}" "$standalone_log" 2>/dev/null | grep -q "Cannot open .* client" \
            || break
        echo "the Standalone's JACK client did not open: it is started again"
        quit "$w" || break
        launch_window "$standalone_log"
    done
    jack_lsp
    return 1
}

jack_record() {
    local args=() port
    for port in $ports; do args+=(--port "$port"); done
    args+=(--channels "$(wc -w <<<"$ports")")
    # With several servers starting and stopping at once a client now and then fails to open: tried three times
    for _ in 1 2 3; do
        timeout 20 jack_capture --daemon --no-stdin -f wav -b "${3:-16}" -d "$1" "${args[@]}" "$2" >"$2.log" 2>&1 &
        capture_pid=$!
        wait "$capture_pid"
        capture_pid=
        [ -s "$2" ] && return 0
        grep -q "Cannot open jack_capture client" "$2.log" || break
        sleep 0.5
    done
    echo "jack_capture wrote nothing:"
    cat "$2.log"
    return 1
}

# The cycles the server logged that a client did not finish: in a journey's X session the server that
# jack_journey_start started logs to $home/jackd.log
jack_xruns() { grep -c "XRun" "${jack_dummy_log:-$home/jackd.log}" 2>/dev/null || true; }

jack_record_steady() {
    local attempt before
    for attempt in 1 2 3; do
        before=$(jack_xruns)
        jack_record "$@" || return 1
        [ "$(jack_xruns)" = "$before" ] && return 0
        echo "the server missed a cycle during the recording of $2 (attempt $attempt)"
    done
    return 0
}

jack_capture_stop() {
    [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
    capture_pid=
}

jack_play() {
    python3 "$scripts/jack-wav-player.py" "$@" $inputs >"$home/player.log" 2>&1 &
    player_pid=$!
}

# Waits up to $1 seconds until the WAV jack_play plays has gone out once (the player tells it); false when not
jack_play_played() {
    local tries
    for tries in $(seq 1 $(($1 * 10))); do
        grep -q "^played " "$home/player.log" 2>/dev/null && return 0
        kill -0 "$player_pid" 2>/dev/null || return 1
        [ "$tries" -lt $(($1 * 10)) ] && sleep 0.1
    done
    return 1
}

jack_play_stop() {
    [ -n "$player_pid" ] || return 0
    kill "$player_pid" 2>/dev/null
    wait "$player_pid" 2>/dev/null
    player_pid=
}

# The header's play button starts the transport (the Standalone driven through its control channel); once the
# output is heard, within 20 short recordings, its first 0.3 s is in $home/start.wav and a steady second of the held
# sound in $home/held.wav. header_play_stop presses the button again and waits for the transport to stop.
header_playing() { control_wait 10 report -- "text=~^header_play .* playing=$1\$" >/dev/null; }
header_play_and_hold() {
    local tries
    control_press header.play || fail "the play button took no press"
    header_playing 1 || fail "the play button did not start the transport"
    for tries in $(seq 1 20); do
        jack_record 0.3 "$home/start.wav" || fail "jack_capture wrote nothing"
        python3 "$scripts/standalone-jack-audio.py" silent "$home/start.wav" >/dev/null || break
    done
    [ "$tries" -lt 20 ] || fail "the notes are not heard on the JACK output"
    jack_record_steady 1 "$home/held.wav" || fail "jack_capture wrote nothing"
}
header_play_stop() {
    control_press header.play || fail "the play button took no second press"
    header_playing 0 || fail "the play button did not stop the transport"
}

jack_capture_cleanup() {
    local status=$?
    jack_capture_stop
    [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
    # (the session's cleanup tells of a failed script by the status it ended with)
    (exit "$status")
    cleanup
}
trap jack_capture_cleanup EXIT
