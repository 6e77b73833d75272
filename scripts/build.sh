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
# VELMORA_UNITY=ON (CI's setting) compiles the layers' and the tests' sources in unity batches: a clean build compiles
# far less, but the batches name the sources by their full paths, so a clone elsewhere cannot reuse their ccache.
unity="${VELMORA_UNITY:-OFF}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_SKIP_SOURCE_DIRS= -DVELMORA_UNITY="$unity" \
    -DVELMORA_TEST_UNITY="$unity" >/dev/null
cmake --build build --parallel "$jobs" "$@"
