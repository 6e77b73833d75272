#!/usr/bin/env python3
"""Every source of ours compiles outside a unity batch and every header of ours compiles on its own, without a warning.

A unity batch compiles several sources as one translation unit: a source that forgets an include, or a header that
leans on what an earlier file of its batch included, builds there and fails in a build that compiles each source alone
(VELMORA_UNITY=OFF, a developer's build, another compiler). Likewise a warning a batch hides (a file-local constant
used only by another file of the batch) shows in the file alone. This check reads the build's compile_commands.json and
compiles, with -fsyntax-only and -Werror and with the flags, precompiled header included, that the build gives it:
  - each of our sources (src/, tests/, bench/), the ones inside unity batches with the command of their batch;
  - each of our headers that no source includes first, in a translation unit of its own that includes only it, with
    the command of a source that includes it (of the library or test executable its folder belongs to when none
    does).
What passed once is not checked again while its command and every file it read (its dependency list) stay the same:
the results are kept in the build folder.

Usage: check-translation-units.py BUILD_DIR SOURCE_ROOT [--shard K/N] [--jobs J]
       check-translation-units.py --compile-commands FILE SOURCE_ROOT --work DIR   (for the check's own test)
Exits 1 and names each file that fails, with the compiler's first lines.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
dropped_with_value = {"-o", "-MF", "-MT", "-MQ"}
dropped_alone = {"-c", "-MD", "-MMD"}


def our_file(path, root):
    try:
        relative = pathlib.Path(path).resolve().relative_to(root)
    except ValueError:
        return False
    return relative.parts[0] in ("src", "tests", "bench")


def batch_sources(path):
    """The sources a CMake unity batch includes, in order."""
    text = pathlib.Path(path).read_text(errors="replace")
    return [pathlib.Path(name) for name in include_line.findall(text)]


def syntax_command(command, directory, source):
    """The build's command for one translation unit, turned into a syntax check of `source` with -Werror."""
    arguments = shlex.split(command)
    kept = []
    skip = False

    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in dropped_with_value:
            skip = True
            continue
        if argument in dropped_alone or argument.startswith("-Wno-error"):
            continue
        kept.append(argument)

    # The translation unit the build compiles is the last argument that names an existing file of the command.
    for index in range(len(kept) - 1, 0, -1):
        candidate = pathlib.Path(kept[index])
        if not candidate.is_absolute():
            candidate = pathlib.Path(directory) / candidate
        if not kept[index].startswith("-") and candidate.suffix in (".cpp", ".cc", ".c", ".cxx"):
            kept[index] = str(source)
            break
    else:
        kept.append(str(source))

    return kept + ["-fsyntax-only", "-Werror"]


def own_includes(source, root):
    """The headers of ours a source includes, in order (relative names resolve against its folder, src/ and tests/)."""
    try:
        text = source.read_text(errors="replace")
    except OSError:
        return []

    headers = []

    for name in include_line.findall(text):
        for base in (source.parent, root / "src", root / "tests", root / "bench", root):
            candidate = (base / name).resolve()
            if candidate.is_file():
                headers.append(candidate)
                break

    return headers


def owner_key(path, root):
    """Which library or test executable a file of ours belongs to: its layer for src/, tests_<layer>_<feature> for
    tests/ (tests/support goes with any test of the highest layer)."""
    parts = path.resolve().relative_to(root).parts

    if parts[0] == "src" and len(parts) > 2:
        return "velmora_" + parts[1]
    if parts[0] == "tests" and len(parts) > 3 and parts[1] in ("model", "engine", "processor", "ui"):
        return f"tests_{parts[1]}_{parts[2]}"
    if parts[0] == "tests":
        return "tests_ui_"
    if parts[0] == "bench":
        return "velmora_bench"
    return None


def target_of(entry):
    """The target a compile_commands entry builds for, from its object's folder (CMakeFiles/<target>.dir/...)."""
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", entry.get("output", "") + " " + entry["command"])
    return match.group(1) if match else None


