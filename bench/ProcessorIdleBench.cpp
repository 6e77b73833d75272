#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/ProcessorBenchSupport.h"
#include "support/ZynLv2Host.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

using namespace velmora::processor;

// The idle plug-in beside ZynAddSubFX's (the Debian zynaddsubfx-lv2 package, in the bare host of
// support/ZynLv2Host.h): 48 kHz in 64-sample blocks, the host transport playing, no notes and no voice input.
// Each iteration is half a second of blocks paced at real time; every period runs one block of each, so both
// see the same load on a shared machine. A plug-in's cost is the time of its blocks on the audio thread plus
// the CPU time of the threads it started (from /proc/self/task: Zyn's are those that appeared while it was
// loaded and ran its first blocks, ours every other one that appeared later). Counters: each one's CPU microseconds per second of
// audio, and their ratio. Goal: ratio at most 1.0.

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start) { return std::chrono::duration<double> (Clock::now() - start).count(); }

std::set<int> threadIds()
{
    std::set<int> ids;

    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.insert (entry.getFileName().getIntValue());

    return ids;
}

/** Seconds on a CPU of the process's threads that are in (or, with inside false, not in) a set. */
double threadSeconds (const std::set<int>& set, bool inside)
{
    double total = 0.0;

    for (const int id : threadIds())
    {
        if ((set.count (id) != 0) != inside)
            continue;

        std::ifstream stat ("/proc/self/task/" + std::to_string (id) + "/schedstat");
        double ns = 0.0;

        if (stat >> ns)
            total += ns * 1.0e-9;
    }

    return total;
}
void ProcessorIdleBesideZyn (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    constexpr int blocksPerSecond = (int) rate / block;

    const auto before = threadIds();
    ZynLv2Host zyn;

    if (const auto error = zyn.open (ZynLv2Host::defaultPath, rate, block); ! error.empty())
    {
        state.SkipWithError (error.c_str());
        return;
    }

    // The threads that are not ours: the process's own and Zyn's (some of which start with its first blocks).
    for (int b = 0; b < 200; ++b)
    {
        zyn.beginBlock();
        zyn.descriptor->run (zyn.instance, (uint32_t) block);
        zyn.runWork();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    const auto notOurs = threadIds();
    std::set<int> zynThreads;

    for (const int id : notOurs)
        if (before.count (id) == 0)
            zynThreads.insert (id);

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    benchsupport::PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (rate, block);

    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);
    const double blockBeats = 2.0 * block / rate;
    double ours = 0.0, theirs = 0.0;

    const auto period = std::chrono::microseconds ((int) (1.0e6 * block / rate));

    // What the processor does once after its start (the synth's tables on their builder) is not idle work.
    for (int b = 0; b < blocksPerSecond / 2; ++b)
    {
        midi.clear();
        processor->processBlock (audio, midi);
        head.ppq += blockBeats;
        std::this_thread::sleep_for (period);
    }

    for (auto _ : state)
    {
        const auto oursBefore = threadSeconds (notOurs, false), zynBefore = threadSeconds (zynThreads, true);
        auto next = Clock::now();

        for (int b = 0; b < blocksPerSecond / 2; ++b)
        {
            auto start = Clock::now();
            midi.clear();
            processor->processBlock (audio, midi);
            head.ppq += blockBeats;
            ours += secondsSince (start);

            start = Clock::now();
            zyn.beginBlock();
            zyn.descriptor->run (zyn.instance, (uint32_t) block);
            zyn.runWork();
            theirs += secondsSince (start);

            next += period;
            std::this_thread::sleep_until (next);
        }

        ours += threadSeconds (notOurs, false) - oursBefore;
        theirs += threadSeconds (zynThreads, true) - zynBefore;
    }

    processor->releaseResources();
    const auto seconds = 0.5 * (double) state.iterations();
    state.counters["velmora_us_per_s"] = 1.0e6 * ours / seconds;
    state.counters["zyn_us_per_s"] = 1.0e6 * theirs / seconds;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}

