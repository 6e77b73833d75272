#!/usr/bin/env python3
"""Checks the includes of src/ against the layers, which are its folders: src/<layer>/<feature>/...

Usage: check-layers.py <source root> [<layers file>]

A file's layer is its first folder under src/ (model < engine < processor < ui). The check fails when
  - a source sits outside the four layer folders;
  - a file includes a file of a higher layer;
  - a model file includes a JUCE module other than juce_core, juce_events and juce_data_structures, an
    engine file includes juce_audio_processors, the plug-in client or a graphics or GUI module, or a
    processor file includes a graphics or GUI module;
  - the feature folders (src/<layer>/<feature>) include each other in a cycle (through #include "...").
With the layers file (written by cmake/VelmoraLayers.cmake: what each layer's library compiles, one
"<layer> <path>" a line, our sources and the JUCE module sources), it fails too when
  - a layer's library compiles a source of another layer's folder;
  - the model or engine library compiles a JUCE module other than its own (the engine's: audio basics,
    devices, formats, cryptography and DSP), in particular a graphics or GUI module.
"""

import pathlib
import re
import sys

LAYERS = ["model", "engine", "processor", "ui"]
MODEL_MODULES = {"juce_core", "juce_events", "juce_data_structures"}
ENGINE_MODULES = MODEL_MODULES | {"juce_audio_basics", "juce_audio_devices", "juce_audio_formats",
                                  "juce_cryptography", "juce_dsp"}
GUI_MODULES = {"juce_graphics", "juce_gui_basics", "juce_gui_extra", "juce_audio_utils", "juce_opengl"}
# The JUCE modules whose headers a layer's sources may include, and whose sources its library may compile.
ALLOWED_MODULES = {"model": MODEL_MODULES, "engine": ENGINE_MODULES}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer of a path relative to the source root ("src/engine/dsp/Oscillator.h" -> "engine"), or None."""
    return path.parts[1] if len(path.parts) > 2 and path.parts[1] in LAYERS else None


def folder_of(path):
    """The feature folder of a path relative to the source root ("src/ui/roll/canvas/PianoRollEditor.h" ->
    "ui/roll"): the family subfolders of a feature folder are part of it."""
    return "/".join(path.parts[1:3]) if len(path.parts) > 3 else "/".join(path.parts[1:2])


def juce_module_of(path):
    """The JUCE module a compiled source belongs to ("/usr/share/juce/modules/juce_dsp/juce_dsp.cpp" ->
    "juce_dsp"), or None for a source of ours."""
    return next((part for part in reversed(path.parts[:-1]) if part.startswith("juce_")), None)


def find_cycles(graph):
    """The strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)

        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])

        if low[node] == index[node]:
            component = []

            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)

                if member == node:
                    break

            if len(component) > 1:
                components.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)

    return components


def check_library_sources(root, layers_file, problems):
    """What each layer's library compiles: ours from its own folder, JUCE's modules of its own."""
    for line in layers_file.read_text().splitlines():
        if not line.strip():
            continue

        library, path = line.split(" ", 1)
        path = pathlib.Path(path)

        if path.is_absolute() and path.is_relative_to(root / "src"):
            folder_layer = layer_of(path.relative_to(root))

            if folder_layer != library:
                problems.append(f"{path.relative_to(root)}: compiled into the {library} library, but its folder is "
                                f"{folder_layer or 'no layer'}'s")

            continue

        module = juce_module_of(path)

        if module and library in ALLOWED_MODULES and module not in ALLOWED_MODULES[library]:
            problems.append(f"{path}: the {library} library compiles no {module}")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check-layers.py <source tree> [<the build's list of library sources>]")

    root = pathlib.Path(sys.argv[1]).resolve()
    problems = []

    if len(sys.argv) > 2:
        check_library_sources(root, pathlib.Path(sys.argv[2]), problems)

    src = root / "src"
    graph = {}
    examples = {}
    counts = dict.fromkeys(LAYERS, 0)

    for file in sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))):
        relative = file.relative_to(root)
        folder = folder_of(relative)
        layer = layer_of(relative)

        if layer is None:
            problems.append(f"{relative}: in no layer's folder (src/model, src/engine, src/processor, src/ui)")
            continue

        counts[layer] += 1

        for number, text in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)

            if not match:
                continue

            kind, name = match.groups()
            where = f"{relative}:{number}: {text.strip()}"
            target = next((c for c in (file.parent / name, src / name) if c.is_file()), None)

            if target is None:
                module = name.split("/", 1)[0]

                if layer in ALLOWED_MODULES and module.startswith("juce_") and module not in ALLOWED_MODULES[layer]:
                    problems.append(f"{where}: the {layer} layer links no {module}")
                elif layer == "processor" and module in GUI_MODULES:
                    problems.append(f"{where}: the processor layer includes no graphics or GUI module")

                continue

            target = target.resolve().relative_to(root)
            target_layer = layer_of(target)

            if target_layer in LAYERS and LAYERS.index(target_layer) > LAYERS.index(layer):
                problems.append(f"{where}: the {layer} layer includes a {target_layer} file")

            target_folder = folder_of(target)

            if kind == '"' and target_folder != folder:
                graph.setdefault(folder, set()).add(target_folder)
                examples.setdefault((folder, target_folder), where)

    for component in find_cycles(graph):
        problems.append("folders that include each other: " + ", ".join(component))

        for source in component:
            for target in component:
                if (source, target) in examples:
                    problems.append(f"    {source} -> {target}: {examples[(source, target)]}")

    if problems:
        print("\n".join(problems))
        return 1

    print(f"layers: {counts['model']} model, {counts['engine']} engine, {counts['processor']} processor, "
          f"{counts['ui']} ui files; {len(graph)} folders include others, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
