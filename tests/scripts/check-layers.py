#!/usr/bin/env python3
"""Checks the includes of src/ against the build's layers.

Usage: check-layers.py <source root> <layers file>

The layers file (written by cmake/VelmoraLayers.cmake) names the layer of every source file, one
"<layer> <path>" a line. The check fails when
  - the folders of src/ include each other in a cycle (through #include "...");
  - a file includes a file of a higher layer (model < engine < ui);
  - a model file includes a JUCE module other than juce_core, juce_events and juce_data_structures, or an
    engine file includes a graphics or GUI module.
"""

import pathlib
import re
import sys

LAYERS = ["model", "engine", "ui"]
MODEL_MODULES = {"juce_core", "juce_events", "juce_data_structures"}
GUI_MODULES = {"juce_graphics", "juce_gui_basics", "juce_gui_extra", "juce_audio_utils", "juce_opengl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The src/ folder of a path relative to the source root ("src/model/NoteData.h" -> "model")."""
    return path.parts[1] if len(path.parts) > 2 else ""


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


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    layers = {}

    for line in pathlib.Path(sys.argv[2]).read_text().splitlines():
        if line.strip():
            layer, path = line.split(" ", 1)
            layers[pathlib.Path(path)] = layer

    src = root / "src"
    problems = []
    graph = {}
    examples = {}

    for file in sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))):
        relative = file.relative_to(root)
        folder = folder_of(relative)
        layer = layers.get(relative)

        for number, text in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)

            if not match:
                continue

            kind, name = match.groups()
            where = f"{relative}:{number}: {text.strip()}"

            if kind == "<":
                module = name.split("/", 1)[0]

                if layer == "model" and module.startswith("juce_") and module not in MODEL_MODULES:
                    problems.append(f"{where}: the model layer links no {module}")
                elif layer == "engine" and module in GUI_MODULES:
                    problems.append(f"{where}: the engine layer includes no graphics or GUI module")

                continue

            target = next((c for c in (file.parent / name, src / name) if c.is_file()), None)

            if target is None:
                continue

            target = target.resolve().relative_to(root)
            target_folder = folder_of(target)

            if target_folder != folder:
                graph.setdefault(folder, set()).add(target_folder)
                examples.setdefault((folder, target_folder), where)

            target_layer = layers.get(target)

            if layer in LAYERS and target_layer in LAYERS and LAYERS.index(target_layer) > LAYERS.index(layer):
                problems.append(f"{where}: the {layer} layer includes a {target_layer} file")

    for component in find_cycles(graph):
        problems.append("folders that include each other: " + ", ".join(component))

        for source in component:
            for target in component:
                if (source, target) in examples:
                    problems.append(f"    {source} -> {target}: {examples[(source, target)]}")

    if problems:
        print("\n".join(problems))
        return 1

    counts = {layer: sum(1 for value in layers.values() if value == layer) for layer in LAYERS}
    print(f"layers: {counts['model']} model, {counts['engine']} engine, {counts['ui']} ui files; "
          f"{len(graph)} folders include others, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
