#include <benchmark/benchmark.h>

#include "model/plugins/MpeCompatibility.h"
#include "processor/hosting/PluginCatalog.h"

using namespace velmora;

// The MPE note of a hosted synth over a catalogue of 2,000 plug-ins (target: at most 2 ms): a synth listed under its
// exact name, and one that no entry, guide or hint knows, which walks every entry for a contained name and then asks
// the guides and the built-in hints.

namespace
{
processor::PluginCatalog& catalogueOf2000()
{
    static processor::PluginCatalog catalog;
    static const bool filled = []
    {
        juce::Array<model::PluginListEntry> entries;

        for (int i = 0; i < 2000; ++i)
        {
            model::PluginListEntry entry;
            entry.name = "Bench Synth " + juce::String (i);
            entry.path = juce::File ("/bench/plug-ins/Bench Synth " + juce::String (i) + ".vst3");
            entry.notes = i % 3 == 0 ? juce::String() : "MPE ready out of the box";
            entries.add (entry);
        }

        catalog.deliverEntries (entries);
        return true;
    }();
    juce::ignoreUnused (filled);
    return catalog;
}

void BM_SynthMpeNote (benchmark::State& state)
{
    auto& catalog = catalogueOf2000();
    const juce::String name = state.range (0) == 0 ? "Bench Synth 1999" : "Nobody Knows This Synth";

    for (auto _ : state)
    {
        auto note = catalog.findSynthMpeNote (name, "/bench/plug-ins/" + name + ".vst3");

        if (note.isEmpty())
            note = model::unknownMpeNote (name);

        benchmark::DoNotOptimize (model::mpeNoteTier (note));
    }
}
} // namespace

BENCHMARK (BM_SynthMpeNote)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
