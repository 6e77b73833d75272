#!/usr/bin/env bash
# Builds the plug-ins and the hosting tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own and has Ardour's headless session tool export the VST3 again and again at 97.3 quarter notes a minute in
# 5/4, at block sizes of 1024, 256 and 64 samples (the hosting test ArdourOddTempoExport). Ardour's own binaries are
# not instrumented: the sanitizer's runtime is preloaded into the tool, so that a write out of bounds, a bad free or
# undefined behaviour in the plug-in is reported where it happens, and the test fails on any report in the tool's
# output. Not part of the test run (the instrumented build takes a while, an export about ten seconds). Exits
# non-zero on any report. The sanitizer's allocator replaces the C library's, so the C library's heap aborts that
# Ardour 7.3's own export causes do not happen here (scripts/ardour-export-heap-control.sh counts those). The LV2 form
# as well: VELMORA_ASAN_FILTER='ArdourOddTempoExport.*:ArdourPositionStream.*'. Without instrumenting anything, a
# plain build's hosting test runs the tool under memcheck with
# VELMORA_ARDOUR_WRAPPER="valgrind --trace-children=yes" (about five minutes for the three exports).
#   VELMORA_ASAN_DIR     build folder (build-asan-ubsan)
#   VELMORA_JOBS         build jobs (2)
#   VELMORA_ASAN_REPEAT  rounds of the test, three exports each (25)
#   VELMORA_ASAN_FILTER  the tests (GoogleTest filter)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

dir="${VELMORA_ASAN_DIR:-build-asan-ubsan}"
jobs="${VELMORA_JOBS:-2}"
ubsan="-fsanitize=undefined -fno-sanitize=vptr"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCH=OFF \
    -DVELMORA_UNITY=ON -DVELMORA_TEST_UNITY=ON -DVELMORA_SKIP_SOURCE_DIRS= -DCMAKE_C_FLAGS="$ubsan" \
    -DCMAKE_CXX_FLAGS="$ubsan" -DCMAKE_EXE_LINKER_FLAGS="$ubsan" -DCMAKE_SHARED_LINKER_FLAGS="$ubsan" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ubsan" >/dev/null

# JUCE's LV2 helper (not instrumented) loads the instrumented plug-in to write its Turtle files: the runtime is
# preloaded for the build, leak checks off for the compilers it runs.
runtime="$(gcc -print-file-name=libasan.so)"
LD_PRELOAD="$runtime" ASAN_OPTIONS=detect_leaks=0 \
    cmake --build "$dir" --parallel "$jobs" --target Velmora_VST3 Velmora_LV2 tests_processor_hosting

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# Leaks are not what this looks for (JUCE's and Ardour's singletons live to the end); the first bad access ends the
# tool, and undefined behaviour is reported with its stack and counted by the test.
HOME="$home" XDG_CONFIG_HOME="$home/.config" VELMORA_BUILD_DIR="$root/$dir" VELMORA_BUILD_TYPE=RelWithDebInfo \
    VELMORA_SOURCE_DIR="$root" VELMORA_ARDOUR_PRELOAD="$runtime" \
    ASAN_OPTIONS="detect_leaks=0 halt_on_error=1 ${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}" \
    env -u DISPLAY "$dir/tests/tests_processor_hosting" --gtest_repeat="${VELMORA_ASAN_REPEAT:-25}" \
    --gtest_filter="${VELMORA_ASAN_FILTER:-ArdourOddTempoExport.*}"
