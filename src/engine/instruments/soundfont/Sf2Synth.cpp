/*
 * Turns note and channel events into voices and keeps the control state of those voices current.
 * noteOn walks a preset's regions, seeks a voice for each match (an idle one, a releasing one or a
 * newly added one) and has startVoice load pitch, gain, pan, envelopes, filter and LFOs into it. A
 * note-off does not stop a voice; it moves the envelopes into release, or marks the voice when the
 * channel's pedal is down. The pan and volume setters change both the channel record and the
 * voices still held. The sf2detail helpers prepare the envelopes, filter and LFOs and advance
 * envelopes and LFOs by whole blocks of samples.
 */
#include "engine/instruments/soundfont/Sf2Synth.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Natural log of the level ratio covered by a full exponential segment: e^-9.226 is about 0.0001,
// so a release ends roughly 80 dB below where it began.
constexpr float slowExponent = -9.226f;

// Gains of 0.00001 or less give a flat -100 dB, so zero never reaches log10 and setChannelVolume
// can subtract two results without meeting infinity.
float decibelsFromGain (float x) noexcept { return x <= 0.00001f ? -100.0f : 20.0f * std::log10 (x); }

// Equal-power pan over -0.5 (left) to 0.5 (right): the squares of both factors add up to 1, and
// centre gives 0.707 on each side. A region's pan plus a channel's offset can leave that range, so
// the outer branches clamp it and keep the square roots' arguments from going negative.
void panFactors (float pan, float& left, float& right) noexcept
{
    if (pan <= -0.5f)
    {
        left = 1.0f;
        right = 0.0f;
    }
    else if (pan >= 0.5f)
    {
        left = 0.0f;
        right = 1.0f;
    }
    else
    {
        left = std::sqrt (0.5f - pan);
        right = std::sqrt (0.5f + pan);
    }
}
} // namespace