def collect(entries, root, work):
    """(name, command list, directory) for every translation unit to check."""
    units = []
    seen = set()
    first_included = set()
    command_of_target = {}
    command_of_includer = {}

    for entry in entries:
        directory = entry["directory"]
        file = pathlib.Path(entry["file"])
        if not file.is_absolute():
            file = pathlib.Path(directory) / file
        target = target_of(entry)

        if "/Unity/" in file.as_posix() and file.suffix == ".cxx":
            sources = [s if s.is_absolute() else file.parent / s for s in batch_sources(file)]
        elif our_file(file, root):
            sources = [file]
        else:
            continue

        for source in sources:
            source = source.resolve()
            if not our_file(source, root) or source in seen:
                continue
            seen.add(source)
            units.append((source.relative_to(root).as_posix(), syntax_command(entry["command"], directory, source),
                          directory))
            included = own_includes(source, root)
            if included:
                first_included.add(included[0])
            for header in included:
                # A header compiles alone with the flags of a source that includes it (whether that source takes
                # the precompiled header or not)
                command_of_includer.setdefault(header, (entry["command"], directory, True))
            key = owner_key(source, root)
            if target is not None and key is not None:
                # A header compiles with the flags of the library its folder belongs to (a test header: of a test
                # executable of its folder); prefer a command that uses the target's precompiled header
                uses_pch = "-include-pch" in entry["command"] or "cmake_pch" in entry["command"]
                known = command_of_target.get(key)
                if known is None or (uses_pch and not known[2]):
                    command_of_target[key] = (entry["command"], directory, uses_pch)

    headers = sorted(p.resolve() for folder in ("src", "tests", "bench") if (root / folder).is_dir()
                     for p in (root / folder).rglob("*.h"))
    work.mkdir(parents=True, exist_ok=True)

    for header in headers:
        if header in first_included:
            continue
        key = owner_key(header, root)
        known = command_of_includer.get(header) or (command_of_target.get(key) if key else None)
        if known is None and key is not None and key.startswith("tests_"):
            layer = key.split("_")[1] if key != "tests_ui_" else "ui"
            known = next((value for name, value in sorted(command_of_target.items())
                          if name.startswith(f"tests_{layer}_")), None)
        if known is None:
            continue
        relative = header.relative_to(root).as_posix()
        unit = work / ("header_" + re.sub(r"[^A-Za-z0-9]", "_", relative) + ".cpp")
        text = f'#include "{header}"\n'
        if not unit.is_file() or unit.read_text() != text:
            unit.write_text(text)
        units.append((relative, syntax_command(known[0], known[1], unit), known[1]))

    return units


def fingerprint(arguments, depfile):
    """A digest of the command and of every file the last check of it read, or None when one is gone."""
    digest = hashlib.sha1("\0".join(arguments).encode())
    try:
        text = pathlib.Path(depfile).read_text()
    except OSError:
        return None
    for name in text.replace("\\\n", " ").split(":", 1)[-1].split():
        try:
            status = os.stat(name)
        except OSError:
            return None
        digest.update(f"{name}\0{status.st_mtime_ns}\0{status.st_size}\0".encode())
    return digest.hexdigest()


def check(unit, work, passed):
    name, arguments, directory = unit
    depfile = work / ("deps_" + hashlib.sha1(name.encode()).hexdigest() + ".d")

    if name in passed and passed[name] == fingerprint(arguments, depfile):
        return name, None, passed[name]

    result = subprocess.run(arguments + ["-MD", "-MF", str(depfile)], cwd=directory, capture_output=True, text=True)

    if result.returncode != 0:
        lines = (result.stderr or result.stdout).strip().splitlines()
        return name, "\n".join("    " + line for line in lines[:12]), None

    return name, None, fingerprint(arguments, depfile)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?")
    parser.add_argument("root")
    parser.add_argument("--compile-commands")
    parser.add_argument("--work")
    parser.add_argument("--shard", default="1/1")
    parser.add_argument("--jobs", type=int, default=1)
    options = parser.parse_args()

    root = pathlib.Path(options.root).resolve()
    commands = pathlib.Path(options.compile_commands or pathlib.Path(options.build) / "compile_commands.json")
    work = pathlib.Path(options.work or pathlib.Path(options.build) / "translation-units").resolve()
    index, count = (int(n) for n in options.shard.split("/"))

    entries = json.loads(commands.read_text())
    units = [u for i, u in enumerate(sorted(collect(entries, root, work))) if i % count == index - 1]
    record = work / f"passed-{index}-of-{count}.json"

    try:
        passed = json.loads(record.read_text())
    except (OSError, ValueError):
        passed = {}

    failures = []
    now_passed = {}
    unchanged = 0

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for name, failure, stamp in pool.map(lambda u: check(u, work, passed), units):
            if failure is not None:
                failures.append((name, failure))
            elif stamp is not None:
                now_passed[name] = stamp
                unchanged += passed.get(name) == stamp

    record.write_text(json.dumps(now_passed, indent=0, sort_keys=True))
    print(f"{len(units) - len(failures)} of {len(units)} translation units compile alone without a warning "
          f"(shard {index} of {count}; {len(units) - unchanged} compiled now, {unchanged} unchanged since they "
          "passed)")

    for name, failure in failures:
        print(f"FAIL: {name} does not compile alone:\n{failure}")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
