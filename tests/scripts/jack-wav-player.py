#!/usr/bin/env python3
"""A JACK client that plays a mono 16-bit WAV into the given input ports, from the first process cycle after it
connects, once or over and over, and stays connected (silent after a single pass, which it tells with a line
"played WAV") until it gets SIGTERM or SIGINT.
With --cue=PORT[,PORT...] it also hears those output ports and starts the WAV at the first sample of theirs above
-40 dBFS instead, in the same cycle at the same frame: the WAV's first sample then reaches the input ports one JACK
period after that sound left its port (the loop from the ports back into the inputs is one cycle). It tells the cue
with a line "cued PERIOD", the server's period in frames.
It talks to libjack through ctypes, so it needs nothing but the JACK library the server ships.
Usage: jack-wav-player.py CLIENT_NAME WAV [--loop] [--cue=PORT[,PORT...]] PORT..."""
import ctypes
import ctypes.util
import signal
import struct
import sys
import threading
import time
import wave

JACK_DEFAULT_AUDIO_TYPE = b"32 bit float mono audio"
JACK_PORT_IS_INPUT = 0x1
JACK_PORT_IS_OUTPUT = 0x2
JACK_NO_START_SERVER = 0x01


def load_wav(path):
    with wave.open(path, "rb") as wav:
        if wav.getsampwidth() != 2 or wav.getnchannels() != 1:
            sys.exit("%s: a mono 16-bit WAV is needed" % path)
        data = wav.readframes(wav.getnframes())
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return (ctypes.c_float * len(values))(*[v / 32768.0 for v in values])


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    name, path = sys.argv[1].encode(), sys.argv[2]
    rest = sys.argv[3:]
    loop = "--loop" in rest
    cues = [c for p in rest if p.startswith("--cue=") for c in p[len("--cue="):].split(",") if c]
    targets = [p for p in rest if p != "--loop" and not p.startswith("--cue=")]
    samples = load_wav(path)
    total = len(samples)

    jack = ctypes.CDLL(ctypes.util.find_library("jack") or "libjack.so.0")
    jack.jack_client_open.restype = ctypes.c_void_p
    jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    jack.jack_port_register.restype = ctypes.c_void_p
    jack.jack_port_register.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong,
                                        ctypes.c_ulong]
    jack.jack_port_get_buffer.restype = ctypes.POINTER(ctypes.c_float)
    jack.jack_port_get_buffer.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    jack.jack_port_name.restype = ctypes.c_char_p
    jack.jack_port_name.argtypes = [ctypes.c_void_p]
    jack.jack_connect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    jack.jack_activate.argtypes = [ctypes.c_void_p]
    jack.jack_deactivate.argtypes = [ctypes.c_void_p]
    jack.jack_client_close.argtypes = [ctypes.c_void_p]
    callback_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint32, ctypes.c_void_p)
    jack.jack_set_process_callback.argtypes = [ctypes.c_void_p, callback_type, ctypes.c_void_p]

    status = ctypes.c_int(0)
    client = jack.jack_client_open(name, JACK_NO_START_SERVER, ctypes.byref(status))
    if not client:
        sys.exit("no JACK server to connect to (status 0x%x)" % status.value)
    port = jack.jack_port_register(client, b"out", JACK_DEFAULT_AUDIO_TYPE, JACK_PORT_IS_OUTPUT, 0)
    heard = jack.jack_port_register(client, b"cue", JACK_DEFAULT_AUDIO_TYPE, JACK_PORT_IS_INPUT, 0) if cues else None
    state = {"pos": 0, "started": False, "cued": not cues, "period": 0}

    base = ctypes.addressof(samples)

    # Whole runs of samples are copied at a time: a loop over single samples in Python can miss a cycle of a
    # loaded machine, and the input it feeds then jumps
    def process(frames, _):
        out = ctypes.cast(jack.jack_port_get_buffer(port, frames), ctypes.c_void_p).value
        if not state["started"] or total == 0:
            ctypes.memset(out, 0, frames * 4)
            return 0
        written = 0
        if not state["cued"]:
            cue = jack.jack_port_get_buffer(heard, frames)[:frames]
            ctypes.memset(out, 0, frames * 4)
            if max(cue) <= 0.01 and min(cue) >= -0.01:
                return 0
            at = next(i for i, v in enumerate(cue) if abs(v) > 0.01)
            state["cued"], state["period"], written = True, frames, at
        pos = state["pos"]
        while written < frames:
            if pos >= total:
                if not loop:
                    ctypes.memset(out + written * 4, 0, (frames - written) * 4)
                    break
                pos = 0
            run = min(frames - written, total - pos)
            ctypes.memmove(out + written * 4, base + pos * 4, run * 4)
            written += run
            pos += run
        state["pos"] = pos
        return 0

    keep = callback_type(process)
    jack.jack_set_process_callback(client, keep, None)
    if jack.jack_activate(client) != 0:
        sys.exit("the client could not be activated")
    own = jack.jack_port_name(port)
    for target in targets:
        if jack.jack_connect(client, own, target.encode()) != 0:
            sys.exit("could not connect %s to %s" % (own.decode(), target))
    for cue in cues:
        if jack.jack_connect(client, cue.encode(), jack.jack_port_name(heard)) != 0:
            sys.exit("could not connect %s to the cue input" % cue)
    state["started"] = True
    print("playing %s (%d samples) into %s" % (path, total, " ".join(targets)), flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    told = cue_told = False
    while not done.is_set():
        if cues and not cue_told and state["cued"]:
            print("cued %d" % state["period"], flush=True)
            cue_told = True
        if not loop and not told and state["pos"] >= total:
            print("played %s" % path, flush=True)
            told = True
        time.sleep(0.05)
    jack.jack_deactivate(client)
    jack.jack_client_close(client)
    return 0


if __name__ == "__main__":
    sys.exit(main())
