#!/usr/bin/env python3
"""A JACK client that plays a mono 16-bit WAV into the given input ports, from the first process cycle after it
connects, once or over and over, and stays connected (silent after a single pass, which it tells with a line
"played WAV") until it gets SIGTERM or SIGINT.
It talks to libjack through ctypes, so it needs nothing but the JACK library the server ships.
Usage: jack-wav-player.py CLIENT_NAME WAV [--loop] PORT..."""
import ctypes
import ctypes.util
import signal
import struct
import sys
import threading
import time
import wave

JACK_DEFAULT_AUDIO_TYPE = b"32 bit float mono audio"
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
    targets = [p for p in rest if p != "--loop"]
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
    state = {"pos": 0, "started": False}

    base = ctypes.addressof(samples)

    # Whole runs of samples are copied at a time: a loop over single samples in Python can miss a cycle of a
    # loaded machine, and the input it feeds then jumps
    def process(frames, _):
        out = ctypes.cast(jack.jack_port_get_buffer(port, frames), ctypes.c_void_p).value
        if not state["started"] or total == 0:
            ctypes.memset(out, 0, frames * 4)
            return 0
        pos, written = state["pos"], 0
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
    state["started"] = True
    print("playing %s (%d samples) into %s" % (path, total, " ".join(targets)), flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    told = False
    while not done.is_set():
        if not loop and not told and state["pos"] >= total:
            print("played %s" % path, flush=True)
            told = True
        time.sleep(0.05)
    jack.jack_deactivate(client)
    jack.jack_client_close(client)
    return 0


if __name__ == "__main__":
    sys.exit(main())
