#!/usr/bin/env bash
# The voice panel's INPUT, TRACK and TUNE controls in the Standalone under a virtual X server with openbox, driven
# through its test control channel (the knob drags too). The header's mic button, right-pressed,
# opens "Voice / Input Settings" (positions below are the panel's at UI scale 1, where it is 480 wide; the panel's
# width gives the scale). On INPUT the LOW CUT knob dragged up ends at 200 Hz, HIGH CUT dragged down at 800 Hz and up
# again at 20 kHz, which is off (0), and the curve box picks another input curve; on TRACK the SPLIT knob dragged down
# ends at 3 semitones and the Note Entry box picks another mode; on TUNE the "Presets..." box picks "Smooth glides"
# (Auto-Tune 70 %, Retune 140 ms, Flex 90 %, Humanize 30 %, Smooth 9) and the Key box a root. The window report gives
# the recorder's and the tracker's settings under their preset keys before and after (python3). (The voice bus box shows
# only inside a host.)
# Usage: standalone-voice-controls-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 xclip

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"
main=$w

# A value of the window report: line $1, key $2
value_of() { tr " " "\n" <<<"$(grep "^$1 " <<<"$3")" | sed -n "s/^$2=//p"; }
before=$(window_report)
grep -q "^voice_track " <<<"$before" || fail "the window report has no voice lines: $(tail -n 5 <<<"$before")"

control_voice_settings_open right
control_wait 5 find text="Voice / Input Settings" -- showing=true >/dev/null || fail "no window titled Voice / Input Settings"

# The knob named $1 dragged through the channel from its middle by $2 steps of 20 window pixels (negative: up)
drag() {
    local to
    to=$(control find text="$1" within=voice.settings | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a[\"size\"]
print(w / 2, h / 2, round(h / 2 + int(sys.argv[1]) * 20 * h / a[\"in_window\"][3], 2))" "$2") || fail "no knob $1"
    read -r cx cy ty <<<"$to"
    control press text="$1" within=voice.settings x="$cx" y="$cy" to_x="$cx" to_y="$ty" steps="${2#-}" \
        | grep -q "\"pressed\": true" || fail "the knob $1 took no drag"
}
# A box at design x $1 y $2: opened, then the item $3 places after the chosen one picked from its list
pick() {
    vpress "$1" "$2" || fail "the box at $1,$2 took no press"
    control_menu_after_ticked "$3" || fail "the box at $1,$2 opened no list with an item $3 after its chosen one"
}
# Waits until the report'"'"'s line $1 holds the key and value $2
reads() { local line="$1" want="$2"; holds() { window_report | grep -q "^$line .*$want"; }; waits 5 holds; }

# The tab strip at design y 250: INPUT, TRACK and TUNE at 110, 175 and 240
# INPUT: LOW CUT (334, 297) up to its top, HIGH CUT (398, 297) down to its bottom and up again, the curve box
# (22, 525) two down
vpress 110 250 || fail "the INPUT tab took no press"
drag "LOW CUT" -15
reads voice_input "hpfHz=200.0000" || fail "LOW CUT at its top stored $(value_of voice_input hpfHz "$(window_report)")"
drag "HIGH CUT" 15
window_report | grep "^voice_input" >&2
reads voice_input "lpfHz=800.0000" || fail "HIGH CUT at its bottom stored $(value_of voice_input lpfHz "$(window_report)")"
mid=$(window_report)
drag "HIGH CUT" -15
reads voice_input "lpfHz=0.0000" || fail "HIGH CUT at its top stored $(value_of voice_input lpfHz "$(window_report)")"
pick 140 536 2

# TRACK: SPLIT (206, 492) down to its bottom; Note Entry (94, 417) one down
vpress 175 250 || fail "the TRACK tab took no press"
drag SPLIT 15
reads voice_track "splitInterval=3.0000" || fail "SPLIT at its bottom stored $(value_of voice_track splitInterval "$(window_report)")"
pick 189 427 1

# TUNE: "Presets..." (66, 277) to Smooth glides; Key (52, 307) two down from Roll
vpress 240 250 || fail "the TUNE tab took no press"
control_menu_from "vpress 141 287" "Smooth glides" || fail "the Presets box took no Smooth glides"
at=$(vlocal 141 287)
box_text=$(control_field text find within=voice.settings x="${at% *}" y="${at#* }")
[ "$box_text" = "Smooth glides" ] || fail "the Presets box shows \"$box_text\", not Smooth glides"
reads voice_tune "autoTuneAmount=0.7000" \
    || fail "Smooth glides did not reach the tune settings: $(window_report | grep "^voice_tune"); the box: $(control find text="Smooth glides" within=voice.settings 2>&1 | head -c 300)"
pick 77 317 2
key_picked() { [ "$(value_of voice_panel keyChoice "$(window_report)")" != "$(value_of voice_panel keyChoice "$before")" ]; }
waits 5 key_picked || fail "the Key box did not change"

after=$(window_report)
echo "before: $(grep "^voice_" <<<"$before" | tr "\n" "|")"
echo "after:  $(grep "^voice_" <<<"$after" | tr "\n" "|")"

python3 - "$before" "$mid" "$after" <<EOF || fail "the controls did not reach the recorder and the tracker"
import sys

def values(report):
    out = {}
    for line in report.splitlines():
        head, _, rest = line.partition(" ")
        if head.startswith("voice_"):
            for item in rest.split():
                key, _, value = item.partition("=")
                try:
                    out[head + "." + key] = float(value)
                except ValueError:
                    out[head + "." + key] = value  # a name, such as the open kit
    return out

before, mid, after = (values(r) for r in sys.argv[1:4])
expect = {
    "voice_input.hpfHz": 200, "voice_input.lpfHz": 0, "voice_track.splitInterval": 3,
    "voice_tune.autoTuneAmount": 0.7, "voice_tune.retuneMs": 140, "voice_tune.flexAmount": 0.9,
    "voice_tune.humanizeAmt": 0.3, "voice_tune.pitchSmoothWin": 9,
}
for key, value in expect.items():
    assert abs(after[key] - value) < 1e-3, f"{key} is {after[key]}, not {value} (before: {before[key]})"
lpf = mid["voice_input.lpfHz"]
assert abs(lpf - 800) < 1e-3, f"HIGH CUT at its bottom stored {lpf}"
assert after["voice_panel.curvePreset"] != before["voice_panel.curvePreset"], "the curve box did not change"
assert after["voice_track.noteEntryMode"] != before["voice_track.noteEntryMode"], "Note Entry did not change"
assert after["voice_panel.keyChoice"] != before["voice_panel.keyChoice"], "the Key box did not change"
assert 1 <= after["voice_panel.keyChoice"] <= 12, "the Key box did not pick a root"
assert after["voice_panel.scaleSel"] != 1, "a root still follows the roll"
print("engine values:", {k: after[k] for k in expect}, "noteEntryMode", after["voice_track.noteEntryMode"],
      "keyChoice", after["voice_panel.keyChoice"])
EOF

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
