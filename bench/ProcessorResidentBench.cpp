#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>

// The resident memory of the built plug-in beside ZynAddSubFX's after each is loaded and has played four notes for a
// second (48 kHz, 512-sample blocks), each in a fresh process of velmora_resident_probe (resident/ResidentProbe.cpp):
// the VST3 and the LV2 in the framework's own host, Zyn (the Debian zynaddsubfx-lv2 package) in the bare host of
// support/ZynLv2Host.h. Each is run three times and its smallest kept. Counters: each one's resident MB (10^6 bytes)
// and what it allocated, the growth over the bare probe process, and ratio, the larger plug-in's resident memory over
// Zyn's. Goal: ratio at most 1.2.

namespace
{
/** The probe's counters for one plug-in ("zyn" or a built plug-in's path), empty when it fails. */
std::map<juce::String, double> runProbe (const juce::String& plugin)
{
    const auto probe = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                           .getParentDirectory()
                           .getChildFile ("velmora_resident_probe");
    juce::ChildProcess child;
    std::map<juce::String, double> counters;

    if (! child.start (juce::StringArray { probe.getFullPathName(), plugin }, juce::ChildProcess::wantStdOut))
        return counters;

    const auto output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return counters;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (const auto space = line.indexOfChar (' '); space > 0)
            counters[line.substring (0, space)] = line.substring (space + 1).getDoubleValue();

    return counters;
}

/** The smallest of three probe runs, field by field; empty when any run fails. */
std::map<juce::String, double> leastOfThree (const juce::String& plugin)
{
    std::map<juce::String, double> least;

    for (int run = 0; run < 3; ++run)
    {
        const auto counters = runProbe (plugin);

        if (counters.count ("rss_kb") == 0)
            return {};

        for (const auto& [name, value] : counters)
            least[name] = least.count (name) != 0 ? std::min (least[name], value) : value;
    }

    return least;
}

void ProcessorResidentBesideZyn (benchmark::State& state)
{
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getParentDirectory()
                               .getChildFile ("Velmora_artefacts/Release");
    std::map<juce::String, double> zyn, vst3, lv2;

    for (auto _ : state)
    {
        zyn = leastOfThree ("zyn");
        vst3 = leastOfThree (artefacts.getChildFile ("VST3/Velmora.vst3").getFullPathName());
        lv2 = leastOfThree (artefacts.getChildFile ("LV2").getFullPathName());
    }

    if (zyn.empty() || vst3.empty() || lv2.empty())
    {
        state.SkipWithError ("velmora_resident_probe, the VST3, the LV2 and zynaddsubfx-lv2 must be there");
        return;
    }

    const auto mb = [] (double kb) { return kb * 1024.0 / 1.0e6; };

    for (auto& [name, counters] : { std::pair { "zyn", &zyn }, std::pair { "vst3", &vst3 }, std::pair { "lv2", &lv2 } })
    {
        const std::string prefix (name);
        state.counters[prefix + "_mb"] = mb ((*counters)["rss_kb"]);
        state.counters[prefix + "_growth_mb"] = mb ((*counters)["rss_kb"] - (*counters)["base_kb"]);
        state.counters[prefix + "_allocated_mb"] = mb ((*counters)["allocated_kb"]);
    }

    state.counters["ratio"] = std::max (vst3["rss_kb"], lv2["rss_kb"]) / zyn["rss_kb"];
}
} // namespace

BENCHMARK (ProcessorResidentBesideZyn)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
