#!/usr/bin/env python3
"""Checks the structure check itself: on a copy of src/, the copy as it is passes, and breaks planted in it
(a file over 1,200 lines, an interface of over 12 virtual methods, a file of one-line forwarders, a header whose
closure holds over 40 of our headers, a type at the global scope, a roll part taking the canvas, the canvas's public
face growing past its limit) each make it fail with its own message.

Usage: check-structure-catches.py <source root>
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def run_check(root):
    result = subprocess.run([sys.executable, str(HERE / "check-structure.py"), str(root)], capture_output=True,
                            text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check-structure-catches.py <source root>")

    source = pathlib.Path(sys.argv[1]).resolve()
    failures = []

    with tempfile.TemporaryDirectory(prefix="velmora-structure-") as temporary:
        root = pathlib.Path(temporary)
        shutil.copytree(source / "src", root / "src")

        code, output = run_check(root)

        if code != 0:
            failures.append("the unchanged copy fails:\n" + output)

        engine = root / "src/engine/notes"
        (engine / "PlantedLongFile.cpp").write_text("\n".join(["// a line"] * 1201) + "\n")
        virtuals = "\n".join(f"    virtual int plantedQuery{i}() const = 0;" for i in range(13))
        (engine / "PlantedWideInterface.h").write_text(
            "#pragma once\n\nnamespace velmora::engine\n{\nclass PlantedWideInterface\n{\npublic:\n"
            "    virtual ~PlantedWideInterface() = default;\n" + virtuals + "\n};\n} // namespace velmora::engine\n")
        passes = "".join(f"int PlantedForwarder::pass{i}() const {{ return other.pass{i}(); }}\n" for i in range(8))
        (engine / "PlantedForwarder.cpp").write_text("namespace velmora::engine\n{\n" + passes
                                                     + "} // namespace velmora::engine\n")
        # a chain of 42 headers: the first one's closure holds the other 41
        for i in range(42):
            below = f'#include "engine/notes/PlantedChain{i + 1}.h"\n' if i < 41 else ""
            (engine / f"PlantedChain{i}.h").write_text("#pragma once\n\n" + below)
        (engine / "PlantedGlobal.h").write_text("#pragma once\n\nstruct PlantedGlobalType\n{\n    int a = 0;\n};\n")
        (root / "src/ui/roll/RollPlantedPart.h").write_text(
            "#pragma once\n\nnamespace velmora::ui\n{\nclass PianoRollEditor;\n"
            "void plantedPartCall (PianoRollEditor& roll);\n} // namespace velmora::ui\n")

        canvas = root / "src/ui/roll/canvas/PianoRollEditor.h"
        text = canvas.read_text()
        # more public methods than the canvas's face allows, whatever it declares today
        planted = "".join(f"    void plantedCanvasMethod{i}();\n" for i in range(151))
        text, count = re.subn(r"(\npublic:\n)", lambda match: match.group(1) + planted, text, count=1)

        if count != 1:
            failures.append("no public section found in the canvas's header")

        canvas.write_text(text)
        code, output = run_check(root)

        expected = {
            "a file over 1,200 lines": "PlantedLongFile.cpp: a file's lines: 1201",
            "an interface of 13 virtual methods": "PlantedWideInterface: virtual methods: 13",
            "a file of forwarders": "PlantedForwarder.cpp: one-statement forwarders of its 8 function bodies: 8",
            "a header including 41 of ours": "PlantedChain0.h: headers of ours it includes, directly or through "
                                              "others: 41",
            "a type at the global scope": "PlantedGlobalType: struct PlantedGlobalType at the global scope",
            "a roll part taking the canvas": "RollPlantedPart.h: declarations taking the canvas",
            "the canvas's public methods past their limit": "PianoRollEditor: public methods:",
        }

        if code == 0:
            failures.append("the planted copy passes")

        for what, message in expected.items():
            if message not in output:
                failures.append(f"{what} was not reported (expected \"{message}\"):\n{output}")

    for failure in failures:
        print(failure)

    if failures:
        return 1

    print("the structure check catches every planted break")
    return 0


if __name__ == "__main__":
    sys.exit(main())
