#!/usr/bin/env python3
"""Helpers of the Standalone's JACK playback test.
Usage: standalone-jack-audio.py device SETTINGS_FILE [inputs]
                                                       sets the Standalone's audio device to JACK, out to "system"
                                                       (with "inputs", also in from "system", two channels)
       standalone-jack-audio.py silent WAV             true when the recording's peak is below -60 dBFS
       standalone-jack-audio.py level WAV              prints the recording's RMS level in dBFS (-200 for silence)
       standalone-jack-audio.py pitch WAV HZ           true when the recording sounds and its strongest spectral
                                                       peak lies within 3 % of HZ or of one of its first harmonics
       standalone-jack-audio.py swell WAV              true when the recording's level (RMS over 100 ms) rises by
                                                       12 dB or more within a second and falls by as much within
                                                       a second, in either order: a note whose loudness a swept
                                                       controller moves up and down"""
import cmath
import math
import struct
import sys
import wave
import xml.etree.ElementTree as ET


def set_device(path, with_inputs=False):
    settings = ET.parse(path)
    root = settings.getroot()
    for old in [v for v in root.iter("VALUE") if v.get("name") == "audioSetup"]:
        root.remove(old)
    value = ET.SubElement(root, "VALUE", name="audioSetup")
    inputs = {"audioInputDeviceName": "system", "audioDeviceInChans": "11"} if with_inputs else {
        "audioInputDeviceName": ""}
    ET.SubElement(value, "DEVICESETUP", deviceType="JACK", audioOutputDeviceName="system",
                  audioDeviceRate="48000", audioDeviceBufferSize="256", **inputs)
    settings.write(path, encoding="UTF-8", xml_declaration=True)


def samples(path):
    """The recording's frames as floats, the channels averaged, and its rate"""
    with wave.open(path, "rb") as wav:
        width, channels, rate = wav.getsampwidth(), wav.getnchannels(), wav.getframerate()
        data = wav.readframes(wav.getnframes())
    if width != 2:
        sys.exit("unexpected sample width %d" % width)
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)], rate


def peak_db(values):
    peak = max((abs(v) for v in values), default=0.0)
    return 20.0 * math.log10(peak) if peak > 0 else -200.0


def fft(values):
    """Radix-2 transform of a list whose length is a power of two"""
    n = len(values)
    if n == 1:
        return list(values)
    even, odd = fft(values[0::2]), fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k], out[k + n // 2] = even[k] + t, even[k] - t
    return out


def silent(path):
    values, _ = samples(path)
    level = peak_db(values)
    print("%s: %d samples, peak %.1f dBFS" % (path, len(values), level))
    return len(values) > 0 and level < -60.0


def strongest_frequency(values, rate, start, size):
    """The strongest partial above 40 Hz of a Hann-windowed stretch, between bins by a parabola through the peak"""
    window = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)))
              for i, v in enumerate(values[start:start + size])]
    spectrum = [abs(c) for c in fft(window)[:size // 2]]
    lowest = int(40.0 * size / rate) + 1
    k = max(range(lowest, size // 2 - 1), key=lambda b: spectrum[b])
    a, b, c = (math.log(max(spectrum[k + d], 1e-12)) for d in (-1, 0, 1))
    shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0.0
    return (k + max(-0.5, min(0.5, shift))) * rate / size


def pitch(path, wanted):
    values, rate = samples(path)
    level = peak_db(values)
    size = 8192
    if level < -40.0 or len(values) < size:
        print("%s: %d samples, peak %.1f dBFS: nothing sounds" % (path, len(values), level))
        return False
    # Five stretches across the middle of the recording: a dropout of the capture on a loaded machine smears one
    # stretch's spectrum, not the median of five
    span = len(values) - size
    starts = [span // 2] if span < size else [span // 4 + i * (span // 2) // 4 for i in range(5)]
    strongest = sorted(strongest_frequency(values, rate, start, size) for start in starts)[len(starts) // 2]
    harmonic = max(1, round(strongest / wanted))
    print("%s: peak %.1f dBFS, strongest at %.1f Hz (harmonic %d of %.2f Hz)" % (path, level, strongest, harmonic,
                                                                                 wanted))
    return harmonic <= 4 and abs(strongest / harmonic - wanted) <= 0.03 * wanted


def swell(path):
    values, rate = samples(path)
    step = rate // 10
    levels = []
    for start in range(0, len(values) - step + 1, step):
        block = values[start:start + step]
        rms = math.sqrt(sum(v * v for v in block) / len(block))
        levels.append(20.0 * math.log10(rms) if rms > 1e-7 else -140.0)
    print("%s: levels every 100 ms (dB): %s" % (path, " ".join("%.0f" % v for v in levels)))
    # Within any ten windows: the largest rise (a later window above an earlier one) and the largest fall
    rise = max((levels[j] - levels[i] for i in range(len(levels)) for j in range(i + 1, min(i + 11, len(levels)))),
               default=0.0)
    fall = max((levels[i] - levels[j] for i in range(len(levels)) for j in range(i + 1, min(i + 11, len(levels)))),
               default=0.0)
    print("largest rise %.1f dB, largest fall %.1f dB within a second" % (rise, fall))
    return max(levels, default=-140.0) > -50.0 and rise >= 12.0 and fall >= 12.0


def main():
    command = sys.argv[1]
    if command == "device":
        set_device(sys.argv[2], len(sys.argv) > 3 and sys.argv[3] == "inputs")
        return 0
    if command == "silent":
        return 0 if silent(sys.argv[2]) else 1
    if command == "level":
        values, _ = samples(sys.argv[2])
        mean = sum(v * v for v in values) / max(len(values), 1)
        print("%.1f" % (10.0 * math.log10(mean) if mean > 0 else -200.0))
        return 0
    if command == "pitch":
        return 0 if pitch(sys.argv[2], float(sys.argv[3])) else 1
    if command == "swell":
        return 0 if swell(sys.argv[2]) else 1
    sys.exit("unknown command %s" % command)


if __name__ == "__main__":
    sys.exit(main())