//==============================================================================
namespace sf2detail
{
// activeSegment is the segment that has just ended, not the one to enter. A segment that comes out
// at zero samples is skipped by falling through to the next case, so one call can go from none
// straight to sustain.
void envelopeNextSegment (Sf2Envelope& e, int activeSegment, float rate) noexcept
{
    auto& p = e.parameters;

    switch (activeSegment)
    {
        case Sf2Envelope::none:
            e.samplesUntilNextSegment = (int32_t) (p.delay * rate);

            if (e.samplesUntilNextSegment > 0)
            {
                e.segment = Sf2Envelope::delay;
                e.level = 0;
                e.slope = 0;
                e.exponential = false;
                return;
            }
            [[fallthrough]];

        case Sf2Envelope::delay:
            e.samplesUntilNextSegment = (int32_t) (p.attack * rate);

            // Harder notes shorten the attack of the modulation envelope: velocity 127 leaves
            // 18/144, an eighth of the time, while velocity 1 keeps all of it.
            if (! e.isAmpEnv)
                e.samplesUntilNextSegment = (int32_t) (p.attack * (145 - e.midiVelocity) / 144.0f * rate);

            if (e.samplesUntilNextSegment > 0)
            {
                e.segment = Sf2Envelope::attack;
                e.level = 0;
                e.slope = 1.0f / (float) e.samplesUntilNextSegment;
                e.exponential = false;
                return;
            }
            [[fallthrough]];

        case Sf2Envelope::attack:
            e.samplesUntilNextSegment = (int32_t) (p.hold * rate);

            if (e.samplesUntilNextSegment > 0)
            {
                e.segment = Sf2Envelope::hold;
                e.level = 1.0f;
                e.slope = 0;
                e.exponential = false;
                return;
            }
            [[fallthrough]];

        case Sf2Envelope::hold:
            e.samplesUntilNextSegment = (int32_t) (p.decay * rate);

            if (e.samplesUntilNextSegment > 0)
            {
                e.segment = Sf2Envelope::decay;
                e.level = 1.0f;

                if (e.isAmpEnv)
                {
                    // The slope is a factor per sample that would take the level from 1 to about
                    // 0.0001 over the whole decay time.
                    const float mysterySlope = slowExponent / (float) e.samplesUntilNextSegment;
                    e.slope = std::exp (mysterySlope);
                    e.exponential = true;

                    // Ends the decay where the curve meets the sustain level. With a 1 s decay at
                    // 44100 Hz and sustain 0.5 that is ln(0.5) / (-9.226 / 44100), about 3313
                    // samples. A sustain of 0 has no logarithm, so the full decay time stays.
                    if (p.sustain > 0.0f)
                        e.samplesUntilNextSegment = (int32_t) (std::log (p.sustain) / mysterySlope);
                }
                else
                {
                    // The slope is that of a fall from 1 to 0 over the full decay, and only the
                    // count is cut short: with a 2 s decay and sustain 0.25 the segment lasts 1.5
                    // s and ends at 1 - 1.5 / 2 = 0.25.
                    e.slope = -1.0f / (float) e.samplesUntilNextSegment;
                    e.samplesUntilNextSegment = (int32_t) (p.decay * (1.0f - p.sustain) * rate);
                    e.exponential = false;
                }

                // A sustain of 1 leaves nothing to decay; the count is then 0 and the sustain case
                // overwrites what was set here.
                if (e.samplesUntilNextSegment > 0)
                    return;
            }
            [[fallthrough]];

        case Sf2Envelope::decay:
            e.segment = Sf2Envelope::sustain;
            e.level = p.sustain;
            e.slope = 0;
            e.samplesUntilNextSegment = 0x7FFFFFFF;
            e.exponential = false;
            return;

        // Starts the release from whatever level the envelope has now, which is why level is not
        // set here. The release functions pass sustain directly, so a note let go during its
        // attack fades from the level it had reached.
        case Sf2Envelope::sustain:
            e.segment = Sf2Envelope::release;
            e.samplesUntilNextSegment = (int32_t) ((p.release <= 0 ? 0.01f : p.release) * rate);

            // Both slopes below divide by this count.
            if (e.samplesUntilNextSegment < 1)
                e.samplesUntilNextSegment = 1;

            if (e.isAmpEnv)
            {
                e.slope = std::exp (slowExponent / (float) e.samplesUntilNextSegment);
                e.exponential = true;
            }
            else
            {
                e.slope = -e.level / (float) e.samplesUntilNextSegment;
                e.exponential = false;
            }
            return;

        // Reached when the release has run out, as release has no case of its own.
        default:
            e.segment = Sf2Envelope::done;
            e.level = 0;
            e.slope = 0;
            e.samplesUntilNextSegment = 0x7FFFFFF;
            e.exponential = false;
            return;
    }
}

void envelopeSetup (Sf2Envelope& e, const Sf2Region::Envelope& params, int key, int midiVelocity, bool isAmp,
                    float rate) noexcept
{
    e.parameters = params;

    // With key scaling in use, hold is still in timecents here and becomes seconds only after the
    // key's share is added. For hold -1200, keyToHold 100 and key 72 the sum is -1200 + 100 * (60
    // - 72) = -2400, or 2^-2 = 0.25 s. Without scaling the value is used as seconds unchanged.
    // Decay below follows the same rule.
    if (e.parameters.keyToHold != 0.0f)
    {
        e.parameters.hold += e.parameters.keyToHold * (60.0f - (float) key);
        e.parameters.hold = e.parameters.hold < -10000.0f ? 0.0f : std::pow (2.0f, e.parameters.hold / 1200.0f);
    }

    if (e.parameters.keyToDecay != 0.0f)
    {
        e.parameters.decay += e.parameters.keyToDecay * (60.0f - (float) key);
        e.parameters.decay = e.parameters.decay < -10000.0f ? 0.0f : std::pow (2.0f, e.parameters.decay / 1200.0f);
    }

    e.midiVelocity = (int16_t) midiVelocity;
    e.isAmpEnv = isAmp;
    envelopeNextSegment (e, Sf2Envelope::none, rate);
}

// Advances the envelope by n samples in one step; raising the slope to the power n equals n
// multiplications by it. A block that overruns the segment's end does not carry the excess over:
// the next segment starts with its full count.
void envelopeProcess (Sf2Envelope& e, int n, float rate) noexcept
{
    if (e.slope != 0.0f)
    {
        if (e.exponential)
            e.level *= std::pow (e.slope, (float) n);
        else
            e.level += e.slope * (float) n;
    }

    if ((e.samplesUntilNextSegment -= n) <= 0)
        envelopeNextSegment (e, e.segment, rate);
}

// fc is the cutoff as a fraction of the sample rate and must stay below 0.5, where the tangent has
// its pole. f.qInv is read here, so it has to be set first.
void lowpassSetup (Sf2Lowpass& f, double fc) noexcept
{
    const double k = std::tan (3.141592653589793 * fc), kk = k * k;
    const double norm = 1.0 / (1.0 + k * f.qInv + kk);
    f.a0 = kk * norm;
    f.a1 = 2.0 * f.a0;
    f.b1 = 2.0 * (kk - 1.0) * norm;
    f.b2 = (1.0 - k * f.qInv + kk) * norm;
}

void lfoSetup (Sf2Lfo& l, float delay, int freqCents, float rate) noexcept
{
    l.samplesUntil = (int32_t) (delay * rate);
    // Level change per sample of a triangle wave between -1 and 1, which travels 4 units per
    // cycle. Frequency is in cents above 8.176 Hz, so 0 cents at 44100 Hz gives 32.704 / 44100,
    // about 0.00074.
    l.delta = 4.0f * 8.176f * std::pow (2.0f, (float) freqCents / 1200.0f) / rate;
    l.level = 0;
}

void lfoProcess (Sf2Lfo& l, int n) noexcept
{
    if (l.samplesUntil > n)
    {
        l.samplesUntil -= n;
        return;
    }

    l.level += l.delta * (float) n;

    // Overshoot is mirrored at the peak instead of clipped, which keeps the period right: 1.1
    // becomes 0.9 and the direction flips.
    if (l.level > 1.0f)
    {
        l.delta = -l.delta;
        l.level = 2.0f - l.level;
    }
    else if (l.level < -1.0f)
    {
        l.delta = -l.delta;
        l.level = -2.0f - l.level;
    }
}
} // namespace sf2detail

