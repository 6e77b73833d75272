#!/usr/bin/env bash
# The voice panel's INPUT, TRACK and TUNE controls in the Standalone under a virtual X server with openbox, driven
# with xdotool. The header's mic button, right-clicked, opens "Voice / Input Settings" (positions below are the
# panel's at UI scale 1, where it is 480 wide; the window's width gives the scale; the tab strip is found in the
# picture). On INPUT the LOW CUT knob dragged up ends at 200 Hz, HIGH CUT dragged down at 800 Hz and up again at
# 20 kHz, which is off (0), and the curve box picks another input curve; on TRACK the SPLIT knob dragged down ends at 3
# semitones and the Note Entry box picks another mode; on TUNE the "Presets..." box picks "Smooth glides" (Auto-Tune
# 70 %, Retune 140 ms, Flex 90 %, Humanize 30 %, Smooth 9) and the Key box a root. The window report (File > Help >
# Copy Window Report, read with xclip) gives the recorder's and the tracker's settings under their preset keys
# before and after (python3). (The voice bus box shows only inside a host.)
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

first_launch
launch_window "$home/standalone.log"
main=$w
read -r width height <<<"$(xdotool getwindowgeometry "$main" | sed -n "s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p")"

# A value of the window report: line $1, key $2
value_of() { tr " " "\n" <<<"$(grep "^$1 " <<<"$3")" | sed -n "s/^$2=//p"; }
before=$(window_report)
grep -q "^voice_track " <<<"$before" || fail "the window report has no voice lines: $(tail -n 5 <<<"$before")"

open_voice_settings_from_mic 3
vw=$settings_window
vwidth=$(xdotool getwindowgeometry "$vw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
echo "the voice settings window is $vw, $vwidth px wide"
sleep 1

# Panel positions are design lengths at UI scale 1, the panel 480 wide
at() {
    local IFS=,
    python3 -c "s = $vwidth / 480; print(*(round(v * s) for v in ($*,)))"
}
press() {
    read -r px py <<<"$(at "$1" "$2")"
    xdotool mousemove --window "$vw" "$px" "$py" sleep 0.2 click 1 sleep 0.5
}
# A knob at design x $1 y $2 dragged by $3 steps of 20 px (negative: up)
drag() {
    read -r px py <<<"$(at "$1" "$2")"
    local steps=${3#-} dy=20
    [ "$3" -lt 0 ] && dy=-20
    xdotool mousemove --window "$vw" "$px" "$py" sleep 0.2 mousedown 1 sleep 0.1
    for _ in $(seq "$steps"); do xdotool mousemove_relative -- 0 "$dy" sleep 0.03; done
    xdotool mouseup 1 sleep 0.4
}
# A combo box at design x $1 y $2: opened, then the keys $3... (the popup menu is driven with keys)
pick() {
    press "$1" "$2"
    waits 5 popup_menu_shown || fail "the box at $1,$2 opened no menu"
    sleep 0.4
    shift 2
    xdotool key --delay 150 "$@"
    sleep 0.5
}

# The tab strip: the first row with six idle tabs (CAL is the chosen one): INPUT, TRACK, TUNE...
tabs=$(xwd -silent -id "$vw" | python3 "$scripts/standalone-picture.py" runs 0 "$vwidth" 0a0a10 6 40)
read -r tab_y <<<"$(cut -d " " -f 1 <<<"$tabs")"
[ -n "$tab_y" ] || fail "no tab strip in the panel"
tab() {
    local run
    run=$(cut -d " " -f $(( $1 + 1 )) <<<"$tabs")
    xdotool mousemove --window "$vw" $(( (${run%-*} + ${run#*-}) / 2 )) $((tab_y + 8)) sleep 0.2 click 1 sleep 0.6
}

# INPUT: LOW CUT (334, 297) up to its top, HIGH CUT (398, 297) down to its bottom and up again, the curve box
# (22, 525) two down
tab 1
drag 364 322 -15
drag 428 322 15
mid=$(window_report)
drag 428 322 -15
pick 140 536 Down Down Return

# TRACK: SPLIT (206, 492) down to its bottom; Note Entry (94, 417) one down
tab 2
drag 232 517 15
pick 189 427 Down Return

# TUNE: "Presets..." (66, 277) to its fifth item, Smooth glides; Key (52, 307) down from Roll
tab 3
# The preset pick is read back from the report: a loaded machine may drop the keys of a menu, which is then picked again
for attempt in 1 2 3; do
    pick 141 287 Down Down Down Down Down Return
    window_report | grep -q "^voice_tune .*autoTuneAmount=0.7000" && break
    [ "$attempt" -eq 3 ] && echo "the Presets menu did not reach the tune settings"
done
pick 77 317 Down Down Return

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

quit "$main" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
