#!/usr/bin/env bash
# Builds the rack's tests with ThreadSanitizer in build-tsan and runs the thread stress tests and the worker pool's
# tests there. Not part of the test run (the instrumented build takes a while); run it after changing the rack's
# threads. Exits non-zero on any report.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${VELMORA_JOBS:-$(nproc)}"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BUILD_PLUGINS=OFF \
    -DVELMORA_BUILD_BENCH=OFF -DVELMORA_SKIP_SOURCE_DIRS= >/dev/null
cmake --build build-tsan --parallel "$jobs" --target tests_rack

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
env -u DISPLAY build-tsan/tests/tests_rack --gtest_filter='RackStress.*:Workers.*:RackRender.*'