using namespace sf2detail;

//==============================================================================
Sf2Synth::~Sf2Synth() = default;

// Only ever grows the voice list, so a lower limit leaves existing voices in place. The limit is
// stored after the resize, so a failed allocation leaves the old one in force. Growing can move
// the voices and invalidate pointers to them.
bool Sf2Synth::setMaxVoices (int n)
{
    try
    {
        if ((int) voices.size() < n)
            voices.resize ((size_t) n);

        voiceLimit = n;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

int Sf2Synth::activeVoiceCount() const noexcept
{
    int count = 0;

    for (const auto& v : voices)
        count += v.isSounding() ? 1 : 0;

    return count;
}

size_t Sf2Synth::memoryFootprint() const noexcept
{
    // Counts capacity rather than size, since reserved but unused elements occupy memory too.
    size_t bytes = sizeof (*this) + (size_t) fontSampleCount * sizeof (int16_t) + energyMap.capacity() * sizeof (float)
                   + voices.capacity() * sizeof (Sf2Voice) + channels.capacity() * sizeof (Sf2Channel)
                   + presets.capacity() * sizeof (Sf2Preset);

    for (const auto& p : presets)
        bytes += p.regions.capacity() * sizeof (Sf2Region);

    return bytes;
}

Sf2Channel* Sf2Synth::channel (int ch)
{
    if (ch < 0 || ch >= maxChannels)
        return nullptr;

    // Adding records can move the earlier ones unless the capacity was reserved, so a pointer from
    // a previous call may go stale.
    while ((int) channels.size() <= ch)
        channels.emplace_back();

    return &channels[(size_t) ch];
}

float Sf2Synth::channelPitchShift (const Sf2Channel& c) noexcept
{
    // The wheel's 0 to 16383 range has no exact middle: with a range of 2 semitones the formula
    // would give about 0.0001 at 8192, so the rest position returns the plain tuning.
    if (c.pitchWheel == 8192)
        return c.tuning;

    return (float) c.pitchWheel / 16383.0f * c.pitchRange * 2.0f - c.pitchRange + c.tuning;
}

void Sf2Synth::setVoicePitch (Sf2Voice& v, float shift) const noexcept
{
    const auto& r = *v.region;
    const double note = v.playingKey + r.transpose + r.tune / 100.0;
    // Key tracking scales the distance from the centre key: 100 moves a full semitone per key, 0
    // plays every key at the centre pitch. The shift is added afterwards, so a bend keeps its size
    // whatever the tracking.
    double adjusted = r.pitchKeyCenter + (note - r.pitchKeyCenter) * (r.pitchKeyTrack / 100.0);

    if (shift != 0.0f)
        adjusted += shift;

    v.pitchInputTimecents = adjusted * 100.0;
    // Multiplied by 2^(pitchInputTimecents / 1200) this gives source samples per output sample: 1
    // at the centre key with equal rates, 2 an octave above.
    v.pitchOutputFactor = r.sampleRate / (std::pow (2.0, r.pitchKeyCenter / 12.0) * outSampleRate);
}

//==============================================================================
Sf2Voice* Sf2Synth::findVoiceFor (int presetIndex, const Sf2Region& region) noexcept
{
    Sf2Voice* free = nullptr;

    // A nonzero group is exclusive within a preset: its other voices are faded out quickly. They
    // are not handed back as free, so the new sound needs another voice; null means there is no
    // idle one.
    if (region.group != 0)
    {
        for (auto& v : voices)
        {
            if (v.playingPreset == presetIndex && v.region != nullptr && v.region->group == region.group)
                releaseVoiceQuick (v);
            else if (free == nullptr && ! v.isSounding())
                free = &v;
        }
    }
    else
    {
        for (auto& v : voices)
            if (! v.isSounding())
                return &v;
    }

    return free;
}

void Sf2Synth::startVoice (Sf2Voice& v, int presetIndex, int key, float velocity, const Sf2Region& region, int match)
{
    // The voice points into the preset's region list, which must not be changed or moved while the
    // voice refers to it.
    v.region = &region;
    v.playingPreset = presetIndex;
    v.playingKey = key;
    // noteOn has already raised the counter, so all voices of one strike share an index; the
    // note-offs use it to find them together.
    v.noteIndex = noteCounter - 1;
    v.heldBySustain = false;
    v.velocity = velocity;
    v.matchIndex = match;
    v.crossfadeDirection = 0;
    v.crossfadeProgress = 0;
    v.correlation = 0;
    v.gainMatchDb = 0;
    // Subtracting the decibels of 1 / velocity adds those of velocity: 0.5 lowers the note by
    // about 6 dB. Velocity must be above 0, which noteOn checks before coming here.
    v.noteGainDb = globalGainDb - region.attenuation - decibelsFromGain (1.0f / velocity);
    v.switchCountdown = (int32_t) (outSampleRate * 0.08f);

    if (auto* c = existingChannel (activeChannel); c != nullptr)
    {
        v.playingChannel = activeChannel;
        v.noteGainDb += c->gainDb;
        setVoicePitch (v, channelPitchShift (*c));
        panFactors (region.pan + c->panOffset, v.panFactorLeft, v.panFactorRight);
    }
    else
    {
        v.playingChannel = activeChannel;
        setVoicePitch (v, 0.0f);
        panFactors (region.pan, v.panFactorLeft, v.panFactorRight);
    }

    v.sourceSamplePosition = region.offset;

    if (region.loopMode != Sf2Region::noLoop && region.loopStart < region.loopEnd)
    {
        v.loopStart = region.loopStart;
        v.loopEnd = region.loopEnd;
    }
    else
    {
        // Equal ends stand for no loop; releaseVoice produces the same state.
        v.loopStart = v.loopEnd = 0;
    }

    const int midiVelocity = (int) (velocity * 127.0f);
    envelopeSetup (v.ampEnv, region.ampEnv, key, midiVelocity, true, outSampleRate);
    envelopeSetup (v.modEnv, region.modEnv, key, midiVelocity, false, outSampleRate);

    v.lowpass.z1 = v.lowpass.z2 = 0;
    // Q is in tenths of a decibel: 0 gives 1.0, and 60 (6 dB) gives about 0.5.
    v.lowpass.qInv = 1.0 / std::pow (10.0, (region.initialFilterQ / 10.0) / 20.0);
    const double fc =
        region.initialFilterFc <= 13500 ? 8.176 * std::pow (2.0, region.initialFilterFc / 1200.0) / outSampleRate : 1.0;
    // Cutoffs near or above half the output rate switch the filter off, which also keeps
    // lowpassSetup clear of the tangent's pole.
    v.lowpass.active = fc < 0.499;

    if (v.lowpass.active)
        lowpassSetup (v.lowpass, fc);

    lfoSetup (v.modLfo, region.delayModLFO, region.freqModLFO, outSampleRate);
    lfoSetup (v.vibLfo, region.delayVibLFO, region.freqVibLFO, outSampleRate);
}

// False means only that memory for more voices ran out; an unknown preset or a region left without
// a voice still returns true. The new voices take their channel from activeChannel, which
// channelNoteOn sets first.
bool Sf2Synth::noteOn (int presetIndex, int key, float velocity)
{
    if (presetIndex < 0 || presetIndex >= presetCount())
        return true;

    if (velocity <= 0.0f)
    {
        noteOff (presetIndex, key);
        return true;
    }

    ++noteCounter;
    const int midiVelocity = (int) (velocity * 127.0f);
    int match = -1;

    for (const auto& region : presets[(size_t) presetIndex].regions)
    {
        if (key < region.loKey || key > region.hiKey || midiVelocity < region.loVel || midiVelocity > region.hiVel)
            continue;

        // Counts matching regions, including those that get no voice below, so the index depends
        // on the region list and not on how many voices were free.
        ++match;
        Sf2Voice* voice = findVoiceFor (presetIndex, region);

        if (voice == nullptr)
        {
            if (voiceLimit > 0)
            {
                // At the limit, the voice furthest into its release is taken over. With a 1 s
                // release at 44100 Hz and 4100 samples left, that is 40000 samples in. Voices not
                // yet releasing are never taken; if there are no others, this region stays silent.
                int32_t bestSamples = -1;

                for (auto& v : voices)
                {
                    if (! v.isSounding() || v.ampEnv.segment != Sf2Envelope::release)
                        continue;

                    const float release = v.ampEnv.parameters.release <= 0 ? 0.01f : v.ampEnv.parameters.release;
                    const auto into = (int32_t) (release * outSampleRate) - v.ampEnv.samplesUntilNextSegment;

                    if (into > bestSamples)
                    {
                        bestSamples = into;
                        voice = &v;
                    }
                }

                if (voice == nullptr)
                    continue;
            }
            else
            {
                try
                {
                    const auto old = voices.size();
                    // The resize can move all voices, so the pointer is taken afterwards.
                    voices.resize (old + 4);
                    voice = &voices[old];
                }
                catch (const std::bad_alloc&)
                {
                    return false;
                }
            }
        }

        startVoice (*voice, presetIndex, key, velocity, region, match);
    }

    return true;
}

bool Sf2Synth::channelNoteOn (int ch, int key, float velocity)
{
    auto* c = existingChannel (ch);

    if (c == nullptr)
        return true;

    activeChannel = ch;
    return noteOn (c->presetIndex, key, velocity);
}

// Ends one strike per call: the first pass finds the oldest held one for this key, the second
// releases all its voices, as one strike may have started several regions.
void Sf2Synth::noteOff (int presetIndex, int key) noexcept
{
    uint32_t lowest = 0xffffffffu;
    bool found = false;

    for (const auto& v : voices)
        if (v.playingPreset == presetIndex && v.playingKey == key && v.isHeld() && v.noteIndex <= lowest)
        {
            lowest = v.noteIndex;
            found = true;
        }

    if (! found)
        return;

    for (auto& v : voices)
        if (v.playingPreset == presetIndex && v.playingKey == key && v.isHeld() && v.noteIndex == lowest)
            releaseVoice (v);
}

void Sf2Synth::channelNoteOff (int ch, int key) noexcept
{
    uint32_t lowest = 0xffffffffu;
    bool found = false;

    for (const auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.playingKey == key && v.isHeld() && ! v.heldBySustain
            && v.noteIndex <= lowest)
        {
            lowest = v.noteIndex;
            found = true;
        }

    if (! found)
        return;

    const auto* c = existingChannel (ch);
    const bool pedal = c != nullptr && (c->midiData & Sf2Channel::sustainBit) != 0;

    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.playingKey == key && v.isHeld() && v.noteIndex == lowest)
        {
            if (pedal)
                v.heldBySustain = true;
            else
                releaseVoice (v);
        }
}

void Sf2Synth::releaseVoice (Sf2Voice& v) noexcept
{
    envelopeNextSegment (v.ampEnv, Sf2Envelope::sustain, outSampleRate);
    envelopeNextSegment (v.modEnv, Sf2Envelope::sustain, outSampleRate);

    // Emptying the loop ends the repetition that this mode allows only while the note is held.
    if (v.region != nullptr && v.region->loopMode == Sf2Region::untilRelease)
        v.loopEnd = v.loopStart;
}

void Sf2Synth::releaseVoiceQuick (Sf2Voice& v) noexcept
{
    // A release of 0 becomes 0.01 s in envelopeNextSegment, about 441 samples at 44100 Hz, so the
    // sound fades briefly instead of being cut.
    v.ampEnv.parameters.release = 0;
    envelopeNextSegment (v.ampEnv, Sf2Envelope::sustain, outSampleRate);
    v.modEnv.parameters.release = 0;
    envelopeNextSegment (v.modEnv, Sf2Envelope::sustain, outSampleRate);
}

void Sf2Synth::setChannelSustain (int ch, bool down) noexcept
{
    auto* c = existingChannel (ch);

    if (c == nullptr || ((c->midiData & Sf2Channel::sustainBit) != 0) == down)
        return;

    c->midiData = (uint16_t) (down ? (c->midiData | Sf2Channel::sustainBit) : (c->midiData & ~Sf2Channel::sustainBit));

    // Lifting the pedal releases only voices whose note-off has already come; keys still down keep
    // sounding.
    if (! down)
        for (auto& v : voices)
            if (v.isSounding() && v.playingChannel == ch && v.isHeld() && v.heldBySustain)
                releaseVoice (v);
}

void Sf2Synth::allSoundOff (int ch) noexcept
{
    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && (v.isHeld() || v.ampEnv.parameters.release != 0))
            releaseVoiceQuick (v);
}

