#!/usr/bin/env bash
# A user of the old folder layout starts this version. The home holds only the old layout: the settings in
# ~/.config/Velmora, files in Documents/Velmora, "Velmora Templates" and "Velmora Recordings".
# 1. The Standalone starts: every file is in Documents/Harrowfen/Velmora (templates in "Templates", recordings in
#    "Recordings") with its own bytes, the old Documents folders are gone, and the settings folder moved to
#    ~/.config/Harrowfen/Velmora with the user's settings in it (the Quick Start card that they keep closed stays
#    closed).
# 2. The roll shows the toast "Your Velmora files moved to Documents > Harrowfen > Velmora"; File > Show Velmora
#    Folder, as the toast says, runs xdg-open (a stand-in first on PATH that writes down its arguments) with the new
#    folder alone. After Ctrl+Q no old folder came back.
# 3. A second start moves nothing: a file put into the old Documents folder since stays there, and the window holds
#    no notice of a move to show (the window report's folder_notice line).
# Usage: standalone-folder-move-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox python3

# The old layout alone: the settings the preflight wrote go to the old settings folder
mkdir -p "$home/.config/Velmora"
mv "$home/.config/Harrowfen/Velmora/settings.json" "$home/.config/Velmora/settings.json"
rm -rf "$home/.config/Harrowfen"
mkdir -p "$home/Documents/Velmora/Scrivets" "$home/Documents/Velmora Templates" "$home/Documents/Velmora Recordings"
printf 'a scrivet of the old layout\n' >"$home/Documents/Velmora/Scrivets/Night Song.vl"
printf 'a template of the old layout\n' >"$home/Documents/Velmora Templates/Strings.vlt"
printf 'a recording of the old layout\n' >"$home/Documents/Velmora Recordings/Take 1.mid"

mkdir -p "$home/bin"
cat >"$home/bin/xdg-open" <<EOF
#!/bin/sh
{ echo "-- run"; for argument in "\$@"; do echo "\$argument"; done; } >>"$home/xdg-open.log"
EOF
chmod +x "$home/bin/xdg-open"
export PATH="$home/bin:$PATH"

standalone_journey 130 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
documents="$home/Documents/Harrowfen/Velmora"
notice="Your Velmora files moved to Documents > Harrowfen > Velmora"

# 1. The start moves the folders before the window shows
control_launch "$home/first.log"
for moved in "Scrivets/Night Song.vl:a scrivet" "Templates/Strings.vlt:a template" "Recordings/Take 1.mid:a recording"; do
    file="$documents/${moved%%:*}"
    [ "$(cat "$file" 2>/dev/null)" = "${moved#*:} of the old layout" ] \
        || fail "${moved%%:*} is not in the new Documents folder: $(cd "$home/Documents" && find . | sort)"
done
for old in "Velmora" "Velmora Templates" "Velmora Recordings"; do
    [ ! -e "$home/Documents/$old" ] || fail "the old folder Documents/$old is still there: $(find "$home/Documents/$old")"
done
[ -f "$home/.config/Harrowfen/Velmora/settings.json" ] && [ ! -e "$home/.config/Velmora" ] \
    || fail "the settings folder did not move: $(cd "$home/.config" && find . -maxdepth 3 | sort)"
[ "$(json showQuickStartOnOpen)" = False ] || fail "the moved settings lost the user's choices"
echo "moved: $(cd "$documents" && find . -type f | sort | tr '\n' ' ')"

# 2. The roll tells of it, and the File menu opens the folder it names
control_wait 20 report -- "text~roll_toast shown=1 $notice" >/dev/null \
    || fail "no notice of the move: $(control_text report | grep -E "^(roll_toast|toast_shown|whatsnew|lesson_overlay)")"
echo "the roll shows: $notice"
[ "$(control_text report | grep "^folder_notice ")" = "folder_notice pending=no shown=yes" ] \
    || fail "the shown notice is still pending: $(control_text report | grep "^folder_notice ")"
control_press header.file || fail "the File button took no press"
control_menu "Show Velmora Folder" || fail "no Show Velmora Folder in the File menu"
opened() { printf -- "-- run\n%s\n" "$documents" | cmp -s - "$home/xdg-open.log"; }
waits 10 opened || fail "Show Velmora Folder did not open the new folder alone: $(cat "$home/xdg-open.log" 2>/dev/null)"
echo "Show Velmora Folder opened $documents"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
[ ! -e "$home/.config/Velmora" ] && [ ! -e "$home/Documents/Velmora" ] \
    || fail "an old folder came back after the run: $(cd "$home" && find .config/Velmora Documents/Velmora 2>/dev/null)"

# 3. The move ran once: a second start leaves a file in the old folder where it is and tells of no move
mkdir -p "$home/Documents/Velmora"
printf 'put back by hand\n' >"$home/Documents/Velmora/later.txt"
control_launch "$home/second.log"
[ -f "$home/Documents/Velmora/later.txt" ] && [ ! -e "$documents/later.txt" ] \
    || fail "the second start moved the old folder again"
# Only a window built after a move that left its marker arms the notice: this one holds none to show
folder_notice=$(control_text report | grep "^folder_notice ")
[ "$folder_notice" = "folder_notice pending=no shown=no" ] || fail "the second start tells of a move: $folder_notice"
[ ! -e "$home/.config/Harrowfen/Velmora/.documents-moved-notice" ] || fail "the notice's marker outlived its notice"
control_quit || fail "Ctrl+Q did not end the second Standalone cleanly"
echo "PASS"
JOURNEY
