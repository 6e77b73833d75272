#!/usr/bin/env bash
# The paint probe as a user meets it: a fresh Standalone under a virtual X server with openbox, driven through its
# test control channel. A left press with Ctrl+Shift+Alt held on the roll (through the window's peer, as the X
# server's would come) writes "paint_probe.txt" into the user's Documents folder
# (python3 reads it back as CR LF lines: the roll's paint passes at the pixel from the frame's start, the grid's
# marked "  * ", the component walk listing the roll as "(the roll - see [1])", the window's composite pixel) and puts
# the same report on the clipboard (read with xclip). A second probe elsewhere replaces the file with its own report.
# Usage: standalone-paint-probe.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# A left press at ($1, $2) of the window (its physical pixels) with Ctrl, Shift and Alt held, through the channel
probe_press() { control_press_in_window editor "$1" "$2" modifiers=ctrl+shift+alt || fail "the window took no press at $1,$2"; }

# Checks the report file: CR LF lines, no byte-order mark, the sections in order; prints its "roll point" line
check_report() {
    python3 - "$1" <<PY
import sys
raw = open(sys.argv[1], "rb").read()
assert not raw.startswith(b"\xef\xbb\xbf"), "a byte-order mark"
text = raw.decode("utf-8")
lines = text.split("\r\n")
assert lines[-1] == "", "the file does not end in CR LF"
body = lines[:-1]
assert all("\n" not in line and "\r" not in line for line in body), "a line end that is not CR LF"
assert body[0].startswith("Velmora paint probe  "), body[0]
assert body[1].startswith("roll point "), body[1]
assert body[2].startswith("PianoColors::background() = "), body[2]
first = body.index("[1] roll paint passes, in order (* = this pass CHANGED the pixel)")
passes = []
for line in body[first + 1:]:
    if line.startswith("    roll final: "):
        break
    passes.append(line)
assert len(passes) >= 5, passes
# The frame's start, its background, then the grid: the first layer
names = [line[8:].rsplit(": ", 1)[0] for line in passes]
assert names[0] == "start", passes[0]
assert names.index("prep: fillAll(background)") < names.index("drawGrid"), names
assert passes[names.index("drawGrid")].startswith("      * drawGrid: "), passes
assert any(line.startswith("        ") for line in passes), "no pass that left the pixel as it was"
for line in passes:
    mark = line[4:8]
    assert mark in ("  * ", "    "), line
    assert len(line.rsplit(": ", 1)[1]) == 8, line
# "  * " exactly where the pixel changed
last = None
for line in passes:
    pixel = line.rsplit(": ", 1)[1]
    assert (line[4:8] == "  * ") == (pixel != last), line
    last = pixel
walk = body.index(next(line for line in body if line.startswith("[2] components whose bounds contain the point")))
assert any(line.endswith("  pixel (the roll - see [1])") for line in body[walk + 1:]), "the roll is not in the walk"
assert body[-1].startswith("[3] full editor composite pixel: "), body[-1]
print(body[1])
PY
}

control_launch "$home/probe.log"

[ -z "$(probe_file)" ] || fail "paint_probe.txt exists before the probe"
printf "before" | xclip -selection clipboard

probe_press 700 520
waits 10 probe_written || fail "Ctrl+Shift+Alt press wrote no paint_probe.txt"
file=$(probe_file)
case "$file" in
    */Documents/*) ;;
    *) fail "the report is not in the Documents folder: $file" ;;
esac
first=$(check_report "$file") || fail "the report reads wrong: $(head -c 600 "$file")"
echo "the probe wrote $file: $first"

copied() { xclip -o -selection clipboard 2>/dev/null | head -n 1 | grep -q "^Velmora paint probe  "; }
waits 5 copied || fail "the report is not on the clipboard: $(xclip -o -selection clipboard 2>/dev/null | head -n 2)"
xclip -o -selection clipboard | grep -qxF "$first" || fail "the clipboard holds another report than the file"
echo "the clipboard holds the same report"

# A second probe elsewhere replaces the file
probe_press 500 600
replaced() { ! check_report "$file" 2>/dev/null | grep -qxF "$first"; }
waits 10 replaced || fail "a second probe left the first report"
second=$(check_report "$file") || fail "the second report reads wrong: $(head -c 600 "$file")"
[ "$(find "$home" -name "paint_probe.txt*" | wc -l)" -eq 1 ] || fail "more than one report file: $(find "$home" -name "paint_probe.txt*")"
grep -c "^Velmora paint probe" "$file" | grep -qx 1 || fail "the file holds more than one report"
echo "a second probe replaced the file: $second"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
