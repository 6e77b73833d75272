#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/ZynLv2Host.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

using namespace velmora::processor;

// Making the plug-in's processor beside instantiating ZynAddSubFX (the Debian zynaddsubfx-lv2 package, in the
// bare host of support/ZynLv2Host.h) at 48 kHz, one after the other in each iteration. Counters: the
// milliseconds of each, their ratio, and first_ms, the first processor of the process (what a host's first
// instance pays: run the row alone for it). Goal: ratio at most 1.0.
//
// PluginStrippedSize: the built VST3's and LV2's shared objects once stripped (binutils' strip, into a temporary file),
// in MB of 10^6 bytes. Goal: at most goalMB each.

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void ProcessorStartBesideZyn (benchmark::State& state)
{
    double ours = 0.0, theirs = 0.0, first = -1.0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            auto processor = std::make_unique<VelmoraAudioProcessor>();
            processor->prepareToPlay (48000.0, 512);
            processor->releaseResources();
        }
        const auto made = millisecondsSince (start);
        ours += made;

        if (first < 0.0)
            first = made;

        start = Clock::now();
        {
            ZynLv2Host zyn;

            if (const auto error = zyn.open (ZynLv2Host::defaultPath, 48000.0, 512); ! error.empty())
            {
                state.SkipWithError (error.c_str());
                return;
            }
        }
        theirs += millisecondsSince (start);
    }

    const auto n = (double) state.iterations();
    state.counters["velmora_ms"] = ours / n;
    state.counters["zyn_ms"] = theirs / n;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["first_ms"] = first;
}

/** The stripped size in bytes of a built shared object, or -1 when it is missing or strip fails. */
juce::int64 strippedSize (const juce::File& sharedObject)
{
    if (! sharedObject.existsAsFile())
        return -1;

    juce::TemporaryFile stripped (".so");
    juce::ChildProcess strip;

    if (! strip.start (
            juce::StringArray { "strip", "-o", stripped.getFile().getFullPathName(), sharedObject.getFullPathName() })
        || ! strip.waitForProcessToFinish (60000) || strip.getExitCode() != 0)
        return -1;

    return stripped.getFile().getSize();
}

void PluginStrippedSize (benchmark::State& state)
{
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getParentDirectory()
                               .getChildFile ("Velmora_artefacts/Release");
    juce::int64 vst3 = -1, lv2 = -1;

    for (auto _ : state)
    {
        vst3 = strippedSize (artefacts.getChildFile ("VST3/Velmora.vst3/Contents/x86_64-linux/Velmora.so"));
        lv2 = strippedSize (artefacts.getChildFile ("LV2/Velmora.lv2/libVelmora.so"));
    }

    if (vst3 < 0 || lv2 < 0)
    {
        state.SkipWithError ("the VST3 and the LV2 must be built, and binutils' strip on the PATH");
        return;
    }

    state.counters["vst3MB"] = (double) vst3 / 1.0e6;
    state.counters["lv2MB"] = (double) lv2 / 1.0e6;
    state.counters["goalMB"] = 12.0;
}
} // namespace

BENCHMARK (ProcessorStartBesideZyn)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK (PluginStrippedSize)->Unit (benchmark::kMillisecond)->Iterations (1);
