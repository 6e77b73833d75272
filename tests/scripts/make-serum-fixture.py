#!/usr/bin/python3
"""Builds the Serum 2 state fixtures of the recipe tests with tools other than Velmora's own: the patch is encoded
with python3-cbor2, packed with the zstd command-line tool, and its hash is hashlib's MD5 of the packed bytes.

    make-serum-fixture.py FOLDER    writes into FOLDER:
        patch.cbor      the patch, one CBOR map in shortest form (floats in single precision, as the synth keeps them)
        component.bin   Serum 2's component state around it: "XferJson", 0, the JSON header's length (64-bit), the
                        header, the unpacked size (32-bit), the extra word 2 (32-bit), the zstd frame
        state.bin       the VST3 host's state block around the component: "VC2!", the XML's length (32-bit), the XML
                        with the component in the framework's memory-block text inside IComponent, a zero byte
    make-serum-fixture.py md5 FILE  prints hashlib's MD5 of the file's bytes (32 lowercase hex digits)
    make-serum-fixture.py cpp FILE  prints the file's bytes as the body of a C++ byte array (for the test instrument)
"""

import hashlib
import os
import struct
import subprocess
import sys
import tempfile

import cbor2


class Single:
    """A float that the patch keeps in single precision (not a float subclass: cbor2 would write a double)."""

    def __init__(self, value):
        self.value = value


def encode_single(encoder, value):
    if isinstance(value, Single):
        encoder.write(b"\xfa" + struct.pack(">f", value.value))
    else:
        raise cbor2.CBOREncodeError("cannot encode " + type(value).__name__)


def row(source, module_type, module_id, param_id, param_name, amount):
    return {
        "destModuleID": module_id,
        "destModuleParamID": param_id,
        "destModuleParamName": param_name,
        "destModuleTypeString": module_type,
        "plainParams": {"kParamAmount": Single(amount), "kParamBipolar": Single(0.0)},
        "source": [source, 0],
    }


def lfo(index):
    shape = {"points": [[Single(0.0), Single(0.0)], [Single(0.5), Single(1.0)], [Single(1.0), Single(0.0)]]}
    return {
        "curveData": shape if index == 0 else {},
        "plainParams": {"kParamRate": Single(1.0 + index), "kParamMode": 0, "kParamRetrig": True},
    }


def make_patch():
    """Two used mod slots (LFO0 to Osc A's level, Expr Z to the filter's cutoff), two free ones, LFO0 to LFO9 and
    three modules with their settings."""
    patch = {
        "ModSlot0": row(6, "Oscillator", 0, 5, "kParamLevel", 50.0),
        "ModSlot1": row(36, "Filter", 0, 2, "kParamCutoff", 25.0),
        "ModSlot2": {"destModuleID": 0},
        "ModSlot3": {},
    }
    for index in range(10):
        patch["LFO%d" % index] = lfo(index)
    patch["Oscillator0"] = {
        "plainParams": {"kParamCoarse": -12, "kParamLevel": Single(0.75), "kParamPan": Single(0.0),
                        "kParamWavetable": "Basic Shapes"},
    }
    patch["Oscillator1"] = {"plainParams": {"kParamLevel": Single(0.5), "kParamPan": Single(0.0)}}
    patch["Filter0"] = {"plainParams": {"kParamCutoff": Single(0.5), "kParamEnable": True}}
    patch["Global0"] = {"name": "Velmora Test Patch"}
    return cbor2.dumps(patch, default=encode_single)


def zstd_pack(data):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "patch.cbor")
        with open(source, "wb") as f:
            f.write(data)
        return subprocess.run(["zstd", "-q", "-9", "-c", source], check=True, stdout=subprocess.PIPE).stdout


def component_state(patch, extra_word=2):
    packed = zstd_pack(patch)
    digest = hashlib.md5(packed).hexdigest()
    header = ('{"author":"Zoë","fileType":"SerumPreset","hash":"%s","presetName":"Velmora Test Patch",'
              '"product":"Serum2","version":2}' % digest).encode("utf-8")
    return (b"XferJson\x00" + struct.pack("<Q", len(header)) + header + struct.pack("<II", len(patch), extra_word)
            + packed)


ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def block_text(data):
    """The framework's memory-block text: the byte count, a dot, then 6 bits a character, least significant first."""
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range(count))


def vst3_state(component):
    controller = block_text(b"\x00\x00\x00\x00")
    xml = ('<?xml version="1.0" encoding="UTF-8"?> <VST3PluginState><IComponent>%s</IComponent>'
           '<IEditController>%s</IEditController></VST3PluginState>' % (block_text(component), controller))
    text = xml.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(text)) + text + b"\x00"


def main(args):
    if len(args) == 2 and args[0] == "md5":
        with open(args[1], "rb") as f:
            print(hashlib.md5(f.read()).hexdigest())
        return 0
    if len(args) == 2 and args[0] == "cpp":
        with open(args[1], "rb") as f:
            data = f.read()
        for start in range(0, len(data), 16):
            print("    " + ", ".join("0x%02x" % b for b in data[start:start + 16]) + ",")
        return 0
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2

    folder = args[0]
    os.makedirs(folder, exist_ok=True)
    patch = make_patch()
    component = component_state(patch)
    for name, data in (("patch.cbor", patch), ("component.bin", component), ("state.bin", vst3_state(component))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
