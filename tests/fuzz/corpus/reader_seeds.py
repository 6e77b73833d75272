"""Seeds of the fuzz targets whose first input byte picks the reader (or the kind of file) and whose other bytes are
the reader's input: the hosted plug-in states, the built-in plug-ins' states, user audio, kit import, pictures, the
settings and theme files, the extensions' own files, an MTS-ESP master's tables and a dropped MIDI file's tempo.
Each is small and made here; make-seeds.py writes them with the others."""

import io
import struct
import wave
import zipfile
import zlib

# JUCE's memory-block text: the byte count, a dot, then 6 bits a character from the lowest bit up.
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(data: bytes) -> str:
    bits = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range(chars))


# A 64 x 48 gradient written by JUCE's JPEG encoder with four bytes of its tables and scan changed: the system
# JPEG library reports a fatal error in its header read, which the framework's handler returned from.
DAMAGED_JPEG = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb0043000503040404030504040405050506070c08070707070f0b0b09"
    "0c110f1212110f111113161c1713141a1511111821181a1d1d1f1f1f13172224221e241c1e1f1effdb004301050505070607"
    "0e08080e1e1411141e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e5d1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1eee1e"
    "1e1e1e1e1e1e1e1edfc00011080030004003012200021101031101ffc4001800010101010100000000000000000000000301"
    "020607ffc4001510010100000000000000000000002800000200ffc400160101010100000000000000000000000000060708"
    "ffc4001511010100000000000000000000000000000400ffda000c03010002110311003f00f276a16ad350351f19ad58b451"
    "a85aab50b52b19a32b451a85aab50b52c11a32b451a85aab50b52c11a30b45d3350b556a16a8e0cd55968a350b556a16a582"
    "346568a350b556a16a583346568b2d44d55a85a9608d195a2e99a85aab50b547046aacb451a85aab50b52c19a32b451a85aa"
    "b50b52c11a30b4596a16ad350b52c19a32b45fffd9"
)


def wav(channels=1, rate=44100, frames=64, width=2) -> bytes:
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(bytes((i * 37) & 0xFF for i in range(frames * channels * width)))
    return out.getvalue()


def aiff(frames=32) -> bytes:
    """A mono 16-bit AIFF: COMM with its 80-bit rate, then SSND."""
    rate = b"\x40\x0e\xac\x44" + b"\0" * 6  # 44100 as an 80-bit float
    comm = struct.pack(">hIh", 1, frames, 16) + rate
    ssnd = struct.pack(">II", 0, 0) + bytes(frames * 2)
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def png(width: int, height: int, pixels=True) -> bytes:
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + b"\x10\x20\x30\xff" * width for _ in range(height)) if pixels else b"\0"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def gif(width=1, height=1) -> bytes:
    """One frame of one pixel (a two-colour table, LZW of minimum code size 2) in a screen of the given size."""
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
            + b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\0;")


def midi(tempo_meta: bytes) -> bytes:
    track = b"\0" + tempo_meta + b"\0\x90\x3c\x40\x60\x80\x3c\0\0\xff\x2f\0"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track


def midi_file(division: int, *tracks: bytes, kind: int = 1) -> bytes:
    out = b"MThd" + struct.pack(">IHHH", 6, kind, len(tracks), division)
    for t in tracks:
        out += b"MTrk" + struct.pack(">I", len(t)) + t
    return out


def zipped(entries: dict) -> bytes:
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries.items():
            z.writestr(name, data)
    return out.getvalue()


def doubles(values) -> bytes:
    return b"".join(struct.pack("<d", v) for v in values)


def sf2_claim(form: bytes, chunk: bytes, claimed: int) -> bytes:
    """A SoundFont of a few bytes whose chunk headers claim nearly 4 GB: RIFF sfbk, one LIST of the form, and in it
    one chunk claiming the size given, with eight bytes of body."""
    return (b"RIFF" + struct.pack("<I", 0xFFFFFFF8) + b"sfbk" + b"LIST" + struct.pack("<I", 0xFFFFFFE0) + form
            + chunk + struct.pack("<I", claimed) + bytes(8))


