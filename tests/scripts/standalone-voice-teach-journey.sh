#!/usr/bin/env bash
# The TRIG page's teaching as a user meets it, in the Standalone on a private dummy JACK server with its inputs open,
# under a virtual X server with openbox, driven through its test control channel. The mic button switches voice input on
# and opens "Voice / Input Settings"; on TRIG "Sounds active" goes on, the teach button (its dot drawn, no missing-glyph
# box) is armed and twelve sox-made kicks (120 ms of 60 Hz falling fast, soft to hard) are played into the inputs: each
# lands as a take (a filled chip), and the twelfth ends teaching with "Taught - sounds are LIVE" ("12 takes learned.
# Sounds like a Kick. Play it!"); a click on the third chip and one more kick redo just that take ("Take 3 redone"). A
# second sound from the grid's "+" tile learns twelve noise bursts, a Hi-hat. Played live, the kick and
# the hat each fire their own sound, and the status strip explains the last hit (its verdict, score and bar, level
# and the pad), every decision a line of "trig_diag.log". GUARD's right-click "Set from your two fastest hits..."
# then hears two kicks 150 ms apart: the first sound's guard becomes 0.8 of that ("GUARD set from your hands"). Read
# back from the window report (its voice_sounds, voice_trig and toast lines) and the teach log "trig_teach.log" (a
# line a take).
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-voice-teach-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 jackd jack_lsp jack_disconnect sox \
    soxi

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-teach"

standalone_journey 110 jack-capture.sh standalone-voice-session.sh standalone-voice-trig-session.sh <<'EOF'
report=
fail() { echo "FAIL: $*"; grep "^voice_sounds\|^voice_trig\|^toast" <<<"$report"; exit 1; }

make_hits || fail "sox could not make the hits"
# Live: a kick, then a hat; the roll: two kicks 150 ms apart
sox "$home/gap.wav" "$home/kick.wav" "$home/hat.wav" "$home/gap.wav" "$home/live.wav" \
    && sox "$home/gap.wav" "$home/kick.wav" "$home/roll-first.wav" trim 0 0.65 \
    && sox "$home/roll-first.wav" "$home/kick.wav" "$home/roll.wav" \
    && sox "$home/gap.wav" "$home/kick.wav" "$home/again.wav" \
    || fail "sox could not join the hits"

control_open_trig
w=$vw

# The teach button draws its dot
read -r bx by <<<"$(control_page_px 6 134)"
read -r bx2 by2 <<<"$(control_page_px 40 164)"
boxes=$(picture boxes "$bx" "$by" $((bx2 - bx)) $((by2 - by)))
[ -z "$boxes" ] || fail "the teach button shows a missing-glyph box ($boxes)"

# The kicks teach the first sound: twelve takes (each one a filled chip), and teaching ends by itself
empty_chips=$(control_chip_colours)
control_teach "$home/kicks.wav"
taught_chips=$(control_chip_colours)
echo "the chips before: $empty_chips"
echo "the chips after:  $taught_chips"
python3 -c "
import sys
before, after = ([tuple(map(int, c.split(','))) for c in a.split()] for a in sys.argv[1:3])
assert len(before) == len(after) == 12
sys.exit(0 if all(max(abs(p - q) for p, q in zip(b, a)) > 30 for b, a in zip(before, after)) else 1)" \
    "$empty_chips" "$taught_chips" || fail "not every one of the twelve take chips is filled"
vreport
echo "after the kicks: $(sounds_line)"
grep -q " pads=0:12:- " <<<"$(sounds_line)" || fail "the first sound has not twelve takes"
grep -q "^voice_trig teaching=0 " <<<"$report" || fail "teaching did not end with the twelfth take"
grep -q "^toast_shown Taught - sounds are LIVE\$" <<<"$report" || fail "no \"Taught - sounds are LIVE\" toast"
grep -q "^voice_trig_said Taught - sounds are LIVE: 12 takes learned. Sounds like a Kick. Play it!" <<<"$report" \
    || fail "teaching did not say the kicks sound like a Kick"
grep -q " listening=1 " <<<"$(sounds_line)" || fail "the taught sound is not live"
grep -q " guards=45.0 heard=Kick " <<<"$(sounds_line)" \
    || fail "the Kick did not bring its 45 ms guard"
teach_log=$(find "$home" -name trig_teach.log | head -n 1)
[ -n "$teach_log" ] && [ "$(grep -c " take [0-9]*  -\{0,1\}[0-9]* dB  br " "$teach_log")" -eq 12 ] \
    || fail "the teach log has not a line for each of the twelve takes"

