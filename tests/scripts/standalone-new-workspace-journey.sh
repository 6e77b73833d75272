#!/usr/bin/env bash
# File > New Workspace in the Standalone under a virtual X server with openbox, driven through its test control
# channel: a workspace at 97 BPM in D Dorian (the scale shown, locked and folded) with Tuning Snap on a 432 Hz
# reference starts anew at 120 BPM, in no key and with Tuning Snap off at 440 Hz, as a new workspace does: the
# channel's state and the state saved on quit say so.
# Usage: standalone-new-workspace-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
names="tempoBpm scaleHighlight scaleRoot scaleMode scaleLock scaleFold tuneSnapOn tuneSnapHz"
saved() { state attrs "$settings" $names | paste -sd " "; }
# Whether the values $1 match the expected $2, token by token, numbers by value
same() {
    python3 -c "
import sys
def equal(a, b):
    try:
        return abs(float(a) - float(b)) < 1e-4
    except ValueError:
        return a == b
got, want = sys.argv[1].split(), sys.argv[2].split()
sys.exit(0 if len(got) == len(want) and all(map(equal, got, want)) else 1)" "$1" "$2"
}

first_launch
state put "$settings" 1:62:0:1 || fail "the saved state takes no notes"
state set "$settings" tempoBpm=97 scaleHighlight=1 scaleRoot=2 scaleMode=1 scaleLock=1 scaleFold=1 tuneSnapOn=1 \
    tuneSnapHz=432 || fail "the saved state takes no tempo, key or tuning"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'

control_launch "$home/standalone.log"
control_wait 10 state -- 'text~tempoBpm="97' >/dev/null || fail "the Standalone does not play at 97 BPM"
control_press header.file || fail "the File button took no press"
control_menu "New Workspace" || fail "the File menu has no New Workspace"
control_press text="New Workspace" || fail "New Workspace asked no question"
control_wait 10 state -- 'text~tempoBpm="120' >/dev/null || fail "New Workspace kept the tempo"
control_quit || fail "the Standalone did not quit cleanly"

after=$(saved)
echo "saved after New Workspace: $after"
same "$after" "120 0 0 0 0 0 0 440" || fail "New Workspace kept the tempo, key or tuning: $names = $after"
echo "PASS"
JOURNEY
