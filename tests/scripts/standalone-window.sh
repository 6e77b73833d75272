#!/usr/bin/env bash
# Starts a Standalone build under a virtual X server and waits until its window is mapped.
# An optional third argument WIDTHxHEIGHT also checks the size of the window's contents.
set -uo pipefail
binary="$1"
title="$2"
size="${3:-}"

if [ ! -x "$binary" ]; then
    echo "no standalone binary at $binary"
    exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# (an empty synth-guide feed address: the Standalone downloads no guides)
HOME="$home" XDG_CONFIG_HOME="$home/.config" VELMORA_SYNTH_GUIDES_ADDRESS="${VELMORA_SYNTH_GUIDES_ADDRESS-}" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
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

    sized=1
    if [ $found -eq 1 ] && [ -n "$4" ]; then
        # The standalone window frames the editor: 4 px borders and a 26 px title bar unless the title
        # bar is native (no window manager runs here, so it is not)
        sized=0
        want_w=${4%x*}
        want_h=${4#*x}
        for _ in $(seq 1 20); do
            geometry=$(xwininfo -root -tree | grep -F "\"$2\"" | grep -v "0x0+" | head -n 1 \
                | grep -Eo "[0-9]+x[0-9]+\+" | head -n 1 | tr -d "+")
            got_w=${geometry%x*}
            got_h=${geometry#*x}
            if [ -n "$geometry" ] && { [ "$geometry" = "$4" ] \
                || { [ $((got_w - 8)) -eq "$want_w" ] && [ $((got_h - 34)) -eq "$want_h" ]; }; }; then
                sized=1
                break
            fi
            sleep 0.25
        done
        echo "window geometry $geometry, editor wanted $4"
    fi

    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    [ $found -eq 1 ] || { echo "no window titled $2"; cat "$3/out.log"; exit 1; }
    [ $sized -eq 1 ] || { echo "window is not $4"; exit 1; }
    echo "window opened"
' _ "$binary" "$title" "$home" "$size"
