#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
bash scripts/build.sh

# Tests must not touch the real user's folders.
home="$(mktemp -d)"
fuzz=""
alone=""
trap 'rm -rf "$home"; for group in "$fuzz" "$alone"; do [ -z "$group" ] || kill -- -"$group" 2>/dev/null || true; done' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

# The tests' python3 is the system's, whose modules scripts/setup.sh installs (python3-mido, python3-cbor2): one of a
# version manager first on the PATH has none of them, and its shims start a chain of processes at each of the
# journeys' many calls.
if [ -x /usr/bin/python3 ]; then
    mkdir -p "$root/build/test-bin"
    ln -sfn /usr/bin/python3 "$root/build/test-bin/python3"
    export PATH="$root/build/test-bin:$PATH"
fi

# The fuzz targets, built with clang's address and undefined-behaviour sanitizers and run a few seconds each from
# their seeds (VELMORA_FUZZ_SECONDS, 2 by default); VELMORA_SKIP_FUZZ=1 leaves them out. They build and run while the
# tests run, at the lowest priority, so that they take only the processor time the tests leave idle (the tests wait
# on windows, processes and timers; a fuzz run is bounded by its seconds, not by its inputs); their output goes to
# build/fuzz.log and is shown once the tests are done.
fuzz_log="$root/build/fuzz.log"

if [ "${VELMORA_SKIP_FUZZ:-0}" != 1 ]; then
    # A process group of its own (job control, in the same session: a session of its own would make the scheduler
    # weigh it against the tests as a separate group, whatever its niceness), so an early exit stops all of it.
    set -m
    nice -n 19 bash "$root/scripts/fuzz-smoke.sh" >"$fuzz_log" 2>&1 &
    fuzz=$!
    set +m
fi

cd build
jobs="${VELMORA_JOBS:-$(nproc)}"

# The model and engine tests first, without a display; then the rest on a virtual one. A test executable's shard
# takes a "processor" slot, one per processor. The Standalone journeys (each on an X server, home and JACK server of
# its own) mostly wait on windows, processes and timers (a fifth of a processor each, measured), so they take
# "journey" slots beside them: four for each processor, from two up to eight (VELMORA_JOURNEY_SLOTS, when set, says
# how many). The slots are written into a resource file in the build folder.
journey_slots="${VELMORA_JOURNEY_SLOTS:-$((jobs * 4 < 2 ? 2 : (jobs * 4 > 8 ? 8 : jobs * 4)))}"
cat >journey-resources.json <<EOF
{
  "version": { "major": 1, "minor": 0 },
  "local": [
    { "journey": [ { "id": "0", "slots": $journey_slots } ], "processor": [ { "id": "0", "slots": $jobs } ] }
  ]
}
EOF
# The executables whose cases each run as a test of their own list them on the first run after a build, into files
# in the build folder. They are listed once, here: two runs at once would each rewrite a list while the other reads
# it, and lose or double its tests.
listing=0
listed=$(env -u DISPLAY ctest -N 2>&1) || listing=$?
if [ "$listing" != 0 ] || grep -q "CMake Error\|Error running test executable" <<<"$listed"; then
    echo "$listed" | grep -v "^  Test *#"
    echo "the tests could not be listed ($listing)"
    exit 1
fi
echo "$(tail -n 1 <<<"$listed")"

# The tests labelled "alone" (audio that must keep pace in real time, pointer timings) run one at a time from the
# start, at normal priority, each on X and JACK servers of its own; the rest of the suite runs beside them at a lower
# priority (and the fuzz build lower still), so they get the processor time they ask for and the others take the
# rest. Their output follows the suite's.
#
# A test that fails runs once more (its first output is shown all the same): a machine loaded by the whole suite may
# starve a window or a server past a wait. A test that needs the second run is named at the end, to be mended.
retry=(--repeat until-pass:2)
alone_log="$root/build/alone-tests.log"
suite_log="$root/build/suite-tests.log"
set -m
env -u DISPLAY ctest -L '^alone$' --output-on-failure --timeout 900 "${retry[@]}" >"$alone_log" 2>&1 &
alone=$!
set +m
suite=0
{
    nice -n 10 env -u DISPLAY ctest -L nodisplay --output-on-failure --parallel "$jobs" --timeout 900 "${retry[@]}" \
        || suite=$?
    nice -n 10 xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest -LE '^(nodisplay|alone)$' --output-on-failure --parallel "$((jobs + journey_slots))" --timeout 900 \
        --resource-spec-file "$root/build/journey-resources.json" "${retry[@]}" || suite=$?
} > >(tee "$suite_log") 2>&1
tee_pid=$!
# Waits for a background job ($1), shows its output ($2) under its name ($3) and returns its status
finish_job() {
    local status=0
    wait "$1" || status=$?
    echo "---- $3"
    cat "$2"
    [ "$status" = 0 ] || echo "$3 failed ($status)"
    return "$status"
}

alone_status=0
finish_job "$alone" "$alone_log" "the tests that run alone" || alone_status=$?
alone=""
wait "$tee_pid" 2>/dev/null || true
# The tests that failed once and passed when run again
flaky=$(cat "$suite_log" "$alone_log" | sed -n 's/^ *[0-9]*\/*[0-9]* *Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*/\1/p' | sort -u)
for name in $flaky; do
    grep -Eq "Test +#[0-9]+: $name \.+ +Passed" "$suite_log" "$alone_log" && echo "passed only when run again: $name"
done
[ "$suite" = 0 ] || { echo "the suite failed ($suite)"; exit "$suite"; }
[ "$alone_status" = 0 ] || exit "$alone_status"

if [ -n "$fuzz" ]; then
    status=0
    finish_job "$fuzz" "$fuzz_log" "the fuzz targets" || status=$?
    fuzz=""
    [ "$status" = 0 ] || exit "$status"
fi
