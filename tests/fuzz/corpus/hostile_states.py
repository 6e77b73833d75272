"""The hostile-state corpus: plug-in state blocks (what getStateInformation writes and setStateInformation reads, see
"Scrivet (plug-in state)" in docs/formats.md) that a host could hand back broken or hostile. Each one is a case
the reader must survive: refuse it whole, or clamp and drop its bad parts and keep the rest; never a crash, a hang or
a non-finite sample. The hosting test tests/processor/hosting/HostileStateCorpusTest.cpp plays every file in both
built formats, and state_block_fuzzer starts from them.

Names: "<kind>-<what>.bin" for a block as a host stores it, "<kind>-<what>.vl" for the same block as a Scrivet file.
"""

import pathlib
import re
import struct

ROOT = pathlib.Path(__file__).resolve().parents[3]

# A FIFO the hosting test makes before it runs the corpus (an open of it for reading blocks until a writer comes).
FIFO = "/tmp/velmora-hostile-states/fifo"

# Numbers no field may take as they are: not finite, past a float, past a double, exponents past an int.
HOSTILE_NUMBERS = {
    "nan": "nan",
    "inf": "inf",
    "minus-inf": "-inf",
    "1e308": "1e308",
    "minus-1e308": "-1e308",
    "1e39": "1e39",
    "long-exponent": "0e7777777777777",
    "huge-exponent": "1e7777777777777",
    "400-digits": "9" * 400,
    "tiny": "4.9e-324",
}

# Paths a state may name where a file is expected.
HOSTILE_PATHS = {
    "dev-zero": "/dev/zero",
    "fifo": FIFO,
    "directory": "/",
    "missing": "/nowhere/missing/file.wav",
    "outside": "../../../../../../usr/lib/x86_64-linux-gnu/libc.so.6",
    "home-escape": "~/../../../dev/zero",
    "proc": "/proc/self/mem",
}


def block(xml, length=None, magic=b"VC2!", terminator=b"\0") -> bytes:
    text = (xml if isinstance(xml, bytes) else xml.encode("utf-8")) + terminator
    return magic + struct.pack("<I", len(text) if length is None else length) + text


def settings_names():
    """Every root attribute of the settings table, from its source."""
    table = (ROOT / "src/engine/notes/InstanceSettingsTable.cpp").read_text()
    return sorted(set(re.findall(r'G::\w+, "(\w+)"', table)))


def root(attributes="", children=""):
    return (f'<?xml version="1.0" encoding="UTF-8"?><Velmora version="0.9.10.8" schema="velmora-scrivet/1" '
            f'useBuiltInSynth="1" tempoBpm="120" {attributes}>{children}</Velmora>')


PLAIN_NOTES = '<Notes><Note id="1" pitch="60" start="0" len="1" vel="100"/><Note id="2" pitch="64" start="1" len="2"/></Notes>'


def points(tag, v, count=3):
    return "".join(f'<{tag} t="{v}" v="{v}" hix="{v}" hiy="{v}" hox="{v}" hoy="{v}"/>' for _ in range(count))


