/*
 * Converts a recorded take's analyser frames into the frames a print reads, one for one and in the
 * same order. Positions go from samples to beats, and each measure is bounded on the way, so a
 * broken reading never reaches the print's curves as NaN or infinity.
 */
#include "ui/roll/playback/VoiceTakeFrames.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float unit (float x) noexcept { return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f; }
/** A measure that may be missing: negative (or not a number) reads as -1. */
float measured (float x) noexcept { return std::isfinite (x) && x >= 0.0f ? std::min (x, 1.0f) : -1.0f; }
} // namespace

std::vector<VoiceFrameIn> voiceTakeFramesFrom (const std::vector<PitchTracker::Frame>& frames, double sampleRate,
                                               double tempoBpm, double startBeat)
{
    std::vector<VoiceFrameIn> out;

    // Written as a negation so that a NaN rate also returns the empty list.
    if (! (sampleRate > 0.0))
        return out;

    // At 120 BPM and 48000 Hz this is 2 / 48000, so samplePos 24000 lies one beat after startBeat.
    const double beatsPerSample = (tempoBpm > 0.0 ? tempoBpm : 120.0) / 60.0 / sampleRate;
    out.reserve (frames.size());

    for (const auto& f : frames)
    {
        VoiceFrameIn t;
        t.beat = startBeat + (double) f.samplePos * beatsPerSample;
        t.pitch = std::isfinite (f.pitchNote) ? f.pitchNote : 0.0f;
        t.confidence = unit (f.pitchConfidence);
        t.amplitude = std::isfinite (f.peak) ? std::max (0.0f, f.peak) : 0.0f;
        // Silence skips log10, which has no finite value at 0; a peak of 0.5 gives about -6 dB.
        t.levelDb = t.amplitude > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (t.amplitude)) : -100.0f;
        t.slideFeature = unit (f.brightness);
        t.attackFeature = unit (f.punch);
        t.level = std::isfinite (f.rms) ? std::max (0.0f, f.rms) : 0.0f;
        t.jaw = measured (f.jaw);
        t.tongue = measured (f.tongue);
        t.reso = measured (f.reso);
        t.growl = unit (f.growl);
        t.clip = unit (f.clip);
        t.noise = unit (f.air);
        out.push_back (t);
    }

    return out;
}

} // namespace velmora::ui
