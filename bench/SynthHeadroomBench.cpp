#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "support/ZynLv2Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace velmora::engine;

// The headroom of a default patch: the built-in synth's initial patch beside ZynAddSubFX's default patch (the Debian
// zynaddsubfx-lv2 package, in the bare host of support/ZynLv2Host.h), each from a fresh instance at 48 kHz in
// 512-sample blocks, its notes struck at velocity 127 in the first block and held for a second. Counters:
// "one_dbfs", the peak of a single note (C4); "sixteen_dbfs" and "sixteen_peak", the highest peak of sixteen notes
// struck at once (a minor third apart from C2, a semitone apart from C3, and sixteen of C4); "in_phase_peak",
// sixteen times the single note, what sixteen voices in phase at the top of their attack would reach; "over_knee",
// the samples of the sixteen notes at or above 0.8, where the built-in synth's soft clipper starts (goal: 0); and
// "over_full_scale", those at or above 1.0.

// The file's rows and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthheadroombench
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 94; // a second

/** The notes of the cases: the single note, then the three ways of sixteen notes. */
std::vector<std::vector<int>> noteCases()
{
    std::vector<int> spread, cluster, same (16, 60);

    for (int k = 0; k < 16; ++k)
    {
        spread.push_back (36 + 3 * k);
        cluster.push_back (48 + k);
    }

    return { { 60 }, spread, cluster, same };
}

struct Peaks
{
    float one = 0.0f, sixteen = 0.0f;
    int overKnee = 0, overFullScale = 0;
};

/** Plays each case through play (a fresh instance each time, which hands every block's left and right samples to
    take), and takes the peaks.
*/
Peaks peaksOf (const std::function<bool (const std::vector<int>& notes,
                                         const std::function<void (const float*, const float*)>& take)>& play)
{
    Peaks peaks;
    const auto cases = noteCases();

    for (size_t c = 0; c < cases.size(); ++c)
    {
        float peak = 0.0f;
        int overKnee = 0, overFullScale = 0;

        const auto take = [&] (const float* left, const float* right)
        {
            for (const float* side : { left, right })
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const float a = std::abs (side[i]);
                    peak = std::max (peak, a);
                    overKnee += a >= 0.8f ? 1 : 0;
                    overFullScale += a >= 1.0f ? 1 : 0;
                }
            }
        };

        if (! play (cases[c], take))
            return {};

        if (c == 0)
        {
            peaks.one = peak;
            continue;
        }

        peaks.sixteen = std::max (peaks.sixteen, peak);
        peaks.overKnee += overKnee;
        peaks.overFullScale += overFullScale;
    }

    return peaks;
}

void report (benchmark::State& state, const Peaks& peaks)
{
    state.counters["one_dbfs"] = juce::Decibels::gainToDecibels (peaks.one, -200.0f);
    state.counters["sixteen_dbfs"] = juce::Decibels::gainToDecibels (peaks.sixteen, -200.0f);
    state.counters["sixteen_peak"] = peaks.sixteen;
    state.counters["in_phase_peak"] = 16.0f * peaks.one;
    state.counters["over_knee"] = peaks.overKnee;
    state.counters["over_full_scale"] = peaks.overFullScale;
}

void SynthDefaultPatchHeadroom (benchmark::State& state)
{
    Peaks peaks;

    for (auto _ : state)
    {
        peaks = peaksOf (
            [] (const std::vector<int>& notes, const std::function<void (const float*, const float*)>& take)
            {
                BuiltInSynthEngine engine;
                engine.prepareToPlay (rate, blockSize);
                juce::MidiBuffer midi;

                for (const int note : notes)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

                juce::AudioBuffer<float> buffer (2, blockSize);

                for (int b = 0; b < numBlocks; ++b)
                {
                    engine.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
                    take (buffer.getReadPointer (0), buffer.getReadPointer (1));
                }

                return true;
            });
    }

    report (state, peaks);
}

BENCHMARK (SynthDefaultPatchHeadroom)->Iterations (1)->Unit (benchmark::kMillisecond);

void SynthDefaultPatchHeadroomZyn (benchmark::State& state)
{
    Peaks peaks;
    std::string error;

    for (auto _ : state)
    {
        peaks = peaksOf (
            [&error] (const std::vector<int>& notes, const std::function<void (const float*, const float*)>& take)
            {
                ZynLv2Host zyn;
                error = zyn.open (ZynLv2Host::defaultPath, rate, blockSize);

                if (! error.empty())
                    return false;

                // A few blocks run before the notes, as a host runs them from the start.
                for (int b = 0; b < 20; ++b)
                {
                    zyn.beginBlock();
                    zyn.descriptor->run (zyn.instance, (uint32_t) blockSize);
                    zyn.runWork();
                }

                for (int b = 0; b < numBlocks; ++b)
                {
                    zyn.beginBlock();

                    if (b == 0)
                        for (const int note : notes)
                            zyn.addNoteOn (note, 127);

                    zyn.descriptor->run (zyn.instance, (uint32_t) blockSize);
                    zyn.runWork();
                    take (zyn.left.data(), zyn.right.data());
                }

                return true;
            });
    }

    if (! error.empty())
    {
        state.SkipWithError (error.c_str());
        return;
    }

    report (state, peaks);
}

BENCHMARK (SynthDefaultPatchHeadroomZyn)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace synthheadroombench
