#!/usr/bin/env python3
"""Lists the file-scope functions that two or more sources of one unity batch define under one name, whatever their
signatures: in a batch a call may then reach the other source's function without any error. Each such source but the
first belongs in velmora_unity_alone (cmake/VelmoraLayers.cmake) or velmora_test_unity_alone (tests/CMakeLists.txt).
Usage: scripts/unity-clashes.py <build folder configured with -DVELMORA_UNITY=ON -DVELMORA_TEST_UNITY=ON>"""

import collections
import os
import re
import sys

definition = re.compile(r"^(?!TEST|TEST_F|TEST_P|INSTANTIATE|if|for|while|return|switch|namespace|using|#)"
                        r"[A-Za-z_][\w:<>,\s\*&]*?(?<![:\w])([A-Za-z_]\w*)\s\(")


# A source whose cases and helpers sit in a named namespace of its own (the line after its includes) cannot meet
# another source's file-local names.
own_namespace = re.compile(r"^namespace \w+\n\{\n", re.M)


def defined_names(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()

    if own_namespace.search(text) and text.rstrip().endswith("} // namespace " + own_namespace.search(text).group(0).split()[1]):
        return set()

    return {match.group(1) for line in text.splitlines()
            if (match := definition.match(line)) and not line.rstrip().endswith(";")}


build = sys.argv[1]
# The batches the build compiles (a folder may still hold the files of an earlier configuration's batches).
with open(os.path.join(build, "build.ninja")) as ninja:
    batches = sorted({os.path.join(build, path) for path in re.findall(r"(\S*/Unity/unity_\w+\.cxx)\.o\b", ninja.read())})
found = 0

for batch in sorted(batches):
    with open(batch) as text:
        sources = re.findall(r'#include "(.*)"', text.read())

    owners = collections.defaultdict(list)

    for source in sources:
        for name in defined_names(source):
            owners[name].append(source)

    for name, files in sorted(owners.items()):
        if len(files) > 1:
            found += 1
            print(f"{os.path.relpath(batch, build)}: {name}: {' '.join(files)}")

sys.exit(1 if found else 0)
