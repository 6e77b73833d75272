#!/usr/bin/env bash
# The control for the C library's heap aborts in Ardour's headless exports: exports a session that holds no plug-in
# of ours (a MIDI track with the order log alone, step log-only of tests/processor/hosting/ardour/
# velmora-export-session.lua) again and again, at 97.3 quarter notes a minute in 5/4 as the hosting test
# ArdourOddTempoExport does, at each block size, and counts the runs that a heap abort ended ("corrupted size vs.
# prev_size", "free(): invalid pointer", "munmap_chunk(): invalid pointer", ...). The C library's per-thread cache is
# off (GLIBC_TUNABLES=glibc.malloc.tcache_count=0), so that damage to the heap meets its checks far sooner; each run
# goes under gdb, and a run that a signal ended leaves every thread's stack in the log folder. A heap abort here is
# Ardour's own; the same count beside a run of the hosting test with the same tunable (the test's tool inherits the
# environment) says whether a session with the plug-in aborts more often. Not part of the test run. Exits non-zero
# when a run did not export at all for another reason (no result and no heap abort).
#   VELMORA_HEAP_RUNS    exports per block size (10)
#   VELMORA_HEAP_BLOCKS  the block sizes ("1024 256 64")
#   VELMORA_HEAP_LOGS    folder for the output (and stacks) of the runs a signal ended or that printed no result
#                        (a new temporary folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${VELMORA_HEAP_RUNS:-10}"
blocks="${VELMORA_HEAP_BLOCKS:-1024 256 64}"
logs="${VELMORA_HEAP_LOGS:-$(mktemp -d)}"
mkdir -p "$logs"

for tool in /usr/lib/ardour7/luasession gdb; do
    if ! command -v "$tool" >/dev/null; then
        echo "needs $tool (Ardour 7's session tool and gdb)" >&2
        exit 2
    fi
done

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/ardour7/scripts"
cp "$root/tests/processor/hosting/ardour/velmora-midi-order-log.lua" "$home/.config/ardour7/scripts/"

# gdb runs the tool to its end; a signal stops it, and every thread's stack is printed before it is ended.
commands="$home/stacks.gdb"
cat >"$commands" <<'EOF'
set pagination off
set confirm off
set print thread-events off
handle SIGPIPE nostop noprint pass
handle SIG32 nostop noprint pass
handle SIG33 nostop noprint pass
run
thread apply all bt 40
kill
quit
EOF

# What the session tool's shell wrapper (ardour7-lua) sets, for the tool itself under gdb.
export LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7 \
    ARDOUR_DLL_PATH=/usr/lib/ardour7 VAMP_PATH=/usr/lib/ardour7/vamp

failed=0

for block in $blocks; do
    aborted=0

    for run in $(seq 1 "$runs"); do
        session="$home/session-$block-$run"
        output="$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
            XDG_DATA_HOME="$home/.local/share" GLIBC_TUNABLES=glibc.malloc.tcache_count=0 \
            VELMORA_ARDOUR_STEP=log-only VELMORA_ARDOUR_DIR="$session" VELMORA_ARDOUR_SECONDS=13 \
            VELMORA_ARDOUR_BLOCK="$block" VELMORA_ARDOUR_METER=5/4 VELMORA_ARDOUR_TEMPO_CHANGE=0:97.3 \
            timeout 300 gdb -batch -x "$commands" --args /usr/lib/ardour7/luasession \
            "$root/tests/processor/hosting/ardour/velmora-export-session.lua" 2>&1 || true)"
        rm -rf "$session"
        heap="$(grep -m1 -E 'corrupted |free\(\): |malloc\(\): |munmap_chunk\(\): |double free or corruption' \
            <<<"$output" || true)"
        result="$(grep -c '^RESULT ' <<<"$output" || true)"

        if grep -q 'received signal' <<<"$output" || [[ "$result" == 0 ]]; then
            printf '%s\n' "$output" >"$logs/block-$block-run-$run.txt"
        fi

        if [[ -n "$heap" ]]; then
            aborted=$((aborted + 1))
            echo "block $block, run $run: $heap (result printed: $result)"
        elif [[ "$result" == 0 ]]; then
            failed=$((failed + 1))
            echo "block $block, run $run: no result and no heap abort"
        fi
    done

    echo "block $block: $aborted of $runs exports without our plug-in ended by a heap abort"
done

echo "output of the runs a signal ended or that printed no result: $logs"
[[ "$failed" == 0 ]]
