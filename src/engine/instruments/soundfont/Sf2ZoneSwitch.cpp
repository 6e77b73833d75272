/*
 * Moves a held, pitch-bent note onto a better-suited zone while it sounds. In crossfade mode
 * render calls trySwitchZone for each sounding voice; it picks a target zone, copies the voice
 * into a free slot, searches for the best entry point and gives the two voices opposite fade
 * directions. stepLane then advances both fades and finishLane retires the old voice. The energy
 * map only adds a coarse search in long loops, and the lastSwitch fields let further voices of one
 * note reuse the first one's result within the same render call.
 */
#include "engine/instruments/soundfont/Sf2Synth.h"

#include <algorithm>
#include <cmath>
#include <new>

// A bent note handed over to the zone recorded nearest its bent pitch: a second voice starts on that zone,
// lined up in time, phase and loudness with the first, and the two crossfade.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int energyBlock = 240;

// The key at which the zone plays at its recorded pitch. Centre 60 with transpose 2 and tune 50
// gives 57.5: raising the zone's pitch means a lower key reaches it.
float naturalKey (const Sf2Region& r) noexcept
{
    return (float) r.pitchKeyCenter - (float) r.transpose - (float) r.tune / 100.0f;
}

bool regionLoops (const Sf2Region& r) noexcept { return r.loopMode != Sf2Region::noLoop && r.loopStart < r.loopEnd; }
} // namespace

// Both voices of a pair hold the same progress and correlation, so mirroring x for the outgoing
// one keeps the gains complementary. Halfway, the sine law gives 0.707 each (powers sum to 1) and
// the linear law 0.5 each (amplitudes sum to 1).
float Sf2Voice::crossfadeGain (float x) const noexcept
{
    if (crossfadeDirection < 0)
        x = 1.0f - x;

    // Blends the two laws: correlation 0.7 or less gives w = 0, 0.85 gives 0.5 and 1 gives 1.
    const float w = std::max (0.0f, (correlation - 0.7f) / 0.3f);
    return std::sin (x * 1.5707963f) * (1.0f - w) + w * x;
}

// Measures the font's level in dB per block of words, once; later calls keep the map. On failure
// the map stays empty, and trySwitchZone then does without the coarse search.
bool Sf2Synth::buildEnergyMap()
{
    if (! energyMap.empty())
        return true;

    if (sampleCount() == 0)
        return false;

    try
    {
        const size_t count = sampleCount();
        // The extra entry holds a partial last block. With 480 words there are three entries, and
        // the last, having no words, gets the -100 dB that silence also gets.
        energyMap.resize (count / energyBlock + 1);

        for (size_t j = 0; j < energyMap.size(); ++j)
        {
            const size_t from = j * energyBlock, to = std::min (count, from + energyBlock);

            if (from >= to)
            {
                energyMap[j] = -100.0f;
                continue;
            }

            // The words' squares summed exactly (a block's sum stays far below 2^63), then scaled as the words
            // sound.
            int64_t sum = 0;

            for (size_t i = from; i < to; ++i)
                sum += (int32_t) fontSamples[i] * (int32_t) fontSamples[i];

            const double mean = (double) sum / (32767.0 * 32767.0) / (double) (to - from);
            energyMap[j] = (float) (10.0 * std::log10 (mean + 1e-10));
        }

        return true;
    }
    catch (const std::bad_alloc&)
    {
        energyMap.clear();
        return false;
    }
}

void Sf2Synth::setCrossfade (bool on, double seconds) noexcept
{
    crossfadeMode = on;
    // The 5 ms floor keeps the fade step, 1 / (seconds * rate), finite. Fades already running keep
    // the step stored in their voices.
    crossfadeSeconds = (float) std::max (0.005, seconds);
}

// Reads a zone at a fractional position for the matching searches, outside the render path;
// positions outside the zone read as silence.
float Sf2Synth::readLinear (const Sf2Region& r, bool loops, double p) const noexcept
{
    const uint32_t end = std::min<uint32_t> (r.end, sampleCount());
    const double ls = r.loopStart, le = r.loopEnd;

    // The loop end is inclusive, as in stepLane: a loop of 100 to 199 is 100 words long, so
    // position 200 becomes 100, while 199.5 lies between words 199 and 100.
    if (loops && ls < le && p >= le + 1.0)
        p = std::fmod (p - ls, le - ls + 1.0) + ls;

    if (! (p >= (double) r.offset && p < (double) end))
        return 0.0f;

    const auto i = (uint32_t) p;
    uint32_t next = loops && i >= r.loopEnd ? r.loopStart : i + 1;
    next = std::min (next, end - 1);
    const auto f = (float) (p - i);
    return (1.0f - f) * sampleValue (i) + f * sampleValue (next);
}

