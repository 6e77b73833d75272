#!/usr/bin/env bash
# A private dummy JACK server for one test script (sourced). JACK keeps its servers in a registry of eight slots
# that a server gives back only when it exits cleanly, and a dead server's slot is taken again only by a server of
# the same name: so each script names its server once (no process id) and stops it with SIGTERM, waiting for it.
#   jack_dummy_start NAME LOG [PERIOD]
#                               exports JACK_DEFAULT_SERVER=NAME, starts jackd at 48 kHz with PERIOD frames a cycle
#                               (256 unless given), its output in LOG (kept in jack_dummy_log); fails when its
#                               server never answers (or the name is another running server's)
#   jack_dummy_stop             SIGTERM, up to 5 s for it to go, then SIGKILL
#   jack_journey_start NAME [PERIOD]
#                               for a journey with its private home folder in $home: stops the server and removes
#                               $home when the script ends, starts the server with its log in $home/jackd.log, and
#                               skips the script (exit 77, the log shown) when it does not start
jack_dummy_pid=
jack_dummy_log=

jack_server_answers() { timeout 5 jack_lsp >/dev/null 2>&1; }

jack_dummy_alive() {
    local state
    state=$(ps -o stat= -p "$jack_dummy_pid" 2>/dev/null) && [[ $state != Z* ]]
}

jack_dummy_start() {
    export JACK_DEFAULT_SERVER="$1"
    jack_dummy_log="$2"
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p "${3:-256}" >"$2" 2>&1 &
    jack_dummy_pid=$!

    # A server of that name that another run started answers too: only this one's own server counts, and a
    # jackd that finds its name taken goes soon after it starts
    for _ in $(seq 100); do
        if jack_server_answers; then
            sleep 0.3
            jack_dummy_alive && return 0
            return 1
        fi
        jack_dummy_alive || return 1
        sleep 0.1
    done

    return 1
}

jack_dummy_stop() {
    [ -n "$jack_dummy_pid" ] || return 0
    kill "$jack_dummy_pid" 2>/dev/null

    for _ in $(seq 50); do
        jack_dummy_alive || break
        sleep 0.1
    done

    kill -9 "$jack_dummy_pid" 2>/dev/null
    wait "$jack_dummy_pid" 2>/dev/null
    jack_dummy_pid=
}

jack_journey_stop() {
    jack_dummy_stop
    rm -rf "$home"
}

jack_journey_start() {
    trap jack_journey_stop EXIT INT TERM

    if ! jack_dummy_start "$1" "$home/jackd.log" "${@:2}"; then
        echo "SKIP: jackd does not start here"
        cat "$home/jackd.log"
        exit 77
    fi
}
