#!/usr/bin/env bash
# The start-up news in the Standalone under a virtual X server with openbox, driven with xdotool:
# 1. The very first start (no settings.json) shows the lesson welcome card a little after the window opens (the
#    window report's "lesson_overlay mode=welcome", from 1.4 s on); its dismiss button closes it, and settings.json
#    then holds "tutorialSeen" and, as the running version, "lastSeenWhatsNewVersion" (What's New never opens by
#    itself on the first start).
# 2. A relaunch with an older "lastSeenWhatsNewVersion" and both feeds served by a local HTTPS server (127.0.0.1, its
#    own certificate; VELMORA_NEWS_TEST_NEWS, _NOTES and _CA), whose release notes list a version newer than the
#    running one: What's New opens by itself on the Release Notes, with that newer version expanded and its
#    "Update to" button (a filled accent box at the top right of the list; the card is centred in the window). Escape
#    closes it and settings.json holds the running version as the last seen one; the update banner shows.
# 3. File > Help > "What's New" (the item after "Help..." and the Learn sub-menu) opens the dialog again; Escape closes
#    it.
# 4. File > Help > Learn > "Vibrato" starts the vibrato lesson at its first step.
# Usage: standalone-whatsnew-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3 openssl

standalone_journey 240 <<'JOURNEY'
fail() { echo "FAIL: $*"; [ -n "${server:-}" ] && kill "$server" 2>/dev/null; exit 1; }
config="$home/.config/Harrowfen/Velmora"

# The lines of a window report that start with $2 (the report in $1)
report_line() { printf "%s\n" "$1" | tr -d "\r" | grep "^$2" | head -n 1; }
# The middle of a "x,y wxh" rectangle that follows "$2 " in a line
middle_of() { printf "%s\n" "$1" | sed -n "s/.*$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" \
    | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'; }

# 1. The first start: the lesson welcome card
rm -f "$config/settings.json"
launch_window "$home/first.log"
started=$(date +%s%N)
report=
for _ in 1 2 3 4 5; do
    report=$(window_report)
    [ -n "$(report_line "$report" "lesson_overlay mode=welcome")" ] && break
    sleep 1
done
[ -n "$(report_line "$report" "lesson_overlay mode=welcome")" ] \
    || fail "the first start shows no welcome card: $(report_line "$report" "lesson_overlay")"
echo "welcome card after $(( ($(date +%s%N) - started) / 1000000 )) ms: $(report_line "$report" "startup_news")"
running=$(report_line "$report" "startup_news" | sed -n "s/.* running=\([^ ]*\).*/\1/p")
[ -n "$running" ] || fail "the report names no running version"
[ -n "$(report_line "$report" "whatsnew open=no")" ] || fail "What's New opened on the first start"

read -r dx dy < <(middle_of "$(report_line "$report" "lesson_button dismiss")" "dismiss")
[ -n "${dy:-}" ] || fail "the welcome card has no dismiss button in the report"
xdotool mousemove --window "$w" "$dx" "$dy" sleep 0.3 click 1 sleep 0.5
report=$(window_report)
[ -n "$(report_line "$report" "lesson_overlay mode=hidden")" ] \
    || fail "the dismiss button left the overlay at $(report_line "$report" "lesson_overlay")"
[ "$(json tutorialSeen)" = "True" ] || fail "settings.json holds tutorialSeen $(json tutorialSeen)"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] \
    || fail "the first start recorded lastSeenWhatsNewVersion $(json lastSeenWhatsNewVersion), not $running"
echo "the dismiss button closed the welcome card; tutorialSeen and the running version $running are stored"
quit "$w" || fail "the first start did not quit cleanly"

# 2. A relaunch with an older last seen version and the feeds served here
mkdir -p "$home/feed/files"
python3 - "$home/feed/files" "$running" <<'PY'
import json, os, sys
folder, running = sys.argv[1], sys.argv[2]
notes = {"versions": [
    {"version": "99.0.0", "released_on": "2030-01-01", "body": "## Highlights\n- Scales: a change worth having\n- another"},
    {"version": running, "released_on": "2026-12-01", "body": "## Fixed\n- a fix"},
]}
json.dump(notes, open(os.path.join(folder, "notes.json"), "w"))
json.dump({"entries": []}, open(os.path.join(folder, "news.json"), "w"))
PY
python3 "$scripts/https-test-server.py" "$home/feed" "$home/feed/port" &
server=$!
waits 10 test -s "$home/feed/port" || fail "the local feed server did not start"
port=$(cat "$home/feed/port")
export VELMORA_NEWS_TEST_NEWS="https://127.0.0.1:$port/news.json"
export VELMORA_NEWS_TEST_NOTES="https://127.0.0.1:$port/notes.json"
export VELMORA_NEWS_TEST_CA="$home/feed/cert.pem"