/** The built plug-in in the framework's own host (VST3 or LV2), as a host loads it. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltForIdle (bool vst3, double rate, int block, juce::String& error)
{
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getParentDirectory()
                               .getChildFile ("Velmora_artefacts/Release");
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (types, artefacts.getChildFile ("VST3/Velmora.vst3").getFullPathName());
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (artefacts.getChildFile ("LV2").getFullPathName()), true,
                                       false);
        format->findAllTypesForFile (types, "https://velmora.app/plugins/velmora");
    }

    if (types.isEmpty())
    {
        error = "no plug-in built in " + artefacts.getFullPathName();
        return {};
    }

    return format->createInstanceFromDescription (*types[0], rate, block, error);
}
} // namespace

// The blocks whose instructions scripts/idle-instructions.sh counts (callgrind's --toggle-collect takes them by
// name): one block of the hosted plug-in, one of ZynAddSubFX's.
namespace idlecount
{
[[gnu::noinline]] void pluginBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio,
                                    juce::MidiBuffer& midi)
{
    midi.clear();
    instance.processBlock (audio, midi);
}

[[gnu::noinline]] void zynBlock (ZynLv2Host& zyn, int block)
{
    zyn.beginBlock();
    zyn.descriptor->run (zyn.instance, (uint32_t) block);
    zyn.runWork();
}
} // namespace idlecount

namespace
{
/** The built VST3 (argument 0) or LV2 (1) beside ZynAddSubFX, idle as above, with every bus the plug-in offers
    enabled by the host (the LV2 offers only the buses on by default: LV2 cannot turn one on): the time of each
    one's blocks on the audio thread, per second of audio, and their ratio. The plug-in's time includes the
    framework's host side (for the VST3 about half of it), which Zyn's bare host does not have. Instructions, of
    the plug-in alone and with the host side: scripts/idle-instructions.sh runs these rows under callgrind (goal:
    the plug-in at most 1.0 times Zyn's). */
void ProcessorIdleHostedBesideZyn (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    constexpr int blocksPerSecond = (int) rate / block;

    ZynLv2Host zyn;

    if (const auto error = zyn.open (ZynLv2Host::defaultPath, rate, block); ! error.empty())
    {
        state.SkipWithError (error.c_str());
        return;
    }

    juce::String error;
    auto instance = loadBuiltForIdle (state.range (0) == 0, rate, block, error);

    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    benchsupport::PlayingHead head;
    instance->setPlayHead (&head);
    instance->enableAllBuses();
    instance->prepareToPlay (rate, block);

    const auto channels = juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> audio (channels, block);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);
    const double blockBeats = 2.0 * block / rate;
    const auto period = std::chrono::microseconds ((int) (1.0e6 * block / rate));

    // Both past their first blocks (the synth's tables, Zyn's threads) before anything is counted.
    for (int b = 0; b < blocksPerSecond / 2; ++b)
    {
        midi.clear();
        instance->processBlock (audio, midi);
        head.ppq += blockBeats;
        zyn.beginBlock();
        zyn.descriptor->run (zyn.instance, (uint32_t) block);
        zyn.runWork();
        std::this_thread::sleep_for (period);
    }

    double ours = 0.0, theirs = 0.0;

    for (auto _ : state)
    {
        auto next = Clock::now();

        for (int b = 0; b < blocksPerSecond / 2; ++b)
        {
            auto start = Clock::now();
            idlecount::pluginBlock (*instance, audio, midi);
            head.ppq += blockBeats;
            ours += secondsSince (start);

            start = Clock::now();
            idlecount::zynBlock (zyn, block);
            theirs += secondsSince (start);

            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    instance->releaseResources();
    const auto seconds = 0.5 * (double) state.iterations();
    state.counters["buses"] = instance->getBusCount (false);
    state.counters["velmora_us_per_s"] = 1.0e6 * ours / seconds;
    state.counters["zyn_us_per_s"] = 1.0e6 * theirs / seconds;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
} // namespace

BENCHMARK (ProcessorIdleBesideZyn)->Unit (benchmark::kMillisecond)->Iterations (6)->Repetitions (3)->UseRealTime();
BENCHMARK (ProcessorIdleHostedBesideZyn)
    ->ArgName ("lv2")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (6)
    ->Repetitions (3)
    ->UseRealTime();