// Takes the matchIndex-th zone covering key and velocity, so that each layer of a note stays on
// its own layer. If fewer zones match, the one nearest in pan stands in; -1 means none matched.
int Sf2Synth::findRegionForKey (int presetIndex, int key, int vel, int matchIndex, float pan) const noexcept
{
    const auto& regions = presets[(size_t) presetIndex].regions;
    int found = -1, nearest = -1, count = 0;
    float nearestPan = 1e9f;

    for (size_t i = 0; i < regions.size(); ++i)
    {
        const auto& r = regions[i];

        if (key < r.loKey || key > r.hiKey || vel < r.loVel || vel > r.hiVel)
            continue;

        if (count++ == matchIndex)
            found = (int) i;

        if (std::abs (r.pan - pan) < nearestPan)
        {
            nearestPan = std::abs (r.pan - pan);
            nearest = (int) i;
        }
    }

    return found >= 0 ? found : nearest;
}

// Returns the new voice, or null when nothing was started. render adds the new voice itself if its
// slot lies before the old one, because its loop has already passed that slot; a later slot is
// reached in turn.
Sf2Voice* Sf2Synth::trySwitchZone (Sf2Voice& voice, int n) noexcept
{
    const float rate = outSampleRate;

    if (voice.crossfadeDirection != 0 || ! voice.isHeld() || voice.region == nullptr)
        return nullptr;

    if (voice.switchCountdown > 0)
    {
        voice.switchCountdown -= n;
        return nullptr;
    }

    const auto& current = *voice.region;
    const auto* c = existingChannel (voice.playingChannel);
    const float shift = c != nullptr ? channelPitchShift (*c) : 0.0f;
    const float bent = (float) voice.playingKey + shift;

    if (std::abs (shift) < 0.5f || current.pitchKeyTrack != 100 || std::abs (bent - naturalKey (current)) <= 0.75f)
        return nullptr;

    if (voice.playingPreset < 0 || voice.playingPreset >= presetCount())
        return nullptr;

    const auto& regions = presets[(size_t) voice.playingPreset].regions;
    const Sf2Region* target = nullptr;
    // A candidate must be at least half a key nearer than the current zone, so the note does not
    // flip between two almost equally near. Bent to 62 on a zone of natural key 60, it needs a
    // distance below 1.5.
    float best = std::abs (bent - naturalKey (current)) - 0.5f;
    const int centre = (int) (bent + 0.5f);

    // Zones are found through the keys they cover, not their natural keys, hence the scan around
    // the bent key.
    for (int key = centre - 7; key <= centre + 7; ++key)
    {
        if (key < 0 || key > 127)
            continue;

        const int index =
            findRegionForKey (voice.playingPreset, key, (int) (voice.velocity * 127.0f), voice.matchIndex, current.pan);

        if (index < 0)
            continue;

        const auto& candidate = regions[(size_t) index];
        const float distance = std::abs (bent - naturalKey (candidate));

        if (&candidate != &current && candidate.pitchKeyTrack == 100 && distance < best)
        {
            best = distance;
            target = &candidate;
        }
    }

    const bool voiceLoops = voice.loopStart < voice.loopEnd;
    // Waits a tenth of a second before the next attempt, so a failed search is not repeated on
    // every render call.
    const auto abandon = [&voice, rate]
    {
        voice.switchCountdown = (int32_t) (rate * 0.1f);
        return nullptr;
    };

    // Looping and one-shot zones are not paired, and a zero sample rate would spoil the time
    // mapping below.
    if (target == nullptr || regionLoops (*target) != voiceLoops || current.sampleRate == 0 || target->sampleRate == 0)
        return abandon();

    Sf2Voice* slot = nullptr;

    for (auto& v : voices)
        if (! v.isSounding())
        {
            slot = &v;
            break;
        }

    if (slot == nullptr)
        return abandon();

    // Keeps the elapsed time: 44100 words into a 44.1 kHz zone is one second, so 22050 words into
    // a 22.05 kHz one.
    double mapped =
        (voice.sourceSamplePosition - current.offset) / current.sampleRate * target->sampleRate + target->offset;

    if (voiceLoops)
        mapped = voice.sourceSamplePosition >= voice.loopStart ? (double) target->loopStart
                                                               : std::min (mapped, (double) target->loopStart);
    else if (mapped >= (double) target->end - 64.0)
        return abandon();

    // The new voice: a copy of the old on the target zone.
    auto& nv = *slot;
    // The copy carries the envelopes, LFOs and note index along, so the note goes on without a new
    // attack; what depends on the zone is replaced below.
    nv = voice;
    nv.region = target;
    nv.noteGainDb = voice.noteGainDb + current.attenuation - target->attenuation;
    const float panOffset = c != nullptr ? c->panOffset : 0.0f;
    const float pan = panOffset + target->pan;
    nv.panFactorLeft = pan <= -0.5f ? 1.0f : pan >= 0.5f ? 0.0f : std::sqrt (0.5f - pan);
    nv.panFactorRight = pan <= -0.5f ? 0.0f : pan >= 0.5f ? 1.0f : std::sqrt (0.5f + pan);
    setVoicePitch (nv, shift);
    nv.loopStart = voiceLoops ? target->loopStart : 0;
    nv.loopEnd = voiceLoops ? target->loopEnd : 0;
    // The filter's memory belongs to the old zone's signal.
    nv.lowpass.z1 = nv.lowpass.z2 = 0;
    nv.lowpass.qInv = 1.0 / std::pow (10.0, (target->initialFilterQ / 10.0) / 20.0);
    const double fc =
        target->initialFilterFc <= 13500 ? 8.176 * std::pow (2.0, target->initialFilterFc / 1200.0) / rate : 1.0;
    nv.lowpass.active = fc < 0.499;

    if (nv.lowpass.active)
        sf2detail::lowpassSetup (nv.lowpass, fc);

    // Source words per output sample for each voice, leaving out envelope and LFO pitch movement.
    const double rOld = std::pow (2.0, voice.pitchInputTimecents / 1200.0) * voice.pitchOutputFactor;
    const double rNew = std::pow (2.0, nv.pitchInputTimecents / 1200.0) * nv.pitchOutputFactor;
    const double freq = 8.1758 * std::pow (2.0, bent / 12.0);
    // Two periods of the bent pitch, about 218 samples for key 69 at 48 kHz; the upper bound must
    // not exceed the size of ref.
    const int refLength = std::max (64, std::min (512, (int) (2.0 * rate / freq)));
    const double period = rate / freq * rNew;
    const int trials = std::max (1, std::min (24, (int) period));

    float ref[512];
    double eRef = 0;

    for (int j = 0; j < refLength; ++j)
    {
        ref[j] = readLinear (current, voiceLoops, voice.sourceSamplePosition + j * rOld);
        eRef += (double) ref[j] * ref[j];
    }

    double h = mapped;
    float score = -2.0f;

    // Another voice of this note has already switched in this render call. Taking its offset keeps
    // the layers aligned with each other, where separate searches could shift them apart.
    if (lastSwitchRender == renderCounter && lastSwitchNote == voice.noteIndex)
    {
        h = mapped + lastSwitchOffset;
        score = lastSwitchCorrelation;
    }
    else
    {
        const double targetLoopLength = (double) target->loopEnd - target->loopStart + 1.0;

        // Inside a loop longer than 50 ms the loop start is only a default entry, so the level
        // curves choose a place where the target swells or fades like the old voice.
        if (! energyMap.empty() && voiceLoops && mapped == (double) target->loopStart
            && targetLoopLength > 0.05 * target->sampleRate)
        {
            const auto wrap = [] (double p, double ls, double le)
            { return p >= le + 1.0 && le > ls ? std::fmod (p - ls, le - ls + 1.0) + ls : p; };
            const auto entry = [this] (double p)
            {
                const auto k = std::min ((size_t) std::max (0.0, p / energyBlock), energyMap.size() - 1);
                return energyMap[k];
            };

            float e[32];
            float mean = 0;

            for (int j = 0; j < 32; ++j)
            {
                e[j] =
                    entry (wrap (voice.sourceSamplePosition + j * energyBlock * rOld, voice.loopStart, voice.loopEnd));
                mean += e[j] / 32.0f;
            }

            float variance = 0;

            for (float x : e)
                variance += (x - mean) * (x - mean) / 32.0f;

            // A nearly steady level has no shape to line up; this also keeps sxx above zero for
            // the division below.
            if (variance > 0.25f)
            {
                // Start points lie about 120 output samples apart, at most 400 of them: a
                // 24000-word loop at ratio 1 gives 200.
                const int k = std::max (1, std::min (400, (int) (targetLoopLength / (rNew * 120.0))));
                float bestCorrelation = 0.2f;

                for (int t = 0; t < k; ++t)
                {
                    const double s = target->loopStart + t * targetLoopLength / k;
                    float curve[32], curveMean = 0;

                    for (int j = 0; j < 32; ++j)
                    {
                        curve[j] = entry (wrap (s + j * energyBlock * rNew, target->loopStart, target->loopEnd));
                        curveMean += curve[j] / 32.0f;
                    }

                    double sxy = 0, syy = 0, sxx = 0;

                    for (int j = 0; j < 32; ++j)
                    {
                        sxy += (double) (e[j] - mean) * (curve[j] - curveMean);
                        sxx += (double) (e[j] - mean) * (e[j] - mean);
                        syy += (double) (curve[j] - curveMean) * (curve[j] - curveMean);
                    }

                    const float correlation = syy <= 1e-9 ? 0.0f : (float) (sxy / std::sqrt (sxx * syy));

                    if (correlation > bestCorrelation)
                    {
                        bestCorrelation = correlation;
                        h = s;
                    }
                }
            }
        }

        double bestH = h;

        // Fine search: slides the target through one period of the note and keeps the start whose
        // waveform correlates best with ref. Silence on either side scores 0.
        for (int t = 0; t < trials; ++t)
        {
            const double q = h + t * period / trials;
            double dot = 0, eT = 0;

            for (int j = 0; j < refLength; ++j)
            {
                const float x = readLinear (*target, voiceLoops, q + j * rNew);
                dot += (double) ref[j] * x;
                eT += (double) x * x;
            }

            const float s = (eRef <= 1e-12 || eT <= 1e-12) ? 0.0f : (float) (dot / std::sqrt (eRef * eT));

            if (s > score)
            {
                score = s;
                bestH = q;
            }
        }

        h = bestH;
    }

    // The searches may step past the loop's end.
    if (voiceLoops && h >= nv.loopEnd + 1.0)
        h = std::fmod (h - nv.loopStart, (double) nv.loopEnd - nv.loopStart + 1.0) + nv.loopStart;

    nv.sourceSamplePosition = h;

    double eOld = 0, eNew = 0;

    for (int j = 0; j < 4096; ++j)
    {
        const float a = readLinear (current, voiceLoops, voice.sourceSamplePosition + j * rOld);
        const float b = readLinear (*target, voiceLoops, h + j * rNew);
        eOld += (double) a * a;
        eNew += (double) b * b;
    }

    // The copied gain includes the correction from an earlier switch; removing it keeps
    // corrections from piling up over a chain of switches.
    const float base = nv.noteGainDb - voice.gainMatchDb;
    float match = 0.0f;

    // With the old voice at -6 dB and its zone 3 dB louder than the target, the new voice ends at
    // -3 dB, provided the correction stays within 12 dB. Near silence no ratio is taken.
    if (eOld > 1e-9 && eNew > 1e-9)
        match =
            std::max (-12.0f, std::min (12.0f, (float) (10.0 * std::log10 (eOld / eNew)) + voice.noteGainDb - base));

    nv.gainMatchDb = match;
    nv.noteGainDb = base + match;

    const float limited = std::max (0.0f, std::min (1.0f, score));
    lastSwitchRender = renderCounter;
    lastSwitchNote = voice.noteIndex;
    lastSwitchOffset = h - mapped;
    lastSwitchCorrelation = limited;

    const float step = 1.0f / (crossfadeSeconds * rate);
    // The pair must share progress, step and correlation for the gains to complement each other. A
    // non-zero direction also bars both from switching again until the fade ends.
    nv.crossfadeDirection = 1;
    voice.crossfadeDirection = -1;
    nv.crossfadeProgress = voice.crossfadeProgress = 0.0f;
    nv.crossfadeStep = voice.crossfadeStep = step;
    nv.correlation = voice.correlation = limited;
    nv.switchCountdown = (int32_t) (rate * 0.1f);
    return &nv;
}

} // namespace velmora::engine
