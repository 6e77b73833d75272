// Feeds arbitrary bytes to the readers of a hosted plug-in's part of a saved state, as a hostile or damaged Scrivet
// carries it, without ever loading a plug-in: the first byte picks the reader, the rest is its text. The readers:
// the synth host's element (as a document restores it, and as an instance link hands it over), the effect chain's,
// the MIDI generator slot's, the state text of a hosted instance, and a plug-in description cache file. Every
// folder a document's plug-in may come from is an empty one of the run's own, and the run's home is another, so
// no reference the input names is trusted and nothing is loaded; each reader keeps what it cannot load for the
// next save.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzXmlInput.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/SynthHost.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora::processor;

namespace
{
juce::File makeHome()
{
    const auto home = fuzzrun::makeOwnHome ("hosted-state-fuzz");
    home.getChildFile ("plugins").createDirectory();
    return home;
}

struct Hosts
{
    explicit Hosts (const juce::File& folder)
    {
        const auto folders = [folder] { return juce::Array<juce::File> { folder }; };
        const auto trust = [folder] (const juce::String& reference, const juce::String& formatName)
        {
            plugintrust::Sources sources;
            sources.folders = { folder };
            return plugintrust::check (reference, formatName, sources);
        };

        synth.getScanFolders = folders;
        synth.isInCatalogue = [] (const juce::String&) { return false; };
        chain.getScanFolders = folders;
        chain.checkTrust = trust;
        generator.getScanFolders = folders;
        generator.checkTrust = trust;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    SynthHost synth;
    FxChain chain;
    MidiGeneratorSlot generator;
};

void restoreSynth (Hosts& hosts, const juce::XmlElement& element, bool fromLink)
{
    if (fromLink)
        hosts.synth.markLoadFromLink();

    hosts.synth.restoreState (element);
    require (hosts.synth.getPluginInstance() == nullptr);

    const auto saved = hosts.synth.saveState();
    require (saved != nullptr && saved->hasTagName ("HostedPlugin"));
    hosts.synth.unloadPlugin();
}

void restoreChain (Hosts& hosts, const juce::XmlElement& element)
{
    hosts.chain.restoreState (element, hosts.synth.getFormatManager(), [] {});

    for (int i = 0; i < FxChain::numSlots; ++i)
    {
        const auto& slot = hosts.chain.getSlot (i);
        require (slot.instance == nullptr);
        require (slot.mix >= 0.0f && slot.mix <= 1.0f && slot.gain >= 0.0f && slot.gain <= FxChain::maxGain);
    }

    require (hosts.chain.writeState() != nullptr);

    for (int i = 0; i < FxChain::numSlots; ++i)
        hosts.chain.clearSlot (i);
}

void restoreGenerator (Hosts& hosts, const juce::XmlElement& element)
{
    hosts.generator.restoreState (element, hosts.synth.getFormatManager(), [] {});
    require (! hosts.generator.hasPlugin());
    require (hosts.generator.writeState() != nullptr);
    hosts.generator.unload();
}

void decodeInstanceState (const juce::String& text)
{
    juce::MemoryBlock block;

    if (! rack::decodeStateText (text, block, 1 << 20))
    {
        require (block.isEmpty());
        return;
    }

    require (block.getSize() <= (size_t) (1 << 20) && block.getSize() <= (size_t) text.getNumBytesAsUTF8());

    juce::MemoryBlock again;
    require (rack::decodeStateText (block.toBase64Encoding(), again, 1 << 20) && again.getSize() == block.getSize());
    require (block.isEmpty() || again == block);
}

void readCache (const juce::String& text)
{
    PluginBinaryStamp stamp;
    stamp.size = 1234;
    stamp.modified = 5678;
    bool stale = false;

    if (auto description = readCachedDescriptionText (text, stamp, stale))
        require (! stale);

    require (readCachedDescriptionText (text, PluginBinaryStamp(), stale) == nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto home = makeHome();
    // Never destroyed: singletons made later would be gone before the framework's shutdown at exit.
    static auto& hosts = *new Hosts (home.getChildFile ("plugins"));

    if (size < 1 || size > 256 * 1024)
        return 0;

    const int reader = data[0] % 6;

    if (reader >= 4)
    {
        const auto text = stringFromUtf8Strictly ((const char*) data + 1, size - 1);

        if (reader == 4)
            decodeInstanceState (text.trim());
        else
            readCache (text);

        return 0;
    }

    const auto element = xmlOfFuzzInput (data + 1, size - 1);

    if (element == nullptr)
        return 0;

    if (reader < 2)
        restoreSynth (hosts, *element, reader == 1);
    else if (reader == 2)
        restoreChain (hosts, *element);
    else
        restoreGenerator (hosts, *element);

    return 0;
}