# A click on the third chip arms its retake: the next kick replaces just that take, and teaching stops
read -r cx cy <<<"$(control_chip_middles | sed -n 3p)"
control_press_in_window voice.settings "$cx" "$cy" || fail "the third take chip took no press"
jack_play again "$home/again.wav"
redone() { vreport; grep -q "^voice_trig_said Take 3 redone: " <<<"$report"; }
waits 10 redone
jack_play_stop
vreport
grep -q "^voice_trig_said Take 3 redone: Replaced just that take. The bank re-learned.\$" <<<"$report" \
    || fail "the third take was not redone"
grep -q "^voice_trig teaching=0 " <<<"$report" || fail "teaching did not stop after the retake"
grep -q " pads=0:12:- " <<<"$(sounds_line)" || fail "the retake changed the number of takes"
[ "$(wc -l <"$teach_log")" -eq 12 ] || fail "the retake wrote a teach log line"

# A second sound from the "+" tile learns the hats
read -r plus_x plus_y <<<"$(sed -n "s/^voice_pad_cells .* plus \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" \
    <<<"$(window_report)" | awk "{ print \$1 + int(\$3 / 2), \$2 + int(\$4 / 2) }")"
[ -n "${plus_y:-}" ] || fail "the report places no + tile"
control press id=voice.settings x="$plus_x" y="$plus_y" >/dev/null
added() { vreport; grep -q " count=2 " <<<"$(sounds_line)"; }
waits 5 added || fail "the + tile added no sound: $(sounds_line)"
control_teach "$home/hats.wav"
vreport
echo "after the hats: $(sounds_line)"
grep -q " count=2 selected=1 .* pads=0:12:-,0:12:- " <<<"$(sounds_line)" \
    || fail "the second sound has not twelve takes"
grep -q " heard=Kick,Hi-hat " <<<"$(sounds_line)" || fail "the hats were not heard as a Hi-hat"
# The sounds' names as the status strip gives them
names=$(sed -n "s/.* names=\([^ ]*\).*/\1/p" <<<"$(sounds_line)")
first=$(cut -d , -f 1 <<<"$names" | tr _ " ")
second=$(cut -d , -f 2 <<<"$names" | tr _ " ")
[ "$(wc -l <"$teach_log")" -eq 24 ] || fail "the teach log has not 24 lines"

# Played live, each fires its own sound; the status strip explains the last hit
jack_play live "$home/live.wav"
jack_play_played 10 || fail "the live hits did not play through"
diag_fired() { [ "$(grep -c "FIRED" "$(find "$home" -name trig_diag.log | head -n 1)" 2>/dev/null)" -ge 2 ]; }
waits 5 diag_fired
jack_play_stop
vreport
echo "the status strip: $(trig_line)"
diag_log=$(find "$home" -name trig_diag.log | head -n 1)
[ -n "$diag_log" ] || fail "no trig_diag.log"
cat "$diag_log"
grep -q "FIRED   score [01]\.[0-9][0-9] / bar 0\.[0-9][0-9]   -\{0,1\}[0-9]* dB (floor -[0-9]*)   clar .*   $first\s*\$" \
    "$diag_log" || fail "the kick did not fire $first"
tail -n 1 "$diag_log" | grep -q "FIRED   score .*   $second\s*\$" || fail "the hat did not fire $second"
grep -q "^voice_trig teaching=0 status=FIRED   score [01]\.[0-9][0-9] / bar 0\.[0-9][0-9]   .*   $second\$" \
    <<<"$report" || fail "the status strip does not explain the hat"

# GUARD of the first sound from two fast hits: the pad, GUARD's right-click menu (its knob right of the teach line),
# then two kicks 150 ms apart
control_click_page 10 26 || fail "the first sound took no press"
control_click_page -32 157 button=right || fail "GUARD took no right press"
control_menu_nth 1 || fail "GUARD opened no menu on a right press"
jack_play roll "$home/roll.wav"
guard_set() { vreport; grep -q "^toast_shown GUARD set from your hands\$" <<<"$report"; }
waits 10 guard_set
jack_play_stop
vreport
echo "after the roll: $(sounds_line)"
grep -q "^toast_shown GUARD set from your hands\$" <<<"$report" || fail "no \"GUARD set from your hands\" toast"
guard=$(sed -n "s/.* guards=\([0-9.]*\),.*/\1/p" <<<"$(sounds_line)")
python3 -c "import sys; sys.exit(0 if 0.8 * 140 <= float(sys.argv[1]) <= 0.8 * 160 else 1)" "${guard:-0}" \
    || fail "the guard ($guard ms) is not 0.8 of the 150 ms between the hits"

w=$main
control type id=editor text= >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS: twelve kicks and twelve hats taught two live sounds, the status strip told the hits, GUARD $guard ms"
EOF
