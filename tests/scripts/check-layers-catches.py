#!/usr/bin/env python3
"""The layer check fails on what it is there to catch: on a copy of src/, a GUI module included by an engine
file, a UI header included by a model file, a source outside the layer folders and two feature folders that
include each other each make check-layers.py fail and name the file; the untouched copy passes.

Usage: check-layers-catches.py <source root>
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent


def run_check(root):
    result = subprocess.run([sys.executable, str(here / "check-layers.py"), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def plant(file, line):
    """Adds an include after the first line (#pragma once in a header) of a file."""
    lines = file.read_text().split("\n")
    file.write_text("\n".join(lines[:1] + [line] + lines[1:]))


def first_header(folder):
    return sorted(folder.rglob("*.h"))[0]


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    failures = []

    with tempfile.TemporaryDirectory(prefix="velmora-layers-") as temporary:
        tree = pathlib.Path(temporary) / "tree"
        shutil.copytree(source / "src", tree / "src")

        code, output = run_check(tree)

        if code != 0:
            failures.append(f"the untouched copy fails:\n{output}")

        engine_file = first_header(tree / "src" / "engine")
        model_file = first_header(tree / "src" / "model")
        ui_file = first_header(tree / "src" / "ui")
        ui_include = ui_file.relative_to(tree / "src").as_posix()
        feature_a, feature_b = sorted(p for p in (tree / "src" / "engine").iterdir() if p.is_dir())[:2]
        header_a, header_b = first_header(feature_a), first_header(feature_b)

        cases = [
            ("a GUI module in an engine file", [(engine_file, "#include <juce_gui_basics/juce_gui_basics.h>")],
             engine_file),
            ("a UI header in a model file", [(model_file, f'#include "{ui_include}"')], model_file),
            ("two feature folders that include each other",
             [(header_a, f'#include "{header_b.relative_to(tree / "src").as_posix()}"'),
              (header_b, f'#include "{header_a.relative_to(tree / "src").as_posix()}"')], header_a),
            ("a source outside the layer folders", [], tree / "src" / "Stray.h"),
        ]

        for name, plants, named in cases:
            originals = {file: file.read_text() for file, _ in plants}

            for file, line in plants:
                plant(file, line)

            if not plants:
                named.write_text("#pragma once\n")

            code, output = run_check(tree)
            where = named.relative_to(tree).as_posix()

            if code == 0:
                failures.append(f"{name}: the check passes")
            elif where not in output:
                failures.append(f"{name}: the check fails without naming {where}:\n{output}")

            for file, text in originals.items():
                file.write_text(text)

            if not plants:
                named.unlink()

    if failures:
        print("\n".join(failures))
        return 1

    print(f"the layer check catches {len(cases)} planted breaks; the untouched copy passes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
