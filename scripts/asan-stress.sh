#!/usr/bin/env bash
# Builds the plug-ins and the hosting tests with AddressSanitizer in a build folder of their own and runs the hosting
# tests that load the built LV2 and VST3 again and again: each round makes, prepares, plays and frees instances
# while the plug-in's own message thread runs its timers and async updates, and a fault of the heap that a plain
# build shows once in dozens of runs is reported at its first bad access. Not part of the test run (the
# instrumented build takes a while); run it after changing how the processor starts or ends, or the wrappers'
# patches. Exits non-zero on any report.
#   VELMORA_ASAN_DIR     build folder (build-asan)
#   VELMORA_JOBS         build jobs (2)
#   VELMORA_ASAN_REPEAT  rounds of the tests (100; about ten minutes)
#   VELMORA_ASAN_FILTER  the tests (GoogleTest filter)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

dir="${VELMORA_ASAN_DIR:-build-asan}"
jobs="${VELMORA_JOBS:-2}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCH=OFF \
    -DVELMORA_SKIP_SOURCE_DIRS= >/dev/null

# JUCE's LV2 helper (a program of the JUCE package, not instrumented) loads the instrumented plug-in to write its
# Turtle files: the sanitizer's runtime is preloaded for the build, leak checks off for the compilers it runs.
LD_PRELOAD="$(gcc -print-file-name=libasan.so)" ASAN_OPTIONS=detect_leaks=0 \
    cmake --build "$dir" --parallel "$jobs" --target Velmora_VST3 Velmora_LV2 tests_processor_hosting

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# Leaks are not what this looks for (JUCE's singletons live to the end); the first bad access ends the run.
HOME="$home" XDG_CONFIG_HOME="$home/.config" VELMORA_BUILD_DIR="$root/$dir" VELMORA_BUILD_TYPE=RelWithDebInfo \
    VELMORA_SOURCE_DIR="$root" ASAN_OPTIONS="detect_leaks=0 halt_on_error=1 ${ASAN_OPTIONS:-}" \
    env -u DISPLAY "$dir/tests/tests_processor_hosting" --gtest_repeat="${VELMORA_ASAN_REPEAT:-100}" \
    --gtest_filter="${VELMORA_ASAN_FILTER:-*HostedPlugin.*:*PluginWrapper.*:MidiStampHosting.EveryOutputEventOfTheLv2*}"
