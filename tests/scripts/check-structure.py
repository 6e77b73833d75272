#!/usr/bin/env python3
"""Checks the shape of src/: the size of its files and classes and the narrow faces of the big classes.

Usage: check-structure.py <source root> [--report]

The check fails when
  - a file under src/ is over 1,200 lines, or a header over 600;
  - a class or struct declares over 12 virtual methods (its destructor aside): an interface is small, like a
    listener, or the classes on either side of it are too tied to each other;
  - a source file is a file of forwarders: of its 8 or more function bodies, three in five or more are one
    statement that calls on into another object (a class that only passes calls on between two others);
  - a header's closure, the headers of ours it includes directly or through others, holds over 40 of them;
  - a type is declared at the global scope rather than inside a namespace;
  - one of the big classes outgrows its face (FACES: lines of its header, public methods, public fields,
    friends, all methods);
  - a header of a roll part takes the canvas (`PianoRollEditor&`) rather than the roll's context; only the
    canvas's own storage and sides (CANVAS_STORAGE) name it.
What is over a limit today is listed in structure-baseline.txt beside this script (file, class, measure and
today's figure): such an entry may not grow, and the check says when one has come back within its limit so that
its line goes. A new file or class over a limit fails at once. Types of C libraries and of generated sources
that must sit at the global scope are listed in ALLOWED_GLOBAL.
With --report it also prints every class over 60 members and the measures of the big classes.

The class reader is a small parser of our own declarations (comments, strings and preprocessor lines dropped,
braces matched), not a compiler: it reads the code as the project writes it (clang-format's layout).
"""

import pathlib
import re
import sys

MAX_FILE_LINES = 1200
MAX_HEADER_LINES = 600
MAX_VIRTUAL_METHODS = 12
MAX_HEADER_CLOSURE = 40
FORWARDER_FILE_BODIES = 8  # a file with fewer function bodies is never a file of forwarders
FORWARDER_SHARE = 0.6

# header, class name: limits (None: not checked)
FACES = {
    ("src/ui/roll/canvas/PianoRollEditor.h", "PianoRollEditor"): {
        "lines": 400, "public_methods": 150, "public_fields": 0, "friends": 0, "methods": None},
    ("src/processor/plugin/shell/VelmoraAudioProcessor.h", "VelmoraAudioProcessor"): {
        "lines": 400, "public_methods": 60, "public_fields": None, "friends": None, "methods": None},
    ("src/ui/editor/shell/VelmoraAudioProcessorEditor.h", "VelmoraAudioProcessorEditor"): {
        "lines": 300, "public_methods": None, "public_fields": None, "friends": None, "methods": None},
    ("src/model/notes/sequence/NoteSequence.h", "NoteSequence"): {
        "lines": None, "public_methods": None, "public_fields": None, "friends": None, "methods": 60},
}

# Types that must sit at the global scope: QuickJS's own C types, the table the build generates for the embedded
# guide documents, and the tests' access class the processor's parts befriend.
ALLOWED_GLOBAL = {"JSRuntime", "JSContext", "VelmoraGuideDocument", "VelmoraAudioProcessorTestAccess"}

# The canvas's own storage and the factories of its sides: the only roll headers that name the canvas itself.
CANVAS_STORAGE = {"RollCanvasStateParts.h", "RollCanvasPressParts.h", "RollCanvasPaintParts.h",
                  "RollCanvasCommandParts.h", "PianoRollEditorCanvasSides.h"}
# (the canvas's nested classes, PianoRollEditor<Name>.h, are its own too)

CLASS_HEAD = re.compile(r"(?:^|[\s;{}>])(class|struct|union)\s+(?:alignas\s*\([^)]*\)\s*)?"
                        r"(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(?:\s+final)?\s*(?::[^;{]*)?$")
ENUM_HEAD = re.compile(r"(?:^|[\s;{}])enum(?:\s+(?:class|struct))?\s+([A-Za-z_]\w*)?")
NAMESPACE_HEAD = re.compile(r"(?:^|[\s;{}])namespace(?:\s+[\w:]+)?\s*$")
EXTERN_C = re.compile(r'extern\s+"C(\+\+)?"\s*$')
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:(?!:)")
MACRO_CALL = re.compile(r"^\s*[A-Z][A-Z0-9_]+\s*\(")


def strip_code(text):
    """The text without comments, string and character literals and preprocessor lines (newlines kept)."""
    out = []
    i, n = 0, len(text)
    line_start = True

    while i < n:
        c = text[i]

        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue

        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue

        line_start = False

        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue

        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue

        if c == "R" and text.startswith('R"', i):
            match = re.match(r'R"([^(\s]*)\(', text[i:])

            if match:
                close = text.find(")" + match.group(1) + '"', i)
                close = n if close < 0 else close + len(match.group(1)) + 2
                out.append('""' + "\n" * text.count("\n", i, close))
                i = close
                continue

        if c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):
                # a digit separator (1'000)
                i += 1
                continue

            j = i + 1

            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1

            out.append(c + c)
            i = j + 1
            continue

        if c == "\n":
            line_start = True

        out.append(c)
        i += 1

    return "".join(out)


