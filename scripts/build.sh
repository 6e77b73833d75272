#!/usr/bin/env bash
# Configures and builds Velmora into ./build (Release). Extra arguments go to the build step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${VELMORA_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_SKIP_SOURCE_DIRS= >/dev/null
cmake --build build --parallel "$jobs" "$@"