// Takes no account of the pedal: voices it was keeping alive are released as well.
void Sf2Synth::allNotesOff (int ch) noexcept
{
    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.isHeld())
            releaseVoice (v);
}

// startVoice stores the computed pitch in the voice, so a changed wheel, range or tuning is worked
// out again here for held voices. Releasing voices keep the pitch they had.
void Sf2Synth::applyChannelPitch (int ch) noexcept
{
    const auto* c = existingChannel (ch);

    if (c == nullptr)
        return;

    const float shift = channelPitchShift (*c);

    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.isHeld())
            setVoicePitch (v, shift);
}

// value runs from 0 (left) to 1 (right), with 0.5 leaving the region's own pan unchanged.
void Sf2Synth::setChannelPan (int ch, float value) noexcept
{
    auto* c = existingChannel (ch);

    if (c == nullptr)
        return;

    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.isHeld())
            panFactors (value + v.region->pan - 0.5f, v.panFactorLeft, v.panFactorRight);

    c->panOffset = value - 0.5f;
}

void Sf2Synth::setChannelVolume (int ch, float gain) noexcept
{
    auto* c = existingChannel (ch);

    if (c == nullptr)
        return;

    const float db = decibelsFromGain (gain);

    if (db == c->gainDb)
        return;

    for (auto& v : voices)
        if (v.isSounding() && v.playingChannel == ch && v.isHeld())
            v.noteGainDb += db - c->gainDb;

    c->gainDb = db;
}

} // namespace velmora::engine
