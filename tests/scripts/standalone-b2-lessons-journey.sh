#!/usr/bin/env bash
# The shared theme file edited while the Standalone runs, under a virtual X server with openbox: another program
# (here the script) switches the theme in current-theme.xml, and the running window follows it at once: the roll's
# background turns from the dark theme's to the light one's, and back when the file names the dark theme again.
# Usage: standalone-b2-lessons-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

theme_file() { find "$home/.config" -name current-theme.xml | head -n 1; }
has_theme_file() { [ -n "$(theme_file)" ]; }

# The brightness (0..765) of the roll'"'"'s background in the middle of the note area
roll_brightness() { picture pixel $((width / 2)) $((height / 2)) | awk "{print \$1 + \$2 + \$3}"; }

# Writes the theme index into the shared file the way another instance does: a whole new file moved into place
# (after the file has stood still for a second: the window saves its own theme into it after a reload, and a write
# that lands before that save would be lost to it)
file_time() { stat -c %y "$(theme_file)"; }
file_still() { local before; before=$(file_time); sleep 1; [ "$(file_time)" = "$before" ]; }
write_theme_index() {
    local file
    waits 10 file_still
    file=$(theme_file)
    sed "s/skinIndex=\"[0-9]*\"/skinIndex=\"$1\"/" "$file" >"$file.new" && mv "$file.new" "$file"
}

control_first_launch
control_launch "$home/standalone.log"
# (the roll is read from the window'"'"'s picture once the editor has painted its header)
waits 10 header_drawn || fail "the window shows no header"
waits 10 has_theme_file || fail "the running window wrote no shared theme file"
index=$(sed -n "s/.*skinIndex=\"\([0-9]*\)\".*/\1/p" "$(theme_file)")
[ "$index" = "0" ] || fail "the first run does not use the dark theme (skinIndex $index)"
dark=$(roll_brightness)
echo "dark theme: the roll background reads $dark"

write_theme_index 1
lighter() { [ "$(roll_brightness)" -gt $((dark + 150)) ]; }
waits 10 lighter || fail "the roll kept its background after the file named the light theme ($(roll_brightness))"
echo "light theme from the file: the roll background reads $(roll_brightness)"

write_theme_index 0
dark_again() { [ "$(roll_brightness)" -le $((dark + 20)) ]; }
waits 10 dark_again || fail "the roll did not follow the file back to the dark theme ($(roll_brightness))"
echo "dark theme again: the roll background reads $(roll_brightness)"

control_quit || fail "the window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
