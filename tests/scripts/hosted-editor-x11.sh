#!/usr/bin/env bash
# Runs the native docking tests of the hosted plug-in editor, the desktop tests of the effect editors' windows and
# the window of an outside instrument's own UI program under a virtual X server with a window manager (openbox), as on a desktop: top-level windows are framed and mapped
# by the manager (which keeps a pinned window above), the editor's own window lives inside the view's. Arguments:
# the tests_ui_hosting binary.
set -uo pipefail
binary="$1"

for tool in xvfb-run openbox xwininfo wmctrl; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    source "$3/window-manager.sh"
    start_window_manager "$2/openbox.log"
    VELMORA_DOCKING_DISPLAY=1 "$1" --gtest_filter="NativeDocking.*:FxEditorWindowDesktop.*:Lv2OwnWindow.*"
    rc=$?
    kill "$wm" 2>/dev/null
    wait 2>/dev/null
    exit $rc
' bash "$binary" "$home" "$(cd "$(dirname "$0")" && pwd)"
