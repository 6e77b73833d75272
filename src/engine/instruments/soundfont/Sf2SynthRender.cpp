#include "engine/instruments/soundfont/Sf2Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

// Rendering: voices play in groups whose lanes run side by side (see renderVoices).

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int renderStep = 64;
constexpr float wordScale = 1.0f / 32767.0f;

float gainFromDecibels (float db) noexcept { return db <= -100.0f ? 0.0f : std::pow (10.0f, db * 0.05f); }
} // namespace

using namespace sf2detail;

/** One voice of a group being rendered together: what stays fixed over the render call, the running
    position, and the current sub-block's gains. */
struct Sf2VoiceLane
{
    Sf2Voice* voice = nullptr;
    bool active = false, updateModEnv = false, updateModLfo = false, updateVibLfo = false, dynamicLowpass = false,
         dynamicPitch = false, dynamicGain = false, reallyLoops = false, filter = false;
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0, last = 0;
    double pitchRatio = 0, position = 0;
    float noteGain = 0;
    int produced = 0;
    float gl = 0, gr = 0, ramp = 1, rampStep = 0;
};

namespace
{
constexpr int laneCount = Sf2Synth::renderLanes;

/** Four floats, one per lane, with the same arithmetic in every lane. */
struct Quad
{
#if defined(__SSE2__)
    __m128 v;