def every_numeric_field(v):
    """Notes with every numeric attribute, curve point, LFO and layer field, lanes, the arrangement, the rack, the
    kit, effect gains, mappings, macros, trigger routes and tunings, all set to v."""
    note_attrs = " ".join(f'{a}="{v}"' for a in [
        "id", "pitch", "start", "len", "vel", "rel", "micro", "och", "bm", "sgrp", "atk", "att", "jik", "jif",
        "jin", "jid", "jiv", "exprCol", "exprGrad", "exprCCLane", "lineW", "opa", "wSrc", "wCC", "wRng", "vc"])
    lfo = (f'<Lfo t0="{v}" t1="{v}" p0="{v}" p1="{v}" ai0="{v}" ai1="{v}" cy="{v}" dp="{v}" sa="{v}" fo="{v}" '
           f'ez="1" ew="{v}" ep="{v}" ev="{v}" sw="{v}" sb="{v}" sv="{v}">'
           + points("SP", v) + points("DP", v) + points("EP", v) + points("GP", v) + "</Lfo>")
    expr_lfo = (f'<ExprLfo type="{v}" t0="{v}" t1="{v}" v0="{v}" v1="{v}" ai0="{v}" ai1="{v}" cy="{v}" dp="{v}">'
                + points("ESP", v) + points("EDP", v) + points("EEP", v) + points("EAP", v) + "</ExprLfo>")
    layer = (f'<ExprLayer g="{v}" ln="{v}" ov="{v}" cb="{v}" sp="{v}" u0="{v}" u1="{v}" pa="{v}" pl="{v}" h0="{v}" '
             f'h1="{v}" kp="{v}" p0="{v}" p1="{v}" ds="{v}" ss="{v}" dp="{v}" cy="{v}" ft="{v}" lb="{v}" an="{v}" '
             f'dr="{v}" rl="{v}">' + points("XS", v) + points("XD", v) + points("XV", v) + points("XR", v)
             + "</ExprLayer>")
    note = (f'<Note {note_attrs} colA="{v}" colStops="{v}:ff000000,{v}:ff00ff00,{v}:ffffffff">'
            + points("PP", v) + points("PR", v) + points("SL", v) + points("PN", v) + lfo + expr_lfo + layer
            + f'<Chop>{points("CSP", v)}<CSlice t="{v}"/><CRG t="{v}"/></Chop></Note>')
    notes = f'<Notes>{note}<Note id="2" pitch="60" start="0" len="1"/></Notes>'
    lanes = (f'<CCLanes><CCLane id="{v}" cc="{v}" ch="{v}" def="{v}">{points("LP", v)}'
             f'<LfoRegion t0="{v}" t1="{v}" v0="{v}" v1="{v}" ai0="{v}" ai1="{v}" cy="{v}" dp="{v}">'
             f'{points("CSP", v)}{points("CGP", v)}</LfoRegion></CCLane>'
             f'<CCLane id="1" cc="7" ch="1" def="{v}">{points("LP", v)}</CCLane></CCLanes>')
    states = f'<States current="{v}" next="{v}"><State id="{v}" name="s">{notes}</State></States>'
    arrangement = (f'<Arrangement nextPat="{v}" nextClip="{v}" nextTrack="{v}" armed="{v}" plOpen="{v}" plSrc="{v}" '
                   f'plH="{v}" plLoop="1 {v} {v}" plWin="{v} {v} {v} {v}" ghMode="{v}">'
                   f'<Pattern id="{v}" len="{v}" ch="{v}"><Loop on="1" s="{v}" e="{v}" raw="{v}" n="{v}"/>{notes}'
                   f'</Pattern><Pattern id="1" len="{v}">{notes}</Pattern>'
                   f'<Track id="{v}"><Clip id="{v}" start="{v}" len="{v}" pat="{v}" patOff="{v}" loop="{v}" '
                   f'state="{v}" row="{v}"><Take srcPat="{v}" len="{v}"><Cue idx="{v}" arm="{v}" rel="{v}" nn="{v}" '
                   f'ch="{v}" vel="{v}"/></Take></Clip><Clip id="2" start="0" len="{v}" pat="1"/></Track>'
                   f'<Marker beat="{v}" tsn="{v}" tsd="{v}"/></Arrangement>')
    rack = (f'<Loomwork on="1"><Layer i="{v}" copies="{v}" zlo="{v}" zhi="{v}" gain="{v}" pan="{v}" send="{v}" '
            f'out="{v}"><Route s="{v}" t="{v}" lo="{v}" hi="{v}" curve="{v}" rise="{v}" uc="1" '
            f'pts="{v},{v},{v},{v},{v},{v},1;{v},{v},{v},{v},{v},{v},0"/></Layer>'
            f'<Graph><Node id="{v}" type="gain" level="{v}"/><Edge from="{v}" fromPort="{v}" to="{v}" toPort="{v}" '
            f'level="{v}"/></Graph></Loomwork>')
    kit = (f'<BisKit><VLKit name="K" level="{v}"><Pad i="{v}" level="{v}" pan="{v}" tune="{v}" fine="{v}" '
           f'atk="{v}" cut="{v}" res="{v}"><R s="{v}" t="{v}" d="{v}" b="{v}"/></Pad>'
           f'<Slicer cuts="{v} {v} {v}"/></VLKit></BisKit>')
    rest = (f'<FxChain masterGain="{v}" generatorGain="{v}"><Slot index="{v}" gain="{v}" mix="{v}"/></FxChain>'
            f'<ParamMappings><Slot index="{v}" hostedParam="{v}" fxSlot="{v}" value="{v}"/>'
            f'<Slot index="3" hostedParam="1" value="{v}"/></ParamMappings>'
            f'<SynthMacros><Macro i="{v}" slot="{v}" value="{v}"><Bind id="x" from="{v}" to="{v}"/></Macro>'
            f'</SynthMacros><VoiceRoutes><R n="loud" on="1" t="{v}" s="{v}"/></VoiceRoutes>'
            f'<BisModRoutes><R s="{v}" t="{v}" d="{v}"/></BisModRoutes>'
            f'<TriggerCues><Cue idx="{v}" note="{v}" ch="{v}" vel="{v}"/></TriggerCues>'
            f'<SavedDesigns><Design name="d" colA="{v}" colB="{v}" grad="{v}" '
            f'colStops="{v}:ff000000,{v}:ff00ff00,{v}:ffffffff"/></SavedDesigns>')
    attributes = (f'triggerModRouteCount="{v}" triggerModRoute0Src="{v}" triggerModRoute0Tgt="{v}" '
                  f'triggerModRoute0Anchor="{v}" triggerModRoute0OutMax="{v}" tuneSnapHz="{v}" tuneSnapIdx="{v}" '
                  f'gridTuningEdo="{v}" gridTuningRoot="{v}" uiEDO="{v}" exprPitchHz="{v}" bisTune="{v}" '
                  f'bisLevel="{v}" bisDetune="{v}" bisFiltCut="{v}" tempoBpm="{v}" loopEndBeat="{v}" '
                  f'loopStartBar="{v}" timeSigNum="{v}" timeSigDen="{v}"')
    return root(attributes, notes + lanes + states + arrangement + rack + kit + rest)


