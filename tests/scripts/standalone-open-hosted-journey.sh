#!/usr/bin/env bash
# A Scrivet that hosts a synth, opened over the SoundFont player, in the Standalone under a virtual X server with
# openbox, driven through its test control channel. The Standalone's own state plays the built-in SF Loader with its
# panel on the Sound page; Hosted.vl, the first of the File menu's recent Scrivets, hosts the test instrument "Vital"
# (a VST3 built from tests/plugins, copied into the private home's ~/.vst3). File > Open Recent > Hosted, its
# question answered with Return, loads Vital (its load log says its editor went to the hosted view), and the Sound
# page then shows Vital's view, not the SF Loader's panel (the window report), while the header's Playlist button
# still shows and opens the playlist. LV2_PATH names an empty folder, so no LV2 synth of the machine is scanned.
# Usage: standalone-open-hosted-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

[ -d "$plugins/Vital.vst3" ] || { echo "FAIL: no test instrument at $plugins/Vital.vst3"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
mkdir -p "$home/.lv2"
export LV2_PATH="$home/.lv2"

standalone_journey 160 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
report_has() { control_wait "$1" report -- "text~$2" >/dev/null; }
shell_hidden() { ! control_text report | grep -q "^builtin_shell "; }
loaded() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null | grep -q "setEditor() complete"; }

mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$home/.vst3/Vital.vst3" || fail "could not copy Vital into $home/.vst3"
first_launch
state put "$settings" 1:60:0:1 || fail "the saved state takes no notes"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true,
         \"showSynthQuickStart\": false, \"recentScrivets\": [\"$home/Hosted.vl\"]}"

# Hosted.vl hosts Vital: the VST3 class id JUCE gives it (two fixed words, then its maker's code and its own)
cp "$settings" "$home/hosted.settings"
vital_id=$(python3 -c "
value = 0
for word in (0xABCDEF01, 0x9182FAEB, int.from_bytes(b'Vlmt', 'big'), int.from_bytes(b'Vts4', 'big')):
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, 'x'))")
state hosted "$home/hosted.settings" Vital VST3 "$home/.vst3/Vital.vst3" "$vital_id" || fail "could not host Vital"
state set "$home/hosted.settings" useBuiltInSynth=0 || fail "could not choose the hosted synth"
state scrivet "$home/hosted.settings" "$home/Hosted.vl" || fail "no Scrivet file was written"
# The Standalone plays the SF Loader, on the Sound page
state set "$settings" useBuiltInSynth=1 useSoundFontMode=1 uiTab=1 || fail "could not choose the SF Loader"

control_launch "$home/standalone.log"
report_has 10 "builtin_soundfont shown=1" || fail "the Sound page does not show the SF Loader's panel"

control_press header.file || fail "the File button took no press"
control_menu "Open Recent" "Hosted   ·  $(basename "$home")" || fail "Open Recent does not list Hosted"
control_wait 10 find id=dialog.open_scrivet -- showing=true >/dev/null || fail "Open Recent raised no question"
control type id=dialog.open_scrivet text="
" >/dev/null
control_wait 10 find id=dialog.open_scrivet -- found=false >/dev/null || fail "Return left the open question up"
waits 20 loaded || fail "Vital did not load from the opened Scrivet"

report_has 10 "hosted_editor=1" || fail "the Sound page does not show Vital's view"
waits 10 shell_hidden \
    || fail "the Sound page still shows the built-in panel over Vital: $(control_text report | grep builtin_shell)"
report_has 5 "builtin_soundfont shown=0" || fail "the SF Loader's panel still shows"
echo "the Sound page shows the hosted Vital, not the SF Loader"

control_wait 5 find id=header.playlist -- showing=true >/dev/null || fail "the header's Playlist button went"
control_press header.playlist || fail "the Playlist button took no press"
control_wait 5 state -- 'text~plOpen="1"' >/dev/null || fail "the Playlist button did not open the playlist"
control_quit || fail "the Standalone did not quit cleanly"
[ "$(state attrs "$settings" useBuiltInSynth)" = "0" ] || fail "the saved state does not play the hosted synth"
echo "PASS"
JOURNEY
