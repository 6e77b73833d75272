#!/usr/bin/env bash
# Builds the rack's and the processor's tests with ThreadSanitizer in a build folder of their own and runs the
# thread stress tests there: the rack's threads and worker pool, the processor's blocks rendering the rack while
# the message thread loads, copies and removes layers and effects, moves macros and switches multi-core
# rendering and a host thread saves and restores the state, and the processor's blocks running while the
# message thread opens and closes MIDI ports, starts and stops previews and edits cues, and a host thread
# automates the slots, and the effect chain's blocks rendering the test effects while the message thread reorders
# them. Not part of the test run (the instrumented build takes a while); run it after changing the rack's, the
# processor's or the effect chain's threads. Exits non-zero on any report.
#   VELMORA_TSAN_DIR   build folder (build-tsan)
#   VELMORA_JOBS       build jobs (2)
#   VELMORA_TSAN_ONLY  "rack", "processor" or "chain" to build and run only one of the three
#   VELMORA_TSAN_REPEAT  runs of the processor's and the chain's tests (2)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

dir="${VELMORA_TSAN_DIR:-build-tsan}"
jobs="${VELMORA_JOBS:-2}"
only="${VELMORA_TSAN_ONLY:-}"
# The hosting tests' own plug-ins are built (instrumented too) without the product's: the chain's test hosts them.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BUILD_PLUGINS=OFF \
    -DVELMORA_BUILD_TEST_PLUGINS=ON -DVELMORA_BUILD_BENCH=OFF -DVELMORA_SKIP_SOURCE_DIRS= >/dev/null

wants() { [[ -z "$only" || "$only" == "$1" ]]; }

targets=()
wants rack && targets+=(tests_processor_rack)
wants processor && targets+=(tests_processor_plugin)
wants chain && targets+=(tests_processor_hosting)
cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"

# The processor's tests run twice (VELMORA_TSAN_REPEAT): a race between a block and a port or preview change
# shows only when the two meet. The whole run takes about a quarter of an hour.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

# The test that a block of cheap copies stays on the audio thread is left out: instrumented, the copies are no
# longer cheap, and the workers pay for them.
if wants rack; then
    env -u DISPLAY "$dir/tests/tests_processor_rack" \
        --gtest_filter='RackStress.*:Workers.*:RackRender.*:-RackRender.ABlockOfCheapCopiesStaysOnTheAudioThread'
fi

if wants processor; then
    env -u DISPLAY "$dir/tests/tests_processor_plugin" --gtest_repeat="${VELMORA_TSAN_REPEAT:-2}" \
        --gtest_filter='ProcessorThreads.*:ProcessorBlockAllocations.*:MidiBridgeOut.*:ProcessorMidiInputs.*:ProcessorMidiPorts.*:ProcessorPreview.*'
fi

# Two effects swapped 1,000 times while blocks render, one of them bypassed.
if wants chain; then
    env -u DISPLAY "$dir/tests/tests_processor_hosting" --gtest_repeat="${VELMORA_TSAN_REPEAT:-2}" \
        --gtest_filter='FxChainThreads.*'
fi