def plugin_description(path, fmt="VST3"):
    return (f'<PLUGIN name="Hostile" descriptiveName="" format="{fmt}" category="Instrument" manufacturer="x" '
            f'version="1" file="{path}" uniqueId="1a2b3c4d" isInstrument="1" fileTime="0" infoUpdateTime="0" '
            f'numInputs="0" numOutputs="2" isShell="0" hasARAExtension="0" uid="1a2b3c4d"/>')


def hosted_plugin_states():
    cases = {}

    for name, path in {**HOSTILE_PATHS, "vst3-missing": "/nowhere/Missing.vst3",
                       "lv2-unknown": "urn:velmora:hostile:nowhere", "builtin-unknown": "velmora-builtin:nowhere"}.items():
        fmt = "LV2" if path.startswith("urn:") else "VST3"
        description = plugin_description(path, fmt)
        cases[f"hosted-{name}.bin"] = block(root("", PLAIN_NOTES + (
            f'<HostedPlugin filePath="{path}">{description}<PluginState>12.abcdefghijkl</PluginState>'
            f'<RecentPaths><Path>{path}</Path></RecentPaths></HostedPlugin>'
            f'<FxChain masterGain="1"><Slot index="0" file="{path}" gain="1" mix="1">{description}</Slot>'
            f'</FxChain><Loomwork on="1"><Layer i="0" copies="2">{description}<State>8.abcdefgh</State></Layer>'
            f'<Graph><Node id="fx1" type="plugin">{description}</Node></Graph></Loomwork>')))

    # Plug-in state texts whose byte count lies: past the text, past 256 MiB, negative, not a number.
    for name, text in {"count-past-text": "999999.abc", "count-huge": "99999999999999999999.abc",
                       "count-negative": "-5.abc", "count-not-a-number": "nan.abc", "no-dot": "abcdef",
                       "count-long-exponent": "0e7777777777777.abc"}.items():
        cases[f"hosted-state-{name}.bin"] = block(root("", PLAIN_NOTES + (
            f'<HostedPlugin filePath="/nowhere/Missing.vst3">{plugin_description("/nowhere/Missing.vst3")}'
            f'<PluginState>{text}</PluginState></HostedPlugin>'
            f'<Loomwork on="1"><Layer i="0">{plugin_description("/nowhere/Missing.vst3")}<State>{text}</State>'
            f'<Copy>{text}</Copy><RouteTable>{text}</RouteTable></Layer></Loomwork>')))

    return cases


