#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
bash scripts/build.sh

# Tests must not touch the real user's folders.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

cd build
jobs="${VELMORA_JOBS:-$(nproc)}"

# The model and engine tests first, without a display; then the rest on a virtual one.
env -u DISPLAY ctest -L nodisplay --output-on-failure --parallel "$jobs" --timeout 900
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest -LE nodisplay --output-on-failure --parallel "$jobs" --timeout 900

# The fuzz targets, built with clang's address and undefined-behaviour sanitizers, a few seconds each from their
# seeds (VELMORA_FUZZ_SECONDS, 2 by default); VELMORA_SKIP_FUZZ=1 leaves them out.
if [ "${VELMORA_SKIP_FUZZ:-0}" != 1 ]; then
    bash "$root/scripts/fuzz-smoke.sh"
fi