def reader_seeds():
    plugin = (b'<PLUGIN name="Synth" format="VST3" category="Instrument" manufacturer="M" version="1"'
              b' file="/nowhere/Synth.vst3" uniqueId="1" isInstrument="1" numInputs="0" numOutputs="2"/>')
    hosted = (b'<HostedPlugin filePath="/nowhere/Synth.vst3">' + plugin + b"<PluginState>"
              + juce_base64(b"state!").encode() + b"</PluginState><RecentPaths><Path>/a.vst3</Path>"
              b"<Path>../b.vst3</Path></RecentPaths></HostedPlugin>")
    lv2 = b'<HostedPlugin><PLUGIN name="L" format="LV2" file="urn:velmora:none" uniqueId="2"/></HostedPlugin>'
    chain = (b'<FxChain masterGain="1e39"><Slot index="0" file="/nowhere/Fx.vst3" name="Fx" mix="nan" gain="1e39"'
             b' bypass="1" recvMidi="1" state="' + juce_base64(b"fx").encode() + b'"/><Slot index="9" file="x"/>'
             b'<Slot index="1" file="velmora:kit"/></FxChain>')
    generator = b'<MidiGenerator file="/nowhere/Arp.vst3" name="Arp" bypass="1" state="4.AAAAAA"/>'
    cache = (b'<PLUGIN name="Synth" format="VST3" file="/nowhere/Synth.vst3" uniqueId="1"'
             b' _cachedFileSize="1234" _cachedFileTime="5678"/>')

    kit = (b'<VLKit name="K" level="1e39"><Pad i="0" file="kick.wav" level="0e7777777777777"/>'
           b'<Pad i="1" file="/dev/zero"/><Pad i="2" file="../../outside.wav"/></VLKit>')
    sound = wav()

    seeds = {
        "hosted_state_fuzzer": {
            "synth-document.bin": b"\0" + hosted,
            "synth-lv2.bin": b"\0" + lv2,
            "synth-link.bin": b"\1" + hosted,
            "fx-chain.bin": b"\2" + chain,
            "midi-generator.bin": b"\3" + generator,
            "state-text.bin": b"\4" + juce_base64(bytes(range(40))).encode(),
            "state-text-long-count.bin": b"\4" + b"99999999999.AAAA",
            "description-cache.bin": b"\5" + cache,
        },
        "built_in_plugin_state_fuzzer": {
            "kit.bin": b"\0" + b'<BuiltIn kind="kit" v="1">' + kit + b"</BuiltIn>",
            "soundfont.bin": b"\1" + b'<BuiltIn kind="soundfont" v="1" file="/dev/zero" preset="3" level="1e39"'
                             b' press="nan" bend="1e308" xfadeMs="-1" bends="9" pitch="1"/>',
        },
        # The first byte: the reader (decode, sampler, kit pad, slicer, scan) times 8, plus the extension's index.
        "user_audio_fuzzer": {
            **{f"wav-reader-{r}.bin": bytes([r << 3]) + sound for r in range(5)},
            "aiff.bin": b"\1" + aiff(),
            "wav-stereo-24.bin": b"\0" + wav(channels=2, width=3, frames=16),
            "wav-data-past-end.bin": b"\0" + sound[:40] + struct.pack("<I", 0x7FFFFFF0) + sound[44:60],
            "wav-many-channels.bin": b"\0" + sound[:22] + struct.pack("<H", 60000) + sound[24:],
            # An AIFF-C file whose category chunk ends a byte into its tags, read by the slicer.
            "aiff-category-chunk-cut-short.bin": b"i" + b"FORM\0\0\0nAIFCcateFOMMC2\0\xd7C",
            # An AIFF-C file whose category chunk holds a tag of bytes that are not UTF-8.
            "aiff-category-tag-not-utf8.bin": b"\1" + bytes.fromhex(
                "464f524d0000006e4149464363617465468400000057415645666d74a080ffffffff7fffffffffffffffffffffffffff"
                "ffffffffffffffffffffffffffff63617465468400000057415645666d74a0ffffffffff7fffffffffffffffffffffff"
                "ffffffffffffffffffffffffffffffffffffffffffffff10000001024400ffffffffffffffffffffffffffffffffffff"
                "ffffffcecececececececececece3dceff"),
            # An MPEG-2 frame with intensity stereo whose first intensity band lies past the last long band.
            "mp3-intensity-band-past-the-last.bin": b"\4" + bytes.fromhex("ffe3187f0010010000190" "1c20174000200040000ae2b"),
            "mp3-after-junk-intensity-band.bin": b"\4\4" + bytes.fromhex("0000ff7fffffff6f800000ffe3617465ffffff002a000000"
                                                                     "a62b2900406000"),
        },
        "kit_import_fuzzer": {
            "document.bin": b"\0" + kit,
            "package.bin": b"\1" + zipped({"Kit.vlkit": kit, "kick.wav": sound}),
            "package-escape.bin": b"\1" + zipped({"../Escape.vlkit": kit, "/abs.wav": sound}),
            "package-voice-kit.bin": b"\1" + zipped({"Kit.vlkit": b'<VLKit><Trig/></VLKit>'}),
        },
        # The first byte: size reader, picture file (SVG, bitmap), SVG text, overlay (GIF, other picture).
        "picture_files_fuzzer": {
            "announced-png.bin": b"\0" + png(40000, 40000, pixels=False)[:33],
            "picture.svg.bin": b"\1" + b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 20">'
                               b'<path d="M0 0L10 20z" fill="currentColor"/></svg>',
            "picture.png.bin": b"\2" + png(3, 2),
            "damaged-jpeg.bin": b"\2" + DAMAGED_JPEG,
            "svg-text.bin": b"\3" + b'<svg width="1e39" height="4"><g><g><circle r="0e7777777777777"/></g></g></svg>',
            "svg-path-ends-on-h.bin": b"\3" + b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
                                      b'<path d="M2 2L22 2 22 22 2 22H"/></svg>',
            # Path data ending on a line command and a blank the framework counts but a trim of spaces does not.
            "svg-path-ends-on-v-and-vertical-tab.bin": b"\3" + b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
                                                       b'<path d="M2 2L22 2 22 22V\x0b 22 22V\x0b"/></svg>',
            "svg-path-ends-on-v-and-tab-reference.bin": b"\3" + b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
                                                        b'<path d="M2 2L22 2 22 22V&#11; 22 22V&#11;"/></svg>',
            "overlay.gif.bin": b"\4" + gif(),
            "overlay-gif-screen-too-large.bin": b"\4" + gif(65535, 65535),
            "overlay-png-too-large.bin": b"\5" + png(40000, 40000, pixels=False),
            "overlay.png.bin": b"\5" + png(2, 2),
        },
        "settings_files_fuzzer": {
            "settings.bin": b"\0" + b'{"trackpadScrollSpeed": 1e39, "mouseWheelSpeed": 0e7777777777777,'
                            b' "autosaveKeep": 1e300, "brushColour": -1, "customScanPaths": ["/x", 3],'
                            b' "playheadImageFile": "/elsewhere/p.png", "other": {"kept": [1, 2]}}',
            "theme.bin": b"\1" + b'{"name": "T", "background": "ff102030", "headerBg": 4279179050,'
                         b' "rollSpan": 1e300, "noteStops": "0:ff,0.5:ee,1:dd", "look": {"a": 1}}',
        },
        # The first byte: library.json, trust.json, a store, a tool's panel states, a command's file as text and
        # as bytes, a result's "save" member.
        "extension_files_fuzzer": {
            "library.bin": b"\0" + b'{"devMode": true, "order": ["a", "b"]}',
            "trust.bin": b"\1" + b'{"com.example.tool": "0123abcd"}',
            "store.bin": b"\2" + b'{"k": {"n": 1e39, "list": [null, true, "x"]}}',
            "ui-state.bin": b"\3" + b'{"tool": {"values": {"a": 1}, "folded": ["x"]}, "other": 3}',
            "command-text.bin": b"\4" + b"text \xff\xfe not UTF-8 \xe2\x82",
            "command-bytes.bin": b"\5" + bytes(range(256)),
            "save.bin": b"\6" + b'{"name": "..", "data": [1, 256, -1, 1e300, "x"]}',
        },
        # The first byte's bits: a master runs, it uses the multi-channel table; then both tables and the name.
        "mts_table_fuzzer": {
            "equal.bin": b"\1" + doubles(440 * 2 ** ((n - 69) / 12) for n in range(128)) * 2 + b"12-TET\0",
            "hostile-frequencies.bin": b"\3" + doubles([5e-324, 1e308, -1.0, float("nan"), float("inf"), 0.0] * 43)
                                       + b"\xff" * 300,
        },
        # The own MIDI file reader beside the framework's: running status, a note-off after a note-on of its
        # time, a repeated key, key bytes past 127, meta and system events, SMPTE time, cut and damaged tracks.
        "midi_file_events_fuzzer": {
            "notes-and-curves.bin": midi_file(96, b"\0\xff\x51\x03\x07\xa1\x20\0\xb0\x65\0\0\x64\0\0\x06\x30"
                                              b"\0\x90\x3c\x40\x08\xe0\x10\x50\x04\xd0\x40\x04\xb0\x4a\x20"
                                              b"\x10\x80\x3c\x20\0\xff\x2f\0"),
            "same-time-order.bin": midi_file(96, b"\0\x90\x3c\x64\x04\x90\x40\x5a\0\xb0\x4a\x03\0\x80\x3c\0"
                                               b"\0\x90\x3c\x46\0\x80\x40\x05\x08\x80\x3c\0", kind=0),
            "repeated-keys.bin": midi_file(96, b"\0\x90\x3c\x64\x04\x3c\x5a\x02\x90\x85\x50\x01\x90\x05\x40"
                                             b"\x01\x90\x85\x30\x03\x80\x3c\0", kind=0),
            "two-tracks-smpte.bin": midi_file(0xE728, b"\0\xff\x51\x03\x07\xa1\x20\0\xf0\x03\x01\x02\xf7\0\xf7",
                                              b"\0\x91\x3e\x5a\x0a\x81\x3e\x28\0\xff\x2f\0"),
            "cut-track.bin": midi_file(480, b"\0\x90\x3c\x64\x0a\x80\x3c\0\0\xff\x51\x09\x07")[:-1] + b"\x07",
        },
        # The plain notes reader beside the framework's tree: the writer's form, another writer's (attributes in
        # another order, the other quote, end tags, character references, comments), and notes read alone.
        "notes_xml_plain_fuzzer": {
            "written.bin": b'<R><Notes><Note id="1" pitch="61" start="0.5" len="1" vel="90"><PP t="0" v="0"/>'
                           b'<PP t="1" v="2.5" hix="-0.25" hb="1"/><ExprGS p="0" c="ff000000"/></Note>'
                           b'<Note id="2" pitch="60" start="1" len="1" vel="100"/></Notes><States/></R>',
            "other-writer.bin": b"<?xml version='1.0'?>\n<R>\n\t<Notes>\n\t\t<Note vel = '90'\n\t\t\tid='1' jix='a&#39;&#x42;'>"
                                b"\n\t\t\t<PP v='2' t='0.5'></PP>\n\t\t\t<!-- c -->\n\t\t</Note>\n\t\t<Note></Note>"
                                b"\n\t</Notes>\n</R>\n",
            "read-alone.bin": b'<R><Notes><Note id="1"><Lfo t0="0" t1="1"><SP t="0" v="1"/></Lfo><PP t="0" v="1"/>'
                              b'</Note><Note id="2">x<PP t="0.5" v="1"/><![CDATA[y]]></Note></Notes></R>',
        },
        # Headers that claim far more than the file holds: nothing is sized from them before the bytes are there.
        "sf2reader_fuzzer": {
            "sample-pool-claims-8gb.bin": sf2_claim(b"sdta", b"smpl", 0xFFFFFFD0),
            "preset-table-claims-4gb.bin": sf2_claim(b"pdta", b"phdr", 0xFFFFFFD0 // 38 * 38),
        },
        "midi_file_tempo_fuzzer": {
            "tempo-120.bin": midi(b"\xff\x51\x03\x07\xa1\x20"),
            "tempo-zero.bin": midi(b"\xff\x51\x03\0\0\0"),
            "tempo-short.bin": midi(b"\xff\x51\x01\x07"),
        },
    }
    return seeds