def file_states():
    """States that name devices, FIFOs, folders and missing files where a sample, a SoundFont, a kit sound, a video
    or the Scrivet file belongs."""
    cases = {}

    for name, path in HOSTILE_PATHS.items():
        attributes = (f'useSamplerMode="1" bisSmpFile="{path}" bisSmpLevel="1" bisSmpRoot="60" bisSfFile="{path}" '
                      f'bisSfPreset="0" videoPath="{path}" scrivetPath="{path}" midiInDev="{path}" midiOutDev="{path}"')
        kit = (f'<BisKit><VLKit name="K"><Pad i="0" file="{path}" relPath="{path}"/>'
               f'<Slicer file="{path}" relPath="{path}" cuts="100 200"/></VLKit></BisKit>')
        cases[f"files-{name}.bin"] = block(root(attributes, PLAIN_NOTES + kit))
        cases[f"files-soundfont-{name}.bin"] = block(root(
            f'useSoundFontMode="1" bisSfFile="{path}" bisSfPreset="0"', PLAIN_NOTES))
        cases[f"files-kit-{name}.bin"] = block(root('useKitMode="1"', PLAIN_NOTES + kit))

    return cases


def block_states():
    """Blocks broken as blocks: cut, with the wrong magic, lying about their length, not text, not ours."""
    good = block(root("", PLAIN_NOTES))
    xml = root("", PLAIN_NOTES)
    return {
        "block-empty.bin": b"",
        "block-magic-only.bin": b"VC2!",
        "block-eight-bytes.bin": b"VC2!\x10\x00\x00\x00",
        "block-wrong-magic.bin": b"VC1!" + good[4:],
        "block-text-magic.bin": b"<?xm" + good[4:],
        "block-length-zero.bin": block(xml, length=0),
        "block-length-past-end.bin": block(xml, length=0xFFFFFFFF),
        "block-length-short.bin": block(xml, length=20),
        "block-cut-quarter.bin": good[: len(good) // 4],
        "block-cut-half.bin": good[: len(good) // 2],
        "block-cut-last-byte.bin": good[:-1],
        "block-cut-xml.bin": block(xml[: len(xml) // 2]),
        "block-no-terminator.bin": block(xml, terminator=b""),
        "block-not-utf8.bin": block(b'<?xml version="1.0"?><Velmora displayName="\xff\xfe\xc0\xaf \xed\xa0\x80"/>'),
        "block-embedded-zero.bin": block(xml.replace("<Notes>", "<Notes>\0"), terminator=b"\0"),
        "block-other-root.bin": block('<OtherPlugin tempoBpm="nan"/>'),
        "block-old-root.bin": block(root().replace("Velmora", "Corvane")),
        "block-lower-case-root.bin": block(root().replace("Velmora", "velmora")),
        "block-trailing-garbage.bin": good + b"JUCEPrivateData\xff\xff\xff\xff" * 8,
        "block-entity-expansion.bin": block(
            '<?xml version="1.0"?><!DOCTYPE v [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
            '<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>'
            '<Velmora displayName="&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"/>'),
        "block-external-entity.bin": block(
            '<?xml version="1.0"?><!DOCTYPE v [<!ENTITY x SYSTEM "file:///dev/zero">]><Velmora displayName="&x;"/>'),
        # Not well-formed XML, each refused whole (the framework's parser would read them in part).
        "block-control-between-notes.bin": block(xml.replace('/><Note id="2"', '/>\x01<Note id="2"')),
        "block-control-in-attribute.bin": block(xml.replace('pitch="64"', 'pitch="6\x1f4"')),
        "block-duplicate-attribute.bin": block(xml.replace('<Note id="2"', '<Note id="2" pitch="61"')),
        "block-reference-to-zero.bin": block(xml.replace('tempoBpm="120"', 'tempoBpm="1&#0;20"')),
        "block-reference-to-surrogate.bin": block(xml.replace('tempoBpm="120"', 'tempoBpm="&#xDFFF;"')),
        "block-declaration-unquoted.bin": block(xml.replace('version="1.0" encoding', 'version=1.0 encoding')),
        "block-declaration-unended.bin": block(xml.replace('encoding="UTF-8"?>', 'encoding="UTF-8">')),
    }


def size_states():
    """Huge values, counts, nesting and numbers of unknown attributes and children."""
    big = "x" * 150_000
    cases = {
        "size-attribute-150k.bin": block(root(
            f'displayName="{big}" instanceName="{big[:100000]}" lnVel="{big[:50000]}"', PLAIN_NOTES)),
        "size-note-texts.bin": block(root("", f'<Notes><Note id="1" pitch="60" jif="1" jix="{big[:100000]}" '
                                             f'colStops="{",".join(["0.5:ff000000"] * 5000)}" colA="ff000000"/>'
                                             '</Notes>')),
        "size-counts.bin": block(root(
            'triggerModRouteCount="2147483647" patternCount="2147483647" noteCount="99999999999" loopCount="2147483647" '
            'uiEDO="2147483647" gridTuningEdo="2147483647" midiClickCh="-2147483648" editorW="2147483647" '
            'editorH="-2147483648" bisSmpVoices="2147483647" tuneSnapIdx="2147483647" uiKbOctave="-2147483648"',
            '<Notes><Note id="2147483647" pitch="2147483647" start="1e9" len="1e9" vel="-2147483648" sgrp="2147483647" '
            'atk="2147483647" att="2147483647" exprGrad="2147483647" jin="2147483647" jid="0">'
            '<Lfo cy="2147483647" ai0="2147483646" ai1="2147483647"/></Note></Notes>'
            '<States current="2147483647" next="2147483647"><State id="2147483647"/><State id="2147483647"/></States>'
            '<Arrangement nextPat="2147483647" nextClip="-1"><Pattern id="1073741824" len="1e9"/>'
            '<Track id="2147483647"><Clip id="2147483647" pat="1073741824" start="1e9" len="1e9" loop="2147483647"/>'
            '</Track></Arrangement><Loomwork on="1"><Layer i="2147483647" copies="2147483647"/></Loomwork>'
            '<SynthMacros><Macro i="2147483647" slot="2147483647"/></SynthMacros>'
            '<ParamMappings><Slot index="2147483647" hostedParam="2147483647" fxSlot="2147483647"/></ParamMappings>')),
        "size-unknown-attributes.bin": block(root(
            " ".join(f'unknown{i}="{i}"' for i in range(5000)),
            '<Notes><Note id="1" pitch="60" ' + " ".join(f'u{i}="nan"' for i in range(3000)) + "/></Notes>")),
        "size-unknown-children.bin": block(root(
            "", PLAIN_NOTES + "<u/>" * 20000 + "<Notes>" + "<x a='1'/>" * 5000 + "</Notes>")),
        "size-points-over-cap.bin": block(root(
            "", '<Notes><Note id="1" pitch="60" len="4">' + '<PP t="0.5" v="1"/>' * 5000 + "</Note></Notes>"
            '<CCLanes><CCLane id="1" cc="1">' + '<LP t="1" v="0.5"/>' * 6000 + "</CCLane></CCLanes>")),
        "size-many-lanes-and-states.bin": block(root(
            "", PLAIN_NOTES + "<CCLanes>" + "".join(f'<CCLane id="{i}" cc="{i % 128}"/>' for i in range(700))
            + "</CCLanes><States>" + "".join(f'<State id="{i + 1}">{PLAIN_NOTES}</State>' for i in range(40))
            + "</States>")),
        "size-many-notes.bin": block(root(
            "", "<Notes>" + "".join(f'<Note id="{i}" pitch="{i % 128}" start="{i % 64}"/>' for i in range(3000))
            + "</Notes>")),
        "size-many-patterns-and-clips.bin": block(root(
            "", PLAIN_NOTES + "<Arrangement>" + "".join(f'<Pattern id="{i + 1}"/>' for i in range(4200))
            + "<Track id='1'>" + "".join(f'<Clip id="{i + 1}" pat="{i % 4200 + 1}" start="{i}"/>' for i in range(3000))
            + "</Track></Arrangement>")),
    }

    # Nesting: just inside the reader's limit in the places that recurse, and far past it.
    def nested(tag, depth, inner=""):
        return f"<{tag}>" * depth + inner + f"</{tag}>" * depth

    cases["nest-notes-60.bin"] = block(root("", "<Notes><Note id='1'>" + nested("PP", 56) + "</Note></Notes>"))
    cases["nest-unknown-62.bin"] = block(root("", nested("Deep", 62)))
    cases["nest-rack-graph-60.bin"] = block(root("", '<Loomwork on="1"><Graph>' + nested(
        "Def", 56, '<Node id="n" type="gain"/>') + "</Graph></Loomwork>"))
    cases["nest-modules-20.bin"] = block(root("", '<Loomwork on="1"><Graph>' + "".join(
        f'<Def id="m{i}"><Node id="c{i}" type="module" def="m{i + 1}"/></Def>' for i in range(20))
        + '<Node id="top" type="module" def="m0"/></Graph></Loomwork>'))
    cases["nest-modules-cycle.bin"] = block(root("", '<Loomwork on="1"><Graph>'
                                                 '<Def id="a"><Node id="x" type="module" def="b"/></Def>'
                                                 '<Def id="b"><Node id="y" type="module" def="a"/></Def>'
                                                 '<Node id="top" type="module" def="a"/></Graph></Loomwork>'))
    cases["nest-5000.bin"] = block(root("", nested("d", 5000)))
    cases["nest-attribute-text.bin"] = block(root("", f'<Notes><Note id="1" jix="{"(" * 20000}"/></Notes>'))
    return cases


def number_states():
    cases = {}
    names = settings_names()

    for label, v in HOSTILE_NUMBERS.items():
        cases[f"numbers-settings-{label}.bin"] = block(root(" ".join(f'{n}="{v}"' for n in names
                                                                     if n != "useBuiltInSynth" and n != "tempoBpm"),
                                                            PLAIN_NOTES))

        # A 400-digit number in every field makes a file of most of a megabyte; the settings carry it.
        if label != "400-digits":
            cases[f"numbers-fields-{label}.bin"] = block(every_numeric_field(v))

    return cases


def scrivet_files():
    """The same blocks as Scrivet files (".vl"), the form the Open command reads."""
    return {
        "scrivet-file-numbers-nan.vl": block(every_numeric_field("nan")),
        "scrivet-file-numbers-1e308.vl": block(every_numeric_field("1e308")),
        "scrivet-file-fifo.vl": file_states()["files-fifo.bin"],
        "scrivet-file-cut.vl": block(root("", PLAIN_NOTES))[:40],
        "scrivet-file-hosted-dev-zero.vl": hosted_plugin_states()["hosted-dev-zero.bin"],
    }


def hostile_states():
    cases = {}

    for part in (block_states(), number_states(), size_states(), hosted_plugin_states(), file_states(),
                 scrivet_files()):
        cases.update(part)

    return cases
