#pragma once

#include <cstdint>
#include <vector>

/** The records of a loaded SoundFont 2 font and of the voices that play it (see Sf2Synth). */

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A byte source for the reader: read copies up to count bytes and returns how many (0 = failure or end);
    skip moves on count bytes and returns non-zero on success; remaining gives the bytes still to come, so that
    the reader sizes nothing from a chunk header before the bytes are there. */
struct Sf2Stream
{
    void* user = nullptr;
    int (*read) (void* user, void* destination, int count) = nullptr;
    int (*skip) (void* user, unsigned int count) = nullptr;
    uint32_t (*remaining) (void* user) = nullptr;
};

/** A stream over a block of memory; skipping past the end fails and leaves the position. */
struct Sf2MemoryStream
{
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;

    Sf2Stream stream();
};

/** One playable zone, merged from its preset zone and instrument zone. Times are seconds, except hold and
    decay while their key-tracking amount is non-zero (then timecents, resolved per note). */
struct Sf2Region
{
    enum LoopMode : int
    {
        noLoop = 0,
        continuous = 1,
        untilRelease = 2
    };

    struct Envelope
    {
        float delay = 0, attack = 0, hold = 0, decay = 0, sustain = 0, release = 0, keyToHold = 0, keyToDecay = 0;
    };

    int loopMode = noLoop;
    uint32_t sampleRate = 0;
    uint8_t loKey = 0, hiKey = 127, loVel = 0, hiVel = 127;
    uint32_t group = 0;
    uint32_t offset = 0, end = 0, loopStart = 0, loopEnd = 0;
    int32_t transpose = 0, tune = 0, pitchKeyCenter = 60, pitchKeyTrack = 0;
    float attenuation = 0, pan = 0;
    Envelope ampEnv, modEnv;
    int32_t initialFilterQ = 0, initialFilterFc = 0;
    int32_t modEnvToPitch = 0, modEnvToFilterFc = 0, modLfoToFilterFc = 0, modLfoToVolume = 0;
    float delayModLFO = 0;
    int32_t freqModLFO = 0, modLfoToPitch = 0;
    float delayVibLFO = 0;
    int32_t freqVibLFO = 0, vibLfoToPitch = 0;
};

struct Sf2Preset
{
    char name[20] = {};
    uint16_t preset = 0, bank = 0;
    std::vector<Sf2Region> regions;
};

struct Sf2Envelope
{
    enum Segment : uint8_t
    {
        none,
        delay,
        attack,
        hold,
        decay,
        sustain,
        release,
        done
    };

    uint8_t segment = none;
    bool exponential = false, isAmpEnv = false;
    int16_t midiVelocity = 0;
    float level = 0, slope = 0;
    int32_t samplesUntilNextSegment = 0;
    Sf2Region::Envelope parameters;
};

struct Sf2Lowpass
{
    double qInv = 0, a0 = 0, a1 = 0, b1 = 0, b2 = 0, z1 = 0, z2 = 0;
    bool active = false;
};

struct Sf2Lfo
{
    int32_t samplesUntil = 0;
    float level = 0, delta = 0;
};

struct Sf2Voice
{
    int playingPreset = -1, playingKey = 0, playingChannel = 0;
    bool heldBySustain = false;
    const Sf2Region* region = nullptr;
    double pitchInputTimecents = 0, pitchOutputFactor = 0, sourceSamplePosition = 0;
    float noteGainDb = 0, panFactorLeft = 0, panFactorRight = 0;
    uint32_t noteIndex = 0, loopStart = 0, loopEnd = 0;
    Sf2Envelope ampEnv, modEnv;
    Sf2Lowpass lowpass;
    Sf2Lfo modLfo, vibLfo;
    float velocity = 0;
    int matchIndex = 0;
    int32_t switchCountdown = 0;
    float crossfadeProgress = 0, crossfadeStep = 0, correlation = 0;
    int8_t crossfadeDirection = 0;
    float gainMatchDb = 0;

    bool isSounding() const noexcept { return playingPreset != -1; }
    bool isHeld() const noexcept { return ampEnv.segment < Sf2Envelope::release; }

    /** The crossfade gain at progress x: equal power for unrelated material, linear for well-aligned. */
    float crossfadeGain (float x) const noexcept;
};

struct Sf2Channel
{
    uint16_t presetIndex = 0, bank = 0, pitchWheel = 8192, midiPan = 8192, midiVolume = 16383, midiExpression = 16383,
             midiRPN = 0xFFFF, midiData = 0;
    float panOffset = 0, gainDb = 0, pitchRange = 2, tuning = 0;

    static constexpr uint16_t sustainBit = 0x4000;
};

} // namespace velmora::engine
