#include <benchmark/benchmark.h>

#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/Sf2TestFonts.h"

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace velmora::processor;

// The memory of a Scrivet opened five times over, each after a new one was started, while its SoundFont player
// holds a 32 MB font that it does not sound (the built-in synth plays): the resident memory after the fifth opening
// against the first's (target: at most 5 % more, each opening frees the font the one before read), and the time of
// one round of a new Scrivet and an opening with its font read.

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** A font of one sine sample 16M words long. */
juce::File writeBigFont (const juce::File& folder)
{
    auto font = sf2test::sineFont();
    font.samples[0].data = sf2test::sine (440.0, 44000, 16 << 20);
    const auto bytes = font.build();
    const auto file = folder.getChildFile ("Big.sf2");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

juce::MemoryBlock scrivetPlaying (const juce::File& font)
{
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("useBuiltInSynth", 1);
    root.setAttribute ("useSoundFontMode", 0);
    root.setAttribute ("bisSfPreset", 0);
    root.setAttribute ("bisSfFile", font.getFullPathName());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

/** Starts a new Scrivet, then reads the state and waits until its font is read and adopted. */
void newScrivetThenOpen (VelmoraAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.getEditorSide().resetToNewScrivet(); // as File > New Workspace does
    processor.setStateInformation (block.getData(), (int) block.getSize());

    auto* mm = juce::MessageManager::getInstance();
    auto& sources = processor.getSoundSources();

    for (int i = 0; i < 1000 && ! sources.getSoundFontPlayer().isLoaded(); ++i)
        mm->runDispatchLoopUntil (5);
}
} // namespace

void BM_ProcessorReopenMemory (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("velmora-reopen-bench", {}, false);
    folder.createDirectory();
    const auto block = scrivetPlaying (writeBigFont (folder));

    for (auto _ : state)
    {
        VelmoraAudioProcessor processor;
        newScrivetThenOpen (processor, block);
        malloc_trim (0);
        const auto first = residentMegabytes();

        for (int cycle = 1; cycle < 5; ++cycle)
            newScrivetThenOpen (processor, block);

        malloc_trim (0);
        const auto fifth = residentMegabytes();
        state.counters["firstMB"] = first;
        state.counters["fifthMB"] = fifth;
        state.counters["grownPercent"] = 100.0 * (fifth - first) / first;
        state.counters["fontMB"] =
            (double) processor.getSoundSources().getSoundFontPlayer().getFontMemoryBytes() / (1024.0 * 1024.0);
    }

    folder.deleteRecursively();
}

BENCHMARK (BM_ProcessorReopenMemory)->Unit (benchmark::kMillisecond)->Iterations (1);