class ClassInfo:
    def __init__(self, name, path, line, kind):
        self.name, self.path, self.line, self.kind = name, path, line, kind
        self.methods = {"public": 0, "protected": 0, "private": 0}
        self.fields = {"public": 0, "protected": 0, "private": 0}
        self.friends = 0
        self.virtuals = 0  # virtual methods it declares, its destructor aside

    @property
    def members(self):
        return sum(self.methods.values()) + sum(self.fields.values())


def top_level_paren_before_assign(statement):
    """True when the statement declares a function: a '(' outside <>, [] and {} before any top-level '='."""
    depth_angle = depth_other = 0

    for c in statement:
        if c in "[{":
            depth_other += 1
        elif c in "]}":
            depth_other -= 1
        elif depth_other == 0 and c == "<":
            depth_angle += 1
        elif depth_other == 0 and c == ">" and depth_angle > 0:
            depth_angle -= 1
        elif depth_other == 0 and depth_angle == 0:
            if c == "=":
                return False
            if c == "(":
                return True

    return False


def classify(statement, cls, access):
    """Counts one member declaration of a class body."""
    text = " ".join(statement.split())

    if not text or text in (";",):
        return

    text = re.sub(r"^\s*template\s*<[^;{]*?>\s*", "", text) if text.startswith("template") else text

    if text.startswith("friend "):
        cls.friends += 1
        return

    if re.match(r"^(using|typedef|static_assert)\b", text) or MACRO_CALL.match(text):
        return

    if re.match(r"^(enum|class|struct|union)\b", text) and "(" not in text.split("{")[0]:
        return  # a nested type or its forward declaration

    if top_level_paren_before_assign(text):
        cls.methods[access] += 1

        if re.match(r"^(?:\[\[[^\]]*\]\]\s*)?virtual\b", text) and "~" not in text.split("(", 1)[0]:
            cls.virtuals += 1
    else:
        # int a, b; counts two fields
        depth = 0
        count = 1

        for c in text:
            if c in "<([{":
                depth += 1
            elif c in ">)]}":
                depth -= 1
            elif c == "," and depth == 0:
                count += 1

        cls.fields[access] += count


def parse(path, relative, classes, globals_found):
    """Reads one file's classes into classes and its global-scope types into globals_found."""
    code = strip_code(path.read_text(errors="replace"))
    n = len(code)
    # A stack of scopes: ("namespace" | "class" | "block" | "extern", ClassInfo or None, access)
    stack = []
    statement = []
    i = 0
    line = 1

    def scope_kind():
        return stack[-1][0] if stack else "global"

    def at_namespace_scope():
        return all(kind in ("namespace", "extern") for kind, _, _ in stack)

    while i < n:
        c = code[i]

        if c == "\n":
            line += 1

        if scope_kind() == "block":
            # Function bodies, initialisers, enumerators: only their braces matter.
            if c == "{":
                stack.append(("block", None, None))
            elif c == "}":
                stack.pop()

                if stack and stack[-1][0] == "class":
                    statement.append("{}")
                    # A member ends after its body unless the declaration goes on (an initialiser's ',' or ';').
                    j = i + 1

                    while j < n and code[j] in " \t\n":
                        j += 1

                    if j < n and code[j] not in ";,{.-)":
                        classify("".join(statement), stack[-1][1], stack[-1][2])
                        statement = []
            i += 1
            continue

        if scope_kind() == "class":
            cls = stack[-1][1]
            current = "".join(statement)
            access_match = ACCESS.match(current + c) if c == ":" else None

            if access_match and current.strip() in ("public", "private", "protected"):
                stack[-1] = ("class", cls, access_match.group(1))
                statement = []
                i += 1
                continue

        if c == "{":
            head = "".join(statement).strip()
            head_one_line = " ".join(head.split())

            if NAMESPACE_HEAD.search(" " + head_one_line) and "(" not in head_one_line:
                stack.append(("namespace", None, None))
                statement = []
            elif EXTERN_C.search(head_one_line):
                stack.append(("extern", None, None))
                statement = []
            else:
                class_match = CLASS_HEAD.search(" " + re.sub(r"\btemplate\s*<.*>", "", head_one_line))
                enum_match = ENUM_HEAD.search(" " + head_one_line)

                if class_match and scope_kind() in ("global", "namespace", "extern", "class") \
                        and "(" not in head_one_line.split(":")[0] and "=" not in head_one_line:
                    kind, name = class_match.groups()

                    if at_namespace_scope() and not stack:
                        globals_found.append(f"{relative}:{line}: {kind} {name} at the global scope")

                    info = ClassInfo(name, relative, line, kind)
                    classes.append(info)
                    stack.append(("class", info, "private" if kind == "class" else "public"))
                    statement = []
                else:
                    if enum_match and not stack and head_one_line.startswith("enum"):
                        globals_found.append(f"{relative}:{line}: enum {enum_match.group(1)} at the global scope")

                    if scope_kind() == "class":
                        statement.append("{")
                    else:
                        statement = []

                    stack.append(("block", None, None))
            i += 1
            continue

        if c == "}":
            if stack:
                kind, info, _ = stack.pop()

                if kind == "class" and statement and "".join(statement).strip():
                    classify("".join(statement), info, "public")

                if kind == "class" and stack and stack[-1][0] == "class":
                    # the nested type's declaration ends at its ';'
                    pass
            statement = []
            i += 1
            continue

        if c == ";":
            if scope_kind() == "class":
                classify("".join(statement), stack[-1][1], stack[-1][2])
            elif not stack:
                forward = re.match(r"^\s*(class|struct|union|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\s*(?::\s*[\w:]+\s*)?$",
                                   " ".join("".join(statement).split()))

                if forward:
                    globals_found.append(f"{relative}:{line}: {forward.group(1)} {forward.group(2)} at the global "
                                         f"scope")
            statement = []
            i += 1
            continue

        statement.append(c)
        i += 1


