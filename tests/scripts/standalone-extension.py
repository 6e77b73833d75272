#!/usr/bin/env python3
"""Installs an extension folder for the Standalone journeys as the Extensions Library leaves a reviewed one: the
folder copied into the Extensions folder of the Documents folder, its fingerprint (SHA-256 over the framed files:
for each file in path order its kind 0, the path's length and bytes, the contents' length and bytes, lengths as
64-bit little-endian numbers) approved in trust.json and the extension starred in library.json, so its entries are
listed in the roll's extensions menu; or serves it as the online catalogue's one release: the folder zipped in a
folder of its id, a 320 x 180 thumbnail of one colour (0xff00c8) and an index.json that lists them, with the zip's
SHA-256, at the address of a local HTTPS server (https-test-server.py serves FILES).
Usage: standalone-extension.py install FOLDER HOME     HOME is the private home (XDG_CONFIG_HOME is HOME/.config)
       standalone-extension.py catalogue FOLDER FILES ADDRESS      ADDRESS is the server's, e.g. https://127.0.0.1:4443"""
import hashlib
import json
import os
import shutil
import struct
import sys
import zipfile
import zlib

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


def solid_png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def catalogue(folder, files, address):
    with open(os.path.join(folder, "manifest.json")) as f:
        manifest = json.load(f)
    ext_id = manifest["id"]
    os.makedirs(files, exist_ok=True)
    zip_name = "%s-%s.zip" % (ext_id, manifest["version"])
    with zipfile.ZipFile(os.path.join(files, zip_name), "w") as z:
        for name in sorted(os.listdir(folder)):
            z.write(os.path.join(folder, name), "%s/%s" % (ext_id, name))
    with open(os.path.join(files, zip_name), "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(os.path.join(files, "thumbnail.png"), "wb") as f:
        f.write(solid_png(320, 180, (0xFF, 0x00, 0xC8)))
    entry = {"id": ext_id, "name": manifest["name"], "author": "Harrowfen", "category": "Notes",
             "description": manifest.get("description", ""), "thumbnail": address + "/thumbnail.png",
             "latest": {"version": manifest["version"], "api": manifest.get("api", 1),
                        "download": address + "/" + zip_name, "sha256": digest}}
    write_json(os.path.join(files, "index.json"), {"format": 1, "extensions": [entry]})
    print(digest)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "install":
        install(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "catalogue":
        catalogue(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
