// Feeds arbitrary bytes to the rack element reader, the way a damaged or hostile plug-in state reaches it, and
// checks what it gives back: no crash, settings within their ranges, no plug-in made from a file no scan folder
// knows, and written output that is a fixed point of reading and writing. The stored graph it read is then compiled
// into the routing the audio thread would run, and one block is rendered through it.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeXml.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "processor/rack/layers/RackElement.h"
#include "processor/rack/layers/RoutingCompiler.h"
#include "processor/rack/runtime/RackRender.h"

#include <cstdint>

using namespace velmora::processor;

namespace
{
/** An instrument that plays nothing; it keeps the state it was given. */
class Silent final : public juce::AudioProcessor
{
public:
    Silent()
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }
    const juce::String getName() const override { return "Silent"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& out) override { out = state; }
    void setStateInformation (const void* data, int size) override
    {
        state = juce::MemoryBlock (data, (size_t) juce::jmax (0, size));
    }
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::MemoryBlock state;
};

class Factory final : public rack::RackPluginFactory
{
public:
    bool isKnownPlugin (const juce::PluginDescription& d) override
    {
        return d.fileOrIdentifier == "/plugins/Known.vst3";
    }
    bool pluginCrashedLastLoad (const juce::PluginDescription& d) override { return d.name == "Crashed"; }
    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription&) override { return {}; }

    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription& d, double, int) override
    {
        require (isKnownPlugin (d) && ! pluginCrashedLastLoad (d));
        return std::make_unique<Silent>();
    }
};

struct Rack
{
    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    Factory factory;
    rack::RackElementIO io { doc, layers, lock };
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    rack::RoutingCompiler compiler { doc, renderer };

    Rack()
    {
        io.setFactory (&factory);
        io.setPlaybackDetails (48000.0, 64);
        compiler.setFactory (&factory);
        compiler.setPlaybackDetails (48000.0, 64);
        renderer.prepare (64);
    }

    /** Compiles the stored graph twice (the second keeps what the first loaded) and plays one block through it. */
    void compileAndPlay()
    {
        const juce::ScopedLock sl (lock);
        compiler.buildRackRouting (doc.rackRouting.get());
        compiler.buildRackRouting (doc.rackRouting.get());
        const auto* routing = renderer.routing.load();
        require (routing != nullptr && routing->getMaximumBlockLength() >= 4096 && compiler.getLatency() >= 0);

        for (const auto& bus : routing->buses)
            for (const auto& in : bus.inputs)
                require (in.level != nullptr && in.level->load() >= 0.0f && in.level->load() <= 1.0f && in.delay >= 0);

        for (const auto& route : routing->controlRoutes)
            require (route.slot >= 0 && route.slot < rack::numControllerSlots);

        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 32);
        rack::RackBlock block;
        block.audio = &audio;
        block.midi = &midi;
        block.sampleRate = 48000.0;
        block.controllerValues = &compiler.controllerValues;
        renderer.render (block);
    }

    std::unique_ptr<juce::XmlElement> written()
    {
        juce::XmlElement parent ("Velmora");
        io.writeRackState (parent, true);
        auto* e = parent.getChildByName ("Loomwork");
        return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
    }
};

void checkRanges (const Rack& r)
{
    for (const auto& layer : r.layers)
    {
        const auto& s = layer.settings;
        require (layer.copyCount() <= rack::Rack::maxCopies);
        require (s.zlo.load() >= 0 && s.zhi.load() <= 127 && s.vlo.load() >= 1 && s.vhi.load() <= 127);
        require (s.gain.load() >= 0.0f && s.gain.load() <= 4.0f && s.pan.load() >= -1.0f && s.pan.load() <= 1.0f);
        require (s.tr.load() >= -48 && s.tr.load() <= 48 && s.midi.load() >= 0 && s.midi.load() <= 16);
        const auto out = s.out.load();
        require (out == -1 || (out >= 0 && out <= 15) || (out >= 32 && out <= 39));
    }

    for (const auto& card : r.doc.zoneCards)
    {
        require (! card.leaves.empty() && card.leafZone.size() == card.leaves.size());

        for (auto z : card.leafZone)
            require (z >= 0 && z < card.zoneCount());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 200000)
        return 0;

    // State text reaches the reader only from an attribute of XML that passed the UTF-8 check.
    if (! juce::CharPointer_UTF8::isValidString ((const char*) data, (int) size))
        return 0;

    const auto text = juce::String::fromUTF8 ((const char*) data, (int) size);
    juce::MemoryBlock block;
    rack::decodeStateText (text, block, 4096);
    require (block.getSize() <= 4096);

    const auto element = parseXmlSafely (text);

    if (element == nullptr)
        return 0;

    Rack first;
    first.io.applyRackStateElement (*element);
    checkRanges (first);
    first.compileAndPlay();
    const auto once = first.written();

    if (once == nullptr)
        return 0;

    Rack second;
    second.io.applyRackStateElement (*once);
    checkRanges (second);
    const auto twice = second.written();
    require (twice != nullptr && rack::graph::describeTreeDifferences (*once, *twice, {}).isEmpty());
    return 0;
}
