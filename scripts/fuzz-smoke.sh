#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer, which stops at its first
# report) in ./build-fuzz and runs each for a few seconds from its seeds (CTest label "fuzz").
# VELMORA_FUZZ_SECONDS sets the seconds per target (default 2); extra arguments go to ctest (e.g. -R fuzz_notes).
# VELMORA_FUZZ_BUILD_ONLY=1 builds the targets and runs none (scripts/test.sh builds them while the tests run).
# The layers compile in unity batches, as the main build does (VELMORA_UNITY=OFF compiles each source alone): the
# sanitizers' code is the same, at about two thirds of the processor time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${VELMORA_JOBS:-$(nproc)}"
seconds="${VELMORA_FUZZ_SECONDS:-2}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_FUZZ=ON \
    -DVELMORA_BUILD_PLUGINS=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_SKIP_SOURCE_DIRS= \
    -DVELMORA_FUZZ_SECONDS="$seconds" -DVELMORA_UNITY="${VELMORA_UNITY:-ON}" >/dev/null

mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\([a-z0-9_]*_fuzzer\): .*/\1/p' | sort -u)
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]}"

if [ "${VELMORA_FUZZ_BUILD_ONLY:-0}" = 1 ]; then
    exit 0
fi

cd build-fuzz
env -u DISPLAY ctest -L fuzz --output-on-failure --parallel "$jobs" "$@"
