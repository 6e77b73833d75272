#!/usr/bin/env bash
# Runs the placement tests of the playlist's pop-out window under a virtual X server with a window manager (openbox),
# as on a desktop: a new top-level window is framed and placed by the manager before it is where the program put it.
# Arguments: the tests_ui_playlist binary.
set -uo pipefail
binary="$1"

for tool in xvfb-run openbox; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    source "$3/window-manager.sh"
    start_window_manager "$2/openbox.log"
    VELMORA_DOCKING_DISPLAY=1 "$1" --gtest_filter="PlaylistWindowPlacement.*"
    rc=$?
    kill "$wm" 2>/dev/null
    wait 2>/dev/null
    exit $rc
' bash "$binary" "$home" "$(cd "$(dirname "$0")" && pwd)"
