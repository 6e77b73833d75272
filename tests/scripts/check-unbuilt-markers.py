#!/usr/bin/env python3
"""Finds the marks of unbuilt work in src/: empty stand-in panels, answers that a feature "is not available yet",
hooks left "once it exists", frames that "draw nothing yet" and comments saying a row waits for another part of the
program. Prints each hit as file:line: text and fails when there is any.

Usage: check-unbuilt-markers.py SOURCE_TREE        checks SOURCE_TREE/src
       check-unbuilt-markers.py --self-test        checks the patterns against lines they must and must not catch
"""

import pathlib
import re
import sys

# A comment that waits names what it waits for: another owner's panel, options, list, flag, ... ("waits for the
# roll's lane capture options"), a menu item or window still to come, or a tracker's number.
UNBUILT_MARKERS = [
    ("empty stand-in panel", re.compile(r"\bPlaceholderPanel\b")),
    ("not available yet", re.compile(r"not available yet", re.IGNORECASE)),
    ("once it exists", re.compile(r"once (?:it|they|those|these) exists?\b", re.IGNORECASE)),
    ("once it exists", re.compile(r"\bonce (?:they|those|these)\s*$", re.IGNORECASE)),
    ("draws nothing yet", re.compile(r"draws? nothing yet", re.IGNORECASE)),
    ("waiting hook", re.compile(r"//\s*Waits for\b")),
    (
        "waiting hook",
        re.compile(
            r"\bwaits for (?:the|those) (?:[\w-]+ ){0,2}[\w-]+'s (?:[\w-]+ ){0,2}"
            r"(?:panel|options|inputs|flag|list|macros|link|poller|window|menu|page|part)s?\b",
            re.IGNORECASE,
        ),
    ),
    ("waiting hook", re.compile(r"\bwaits for (?:the window|those menu items?)\s*(?:$|\(|\.|:)", re.IGNORECASE)),
    ("waiting hook", re.compile(r"\(issue [A-Z]?\d+\)")),
]

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c", ".mm"}


def unbuilt_marker_of(line):
    for name, pattern in UNBUILT_MARKERS:
        if pattern.search(line):
            return name
    return None


def find_unbuilt_markers(tree):
    hits = []
    for path in sorted((tree / "src").rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            name = unbuilt_marker_of(line)
            if name is not None:
                hits.append((path.relative_to(tree).as_posix(), number, name, line.strip()))
    return hits


CAUGHT = [
    "class RhythmDialog : public PlaceholderPanel",
    'showToast ("Layer copies are not available yet");',
    "// The lane menu's Learn item goes here once it exists",
    "    // The frame draws nothing yet",
    "    // the tool launchers open their windows once those exist",
    "    // The link items belong to the linked-notes commands; the tool launchers open their windows once those",
    "    // Waits for the synth macros: the names of the parameters they map are recorded here.",
    "    // The list of captured CC lanes waits for the roll's lane capture options",
    "    // The refresh of the enabled inputs waits for the roll's Recording Settings panel",
    "    // flips its endless mode waits for the song's endless flag (kept with the",
    "    layer's input route waits for the rack page's layer inputs.",
    "    // the editor's floating Design panel waits for the window",
    '    // "Options" menu does: waits for those menu items (issue A5).',
]

LEFT = [
    "    /** Waits for the queued checks (tests, shutdown); false when they did not finish in time. */",
    "    // The old copies are freed after the lock: it waits for the audio thread to leave them.",
    "    /** How long a placement waits for the window manager's frame before the window's bounds count */",
    "    // A running lesson waits for the page switch in its steps",
    "    // The new scan thread waits for the one before it: the caller never does.",
    "/** Note learn for one kit pad: waits for the first note the kit receives after it started */",
    "    // the rest waits for a later tick",
    "    was painted from is remembered and painted directly for this frame; it gets a new picture once it",
    "    this stand-in keeps the interface of the newer framework",
]


def self_test():
    failures = [line for line in CAUGHT if unbuilt_marker_of(line) is None]
    failures += [line for line in LEFT if unbuilt_marker_of(line) is not None]
    for line in failures:
        print("pattern mismatch:", line)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    hits = find_unbuilt_markers(pathlib.Path(argv[1]))
    for path, number, name, text in hits:
        print(f"{path}:{number}: {name}: {text}")
    print(f"{len(hits)} unbuilt marker(s) in src/")
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
