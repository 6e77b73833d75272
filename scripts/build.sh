#!/usr/bin/env bash
# Configures and builds Velmora into ./build (Release). Extra arguments go to the build step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${VELMORA_JOBS:-$(nproc)}"
# clang (the fuzz build's compiler) builds the whole tree in about 60 % of gcc's processor time; CC and CXX choose
# another compiler. A build folder keeps the compiler it was first configured with.
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
    export CC=clang CXX=clang++
fi
# The layers' and the tests' sources compile in unity batches: a clean build compiles far less than one source at a
# time (the README gives the times). VELMORA_UNITY=OFF compiles each source alone, which a developer may
# prefer for small rebuilds; the test run checks that every source and header compiles alone either way. Warnings are
# shown and never stop this build (VELMORA_WERROR=ON makes them fatal); the test run fails on any.
unity="${VELMORA_UNITY:-ON}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_SKIP_SOURCE_DIRS= -DVELMORA_UNITY="$unity" \
    -DVELMORA_TEST_UNITY="$unity" -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
cmake --build build --parallel "$jobs" "$@"
