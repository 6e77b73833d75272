#!/usr/bin/env bash
# An extension tool's panel in the Standalone, under a virtual X server with openbox, driven through its test control
# channel. The developer guide's velocity-shape example (resources/extensions-sdk/examples/velocity-shape, the file the
# guide embeds) is installed reviewed and starred; the state holds three notes at velocity 100 on pitch 72, at
# beats 1, 6 and 11.
# 1. Ctrl+A selects the notes; the rail's extensions button (where the window report's roll_rail_extensions line
#    places it) opens the quick menu, whose first entry (under its "Starred" heading) opens the tool: its panel ("extension.panel", each control
#    "extension.control." and its id) shows Low at 30, High at 120, Spread at 0 and the Apply button.
# 2. A drag on the Low slider out past the panel's left edge takes Low to its minimum, 1; Apply writes the shaped
#    velocities.
# After Ctrl+Q the saved state holds low + (high - low) x the curve at the notes' places 0, 0.5 and 1, rounded:
# 1, 61 (60.5) and 120.
# Usage: standalone-extension-tool.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

fixture="$scripts/../../resources/extensions-sdk/examples/velocity-shape"
python3 "$scripts/standalone-extension.py" install "$fixture" "$home" >/dev/null \
    || { echo "FAIL: the example extension could not be installed"; exit 1; }

standalone_journey 120 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }

control_launch_with_three_notes "$home/tool.log"

# Ctrl+A selects the three
control key key=ctrl+a >/dev/null
report_has "^roll_selection notes=3 " || fail "Ctrl+A did not select the three notes: $(window_report | grep "^roll_selection")"

# The rail's extensions button opens the quick menu; its first entry opens the tool's panel
opened=
for attempt in 1 2 3; do
    at=$(report_middle roll_rail_extensions) || fail "the rail shows no extensions button: $(window_report | grep "^roll_rail")"
    roll_press_at ${at% *} ${at#* } || fail "the extensions button took no press"
    if waits 5 menu_shows; then
        control_menu "Velocity Shape..." || fail "the quick menu shows no Velocity Shape... under its Starred heading"
        control_wait 8 find id=extension.panel -- showing=true >/dev/null && { opened=1; break; }
    fi
    echo "no tool panel after the extensions button (attempt $attempt)"
    control key key=Escape >/dev/null
done
[ -n "$opened" ] || fail "the quick menu opened no tool panel"
for control_value in low=30 high=120 spread=0; do
    control_wait 5 find id="extension.control.${control_value%=*}" -- showing=true "value=${control_value#*=}" >/dev/null \
        || fail "the panel's ${control_value%=*} is not at ${control_value#*=}: $(control find id="extension.control.${control_value%=*}")"
done
control_wait 5 find text=Apply within=extension.panel -- showing=true >/dev/null || fail "the panel shows no Apply"
echo "the tool's panel shows Low 30, High 120, Spread 0 and Apply"

# A press on the Low slider's track and a drag out past the left edge of the panel leaves Low at its minimum
read -r sw sh <<<"$(control_field size find id=extension.control.low | tr -d "[],")"
control press id=extension.control.low x=$((sw / 3)) y=$((sh / 2)) to_x=-400 to_y=$((sh / 2)) steps=6 \
    | grep -q '"pressed": true' || fail "the Low slider took no drag"
control_wait 5 find id=extension.control.low -- value=1 >/dev/null \
    || fail "the drag left Low at $(control_field value find id=extension.control.low)"
control_press text=Apply within=extension.panel || fail "Apply took no press"
control_wait 5 find id=extension.panel -- "showing!=true" >/dev/null || fail "Apply did not close the panel"

control_quit || fail "the Standalone did not end cleanly"
v1=$(python3 "$scripts/standalone-state.py" note "$settings" 1 vel)
v2=$(python3 "$scripts/standalone-state.py" note "$settings" 2 vel)
v3=$(python3 "$scripts/standalone-state.py" note "$settings" 3 vel)
echo "velocities: $v1 $v2 $v3"
[ "$v1 $v2 $v3" = "1 61 120" ] || fail "the shaped velocities are $v1 $v2 $v3, not 1 61 120"
echo "PASS"
JOURNEY