json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true, "showWhatsNewOnStartup": true, "lastSeenWhatsNewVersion": "0.0.1"}'
file_button_x=256
file_button_y=23
launch_window "$home/second.log"
xdotool windowsize --sync "$w" 1200 800
sleep 0.5
width=1200
height=800

# The card is centred: min (680, 0.92 W) x min (560, 0.92 H); the lists start 20 in and 85 down; the first version's
# "Update to" button is 132 wide at the list's right, 5 below its top
card_w=$(( width * 92 / 100 < 680 ? width * 92 / 100 : 680 ))
card_h=$(( height * 92 / 100 < 560 ? height * 92 / 100 : 560 ))
card_x=$(( (width - card_w) / 2 ))
card_y=$(( (height - card_h) / 2 ))
update_box() { picture accentbox $((card_x + card_w / 2)) $((card_y + 85)) $((card_w / 2 - 10)) 40 top; }
update_shown() {
    local l r t b
    read -r l r t b <<<"$(update_box)"
    [ -n "${b:-}" ] && [ $((r - l)) -ge 120 ] && [ $((r - l)) -le 140 ] && [ $((b - t)) -ge 15 ]
}
waits 10 update_shown || fail "What's New did not open on the release notes with an Update to button: $(update_box)"
echo "What's New opened by itself on the release notes: the Update to button at $(update_box)"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] || fail "opening did not record the running version"

xdotool key Escape
sleep 0.5
update_shown && fail "Escape left What's New open"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] \
    || fail "after Escape settings.json holds lastSeenWhatsNewVersion $(json lastSeenWhatsNewVersion)"
report=$(window_report)
[ -n "$(report_line "$report" "whatsnew open=no")" ] || fail "the report still shows What's New open"
[ -n "$(report_line "$report" "update_banner shown=yes version=99.0.0")" ] \
    || fail "no update banner for 99.0.0: $(report_line "$report" "update_banner")"
echo "Escape closed What's New; $(report_line "$report" "update_banner")"

# 3. File > Help > What's New opens it again (the banner moves the File button down by nothing: it sits in the header)
opened=
for _ in 1 2 3; do
    xdotool mousemove --window "$w" $((width - file_button_x)) "$file_button_y" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    if waits 5 popup_menu_shown; then
        xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
        sleep 0.6
        xdotool key --delay 150 Up Right Down Down Return
        waits 5 update_shown && { opened=yes; break; }
    fi
    xdotool key Escape Escape
    refocus
done
[ -n "$opened" ] || fail "File > Help > What's New opened no dialog"
echo "File > Help > What's New opened the dialog again"
xdotool key Escape
sleep 0.5
update_shown && fail "Escape left the reopened What's New open"

# 4. File > Help > Learn > "Vibrato" (the fourth lesson) starts that lesson on the roll
started=
for _ in 1 2 3; do
    xdotool mousemove --window "$w" $((width - file_button_x)) "$file_button_y" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    if waits 5 popup_menu_shown; then
        xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
        sleep 0.6
        xdotool key --delay 150 Up Right Down Right Down Down Down Return
        sleep 1
        lesson=$(report_line "$(window_report)" "lesson_overlay")
        case "$lesson" in *"mode=step step=lfo lesson=3"*) started=yes; break ;; esac
    fi
    xdotool key Escape Escape
    refocus
done
[ -n "$started" ] || fail "File > Help > Learn > Vibrato did not start the vibrato lesson (${lesson:-no report})"
echo "File > Help > Learn > Vibrato started the lesson: $lesson"

quit "$w" || fail "the relaunched window did not quit cleanly"
kill "$server" 2>/dev/null
echo "PASS"
JOURNEY
