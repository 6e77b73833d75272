#!/usr/bin/env python3
"""A JACK client that hears the given output ports (summed) and plays them back a fixed number of milliseconds
later into the given input ports: a loop from the speakers back into the mic with a known delay. It stays connected
until it gets SIGTERM or SIGINT. It talks to libjack through ctypes, so it needs nothing but the JACK library the
server ships.
Usage: jack-delay-line.py CLIENT_NAME DELAY_MS SOURCE_PORT... -- TARGET_PORT..."""
import ctypes
import ctypes.util
import signal
import sys
import threading
import time

JACK_DEFAULT_AUDIO_TYPE = b"32 bit float mono audio"
JACK_PORT_IS_INPUT = 0x1
JACK_PORT_IS_OUTPUT = 0x2
JACK_NO_START_SERVER = 0x01
FLOAT = ctypes.sizeof(ctypes.c_float)


def main():
    args = sys.argv[1:]
    if "--" not in args or args.index("--") < 2 or args.index("--") == len(args) - 1:
        sys.exit(__doc__)
    name, delay_ms = args[0].encode(), float(args[1])
    split = args.index("--")
    sources, targets = args[2:split], args[split + 1:]

    jack = ctypes.CDLL(ctypes.util.find_library("jack") or "libjack.so.0")
    jack.jack_client_open.restype = ctypes.c_void_p
    jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    jack.jack_port_register.restype = ctypes.c_void_p
    jack.jack_port_register.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong,
                                        ctypes.c_ulong]
    jack.jack_port_get_buffer.restype = ctypes.c_void_p
    jack.jack_port_get_buffer.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    jack.jack_port_name.restype = ctypes.c_char_p
    jack.jack_port_name.argtypes = [ctypes.c_void_p]
    jack.jack_get_sample_rate.restype = ctypes.c_uint32
    jack.jack_get_sample_rate.argtypes = [ctypes.c_void_p]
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
    heard = jack.jack_port_register(client, b"in", JACK_DEFAULT_AUDIO_TYPE, JACK_PORT_IS_INPUT, 0)
    played = jack.jack_port_register(client, b"out", JACK_DEFAULT_AUDIO_TYPE, JACK_PORT_IS_OUTPUT, 0)
    delay = max(0, round(delay_ms * jack.jack_get_sample_rate(client) / 1000.0))

    # A ring of samples: each cycle writes what it heard at the write position and plays what was written
    # delay samples before it
    size = delay + 16384
    ring = (ctypes.c_float * size)()
    base = ctypes.addressof(ring)
    state = {"write": 0}

    def copy(to_ring, buffer, start, count):
        """count samples between the buffer and the ring from ring position start, wrapping at its end"""
        first = min(count, size - start)
        pairs = [(start, 0, first), (0, first, count - first)]
        for ring_at, buffer_at, n in pairs:
            if n <= 0:
                continue
            ring_ptr, buffer_ptr = base + ring_at * FLOAT, buffer + buffer_at * FLOAT
            if to_ring:
                ctypes.memmove(ring_ptr, buffer_ptr, n * FLOAT)
            else:
                ctypes.memmove(buffer_ptr, ring_ptr, n * FLOAT)

    def process(frames, _):
        source = jack.jack_port_get_buffer(heard, frames)
        out = jack.jack_port_get_buffer(played, frames)
        write = state["write"]
        copy(True, source, write, frames)
        copy(False, out, (write - delay) % size, frames)
        state["write"] = (write + frames) % size
        return 0

    keep = callback_type(process)
    jack.jack_set_process_callback(client, keep, None)
    if jack.jack_activate(client) != 0:
        sys.exit("the client could not be activated")
    own_in, own_out = jack.jack_port_name(heard), jack.jack_port_name(played)
    for source in sources:
        if jack.jack_connect(client, source.encode(), own_in) != 0:
            sys.exit("could not connect %s to %s" % (source, own_in.decode()))
    for target in targets:
        if jack.jack_connect(client, own_out, target.encode()) != 0:
            sys.exit("could not connect %s to %s" % (own_out.decode(), target))
    print("%s into %s, %d samples later, into %s" % (" ".join(sources), own_in.decode(), delay, " ".join(targets)),
          flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    while not done.is_set():
        time.sleep(0.05)
    jack.jack_deactivate(client)
    jack.jack_client_close(client)
    del keep
    return 0


if __name__ == "__main__":
    sys.exit(main())
