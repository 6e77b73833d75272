#!/usr/bin/env bash
# Starts a Standalone build under a virtual X server and waits until its window is mapped.
set -uo pipefail
binary="$1"
title="$2"

if [ ! -x "$binary" ]; then
    echo "no standalone binary at $binary"
    exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    "$1" >"$3/out.log" 2>&1 &
    pid=$!
    found=0
    for _ in $(seq 1 120); do
        if xwininfo -root -tree 2>/dev/null | grep -F "\"$2\"" | grep -qv "0x0+"; then
            found=1
            break
        fi
        if ! kill -0 $pid 2>/dev/null; then
            echo "standalone exited early"
            cat "$3/out.log"
            exit 1
        fi
        sleep 0.25
    done
    xwininfo -root -tree | grep -F "\"$2\"" || true
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    [ $found -eq 1 ] || { echo "no window titled $2"; cat "$3/out.log"; exit 1; }
    echo "window opened"
' _ "$binary" "$title" "$home"