    static Quad load (const float* p) noexcept { return { _mm_load_ps (p) }; }
    static Quad loadUnaligned (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static Quad broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    void store (float* p) const noexcept { _mm_store_ps (p, v); }
    void storeUnaligned (float* p) const noexcept { _mm_storeu_ps (p, v); }
    friend Quad operator+ (Quad a, Quad b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Quad operator- (Quad a, Quad b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Quad operator* (Quad a, Quad b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

    /** Rows become columns. */
    static void transpose (Quad& a, Quad& b, Quad& c, Quad& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }
#else
    float v[laneCount];

    template <typename Op>
    static Quad apply (Quad a, Quad b, Op op) noexcept
    {
        Quad r;

        for (int k = 0; k < laneCount; ++k)
            r.v[k] = op (a.v[k], b.v[k]);

        return r;
    }

    static Quad load (const float* p) noexcept
    {
        Quad r;
        std::copy (p, p + laneCount, r.v);
        return r;
    }
    static Quad loadUnaligned (const float* p) noexcept { return load (p); }
    static Quad broadcast (float x) noexcept { return { { x, x, x, x } }; }
    void store (float* p) const noexcept { std::copy (v, v + laneCount, p); }
    void storeUnaligned (float* p) const noexcept { store (p); }
    friend Quad operator+ (Quad a, Quad b) noexcept
    {
        return apply (a, b, [] (float x, float y) { return x + y; });
    }
    friend Quad operator- (Quad a, Quad b) noexcept
    {
        return apply (a, b, [] (float x, float y) { return x - y; });
    }
    friend Quad operator* (Quad a, Quad b) noexcept
    {
        return apply (a, b, [] (float x, float y) { return x * y; });
    }

    static void transpose (Quad& a, Quad& b, Quad& c, Quad& d) noexcept
    {
        Quad* rows[] = { &a, &b, &c, &d };

        for (int i = 0; i < laneCount; ++i)
            for (int j = i + 1; j < laneCount; ++j)
                std::swap (rows[i]->v[j], rows[j]->v[i]);
    }
#endif
};
} // namespace

/** The four interpolation points and the fraction of one output sample, per lane. */
struct alignas (16) Sf2LanePoints
{
    float ym1[laneCount], y0[laneCount], y1[laneCount], y2[laneCount], x[laneCount];
};

namespace
{
/** Silence in lane k: every point and the fraction zero. */
void clearLane (Sf2LanePoints& p, int k) noexcept { p.ym1[k] = p.y0[k] = p.y1[k] = p.y2[k] = p.x[k] = 0.0f; }
} // namespace

namespace
{
/** The low-pass filters of a voice group, one per lane, run side by side (transposed direct form II in single
    precision). A lane whose voice is unfiltered passes its samples through unchanged. */
struct alignas (16) LaneFilters
{
    float a0[laneCount], a1[laneCount], a2[laneCount], b1[laneCount], b2[laneCount], z1[laneCount], z2[laneCount];

    void bypass (int k) noexcept
    {
        a0[k] = 1.0f;
        a1[k] = a2[k] = b1[k] = b2[k] = z1[k] = z2[k] = 0.0f;
    }

    void set (int k, const Sf2Lowpass& f) noexcept
    {
        a0[k] = a2[k] = (float) f.a0;
        a1[k] = (float) f.a1;
        b1[k] = (float) f.b1;
        b2[k] = (float) f.b2;
        z1[k] = (float) f.z1;
        z2[k] = (float) f.z2;
    }

    /** Interpolates samples[0..n) of every lane (4-point cubic) and, when filtered, filters them; each voice's
        feedback chain runs in its own lane, so the chains of the group overlap. */
    void process (const Sf2LanePoints* points, float (*samples)[laneCount], int n, bool filtered) noexcept
    {
        const Quad half = Quad::broadcast (0.5f), two = Quad::broadcast (2.0f), twoHalf = Quad::broadcast (2.5f),
                   oneHalf = Quad::broadcast (1.5f);
        const Quad va0 = Quad::load (a0), va1 = Quad::load (a1), va2 = Quad::load (a2), vb1 = Quad::load (b1),
                   vb2 = Quad::load (b2);
        Quad vz1 = Quad::load (z1), vz2 = Quad::load (z2);

        for (int i = 0; i < n; ++i)
        {
            const auto& p = points[i];
            const Quad ym1 = Quad::load (p.ym1), y0 = Quad::load (p.y0), y1 = Quad::load (p.y1), y2 = Quad::load (p.y2),
                       x = Quad::load (p.x);
            Quad value = y0
                         + x
                               * ((y1 - ym1) * half
                                  + x
                                        * ((ym1 - twoHalf * y0 + two * y1 - half * y2)
                                           + x * (oneHalf * (y0 - y1) + half * (y2 - ym1))));

            if (filtered)
            {
                const Quad o = value * va0 + vz1;
                vz1 = value * va1 + vz2 - vb1 * o;
                vz2 = value * va2 - vb2 * o;
                value = o;
            }

            value.store (samples[i]);
        }

        vz1.store (z1);
        vz2.store (z2);
    }
};

/** Adds lane k's samples, scaled by gain and the ramp, to out[0..n). */
void mixLane (const float (*samples)[laneCount], int k, int n, float gain, float ramp, float rampStep,
              float* out) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out[i] += gain * samples[i][k] * ramp;
        ramp += rampStep;
    }
}

/** Adds every lane's samples, scaled by its gain and ramp, to out[0..n), lane 0 first at each sample (the order
    of mixing the lanes one after another). */
void mixLanes (const float (*samples)[laneCount], int n, const float* gains, const float* ramps, const float* rampSteps,
               float* out) noexcept
{
    const Quad gain = Quad::loadUnaligned (gains), step = Quad::loadUnaligned (rampSteps);
    Quad ramp = Quad::loadUnaligned (ramps);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        Quad c[4];

        for (int j = 0; j < 4; ++j)
        {
            c[j] = gain * Quad::load (samples[i + j]) * ramp;
            ramp = ramp + step;
        }

        Quad::transpose (c[0], c[1], c[2], c[3]);
        Quad sum = Quad::loadUnaligned (out + i);

        for (const auto& lane : c)
            sum = sum + lane;

        sum.storeUnaligned (out + i);
    }

    alignas (16) float rest[laneCount];
    ramp.store (rest);

    for (; i < n; ++i)
        for (int k = 0; k < laneCount; ++k)
        {
            out[i] += gains[k] * samples[i][k] * rest[k];
            rest[k] += rampSteps[k];
        }
}
} // namespace

bool Sf2Synth::beginLane (Sf2VoiceLane& lane, Sf2Voice& v) noexcept
{
    const auto& r = *v.region;
    lane.voice = &v;
    lane.updateModEnv = r.modEnvToPitch != 0 || r.modEnvToFilterFc != 0;
    lane.updateModLfo =
        v.modLfo.delta != 0.0f && (r.modLfoToPitch != 0 || r.modLfoToFilterFc != 0 || r.modLfoToVolume != 0);
    lane.updateVibLfo = v.vibLfo.delta != 0.0f && r.vibLfoToPitch != 0;
    lane.dynamicLowpass = r.modLfoToFilterFc != 0 || r.modEnvToFilterFc != 0;
    lane.dynamicPitch = r.modEnvToPitch != 0 || r.modLfoToPitch != 0 || r.vibLfoToPitch != 0;
    lane.dynamicGain = r.modLfoToVolume != 0;

    const uint32_t end = std::min<uint32_t> (r.end, sampleCount());
    const uint32_t start = std::min (r.offset, end);

    if (end <= start)
    {
        v.playingPreset = -1;
        lane.active = false;
        return false;
    }

    const bool loops = v.loopStart < v.loopEnd;
    lane.start = start;
    lane.end = end;
    lane.last = end - 1;
    lane.loopStart = loops ? std::min (v.loopStart, end - 1) : 0;
    lane.loopEnd = loops ? std::min (v.loopEnd, end - 1) : 0;
    lane.reallyLoops = loops && lane.loopStart < lane.loopEnd;
    lane.pitchRatio = std::exp2 (v.pitchInputTimecents / 1200.0) * v.pitchOutputFactor;
    lane.noteGain = gainFromDecibels (v.noteGainDb);
    lane.position = v.sourceSamplePosition;
    lane.active = true;
    return true;
}

void Sf2Synth::stepLane (Sf2VoiceLane& lane, Sf2LanePoints* points, int k, int block) noexcept
{
    auto& v = *lane.voice;
    const auto& r = *v.region;

    if (lane.dynamicLowpass)
    {
        const float cents = (float) r.initialFilterFc + v.modLfo.level * (float) r.modLfoToFilterFc
                            + v.modEnv.level * (float) r.modEnvToFilterFc;
        const double fc = cents <= 13500.0f ? 8.176 * std::exp2 (cents / 1200.0) / outSampleRate : 1.0;
        v.lowpass.active = fc < 0.499;

        if (v.lowpass.active)
            lowpassSetup (v.lowpass, fc);
    }

    if (lane.dynamicPitch)
        lane.pitchRatio =
            std::exp2 ((v.pitchInputTimecents + v.modEnv.level * (float) r.modEnvToPitch
                        + v.modLfo.level * (float) r.modLfoToPitch + v.vibLfo.level * (float) r.vibLfoToPitch)
                       / 1200.0)
            * v.pitchOutputFactor;

    if (lane.dynamicGain)
        lane.noteGain = gainFromDecibels (v.noteGainDb + v.modLfo.level * (float) r.modLfoToVolume * 0.1f);

    float rampFrom = 1.0f, rampTo = 1.0f;

    if (v.crossfadeDirection != 0)
    {
        rampFrom = v.crossfadeGain (v.crossfadeProgress);
        v.crossfadeProgress = std::min (1.0f, v.crossfadeProgress + (float) block * v.crossfadeStep);
        rampTo = v.crossfadeGain (v.crossfadeProgress);
    }

    const float gain = lane.noteGain * v.ampEnv.level;
    envelopeProcess (v.ampEnv, block, outSampleRate);

    if (lane.updateModEnv)
        envelopeProcess (v.modEnv, block, outSampleRate);

    if (lane.updateModLfo)
        lfoProcess (v.modLfo, block);

    if (lane.updateVibLfo)
        lfoProcess (v.vibLfo, block);

    lane.rampStep = (rampTo - rampFrom) / (float) block;
    lane.ramp = rampFrom;
    // The points below are the pool's words as they are; a word w sounds as w / 32767, and since interpolation and
    // filter are linear, the scale is taken once here rather than for every point read.
    lane.gl = gain * v.panFactorLeft * wordScale;
    lane.gr = gain * v.panFactorRight * wordScale;
    lane.filter = v.lowpass.active;

    // Gathers the block's interpolation points; the interpolation, the filter and the mix come after.
    const int16_t* in = fontSamples.get();
    const uint32_t start = lane.start, last = lane.last, loopStart = lane.loopStart, loopEnd = lane.loopEnd;
    const bool reallyLoops = lane.reallyLoops;
    // Below this index all four interpolation points are plain neighbours.
    const uint32_t fastLimit = reallyLoops ? loopEnd : last;
    // The position runs in 32.32 fixed point within the block: one integer add a sample, and the index and
    // fraction are its halves.
    constexpr double unit = 4294967296.0;
    const uint64_t limit = (uint64_t) lane.end << 32, wrapAt = (uint64_t) (loopEnd + 1) << 32,
                   loopLength = (uint64_t) (loopEnd - loopStart + 1) << 32,
                   step = (uint64_t) (lane.pitchRatio * unit + 0.5);
    uint64_t phase = (uint64_t) (lane.position * unit);
    int i = 0;
    // Room for a block's span of words at up to eight times the original pitch; a faster run reads its words one
    // by one.
    constexpr uint32_t convertedSpan = 8 * renderStep + 4;
    float converted[convertedSpan];

    const auto put = [points, k] (int at, float ym1, float y0, float y1, float y2, uint64_t ph) noexcept
    {
        auto& point = points[at];
        point.ym1[k] = ym1;
        point.y0[k] = y0;
        point.y1[k] = y1;
        point.y2[k] = y2;
        point.x[k] = (float) (uint32_t) ph * (float) (1.0 / unit);
    };

    while (i < block && phase < limit)
    {
        const auto pos = (uint32_t) (phase >> 32);

        if (pos > start && pos + 2 <= fastLimit)
        {
            // A run of steps whose points are plain neighbours: no edge, end or loop wrap is in reach until
            // the index passes fastLimit - 2, so the run needs no tests.
            const uint64_t runEnd = (uint64_t) (fastLimit - 1) << 32;
            int run = block - i;

            if (step > 0)
                run = (int) std::min<uint64_t> ((uint64_t) run, (runEnd - 1 - phase) / step + 1);

            const uint32_t first = pos - 1;
            const uint32_t span = (uint32_t) ((phase + (uint64_t) (run - 1) * step) >> 32) + 3 - first;

            if (span <= convertedSpan)
            {
                // The run's words become floats together (a loop the compiler vectorises), and the steps read
                // those: converting each point as it is read costs more than the whole span.
                for (uint32_t j = 0; j < span; ++j)
                    converted[j] = (float) in[first + j];

                for (const int stop = i + run; i < stop; ++i)
                {
                    const float* p = converted + ((uint32_t) (phase >> 32) - first);
                    put (i, p[-1], p[0], p[1], p[2], phase);
                    phase += step;
                }
            }
            else
            {
                for (const int stop = i + run; i < stop; ++i)
                {
                    const int16_t* p = in + (uint32_t) (phase >> 32);
                    put (i, p[-1], p[0], p[1], p[2], phase);
                    phase += step;
                }
            }
        }
        else
        {
            const auto p = std::min (pos, last);
            const uint32_t next = std::min (reallyLoops && p >= loopEnd ? loopStart : p + 1, last);
            const uint32_t next2 = reallyLoops && next >= loopEnd ? loopStart : std::min (next + 1, last);
            put (i, in[p > start ? p - 1 : p], in[p], in[next], in[next2], phase);
            phase += step;
            ++i;
        }

        if (reallyLoops && phase >= wrapAt)
            phase -= loopLength;
    }

    lane.produced = i;
    lane.position = (double) (phase >> 32) + (double) (uint32_t) phase / unit;

    for (; i < block; ++i)
        clearLane (points[i], k);
}

void Sf2Synth::finishLane (Sf2VoiceLane& lane) noexcept
{
    auto& v = *lane.voice;

    if (! (lane.position < (double) lane.end) || v.ampEnv.segment == Sf2Envelope::done)
    {
        v.playingPreset = -1;
        lane.active = false;
        return;
    }

    if (v.crossfadeDirection != 0 && v.crossfadeProgress >= 1.0f)
    {
        if (v.crossfadeDirection < 0)
        {
            v.playingPreset = -1;
            lane.active = false;
            return;
        }

        v.crossfadeDirection = 0;
    }

    v.sourceSamplePosition = lane.position;
}

void Sf2Synth::renderVoices (Sf2Voice* const* group, int count, float* out, int numSamples) noexcept
{
    Sf2VoiceLane lanes[laneCount];
    Sf2LanePoints points[renderStep];
    alignas (16) float samples[renderStep][laneCount];
    LaneFilters filters;
    bool any = false;

    for (int k = 0; k < count; ++k)
        any = beginLane (lanes[k], *group[k]) || any;

    for (int offset = 0; offset < numSamples && any;)
    {
        const int block = std::min (renderStep, numSamples - offset);
        bool filtered = false;

        for (int k = 0; k < laneCount; ++k)
        {
            auto& lane = lanes[k];

            if (! lane.active)
            {
                filters.bypass (k);

                for (int i = 0; i < block; ++i)
                    clearLane (points[i], k);

                continue;
            }

            stepLane (lane, points, k, block);

            if (lane.filter)
            {
                filters.set (k, lane.voice->lowpass);
                filtered = true;
            }
            else
            {
                filters.bypass (k);
            }
        }

        filters.process (points, samples, block, filtered);

        // Lanes that sound the whole block mix together; a lane that ran out early mixes its part alone.
        float gainsLeft[laneCount] = {}, gainsRight[laneCount] = {}, ramps[laneCount] = {}, steps[laneCount] = {};

        for (int k = 0; k < laneCount; ++k)
        {
            const auto& lane = lanes[k];

            if (lane.active && lane.produced == block)
            {
                gainsLeft[k] = lane.gl;
                gainsRight[k] = lane.gr;
                ramps[k] = lane.ramp;
                steps[k] = lane.rampStep;
            }
        }

        float* left = out + offset;
        float* right = out + numSamples + offset;
        mixLanes (samples, block, gainsLeft, ramps, steps, left);
        mixLanes (samples, block, gainsRight, ramps, steps, right);
        any = false;

        for (int k = 0; k < laneCount; ++k)
        {
            auto& lane = lanes[k];

            if (! lane.active)
                continue;

            if (lane.produced < block)
            {
                mixLane (samples, k, lane.produced, lane.gl, lane.ramp, lane.rampStep, left);
                mixLane (samples, k, lane.produced, lane.gr, lane.ramp, lane.rampStep, right);
            }

            if (lane.filter)
            {
                lane.voice->lowpass.z1 = filters.z1[k];
                lane.voice->lowpass.z2 = filters.z2[k];
            }

            finishLane (lane);
            any = any || lane.active;
        }

        offset += block;
    }
}

void Sf2Synth::render (float* out, int n) noexcept
{
    if (n <= 0)
        return;

    std::fill (out, out + 2 * n, 0.0f);
    ++renderCounter;

    // Voices render in groups of laneCount so that their filters run side by side.
    Sf2Voice* group[laneCount];
    int count = 0;

    const auto add = [&] (Sf2Voice& v)
    {
        group[count++] = &v;

        if (count == laneCount)
        {
            renderVoices (group, count, out, n);
            count = 0;
        }
    };

    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = voices[i];

        if (! v.isSounding())
            continue;

        if (crossfadeMode)
            if (auto* started = trySwitchZone (v, n); started != nullptr && started < &v)
                add (*started);

        add (v);
    }

    if (count > 0)
        renderVoices (group, count, out, n);
}

} // namespace velmora::engine
