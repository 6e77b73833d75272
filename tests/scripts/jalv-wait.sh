# Sourced by the jalv scripts: the one wait they use for jalv (its pid in jalv_pid) to show something.
#   jalv_waits SECONDS CHECK...   runs the check (a command and its arguments) every 0.1 s until it passes (0), jalv
#                                 ends (1) or SECONDS have gone by (2). On a busy machine jalv takes far longer to
#                                 load the plug-in and show its UI than on an idle one (where it takes about a
#                                 second): the callers give it as long as their test's time-out leaves room for.
#   jalv_report LOG               tells whether jalv still runs and prints its log LOG: what a failed wait shows.
jalv_waits() {
    local deadline=$(( $(date +%s) + $1 ))
    shift

    while :; do
        "$@" && return 0
        kill -0 "$jalv_pid" 2>/dev/null || return 1
        [ "$(date +%s)" -lt "$deadline" ] || return 2
        sleep 0.1
    done
}

jalv_report() {
    if kill -0 "$jalv_pid" 2>/dev/null; then
        echo "jalv (pid $jalv_pid) still runs; its log $1:"
    else
        echo "jalv (pid $jalv_pid) has ended; its log $1:"
    fi
    cat "$1"
}
