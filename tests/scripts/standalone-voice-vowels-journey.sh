#!/usr/bin/env bash
# The guided set-up's VOWELS in the Standalone, on a private dummy JACK server with its inputs open, under a virtual X
# server with openbox, driven through its test control channel. START GUIDED SETUP on CAL runs VOLUME (the room, a soft
# and a loud sox tone) and PITCH (a held A2, then a held A4) as a singer meets them; VOWELS then opens by itself. One
# press of its record button takes all ten holds from one sox-made line of sung vowels, played once through (OO OH AH EH
# EE, each on A2 and then on E3: a sawtooth shaped by two formant peaks at the vowel's typical F1 and F2, with a pause
# between the holds), each hold filling and arming the next by itself: part way through the line, the window report's
# voice_cal line has the holds heard so far in and the next one recording. At the end it has every measurement complete,
# all ten holds valid, the guided mode ended with no card open and the VOWELS summary line with its score and hint;
# "Setup complete" was shown; the working profile "VoiceProfile.xml" holds the five vowels with both registers (the F1
# and F2 near the shaped peaks, each register at the pitch it was sung), and the score follows from its stored values. A
# press on one hold's circle then takes only that hold again ("Take replaced").
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-vowels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-vowels"

source "$(dirname "$0")/standalone-voice-session.sh"
voice_calibration_tones

# The ten holds in their order (hold 2v = vowel v low, 2v + 1 high): 0.8 s each, rising over 0.1 s as a sung onset
# does, then 0.6 s of quiet
holds=()
for vowel in "oo 300 870" "oh 500 900" "ah 750 1200" "eh 550 1800" "ee 280 2300"; do
    read -r name f1 f2 <<<"$vowel"
    for pitch in 110 165; do
        hold="$home/hold-$name-$pitch.wav"
        sox -n -r 48000 -c 1 -b 16 "$hold" synth 0.8 sawtooth "$pitch" vol 0.05 equalizer "$f1" 2q +24 \
            equalizer "$f2" 4q +22 lowpass -2 $((f2 * 115 / 100)) 0.7q gain -n -6 fade 0.1 0.8 0.05 pad 0 0.6 \
            || { echo "FAIL: sox could not make the $name hold"; exit 1; }
        holds+=("$hold")
    done
done
sox "${holds[@]}" "$home/vowels.wav" || { echo "FAIL: sox could not join the holds"; exit 1; }

standalone_journey 110 jack-capture.sh <<'EOF'
fail() { echo "FAIL: $*"; exit 1; }

source "$scripts/standalone-voice-session.sh"
control_voice_jack_launch
control_voice_settings_open

control_guided_volume_and_pitch

# VOWELS: its record button (58, 549) and the ten holds sung into the inputs once through
vpress 58 549 || fail "the VOWELS record button took no press"
jack_play tone "$home/vowels.wav"
heard=" open=2 guided=1 done=110 box=[^ ]* saved=[^ ]* progress=1.00,1.00,0.[2-8]0 holds=V{2,8}-{2,8} recording=1 score=-1 "
partway=
part_heard() { partway=$(window_report | sed -n "s/^voice_cal //p"); printf "%s\n" "$partway" | grep -Eq "$heard"; }
waits 10 part_heard || fail "part way through, the holds heard are not in or the next one does not record: $partway"
echo "part way: $partway"
jack_play_played 20 || fail "the vowel holds did not play through"
jack_play_stop
complete() { window_report | grep -qx "toast_shown Setup complete"; }
waits 5 complete

report=$(window_report)
calibration=$(printf "%s\n" "$report" | sed -n "s/^voice_cal //p")
echo "calibration: $calibration"
printf "%s\n" "$report" | grep -qx "toast_shown Setup complete" \
    || fail "the guide did not close with \"Setup complete\""
profile=$(find "$home" -name VoiceProfile.xml | head -n 1)
[ -n "$profile" ] || fail "the set-up saved no VoiceProfile.xml"
python3 - "$profile" "$calibration" <<'PY' || fail "the vowel calibration was not stored as measured"
import math, re, sys
import xml.etree.ElementTree as ET
line = sys.argv[2]
head, _, summary = line.partition(" summary=")
cal = dict(kv.split("=", 1) for kv in head.split())
print("summary: %s" % summary)
assert cal["guided"] == "0" and cal["open"] == "-1", "the guide is still open"
assert cal["progress"] == "1.00,1.00,1.00", "a measurement is not complete"
assert cal["holds"] == "V" * 10 and cal["recording"] == "0", "not every hold was taken"
score = int(cal["score"])
hints = ("clean separation, steady holds", "holds wandered - keep the mouth shape frozen",
         "sing the HIGH takes clearly higher than the low")
m = re.search(r"    score (\d+)/100 - (.*)$", summary)
assert m and int(m.group(1)) == score and 0 <= score <= 100, "the summary line has no score"
assert m.group(2) in hints or m.group(2).endswith(" sit close - exaggerate one and redo it"), "the hint"

