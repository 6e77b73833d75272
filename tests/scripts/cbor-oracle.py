#!/usr/bin/env python3
"""The CBOR oracle of the recipes' codec tests, through python3-cbor2.

  cbor-oracle.py make            prints "hex description" lines: items cbor2 writes with shortest heads and floats
                                 (canonical mode), for the codec to read and write back byte for byte
  cbor-oracle.py describe FILE   reads one hex item a line from FILE and prints the description of what cbor2 loads
                                 from it ("error: ..." when cbor2 refuses it)

A description names every item's kind and exact value: u:<n> and n:<n> (the value -1 - n) for integers, f:<the 64
bits of the value as a double> or f:nan, b:<hex> and t:<hex of the UTF-8 bytes>, [...] and {key:value,...} in
their order, tag<n>(...), true, false and null.
"""

import random
import struct
import sys

import cbor2


def describe(value):
    if value is None:
        return "null"
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, int):
        return "u:%d" % value if value >= 0 else "n:%d" % (-1 - value)
    if isinstance(value, float):
        return "f:nan" if value != value else "f:" + struct.pack(">d", value).hex()
    if isinstance(value, bytes):
        return "b:" + value.hex()
    if isinstance(value, str):
        return "t:" + value.encode("utf-8").hex()
    if isinstance(value, (list, tuple)):
        return "[" + ",".join(describe(item) for item in value) + "]"
    if isinstance(value, dict):
        return "{" + ",".join(describe(k) + ":" + describe(v) for k, v in value.items()) + "}"
    if isinstance(value, cbor2.CBORTag):
        return "tag%d(%s)" % (value.tag, describe(value.value))
    raise ValueError("no description for %r" % type(value))


# Tags cbor2 loads as plain tags (it gives other numbers a meaning of their own).
PLAIN_TAGS = [6, 7, 1000, 12345, 70000, 2**33]


def random_float(rng):
    width = rng.randrange(3)
    if width == 0:
        # a half-precision normal number or zero, so cbor2 writes it in two bytes
        bits = rng.randrange(0x10000)
        exponent = (bits >> 10) & 0x1F
        if exponent == 0:
            bits &= 0x8000
        return struct.unpack(">e", struct.pack(">H", bits))[0]
    if width == 1:
        bits = rng.randrange(0x100000000)
        value = struct.unpack(">f", struct.pack(">I", bits))[0]
    else:
        value = rng.uniform(-1e6, 1e6) * 10.0 ** rng.randrange(-300, 290)
    # no NaN payloads, and nothing the canonical mode could write as a half-precision subnormal (the codec writes
    # those as zero)
    return 1.25 if value != value or 0 < abs(value) < 2.0**-14 else value


def random_value(rng, depth):
    choice = rng.randrange(12 if depth < 6 else 8)
    if choice == 0:
        return rng.choice([0, 1, 23, 24, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**64 - 1, rng.randrange(2**64)])
    if choice == 1:
        return -1 - rng.choice([0, 23, 24, 255, 256, 65536, 2**32, 2**64 - 1, rng.randrange(2**64)])
    if choice == 2:
        return bytes(rng.randrange(256) for _ in range(rng.choice([0, 1, 5, 23, 24, 300])))
    if choice == 3:
        return "".join(chr(rng.choice([0x41, 0x7A, 0xE9, 0x65E5, 0x1F3B9])) for _ in range(rng.randrange(30)))
    if choice == 4:
        return random_float(rng)
    if choice == 5:
        return rng.choice([True, False, None])
    if choice in (6, 7):
        return rng.randrange(-1000, 1000)
    if choice == 8:
        return [random_value(rng, depth + 1) for _ in range(rng.randrange(6))]
    if choice == 9:
        return cbor2.CBORTag(rng.choice(PLAIN_TAGS), random_value(rng, depth + 1))
    result = {}
    for i in range(rng.randrange(6)):
        key = rng.choice(["k%d" % i, i, b"b%d" % i, "ModSlot%d" % i])
        result[key] = random_value(rng, depth + 1)
    return result


def table():
    values = [
        0, 1, 23, 24, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**64 - 1,
        -1, -24, -25, -256, -257, -65536, -65537, -2**32, -2**32 - 1, -2**64,
        0.0, -0.0, 1.0, 1.5, -2.5, 65504.0, 2.0**-14, 0.1, 1.0 / 3.0, 100000.0, 1e300, -1e-300,
        3.4028234663852886e38, float("inf"), float("-inf"), float("nan"),
        b"", b"\x00\xff", bytes(range(256)) * 2, bytes(70000),
        "", "a", "\u00e9", "\u65e5\u672c", "x" * 24, "y" * 256,
        [], [1, [2, [3, []]]], list(range(30)), [None, True, False],
        {}, {"a": 1, "b": [1, 2]}, {1: "x", "k": {"m": None}}, {b"k": True, 2**40: -3.5},
        cbor2.CBORTag(6, "x"), cbor2.CBORTag(1000, [1, 2]), cbor2.CBORTag(2**33, cbor2.CBORTag(7, 0)),
        True, False, None,
    ]

    deep = 0
    for _ in range(64):
        deep = [deep]
    values.append(deep)

    patch = {}
    for slot in range(64):
        patch["ModSlot%d" % slot] = {"source": [slot % 40, 0], "destModuleTypeString": "Oscillator",
                                     "destModuleID": slot % 3, "destModuleParamName": "kParamVolume",
                                     "plainParams": {"kParamAmount": slot / 64.0}}
    for lfo in range(10):
        patch["LFO%d" % lfo] = {"plainParams": {"kParamRate": 0.25 * lfo}, "curveData": {}}
    values.append(patch)

    rng = random.Random(20270101)
    values.extend(random_value(rng, 0) for _ in range(300))
    return values


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "make":
        for value in table():
            encoded = cbor2.dumps(value, canonical=True)
            # described as loaded back: the canonical mode writes a map's keys in its own order
            print(encoded.hex(), describe(cbor2.loads(encoded)))
        return 0

    if len(sys.argv) == 3 and sys.argv[1] == "describe":
        with open(sys.argv[2]) as lines:
            for line in lines:
                try:
                    print(describe(cbor2.loads(bytes.fromhex(line.strip()))))
                except Exception as error:  # a refused item is a line of its own
                    print("error: %s" % error)
        return 0

    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
