#!/usr/bin/env bash
# The performance trace as a user meets it: a fresh Standalone under a virtual X server with openbox, driven through
# its test control channel. F10 shows the live overlay over the roll (read back from the window's picture, its
# outlined box: what is painted is what this proves) and
# starts perf-trace.txt in the settings folder with its header; once a second an entry is appended, and python3 reads
# the file as CR LF lines; "c" puts the report, headed "=== Velmora perf report ===", on the clipboard (read with
# xclip); F10 again hides the overlay and the file stops growing. (F11's full screen has a journey of its own.)
# Usage: standalone-perf-trace.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
overlay() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" overlay; }
trace_file() { find "$home" -name perf-trace.txt 2>/dev/null | head -n 1; }
entries() { local f; f=$(trace_file); [ -n "$f" ] && grep -c " | blk " "$f" || echo 0; }

control_launch "$home/perf.log"
# The pointer stays outside the window (control_launch leaves it in the screen's corner)
[ -z "$(overlay)" ] || fail "an overlay shows before F10: $(overlay)"
[ -z "$(trace_file)" ] || fail "perf-trace.txt exists before F10"
shown() { [ -n "$(overlay)" ]; }
control key key=F10 >/dev/null
waits 5 shown || fail "F10 showed no overlay"
echo "F10 shows the overlay: $(overlay)"
file=$(trace_file)
[ -n "$file" ] || fail "F10 wrote no perf-trace.txt"
head -n 1 "$file" | grep -q "^Velmora perf trace - v[0-9.]* Standalone in " \
    || fail "the header does not name the build and the wrapper: $(head -n 1 "$file")"
# Entries come once a second
two_entries() { [ "$(entries)" -ge 2 ]; }
waits 8 two_entries || fail "no entries after 8 s: $(cat "$file")"
echo "entries after a few seconds: $(entries)"
python3 - "$file" <<PY || fail "python3 does not read the trace as CR LF lines"
import sys
lines = open(sys.argv[1], newline="").read().split("\r\n")
assert lines[-1] == "", "the file does not end in CR LF"
body = lines[:-1]
assert all("\n" not in line and "\r" not in line for line in body), "a line end that is not CR LF"
assert body[1].startswith("Each line = one second."), body[1]
entry = [line for line in body if " | blk " in line][0]
assert " | publishes " in entry, entry
assert any(line.startswith("      vblank ") for line in body), "no frames line"
print("python3 read %d CR LF lines" % len(body))
PY
# The report goes to the system's clipboard (read with xclip)
printf "before" | xclip -selection clipboard
copied() { xclip -o -selection clipboard 2>/dev/null | head -n 1 | grep -q "^=== Velmora perf report ===\$"; }
control key key=c >/dev/null
waits 5 copied || fail "c put no report on the clipboard: $(xclip -o -selection clipboard 2>/dev/null | head -n 3)"
xclip -o -selection clipboard | grep -q "^TRACE (last 120 s, newest last; full file: .*perf-trace.txt)\$" \
    || fail "the report names no trace"
echo "c copied the report"
hidden() { [ -z "$(overlay)" ]; }
control key key=F10 >/dev/null
waits 5 hidden || fail "F10 again left the overlay: $(overlay)"
stopped=$(entries)
# (three seconds in which the file, once a second before, gains no entry)
grew() { [ "$(entries)" -ne "$stopped" ]; }
waits 3 grew && fail "the trace went on after F10: $stopped then $(entries)"
echo "F10 again hides the overlay and stops the trace at $stopped entries"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
