/*
 * Mixes a layer's stored samples into an output block at the block's beat position, and hands out
 * curve points by index. renderPlayback marks the buffer as in use before reading it and clears
 * the mark on each way out, because purgeRetiredSamples drops retired buffers that are not marked;
 * a new early return after the mark must clear it too.
 */
#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
std::pair<float, float> SpectralAnalyzer::curvePointAt (int index) const noexcept
{
    const auto& points = customCurve.points;

    if (points.empty())
        return { 0.0f, 0.0f };

    return points[(size_t) std::clamp (index, 0, (int) points.size() - 1)];
}

void SpectralAnalyzer::renderPlayback (float* const* channels, int channelCount, int sampleCount, double blockStartBeat,
                                       double beatsPerSample) noexcept
{
    if (! playbackEnabled.load() || playback.playedSampleCount.load() <= 0 || channels == nullptr || channelCount <= 0
        || sampleCount <= 0)
        return;

    const auto* samples = playback.markInUse();

    if (samples == nullptr || samples->size() < 2)
    {
        playback.clearInUse();
        return;
    }

    const double projectTempo = playback.playbackProjectTempo.load(), sourceTempo = playback.playbackAudioTempo.load();
    double beat = blockStartBeat - playback.playbackOriginBeat.load();
    double step = beatsPerSample;
    double tempo = projectTempo;

    // A stretched copy plays at the run's project tempo; the audio itself at its own tempo
    if (! playback.stretched.load() && sourceTempo > 0.0 && projectTempo > 0.0)
    {
        if (std::abs (sourceTempo - projectTempo) > 0.01)
        {
            // Converts to beats of the audio's own tempo, which the division by that tempo below
            // undoes, so the audio keeps its speed: with project 120 and source 100, beat 4
            // becomes 3.333, and 3.333 * 60 / 100 is 2 s, as long as 4 beats at 120.
            beat *= sourceTempo / projectTempo;
            step *= sourceTempo / projectTempo;
        }

        tempo = sourceTempo;
    }

    const double rate = playback.playbackSampleRate.load();
    const float gain = playbackGain.load();

    if (! (tempo > 0.0) || ! (rate > 0.0) || ! std::isfinite (beat) || ! std::isfinite (step))
    {
        playback.clearInUse();
        return;
    }

    const auto& s = *samples;
    const auto last = (std::int64_t) s.size() - 1;

    for (int i = 0; i < sampleCount; ++i)
    {
        // Computed afresh from i instead of summed up, so rounding errors do not build up over the
        // block.
        const double position = (step * i + beat) * 60.0 / tempo * rate;

        // Staying below last makes k + 1 a valid index; a NaN position is skipped as well.
        if (! (position >= 0.0) || position >= (double) last)
            continue;

        const auto k = (std::int64_t) position;
        const float t = (float) (position - (double) k);
        const float p1 = s[(size_t) k], p2 = s[(size_t) k + 1];
        float value;

        // The cubic needs a neighbour on both sides, which the first and last intervals lack.
        if (k == 0 || k + 1 == last)
            value = p1 + (p2 - p1) * t;
        else
        {
            const float p0 = s[(size_t) k - 1], p3 = s[(size_t) k + 2];
            // Catmull-Rom interpolation: t = 0 gives p1 and t = 1 gives p2, so neighbouring
            // intervals meet.
            value = 0.5f
                    * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t
                       + (3.0f * (p1 - p2) + p3 - p0) * t * t * t);
        }

        for (int c = 0; c < channelCount; ++c)
            if (channels[c] != nullptr)
                channels[c][i] += value * gain;
    }

    playback.clearInUse();
}
} // namespace spectral

} // namespace velmora::engine
