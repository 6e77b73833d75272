#!/usr/bin/env bash
# Opens Velmora's LV2 in jalv on a private dummy JACK server and closes it again, five times: jalv must exit
# within 10 s of SIGINT each time, and the server must still answer jack_lsp. Arguments: the LV2 folder, the
# plug-in URI, and the library preloaded into jalv (see tests/support/JackWithoutPortMetadata.c). Everything it
# starts is killed when it ends.
set -uo pipefail
export LV2_PATH="$(realpath "$1")"
uri="$2"
preload="$3"
export JACK_DEFAULT_SERVER="velmora-open-close-$$"
export HOME="$(mktemp -d)"
jackd_pid=""
jalv_pid=""

cleanup() {
    [[ -n "$jalv_pid" ]] && kill -9 "$jalv_pid" 2>/dev/null
    [[ -n "$jackd_pid" ]] && { kill "$jackd_pid" 2>/dev/null; sleep 0.5; kill -9 "$jackd_pid" 2>/dev/null; }
    rm -rf "$HOME"
}
trap cleanup EXIT INT TERM

server_answers() { timeout 5 jack_lsp >/dev/null 2>&1; }

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >"$HOME/jackd.log" 2>&1 &
jackd_pid=$!

for _ in $(seq 100); do server_answers && break; sleep 0.1; done
server_answers || { echo "jackd did not start"; cat "$HOME/jackd.log"; exit 1; }

for round in 1 2 3 4 5; do
    # jalv reads commands from stdin and quits on SIGINT; the fifo stays open so that it waits for the signal.
    fifo="$HOME/stdin-$round"
    mkfifo "$fifo"
    LD_PRELOAD="$preload" jalv -n velmora "$uri" <"$fifo" >"$HOME/jalv-$round.log" 2>&1 &
    jalv_pid=$!
    exec 3>"$fifo"

    for _ in $(seq 200); do
        timeout 5 jack_lsp 2>/dev/null | grep -q '^velmora:' && break
        sleep 0.1
    done

    if ! timeout 5 jack_lsp 2>/dev/null | grep -q '^velmora:'; then
        echo "round $round: jalv did not open the plug-in"
        cat "$HOME/jalv-$round.log"
        exit 1
    fi

    sleep 1
    kill -INT "$jalv_pid"

    for _ in $(seq 100); do kill -0 "$jalv_pid" 2>/dev/null || break; sleep 0.1; done

    exec 3>&-

    if kill -0 "$jalv_pid" 2>/dev/null; then
        echo "round $round: jalv did not exit within 10 s"
        exit 1
    fi

    wait "$jalv_pid" 2>/dev/null
    jalv_pid=""

    if ! server_answers; then
        echo "round $round: the JACK server no longer answers"
        exit 1
    fi

    echo "round $round: closed, server answers"
done
