#!/usr/bin/env python3
"""Installs an extension folder for the Standalone journeys as the Extensions Library leaves a reviewed one: the
folder copied into the Extensions folder of the Documents folder, its fingerprint (SHA-256 over the framed files:
for each file in path order its kind 0, the path's length and bytes, the contents' length and bytes, lengths as
64-bit little-endian numbers) approved in trust.json and the extension starred in library.json, so its entries are
listed in the roll's extensions menu.
Usage: standalone-extension.py install FOLDER HOME     HOME is the private home (XDG_CONFIG_HOME is HOME/.config)"""
import hashlib
import json
import os
import shutil
import struct
import sys

CLUTTER = {".DS_Store", "Thumbs.db", "desktop.ini"}


def fingerprint(folder):
    listed = []
    for root, _, files in os.walk(folder):
        for name in files:
            if name in CLUTTER or name.startswith("._"):
                continue
            path = os.path.join(root, name)
            listed.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    digest = hashlib.sha256()
    for relative, path in sorted(listed):
        encoded = relative.encode("utf-8")
        with open(path, "rb") as f:
            body = f.read()
        digest.update(b"\0" + struct.pack("<Q", len(encoded)) + encoded + struct.pack("<Q", len(body)) + body)
    return digest.hexdigest()


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", newline="\r\n") as f:
        json.dump(value, f, indent=2)
    os.replace(path + ".tmp", path)


def install(folder, home):
    with open(os.path.join(folder, "manifest.json")) as f:
        ext_id = json.load(f)["id"]
    target = os.path.join(home, "Documents", "Harrowfen", "Velmora", "Extensions", ext_id)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(folder, target)
    data = os.path.join(home, ".config", "Harrowfen", "Velmora", "Extensions")
    write_json(os.path.join(data, "trust.json"), {ext_id: fingerprint(target)})
    write_json(os.path.join(data, "library.json"), {"starred": [ext_id]})
    print(ext_id)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "install":
        sys.exit(__doc__)
    install(sys.argv[2], sys.argv[3])
