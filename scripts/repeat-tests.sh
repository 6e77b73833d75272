#!/usr/bin/env bash
# Runs GoogleTest executables many times over in a shuffled order, to find the cases that depend on the clock, on
# the machine's load or on the order the cases run in: a developer's check, not part of scripts/test.sh.
#
#   scripts/repeat-tests.sh [--stress] [--repeat N] [--shards N] EXECUTABLE...
#
# Each executable runs with --gtest_repeat=N (20) --gtest_shuffle, its cases split into --shards processes side by
# side (1: one process), one executable after another. --stress keeps `stress -c $(nproc)` (VELMORA_STRESS_WORKERS
# workers, when set) busy on every processor meanwhile. The environment is the one CTest gives the tests: a home of
# its own, the build's variables, no DISPLAY for the model, engine and processor tests and an X server of their own
# (under xvfb-run when there is no display) for the UI's. Prints each failing case with how often it failed, keeps
# the logs in a folder it names, and exits non-zero when a case failed or a process ended badly. GoogleTest's own
# variables pass through: GTEST_FILTER='Suite.*' repeats only those cases.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

repeat=20 shards=1 stress=0
while [ $# -gt 0 ]; do
    case "$1" in
        --stress) stress=1 ;;
        --repeat) repeat="$2"; shift ;;
        --shards) shards="$2"; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { sed -n '4p' "$0" >&2; exit 2; }

logs="$(mktemp -d /tmp/repeat-tests.XXXXXX)"
home="$logs/home"
mkdir -p "$home"
stress_group=""
trap '[ -z "$stress_group" ] || kill -- -"$stress_group" 2>/dev/null || true' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

if [ "$stress" = 1 ]; then
    set -m # stress and its workers in a process group of their own, ended together
    stress -c "${VELMORA_STRESS_WORKERS:-$(nproc)}" >/dev/null 2>&1 &
    stress_group=$!
    set +m
fi

status=0
for exe in "$@"; do
    exe="$(realpath "$exe")"
    name="$(basename "$exe")"
    build="$(dirname "$(dirname "$exe")")" # build/tests/<executable>
    type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
    # The variables CTest sets (tests/CMakeLists.txt), and the system's python3 first as scripts/test.sh puts it
    env=(VELMORA_BUILD_DIR="$build" VELMORA_BUILD_TYPE="$type" VELMORA_SOURCE_DIR="$root" PATH="$logs/bin:$PATH")
    mkdir -p "$logs/bin"
    [ ! -x /usr/bin/python3 ] || ln -sfn /usr/bin/python3 "$logs/bin/python3"
    run=(env -u DISPLAY "${env[@]}")

    if [[ "$name" == tests_ui_* ]]; then
        run=(env "${env[@]}" VELMORA_TEST_OWN_DISPLAY=1)
        [ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
    fi

    pids=()
    for ((shard = 0; shard < shards; ++shard)); do
        (cd "$(dirname "$exe")" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "${run[@]}" "$exe" \
            --gtest_repeat="$repeat" --gtest_shuffle --gtest_color=no) >"$logs/$name.$shard.log" 2>&1 &
        pids+=($!)
    done

    ended=0
    for ((shard = 0; shard < shards; ++shard)); do
        code=0
        wait "${pids[$shard]}" || code=$?
        # A failing case still exits 1; anything else (a crash, an abort) ended the repeats early
        if [ "$code" != 0 ] && [ "$code" != 1 ]; then
            echo "$name shard $shard ended with status $code: $logs/$name.$shard.log"
            ended=1
        fi
    done

    # Each failure of a case prints "[  FAILED  ] Suite.Case (N ms)" once
    failures="$(cat "$logs/$name".*.log | sed -n 's/^\[  FAILED  \] \(.*\) ([0-9]* ms)$/\1/p' | sort | uniq -c)"
    passes="$(cat "$logs/$name".*.log | grep -c '^\[       OK \]' || true)"
    failed="$(cat "$logs/$name".*.log | grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' || true)"
    echo "$name: $passes passed, $failed failed"
    [ -z "$failures" ] || echo "$failures"
    [ "$failed" = 0 ] && [ "$ended" = 0 ] || status=1
done

echo "logs: $logs"
exit "$status"
