#!/usr/bin/env python3
"""Every bindable command of the roll's key table (KeyMap::Command) has a handler: some source under src/ui tests a
press against it (commandMatches, matches, isCtrlWithKeyOf) or lists it in a key-to-tool table. Prints the commands
without one and fails when there is any.

Usage: check-key-commands.py SOURCE_TREE
"""

import pathlib
import re
import sys


def key_commands(tree):
    header = (tree / "src/ui/roll/commands/KeyMap.h").read_text(encoding="utf-8")
    body = re.search(r"enum Command : int\s*\{(.*?)\};", header, re.DOTALL)
    names = re.findall(r"^\s*([a-zA-Z]\w*)\s*(?:=\s*\d+)?\s*,", body.group(1), re.MULTILINE)
    return [n for n in names if n != "noCommand"]


def handled_commands(tree):
    handled = set()
    use = re.compile(r"(?:commandMatches|matches|isCtrlWithKeyOf)\s*\([^;]*?KeyMap::(\w+)|\{\s*KeyMap::(\w+)\s*,")
    for path in (tree / "src/ui").rglob("*.cpp"):
        for match in use.finditer(path.read_text(encoding="utf-8", errors="replace")):
            handled.add(match.group(1) or match.group(2))
    return handled


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    tree = pathlib.Path(argv[1])
    commands = key_commands(tree)
    missing = [c for c in commands if c not in handled_commands(tree)]
    for name in missing:
        print(f"KeyMap::{name} has no key handler")
    print(f"{len(commands)} bindable commands, {len(missing)} without a handler")
    return 1 if missing or not commands else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
