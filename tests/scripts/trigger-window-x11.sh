#!/usr/bin/env bash
# Runs the trigger window's pop-out and dock test under a virtual X server with a window manager (openbox), as on a
# desktop: the pop-out window is framed and mapped by the manager and found by its title. Arguments: the
# tests_ui_midi binary.
set -uo pipefail
binary="$1"

for tool in xvfb-run openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    source "$3/window-manager.sh"
    start_window_manager "$2/openbox.log"
    VELMORA_DOCKING_DISPLAY=1 "$1" --gtest_filter="TriggerWindowTest.PopsOutIntoItsOwnDesktopWindowAndDocksBack"
    rc=$?
    kill "$wm" 2>/dev/null
    wait 2>/dev/null
    exit $rc
' bash "$binary" "$home" "$(cd "$(dirname "$0")" && pwd)"