vowels = ET.parse(sys.argv[1]).getroot().findall("Vowel")
assert [v.get("name") for v in vowels] == ["OO", "OH", "AH", "EH", "EE"], "the five vowels"
shaped = {"OO": (300, 870), "OH": (500, 900), "AH": (750, 1200), "EH": (550, 1800), "EE": (280, 2300)}
f = []
for v in vowels:
    name, f1, f2 = v.get("name"), float(v.get("f1")), float(v.get("f2"))
    regs = {int(s.get("reg")): s for s in v.findall("Shape")}
    lo, hi = (float(regs[r].get("f0")) if r in regs else 0.0 for r in (0, 1))
    print("%s f1 %.0f f2 %.0f spreads %s %s f0 %.1f / %.1f reps %s" % (name, f1, f2, v.get("f1Spread"),
          v.get("f2Spread"), lo, hi, v.get("reps")))
    assert v.get("reps") == "2" and sorted(regs) == [0, 1], "%s: both registers" % name
    assert all(len(regs[r].get("v").split()) == 16 for r in regs), "%s: the vowel shapes" % name
    assert 0.8 < f1 / shaped[name][0] < 1.35 and 0.85 < f2 / shaped[name][1] < 1.15, "%s: the formants" % name
    f.append((f1, f2, float(v.get("f1Spread")), float(v.get("f2Spread")), lo, hi))

# Each register keeps the pitch its holds were sung at (A2 low, E3 high); the onset of a hold may read one tick of
# another pitch, so the middle of the five vowels is compared
lows, highs = sorted(v[4] for v in f), sorted(v[5] for v in f)
print("low registers %s, high registers %s" % (lows, highs))
assert 0.8 * 110 < lows[2] < 1.1 * 110 and 0.8 * 165 < highs[2] < 1.1 * 165, "the registers keep the sung pitch"

# The grade, from the stored vowels: wander, the closest pair and the registers
wander = sum(0.5 * (s2 / max(f2, 1) + s1 / max(f1, 1)) for f1, f2, s1, s2, _, _ in f) / 5
closest = min(math.hypot(math.log(f[i][0] / max(f[j][0], 1)), math.log(f[i][1] / max(f[j][1], 1)))
              for i in range(4) for j in range(i + 1, 5))
registers = sum(1 for *_, lo, hi in f if hi > 1.15 * lo > 0)
pw = min(max((wander - 0.04) * 250, 0), 40)
pc = min(max((0.22 - closest) / 0.22 * 40, 0), 40)
expected = min(max(math.floor(100 - pw - pc - (5 - registers) * 4 + 0.5), 0), 100)
print("wander %.3f closest %.3f registers %d: score %d, reported %d" % (wander, closest, registers, expected, score))
assert abs(expected - score) <= 1, "the score does not follow the stored vowels"
PY

# With the set-up complete START GUIDED SETUP gives way to the score line, which moves the cards up 16: a click
# opens the closed VOWELS card again (design 240, 380); with the five vowels measured its summary line sits above the
# names row, which puts the circles' middle at 427. A click on the EE high circle (417, 427) takes that hold again by
# itself, and only it: the single redo ends with "Take replaced", keeps the score and saves the working profile
saved=$(python3 -c "import os, sys; print(os.stat(sys.argv[1]).st_mtime_ns)" "$profile")
vpress 240 380 || fail "the VOWELS card took no press"
vpress 417 427 || fail "the redo of the last hold took no press"
jack_play tone "$home/hold-ee-165.wav"
jack_play_played 10 || fail "the redone hold did not play through"
replaced() { window_report | grep -qx "toast_shown Take replaced" && window_report | grep -q "^voice_cal .* recording=0 "; }
waits 5 replaced
jack_play_stop
report=$(window_report)
redo=$(printf "%s\n" "$report" | sed -n "s/^voice_cal //p")
echo "after the redo: $redo"
printf "%s\n" "$report" | grep -qx "toast_shown Take replaced" || fail "the single redo showed no \"Take replaced\""
python3 - "$redo" "$saved" "$profile" <<'PY' || fail "the single redo did not keep the calibration"
import os, re, sys
head, _, summary = sys.argv[1].partition(" summary=")
cal = dict(kv.split("=", 1) for kv in head.split())
assert cal["open"] == "2" and cal["guided"] == "0", "the VOWELS card stays open after its redo"
assert cal["holds"] == "V" * 10 and cal["recording"] == "0", "the redo left a hold open or still records"
assert re.search(r"    score %s/100 - " % cal["score"], summary) and int(cal["score"]) >= 0, "the score"
assert os.stat(sys.argv[3]).st_mtime_ns > int(sys.argv[2]), "the redone hold was not saved"
PY
control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
EOF
