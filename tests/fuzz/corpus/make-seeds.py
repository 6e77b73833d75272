#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small inputs of each reader's form, among them the reproducers of
faults found in the field (numbers too large for a float, exponents long enough to overflow an int in the
framework's number reader). Each target's seeds go in corpus/<target>/; run again after changing this list."""

import pathlib
import shutil
import struct
import subprocess

from hostile_states import hostile_states
from reader_seeds import reader_seeds

HERE = pathlib.Path(__file__).resolve().parent

# Numbers a reader must survive: too large for a float or a double, long exponents, not finite.
HOSTILE = ["1e39", "-1e39", "1e308", "-1e308", "0e7777777777777", "1e7777777777777", "nan", "-inf"]


def state_block(xml: str) -> bytes:
    """A plug-in's own state block as setStateInformation receives it: "VC2!", the length, the XML and a zero."""
    text = xml.encode("utf-8") + b"\0"
    return b"VC2!" + struct.pack("<I", len(text)) + text


def _stream_of_name(skeleton: bytes, equals_at: int) -> int:
    """The digit stream of the name before an "=" (see ScrivetChunk.cpp): FNV-1a of the name's bytes, backwards."""
    value = 2166136261
    i = equals_at

    while i > 0:
        i -= 1
        c = skeleton[i]

        if c in b" \t\n\r<>/\"'=":
            break

        value = ((value ^ c) * 16777619) & 0xFFFFFFFF

    return value % 32


def _packed_piece(text: bytes) -> bytes:
    """One piece of a packed state chunk: its payload (skeleton, run lengths, digits) in a zstd frame that carries its
    content size and checksum, written by the zstd tool."""
    skeleton = bytearray()
    runs = [bytearray() for _ in range(32)]
    short = [bytearray() for _ in range(32)]
    long = [bytearray() for _ in range(32)]
    stream, i, n = 0, 0, len(text)
    digit = lambda c: 48 <= c <= 57  # noqa: E731

    while i < n:
        c = text[i]
        negative = c == ord("-") and i + 1 < n and digit(text[i + 1])

        if negative or digit(c):
            first = i + 1 if negative else i
            end = first + 1

            while end < n and end - first < 127 and digit(text[end]):
                end += 1

            length = end - first
            skeleton.append(1)
            runs[stream].append(length | (0x80 if negative else 0))
            (short if length < 4 else long)[stream].extend(text[first:end])
            i = end
            continue

        if c == ord("="):
            stream = _stream_of_name(skeleton, len(skeleton))

        skeleton.append(c)
        i += 1

    payload = bytearray(struct.pack("<I", len(skeleton)))

    for s in range(32):
        payload += struct.pack("<III", len(runs[s]), len(short[s]), len(long[s]))

    payload += skeleton + b"".join(runs) + b"".join(short)

    for digits in long:
        for k in range(0, len(digits), 19):
            payload += struct.pack("<Q", int(digits[k : k + 19]))

    return subprocess.run(["zstd", "-q", "-1", "--check", f"--stream-size={len(payload)}", "-c"], input=bytes(payload),
                          stdout=subprocess.PIPE, check=True).stdout


def packed_chunk(xml: str, pieces: int = 1) -> bytes:
    """The packed form of a plug-in state that a host keeps ("VCZ!"; docs/formats.md), in this many pieces."""
    text = xml.encode("utf-8")
    n = len(text)
    frames = [_packed_piece(text[n * i // pieces : n * (i + 1) // pieces]) for i in range(pieces)]
    return (b"VCZ!" + struct.pack("<II", n, pieces) + b"".join(struct.pack("<I", len(f)) for f in frames)
            + b"".join(frames))


SONG = ('<?xml version="1.0" encoding="UTF-8"?> <Velmora version="0.9.10.8" schema="velmora-scrivet/1" '
        'noteCount="2"><Notes><Note id="1" pitch="60" start="0" len="1.75" vel="40"><PP t="0" v="0"/>'
        '<PP t="0.03225806451612903" v="-0.5915337553520666"/><PP t="1" v="-9.215387607028736e-07"/></Note>'
        '<Note id="2" pitch="43" start="0.125" len="1.75" vel="41"><PP t="0.5" v="1.2622064772118446"/></Note>'
        '</Notes><CCLanes/></Velmora>')

SEEDS = {
    "number_text_fuzzer": {
        f"number-{i}.txt": value.encode()
        for i, value in enumerate(HOSTILE + [".5", "-0.5e+00000000000000000000001", "1e-400", "  +2.5dB", "inf"])
    },
    "audio_send_state_fuzzer": {
        "baseline.bin": state_block('<VelmoraFX bus="0" enabled="1" gainDb="0.0"/>'),
        "gainDb-1e39.bin": state_block('<VelmoraFX bus="1" enabled="1" gainDb="1e39"/>'),
        "gainDb-long-exponent.bin": state_block('<VelmoraFX bus="2" enabled="0" gainDb="0e7777777777777"/>'),
    },
    "instance_settings_fuzzer": {
        "grooveSwing-1e308.xml": b'<Velmora schema="velmora-scrivet/1" grooveSwing="1e308" grooveAmount="-1e39"/>',
        "long-exponents.xml": b'<Velmora tempoBpm="0e7777777777777" loopEndBeat="1e7777777777777"'
                              b' viewZoomX="nan" metroVol="1e39" bisSfPreset="0" bisSfLevel="1e308"/>',
        "fx-chain-gains.xml": b'<Velmora><FxChain masterGain="1e39" generatorGain="-1e308">'
                              b'<Slot index="0" file="/nowhere/x.vst3" mix="nan" gain="1e39"/></FxChain></Velmora>',
    },
    "synth_state_fuzzer": {
        "levels.xml": b'<Velmora bisLevel="1e39" bisDetune="0e7777777777777" bisFiltCut="-1e308" bisTune="nan">'
                      b'<BisModRoutes><R s="1" t="2" d="1e39"/></BisModRoutes></Velmora>',
    },
    "voice_routes_fuzzer": {
        "smoothing.xml": b'<VoiceRoutes><R n="loud" on="1" t="-1" s="1e39"/><R n="mouth" s="0e7777777777777"/>'
                         b'</VoiceRoutes>',
    },
    "trigger_routes_fuzzer": {
        "route-ends.xml": b'<Velmora triggerModRouteCount="1" triggerModRoute0Src="2" triggerModRoute0Tgt="1"'
                          b' triggerModRoute0Anchor="0e7777777777777" triggerModRoute0OutMax="1e308"/>',
    },
    "kit_document_fuzzer": {
        "levels.xml": b'<VLKit name="K" level="1e39"><Pad i="0" level="0e7777777777777" pan="-1e308"/></VLKit>',
    },
    "loomwork_reader_fuzzer": {
        "gains.xml": b'<Loomwork on="1"><Layer i="0" gain="1e39" pan="0e7777777777777" send="nan">'
                     b'<Route s="0" lo="-1e308" hi="1e39" curve="1e39" rise="0e7777777777777"/></Layer></Loomwork>',
    },
    "param_mappings_fuzzer": {
        "values.xml": b'<Velmora><ParamMappings><Slot index="0" hostedParam="1" name="A" value="1e39"/>'
                      b'<Slot index="1" hostedParam="2" name="B" value="0e7777777777777"/></ParamMappings></Velmora>',
    },
    "key_map_settings_fuzzer": {
        "long-numbers.json": b'{"shortcuts": [[57777777777777777777777, 0e7777777777777]], "modifiers": [1e39]}',
    },
    "pitch_text_fuzzer": {"cents.txt": b"C4+0e7777777777777", "big.txt": b"A4-1e39"},
    "lane_value_fuzzer": {"long-exponent.txt": b"0e7777777777777", "big.txt": b"-1e39"},
    # Module files as the module card's save writes them: a mix with two macros, an effect with a mapped macro.
    "rack_module_file_fuzzer": {
        "two-macros.vlmodule": (
            b'<?xml version="1.0" encoding="UTF-8"?>\r\n'
            b'\r\n'
            b'<VelmoraModule v="1" name="Lead: A/B">\r\n'
            b'  <Def id="D1" name="Lead: A/B" macroSeq="2">\r\n'
            b'    <Node id="IN" type="modin" ports=""/>\r\n'
            b'    <Node id="OUT" type="modout" ports=""/>\r\n'
            b'    <Node id="G1" type="mix"/>\r\n'
            b'    <Macro id="M1" name="Knob 1" value="0.0"/>\r\n'
            b'    <Macro id="M2" name="Knob 2" value="0.0"/>\r\n'
            b'  </Def>\r\n'
            b'</VelmoraModule>\r\n'
        ),
        "mapped-effect.vlmodule": (
            b'<?xml version="1.0" encoding="UTF-8"?>\r\n'
            b'\r\n'
            b'<VelmoraModule v="1" name="Box">\r\n'
            b'  <Def id="D1" name="Box" macroSeq="1">\r\n'
            b'    <Node id="IN" type="modin" ports=""/>\r\n'
            b'    <Node id="OUT" type="modout" ports=""/>\r\n'
            b'    <Node id="G1" type="fx" mix="1.0">\r\n'
            b'      <PLUGIN name="Echo" format="VST3" category="Fx" manufacturer="Tests"\r\n'
            b'              version="1.0" file="/plugins/Recorder.vst3" uniqueId="4d2" isInstrument="0"\r\n'
            b'              fileTime="0" infoUpdateTime="0" numInputs="0" numOutputs="2"\r\n'
            b'              isShell="0" hasARAExtension="0" uid="0"/>\r\n'
            b'    </Node>\r\n'
            b'    <Macro id="M1" name="abcdefghijklmnopqrstuvwx" value="0.0">\r\n'
            b'      <Map node="G1" param="0" pname="Cutoff" lo="0.8999999761581421" hi="0.8999999761581421"/>\r\n'
            b'    </Macro>\r\n'
            b'  </Def>\r\n'
            b'</VelmoraModule>\r\n'
        ),
    },
    # A rack preset as the presets menu saves it (CRLF lines, as written): the SoundFont synth and a second layer
    # (the removal promotes it).
    "rack_preset_file_fuzzer": {
        "saved-rack.loomwork": b"""<?xml version="1.0" encoding="UTF-8"?>

<LoomworkPreset v="1">
  <Layer1Synth state="189.77CdswFH1Ulbyk1at0iHw3BLh.RYtM1ajklam0iHUQkQsfiH+3SCJzfB7HTcowFcI4FHqklaj0iHy8VctQlYu4Fch.hc8HRLh.hYowVY8HhHf.mbkMWYz0iHvHBHrUlckwVOh.iKvHBHvIWYyMWOh.iKvHRCJ.BHf.BHf.BHfHVYtQVP0Q2a8HRLh.hXk4FY8HhLt.iHf.WZzMFZ8HBLh.BdlEFYk0zb8HRMv3BLh.hXk4FYy0iHvHxK9zfB">
    <PLUGIN name="SoundFont" format="Velmora" category="Sampler" manufacturer="Velmora"
            version="1" file="velmora:soundfont" uniqueId="564c5366" isInstrument="1"
            fileTime="0" infoUpdateTime="0" numInputs="0" numOutputs="2"
            isShell="0" hasARAExtension="0" uid="564c5366"/>
  </Layer1Synth>
  <Loomwork on="1">
    <Layer i="0" copies="1" zlo="0" zhi="127" gain="1.0" out="0" bend="2"/>
    <Layer i="1" copies="1" zlo="0" zhi="127" gain="1.0" out="0" share="-1"
           state="0.">
      <PLUGIN name="Recorder" format="VST3" category="Instrument" manufacturer="Tests"
              version="1.0" file="/plugins/Recorder.vst3" uniqueId="4d2" isInstrument="1"
              fileTime="0" infoUpdateTime="0" numInputs="0" numOutputs="2"
              isShell="0" hasARAExtension="0" uid="0"/>
    </Layer>
  </Loomwork>
</LoomworkPreset>
""".replace(b"\n", b"\r\n"),
    },
    # Stamp files (".vlmstamp") as the Stamps folder may hold them: a saved one, numbers of every hostile kind
    # (texts for the non-finite ones, which JSON itself can't carry), values of other types, and no object at all.
    "stamp_file_fuzzer": {
        "saved.vlmstamp": b'{"name": "Warm pad", "version": 1, "totalBeats": 2.0, "pitchSpan": 7, '
                          b'"createdDate": "2026-12-31T19:34:46.125+01:00", "tags": ["Pads", "chill"], "notes": '
                          b'[{"beatOffset": 0.0, "pitchOffset": 0, "lengthBeats": 1.5, "velocity": 90, "pitchPoints": '
                          b'[{"t": 0.0, "p": 0.0}, {"t": 0.5, "p": 2.25, "hix": -0.125, "hiy": -0.5, "hox": 0.125, '
                          b'"hoy": 0.5, "brk": true}, {"t": 1.0, "p": -1.0, "org": 1}], "pressure": [{"t": 0.0, '
                          b'"v": 0.25}]}, {"beatOffset": 0.5, "pitchOffset": 7, "microPitch": -0.25, "lengthBeats": '
                          b'1.5, "velocity": 127, "slide": [{"t": 0.0, "v": 0.5}], "pan": [{"t": 1.0, "v": 0.0}]}]}',
        "hostile-numbers.vlmstamp": b'{"name": "Hostile", "notes": [{"beatOffset": -1e308, "pitchOffset": 1e300, '
                                    b'"microPitch": "nan", "lengthBeats": "0e7777777777777", "velocity": '
                                    b'99999999999999999999, "pitchPoints": [{"t": "inf", "p": "-1e999", "hix": 1e39, '
                                    b'"org": 1e300}], "pressure": [{"t": 2, "v": -3}, {"t": -1, "v": "-inf"}]}]}',
        "other-types.vlmstamp": b'{"name": 12, "tags": "solo", "createdDate": [], "notes": [7, "x", null, '
                                b'{"lengthBeats": "0.5", "velocity": "64", "pan": {"t": 1}, "brk": "yes"}]}',
        "not-an-object.vlmstamp": b'[{"name": "Inside an array", "notes": [{}]}]',
    },
    "state_chunk_fuzzer": {
        "song.bin": packed_chunk(SONG),
        "song-in-three-frames.bin": packed_chunk(SONG, 3),
        "digits-everywhere.bin": packed_chunk('<Velmora bisMacro0="-1" triggerMod12Curve="0.5e-3" a=b=c="7-8" '
                                              'long="' + "1234567890" * 30 + '">- 42 -x 007</Velmora>', 2),
    },
    # Whole plug-in states a host may hand back: the hosting test plays each in both formats.
    "hostile_states": hostile_states(),
}

# The readers whose first input byte picks the reader or the kind of file.
SEEDS.update(reader_seeds())


def main():
    for target, files in SEEDS.items():
        folder = HERE / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)

        for name, data in files.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
