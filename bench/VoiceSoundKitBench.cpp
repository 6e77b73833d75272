/*
 * Times three jobs on voice sound kits, using synthetic sounds so that no recording is needed.
 * Besides the library's own timing, the loops add up high-resolution ticks around the measured
 * call and hand the sum to a shared reporter, which turns it into a mean and a budget flag. The
 * global operator new is replaced for the whole executable, but it counts only while the publish
 * loop raises a per-thread flag.
 */
#include <benchmark/benchmark.h>

#include "engine/voice/VoiceKitModel.h"
#include "engine/voice/VoiceSoundKitFiles.h"
#include "engine/voice/VoiceSoundTeach.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

using namespace velmora::engine;

// The voice sounds' message-thread work. Budgets: building and handing over the matching model of 8 sounds of
// 12 takes 0.5 ms with no heap allocation ("allocations" counts the operator new calls of the timed thread while
// the model is published); teaching one hit 0.1 ms; writing a kit of 8 sounds of 12 takes (0.25 s of audio each)
// 50 ms. "overBudget" is 1 when the mean took longer than its budget.

namespace
{
// Per thread, so allocations made by other threads during a publish stay out of the count and the
// hook needs no lock or atomic.
thread_local bool countingNew = false;
thread_local long newCalls = 0;
} // namespace

// The bench's allocation hook: every operator new of the executable passes here and is counted while the timed
// thread asks for it.
void* operator new (std::size_t size)
{
    if (countingNew)
        ++newCalls;

    // malloc (0) may return null, which would be taken for a failure here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
VoiceSoundKit benchSound (int index)
{
    auto s = VoiceSoundKit::makeNew (index + 1);
    s.takeCount = VoiceSoundKit::maxTakes;
    s.tmplN = VoiceSoundKit::maxTakes;

    for (int t = 0; t < s.takeCount; ++t)
    {
        // The sine gives each sound its own feature pattern, and each take shifts it by 0.05: take
        // 3 lies 0.15 above take 0.
        for (int k = 0; k < VoiceSoundKit::numFeatures; ++k)
            s.banks[(size_t) t][(size_t) k] = std::sin ((float) (index * 31 + k) * 0.7f) + 0.05f * (float) t;

        s.takeDb[(size_t) t] = -20.0f + (float) t;
        s.takeDbE[(size_t) t] = -24.0f;
        s.takeBr[(size_t) t] = 0.3f + 0.02f * (float) t;
    }

    return s;
}

std::vector<VoiceSoundKit> benchKit (bool withAudio)
{
    std::vector<VoiceSoundKit> sounds;

    for (int i = 0; i < 8; ++i)
    {
        sounds.push_back (benchSound (i));

        // Without audio the condition fails at once, leaving takes with features and levels only.
        for (int t = 0; withAudio && t < VoiceSoundKit::maxTakes; ++t)
        {
            auto& audio = sounds.back().takeAudio[(size_t) t];
            audio.setSize (1, 12000);

            for (int n = 0; n < 12000; ++n)
                audio.setSample (0, n, 0.5f * std::sin ((float) n * 0.03f));

            sounds.back().takeHasAudio[(size_t) t] = true;
        }
    }

    return sounds;
}

void report (benchmark::State& state, double budgetMicroseconds, double elapsedMicroseconds)
{
    // At least one iteration is assumed, so a run that never looped does not divide by zero. A
    // total of 6000 µs over 10 iterations gives a mean of 600, over a budget of 500.
    const double mean = elapsedMicroseconds / std::max<double> (1.0, (double) state.iterations());
    state.counters["meanUs"] = mean;
    state.counters["overBudget"] = mean > budgetMicroseconds ? 1.0 : 0.0;
}

void BM_VoiceKitModelPublish (benchmark::State& state)
{
    const auto sounds = benchKit (false);
    VoiceTrackerSettings settings;
    VoiceSoundTriggers triggers (settings);
    std::atomic<bool> active { false };
    // Published once before the loop, so work that only a first call needs is neither timed nor
    // counted.
    publishVoiceKitModel (sounds, true, 2.67, triggers, active);
    double elapsed = 0.0;
    long allocations = 0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        newCalls = 0;
        // Raised just before the call and dropped right after it, so the loop's own bookkeeping is
        // not counted.
        countingNew = true;
        publishVoiceKitModel (sounds, true, 2.67, triggers, active);
        countingNew = false;
        allocations += newCalls;
        elapsed += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1.0e6;
    }

    report (state, 500.0, elapsed);
    // A total over all iterations, not a mean: one allocation per publish would show as the
    // iteration count.
    state.counters["allocations"] = (double) allocations;
}

void BM_VoiceSoundTeachHit (benchmark::State& state)
{
    auto sound = benchSound (0);
    sound.takeCount = 6;
    VoiceSoundTeachState teach;
    VoiceSoundHit hit;
    hit.features = sound.banks[0];
    hit.peak = 0.5f;
    hit.peakAtFix = 0.4f;
    hit.brightness = 0.4f;
    // Writes at index 12000, so the buffer passed in needs at least 12001 samples.
    const auto copyHistory = [] (juce::AudioBuffer<float>& b) { b.setSample (0, 12000, 0.5f); };
    double elapsed = 0.0;

    for (auto _ : state)
    {
        // Set back on every pass, so each hit meets a sound with six takes, whatever the previous
        // one changed.
        sound.takeCount = 6;
        hit.sequence += 2;
        const auto start = juce::Time::getHighResolutionTicks();
        benchmark::DoNotOptimize (teachFromHit (sound, teach, hit, copyHistory));
        elapsed += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1.0e6;
    }

    report (state, 100.0, elapsed);
}

void BM_VoiceKitWrite (benchmark::State& state)
{
    const auto sounds = benchKit (true);
    // All passes save to this one path, and it is deleted after the loop.
    const auto file = juce::File::createTempFile (".vlkit");
    VoiceSoundKitFiles files;
    double elapsed = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        benchmark::DoNotOptimize (files.saveVoiceSoundKit (file, sounds, 48000.0));
        elapsed += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1.0e6;
    }

    file.deleteFile();
    report (state, 50000.0, elapsed);
}
} // namespace

BENCHMARK (BM_VoiceKitModelPublish);
BENCHMARK (BM_VoiceSoundTeachHit);
BENCHMARK (BM_VoiceKitWrite)->Unit (benchmark::kMillisecond);
