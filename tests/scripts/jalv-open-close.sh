#!/usr/bin/env bash
# Opens Velmora's LV2 in jalv on a private dummy JACK server and closes it again, five times, as a musician's jalv
# does (its ports carry jalv's metadata: a pretty name and an order each). The plug-in must give jalv its two audio
# outputs and its MIDI ports and no more, jalv must exit within 3 s of SIGINT (it takes about 0.2 s) each time, and the server must still
# answer jack_lsp. jackd 1.9.21 hangs closing a client whose ports carry metadata once it has a few dozen ports, and
# a server hung that way holds every other client too. Arguments: the LV2 folder and the plug-in URI. Everything it
# starts is killed when it ends.
set -uo pipefail
export LV2_PATH="$(realpath "$1")"
uri="$2"
export HOME="$(mktemp -d)"
# jalv opens no window here, and the plug-in none either: with DISPLAY unset JUCE would connect to :0 whenever one
# runs (another program's display, which may go away during the run and end jalv with it: "X connection to :0.0
# broken"), so DISPLAY names a display that cannot exist
export DISPLAY=":none"
source "$(dirname "$0")/jack-dummy-server.sh"
source "$(dirname "$0")/jalv-wait.sh"
jalv_pid=""
expected_ports="velmora:audio_out_1 velmora:audio_out_2 velmora:in velmora:out"

cleanup() {
    [[ -n "$jalv_pid" ]] && kill -9 "$jalv_pid" 2>/dev/null
    jack_dummy_stop
    rm -rf "$HOME"
}
trap cleanup EXIT INT TERM

# The plug-in's ports as the server lists them. Under load a client now and then fails to connect to the server (as
# jalv's does, below): jack_lsp then exits non-zero at once, which says nothing about the ports, so it is asked again,
# up to three times; its last complaint is kept in $HOME/jack_lsp.err for the report.
ports() {
    local listing
    for _ in 1 2 3; do
        if listing=$(timeout 5 jack_lsp 2>"$HOME/jack_lsp.err"); then
            printf '%s\n' "$listing" | grep '^velmora:' | sort | tr '\n' ' ' | sed 's/ $//'
            return 0
        fi
        sleep 0.2
    done
    return 1
}
midi_output_listed() { [[ " $(ports) " == *" velmora:out "* ]]; }

report_server() {
    echo "jack_lsp's last complaint:"
    cat "$HOME/jack_lsp.err" 2>/dev/null
    echo "the server's log:"
    cat "$HOME/jackd.log"
}

# A dummy server that dies at its start on a busy machine is started once more.
for attempt in 1 2; do
    if jack_dummy_start "velmora-open-close" "$HOME/jackd.log"; then
        sleep 0.2
        jack_server_answers && jack_dummy_alive && break
    fi
    jack_dummy_stop
done
jack_server_answers || { echo "jackd did not start"; cat "$HOME/jackd.log"; exit 1; }

for round in 1 2 3 4 5; do
    # jalv reads commands from stdin and quits on SIGINT; the fifo stays open so that it waits for the signal. It
    # registers the ports one by one: the list is read once it holds the MIDI output, the last port (on a busy
    # machine that takes many seconds: it gets 40 s, five of which fit the time-out). With several
    # JACK servers starting and stopping at once, a client now and then fails to open: jalv then ends at once and
    # is started again, up to three times.
    for attempt in 1 2 3; do
        fifo="$HOME/stdin-$round-$attempt"
        mkfifo "$fifo"
        jalv -n velmora "$uri" <"$fifo" >"$HOME/jalv-$round.log" 2>&1 &
        jalv_pid=$!
        exec 3>"$fifo"

        jalv_waits 40 midi_output_listed
        kill -0 "$jalv_pid" 2>/dev/null && break
        exec 3>&-
        grep -q "Failed to connect to audio system" "$HOME/jalv-$round.log" || break
        echo "round $round: jalv could not open its JACK client: started again"
    done

    found=$(ports)

    if [[ -z "$found" ]]; then
        echo "round $round: jalv did not open the plug-in"
        jalv_report "$HOME/jalv-$round.log"
        report_server
        exit 1
    fi

    if [[ "$found" != "$expected_ports" ]]; then
        echo "round $round: the plug-in's JACK ports are \"$found\", expected \"$expected_ports\""
        exit 1
    fi

    sleep 1
    asked=$(date +%s%N)
    kill -INT "$jalv_pid"

    # bash reaps its finished child at once, so kill -0 fails as soon as jalv has exited. It closes in about 0.2 s;
    # the bound leaves room for a loaded machine and still tells a close that hangs in the server (15 s and more).
    for _ in $(seq 60); do kill -0 "$jalv_pid" 2>/dev/null || break; sleep 0.05; done

    exec 3>&-

    if kill -0 "$jalv_pid" 2>/dev/null; then
        echo "round $round: jalv did not exit within 3 s"
        exit 1
    fi

    wait "$jalv_pid" 2>/dev/null
    jalv_pid=""

    if ! jack_server_answers; then
        echo "round $round: the JACK server no longer answers"
        report_server
        exit 1
    fi

    echo "round $round: closed in $(( ($(date +%s%N) - asked) / 1000000 )) ms, server answers"
done