def faces_table(classes, root):
    rows = []

    for (header, name), limits in FACES.items():
        path = root / header
        info = next((c for c in classes if c.name == name and c.path == header), None)

        if info is None or not path.is_file():
            rows.append((header, name, None, limits))
            continue

        measures = {
            "lines": len(path.read_text(errors="replace").splitlines()),
            "public_methods": info.methods["public"],
            "public_fields": info.fields["public"],
            "friends": info.friends,
            "methods": sum(info.methods.values()),
        }
        rows.append((header, name, measures, limits))

    return rows


INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
FUNCTION_BODY = re.compile(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?\{")
CALL_ON = re.compile(r"(?:\.|->)\s*~?[A-Za-z_]\w*\s*(?:<[^;()]*>)?\s*\(")
DECISION = re.compile(r"\b(?:if|for|while|switch|do|try|catch)\b|\?")


def header_closures(root):
    """For each header of ours under src/: the headers of ours it includes, directly or through others."""
    src = root / "src"
    headers = {f.relative_to(src).as_posix(): f for f in src.rglob("*.h")}
    direct = {}

    for name, file in headers.items():
        found = []

        for include in INCLUDE_LINE.findall(file.read_text(errors="replace")):
            if include in headers:
                found.append(include)
                continue

            beside = (file.parent / include).resolve()

            if beside.is_relative_to(src) and beside.relative_to(src).as_posix() in headers:
                found.append(beside.relative_to(src).as_posix())

        direct[name] = found

    closures = {}

    for name in headers:
        seen, stack = set(), [name]

        while stack:
            for include in direct[stack.pop()]:
                if include not in seen and include != name:
                    seen.add(include)
                    stack.append(include)

        closures["src/" + name] = len(seen)

    return closures


def forwarder_bodies(code):
    """(function bodies, bodies that are one statement calling on into another object) of a source's code."""
    bodies = forwarders = 0

    for match in FUNCTION_BODY.finditer(code):
        start = match.end()
        depth, i = 1, start

        while i < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[i], 0)
            i += 1

        body = code[start:i - 1].strip()
        bodies += 1

        # One statement, no decision, a call through another object: it only passes the call on.
        if "{" not in body and body.count(";") == 1 and body.endswith(";") and CALL_ON.search(body) \
                and not DECISION.search(body):
            forwarders += 1

    return bodies, forwarders


def read_baseline(path):
    """The entries of the baseline file: (file, class, measure) -> today's figure."""
    entries = {}

    if not path.is_file():
        return entries

    for text in path.read_text().splitlines():
        text = text.split("#", 1)[0].strip()

        if text:
            file, name, measure, figure = text.split()
            entries[(file, name, measure)] = int(figure)

    return entries


def measure_all(root):
    """Every measure over its limit: (file, class or "-", measure) -> (figure, limit, what)."""
    over = {}
    classes = []
    globals_found = []

    for file in sorted(list((root / "src").rglob("*.cpp")) + list((root / "src").rglob("*.h"))):
        relative = file.relative_to(root).as_posix()
        lines = len(file.read_text(errors="replace").splitlines())

        if lines > MAX_FILE_LINES:
            over[(relative, "-", "lines")] = (lines, MAX_FILE_LINES, "a file's lines")

        if file.suffix == ".h" and lines > MAX_HEADER_LINES:
            over[(relative, "-", "header_lines")] = (lines, MAX_HEADER_LINES, "a header's lines")

        parse(file, relative, classes, globals_found)

        if file.suffix == ".cpp":
            bodies, forwarders = forwarder_bodies(strip_code(file.read_text(errors="replace")))

            if bodies >= FORWARDER_FILE_BODIES and forwarders >= FORWARDER_SHARE * bodies:
                over[(relative, "-", "forwarders")] = (forwarders, int(FORWARDER_SHARE * bodies),
                                                       f"one-statement forwarders of its {bodies} function bodies")

        if file.suffix == ".h" and "/ui/roll/" in relative and file.name not in CANVAS_STORAGE \
                and not file.name.startswith("PianoRollEditor"):
            code = strip_code(file.read_text(errors="replace"))
            takes = len(re.findall(r"\bPianoRollEditor\s*&", code))

            if takes:
                over[(relative, "-", "takes_canvas")] = (takes, 0, "declarations taking the canvas (PianoRollEditor&) "
                                                                   "where a roll part takes its RollContext")

    for where in globals_found:
        relative, line, kind, name = re.match(r"(.*?):(\d+): (\S+(?: class)?) (\S+)", where).groups()

        if name not in ALLOWED_GLOBAL:
            over[(relative, name, "global_scope")] = (1, 0, f"{kind} {name} at the global scope (line {line})")

    for info in classes:
        if info.virtuals > MAX_VIRTUAL_METHODS:
            over[(info.path, info.name, "virtuals")] = (info.virtuals, MAX_VIRTUAL_METHODS, "virtual methods")

    for header, size in header_closures(root).items():
        if size > MAX_HEADER_CLOSURE:
            over[(header, "-", "closure")] = (size, MAX_HEADER_CLOSURE, "headers of ours it includes, directly or "
                                                                         "through others")

    faces = faces_table(classes, root)

    for header, name, measures, limits in faces:
        if measures is None:
            over[(header, name, "missing")] = (1, 0, "the class is not found")
            continue

        for key, limit in limits.items():
            if limit is not None and measures[key] > limit:
                over[(header, name, key)] = (measures[key], limit, key.replace("_", " "))

    return over, classes, faces


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    report = "--report" in sys.argv

    if not args:
        sys.exit("usage: check-structure.py <source root> [--report]")

    root = pathlib.Path(args[0]).resolve()
    baseline_file = pathlib.Path(__file__).with_name("structure-baseline.txt")
    baseline = read_baseline(baseline_file)
    over, classes, faces = measure_all(root)
    problems, held, mended = [], [], []

    for key, (figure, limit, what) in sorted(over.items()):
        file, name, measure = key
        label = f"{file}" + ("" if name == "-" else f" {name}")

        if key not in baseline:
            problems.append(f"{label}: {what}: {figure} (at most {limit})")
        elif figure > baseline[key]:
            problems.append(f"{label}: {what}: {figure}, up from {baseline[key]} (at most {limit}; it may not grow "
                            f"while it is over)")
        else:
            held.append(f"{label}: {what}: {figure} (limit {limit}, held at {baseline[key]})")

    for key, figure in sorted(baseline.items()):
        if key not in over:
            mended.append(f"{key[0]} {key[1]} {key[2]}: within its limit now; take its line out of "
                          f"{baseline_file.name}")
        elif over[key][0] < figure:
            mended.append(f"{key[0]} {key[1]} {key[2]}: {over[key][0]}, down from {figure}; lower its line in "
                          f"{baseline_file.name}")

    if report:
        print("The big classes:")

        for header, name, measures, limits in faces:
            print(f"  {name}: {measures}")

        print("Classes over 60 members:")

        for info in sorted(classes, key=lambda c: -c.members):
            if info.members > 60:
                print(f"  {info.members:4d} {info.path}:{info.line} {info.name} (methods {info.methods}, "
                      f"fields {info.fields})")

        print("Over a limit, held by the baseline:")

        for line in held:
            print("  " + line)

        if "--write-baseline" in sys.argv:
            with baseline_file.open("w") as out:
                out.write("# What is over a structure limit today (check-structure.py): file, class (- for none),\n"
                          "# measure and today's figure. An entry may not grow; mend it and take its line out.\n")

                for (file, name, measure), (figure, _, _) in sorted(over.items()):
                    out.write(f"{file} {name} {measure} {figure}\n")

    for line in mended:
        print("note: " + line)

    for problem in problems:
        print(problem)

    if problems:
        print(f"{len(problems)} structure problem(s)")
        return 1

    print(f"structure ok: {len(classes)} classes, {len(held)} measures over their limits held at their baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main())
