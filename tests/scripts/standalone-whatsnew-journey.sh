#!/usr/bin/env bash
# The start-up news in the Standalone under a virtual X server with openbox, driven through its test control channel
# and read back from the window report:
# 1. The very first start (no settings.json) shows the lesson welcome card a little after the window opens (the
#    window report's "lesson_overlay mode=welcome", from 1.4 s on); its dismiss button closes it, and settings.json
#    then holds "tutorialSeen" and, as the running version, "lastSeenWhatsNewVersion" (What's New never opens by
#    itself on the first start).
# 2. A relaunch with an older "lastSeenWhatsNewVersion" and both feeds served by a local HTTPS server (127.0.0.1, its
#    own certificate; VELMORA_NEWS_TEST_NEWS, _NOTES and _CA), whose release notes list a version newer than the
#    running one: What's New opens by itself on the Release Notes, with that newer version expanded and its
#    "Update to" button (132 wide, in the right half of the card; the report's whatsnew lines). Escape
#    closes it and settings.json holds the running version as the last seen one; the update banner shows.
# 3. File > Help > "What's New" (the item after "Help..." and the Learn sub-menu) opens the dialog again; Escape closes
#    it.
# 4. File > Help > Learn > "Vibrato" starts the vibrato lesson at its first step.
# Usage: standalone-whatsnew-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 openssl

standalone_journey 240 <<'JOURNEY'
fail() { echo "FAIL: $*"; [ -n "${server:-}" ] && kill "$server" 2>/dev/null; exit 1; }
config="$home/.config/Harrowfen/Velmora"

# The lines of a window report that start with $2 (the report in $1)
report_line() { printf "%s\n" "$1" | tr -d "\r" | grep "^$2" | head -n 1; }
# The middle of a "x,y wxh" rectangle that follows "$2 " in a line
middle_of() { printf "%s\n" "$1" | sed -n "s/.*$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" \
    | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'; }
# Waits up to $1 s for a report holding a line matching the regular expression $2 (Python's), into report
report=
report_until() {
    local answer
    answer=$(control_wait "$1" report -- "text=~$2") || { report=$(window_report); return 1; }
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin)['text'])" <<<"$answer")
}
# The File menu, then the keys $@ in it through the channel
file_menu() {
    local key
    control_press header.file || fail "the File button took no press"
    control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null || fail "the File button opened no menu"
    for key in "$@"; do control key key="$key" >/dev/null; done
}
# What's New on its release notes, the newer version 99.0.0 expanded with its "Update to" button (132 wide) in the
# right half of the card
notes_with_update() {
    report_until 10 "^whatsnew open=yes tab=notes .*\n(?:.*\n)*whatsnew_version 0 99\.0\.0 expanded=yes newer=yes .* update " \
        || return 1
    python3 - "$report" <<'PY'
import re, sys
report = sys.argv[1]
card = re.search(r"^whatsnew_control card (-?\d+),(-?\d+) (\d+)x(\d+)", report, re.M)
update = re.search(r"^whatsnew_version 0 99\.0\.0 .* update (-?\d+),(-?\d+) (\d+)x(\d+)", report, re.M)
cx, cy, cw, ch = map(int, card.groups())
ux, uy, uw, uh = map(int, update.groups())
sys.exit(0 if 120 <= uw <= 140 and uh >= 15 and ux > cx + cw / 2 and ux + uw <= cx + cw else 1)
PY
}

# 1. The first start: the lesson welcome card
rm -f "$config/settings.json"
control_launch "$home/first.log"
started=$(date +%s%N)
report_until 10 "^lesson_overlay mode=welcome" \
    || fail "the first start shows no welcome card: $(report_line "$report" "lesson_overlay")"
echo "welcome card after $(( ($(date +%s%N) - started) / 1000000 )) ms: $(report_line "$report" "startup_news")"
running=$(report_line "$report" "startup_news" | sed -n "s/.* running=\([^ ]*\).*/\1/p")
[ -n "$running" ] || fail "the report names no running version"
[ -n "$(report_line "$report" "whatsnew open=no")" ] || fail "What's New opened on the first start"

report_until 5 "^lesson_button dismiss " || fail "the welcome card has no dismiss button in the report"
read -r dx dy < <(middle_of "$(report_line "$report" "lesson_button dismiss")" "dismiss")
[ -n "${dy:-}" ] || fail "the welcome card has no dismiss button in the report"
control_press_in_window editor "$dx" "$dy" || fail "the dismiss button took no press"
report_until 5 "^lesson_overlay mode=hidden" \
    || fail "the dismiss button left the overlay at $(report_line "$report" "lesson_overlay")"
seen() { [ "$(json tutorialSeen)" = "True" ]; }
waits 5 seen || fail "settings.json holds tutorialSeen $(json tutorialSeen)"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] \
    || fail "the first start recorded lastSeenWhatsNewVersion $(json lastSeenWhatsNewVersion), not $running"
echo "the dismiss button closed the welcome card; tutorialSeen and the running version $running are stored"
control_quit || fail "the first start did not quit cleanly"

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
control_launch "$home/second.log"

notes_with_update || fail "What's New did not open on the release notes with an Update to button: $(grep "^whatsnew" <<<"$report" | tr "\n" ";")"
echo "What's New opened by itself on the release notes: $(report_line "$report" "whatsnew_version 0")"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] || fail "opening did not record the running version"

control key key=Escape >/dev/null
report_until 5 "^whatsnew open=no" || fail "Escape left What's New open"
[ "$(json lastSeenWhatsNewVersion)" = "$running" ] \
    || fail "after Escape settings.json holds lastSeenWhatsNewVersion $(json lastSeenWhatsNewVersion)"
report_until 5 "^update_banner shown=yes version=99\.0\.0" \
    || fail "no update banner for 99.0.0: $(report_line "$report" "update_banner")"
echo "Escape closed What's New; $(report_line "$report" "update_banner")"

# 3. File > Help > What's New opens it again (Help is the File menu's last item; What's New the third of its menu)
file_menu Up Right Down Down Return
notes_with_update || fail "File > Help > What's New opened no dialog: $(grep "^whatsnew" <<<"$report" | tr "\n" ";")"
echo "File > Help > What's New opened the dialog again"
control key key=Escape >/dev/null
report_until 5 "^whatsnew open=no" || fail "Escape left the reopened What's New open"

# 4. File > Help > Learn > "Vibrato" (the fourth lesson) starts that lesson on the roll
file_menu Up Right Down Right Down Down Down Return
report_until 10 "^lesson_overlay mode=step step=lfo lesson=3" \
    || fail "File > Help > Learn > Vibrato did not start the vibrato lesson ($(report_line "$report" "lesson_overlay"))"
echo "File > Help > Learn > Vibrato started the lesson: $(report_line "$report" "lesson_overlay")"

control_quit || fail "the relaunched window did not quit cleanly"
kill "$server" 2>/dev/null
echo "PASS"
JOURNEY
