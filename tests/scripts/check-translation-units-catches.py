#!/usr/bin/env python3
"""The translation-unit check fails on what it is there to catch. In a small tree whose one unity batch compiles, a
source that leans on an include of an earlier source of its batch, a source with a warning (a variable nobody uses) and
a header that no source includes and that forgets an include each make check-translation-units.py fail and name the
file; the sources that compile alone are not named. Once the three are mended the check passes, and a second run finds
nothing to check again.

Usage: check-translation-units-catches.py COMPILER
"""

import json
import pathlib
import subprocess
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent

files = {
    "src/model/tiny/Before.cpp": "#include <vector>\nint before();\nint before() { return (int) std::vector<int> (2).size(); }\n",
    "src/model/tiny/Lean.h": "#pragma once\ninline std::vector<int> lean() { return {}; }\n",
    "src/model/tiny/Leaning.cpp": '#include "model/tiny/Lean.h"\nint leaning();\nint leaning() { return (int) lean().size(); }\n',
    "src/model/tiny/Unused.cpp": "int unused();\nint unused()\n{\n    int unusedThing = 1;\n    return 0;\n}\n",
    "src/model/tiny/Orphan.h": "#pragma once\ninline std::string orphan() { return {}; }\n",
    "src/model/tiny/Good.cpp": "#include <string>\nint good();\nint good() { return (int) std::string (\"x\").size(); }\n",
}
mended = {
    "src/model/tiny/Lean.h": "#pragma once\n#include <vector>\ninline std::vector<int> lean() { return {}; }\n",
    "src/model/tiny/Unused.cpp": "int unused();\nint unused() { return 0; }\n",
    "src/model/tiny/Orphan.h": "#pragma once\n#include <string>\ninline std::string orphan() { return {}; }\n",
}
batch_order = ["Before.cpp", "Leaning.cpp", "Unused.cpp", "Good.cpp"]


def main():
    compiler = sys.argv[1]
    failures = []

    with tempfile.TemporaryDirectory(prefix="velmora-units-") as temporary:
        root = pathlib.Path(temporary)

        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)

        build = root / "build"
        unity = build / "CMakeFiles" / "velmora_model.dir" / "Unity" / "unity_0_cxx.cxx"
        unity.parent.mkdir(parents=True)
        unity.write_text("".join(f'#include "{root}/src/model/tiny/{name}"\n' for name in batch_order))
        command = (f"{compiler} -std=c++17 -Wall -Wextra -I{root}/src "
                   f"-o CMakeFiles/velmora_model.dir/Unity/unity_0_cxx.cxx.o -c {unity}")
        commands = build / "compile_commands.json"
        commands.write_text(json.dumps([{"directory": str(build), "command": command, "file": str(unity)}]))

        batch = subprocess.run(command.split() + ["-fsyntax-only"], cwd=build, capture_output=True, text=True)
        if batch.returncode != 0:
            failures.append(f"the unity batch itself does not compile:\n{batch.stderr}")

        def run_check():
            result = subprocess.run([sys.executable, str(here / "check-translation-units.py"), "--compile-commands",
                                     str(commands), str(root), "--work", str(build / "units")],
                                    capture_output=True, text=True)
            return result.returncode, result.stdout + result.stderr

        code, output = run_check()
        named = {line.split()[1] for line in output.splitlines() if line.startswith("FAIL: ")}
        want = {"src/model/tiny/Leaning.cpp", "src/model/tiny/Unused.cpp", "src/model/tiny/Orphan.h"}

        if code == 0:
            failures.append(f"the check passed a tree with three planted breaks:\n{output}")
        if named != want:
            failures.append(f"the check named {sorted(named)}, not {sorted(want)}:\n{output}")

        for name, text in mended.items():
            (root / name).write_text(text)

        code, output = run_check()
        if code != 0:
            failures.append(f"the mended tree fails:\n{output}")

        # Nothing changed since: every unit is known to pass, so the compiler is not run again (a compiler that
        # cannot start would otherwise fail every unit)
        commands.write_text(commands.read_text())
        code, again = run_check()
        if code != 0 or "5 of 5" not in again or "0 compiled now, 5 unchanged" not in again:
            failures.append(f"the second run of the mended tree did not pass as the first:\n{again}")

    for failure in failures:
        print(f"FAIL: {failure}")

    if not failures:
        print("the check names the source that leans on its batch, the unused variable and the header that forgets "
              "an include, and passes once they are mended")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
