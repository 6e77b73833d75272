/*
 * Builds a processor with a running rack from a short XML state, so that tests can call the rack
 * commands and read the outcome back from the graph. The constructor installs a plug-in factory,
 * prepares the processor, restores the state and resets the rack graph, in that order; the
 * destructor undoes the first two in reverse.
 */
#pragma once

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "support/SoundFontSynthTestSupport.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/RackTestSupport.h"

using namespace velmora::processor;

namespace proctest
{
inline juce::String pluginXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

inline juce::PluginDescription effectDescription (const juce::String& name)
{
    auto d = racktest::describe (name);
    d.isInstrument = false;
    d.category = "Fx";
    return d;
}

/** A processor with a rack that is on, layer 2 playing a recorder, and the rack page's commands. */
struct CommandRack
{
    // Declared before the processor so that it is destroyed after it: the processor is handed only
    // a pointer to this factory.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    rack::RackCommands& commands = p.getRacks().getRackCommands();

    explicit CommandRack (const juce::String& graphPart = {})
    {
        // Three cases for adding an effect: a synth listed ahead of an effect, two entries without
        // an effect description, and an empty list.
        factory.typesByFile["/plugins/Both.vst3"] = { racktest::describe ("Synth"), effectDescription ("Echo") };
        factory.typesByFile["/plugins/Synths.vst3"] = { racktest::describe ("First"), racktest::describe ("Second") };
        factory.typesByFile["/plugins/None.txt"] = {};
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);

        const auto xml = "<Loomwork on=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" "
                         "gain=\"1.0\" out=\"0\"/><Layer i=\"2\" copies=\"2\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" "
                         "out=\"0\" share=\"-1\">"
                         + pluginXml (racktest::describe ("Recorder")) + "</Layer>" + graphPart + "</Loomwork>";
        auto e = juce::parseXML (xml);
        p.applyRackStateElement (*e);
        p.getRacks().resetRackGraph();
    }

    ~CommandRack()
    {
        // Playback ends first, then the pointer to the factory is withdrawn while the factory
        // still exists.
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }

    rack::graph::Graph view()
    {
        rack::graph::Graph g (nullptr);
        g.tree = p.getRacks().getRackGraph();
        return g;
    }

    juce::ValueTree node (const juce::String& id) { return view().findNodeByLegacyId (id); }

    /** G1 and G2, two mixes, G1 feeding G2. */
    bool addTwoWiredMixes (juce::String& message)
    {
        // The chain stops at the first command that fails, with that command's text left in
        // message.
        return commands.addRackNode ("mix", {}, message) == "G1" && commands.addRackNode ("mix", {}, message) == "G2"
               && commands.wireRackCards ("G1", "out", "G2", "in", message);
    }

    int undoSteps() { return proctest::countRackUndoSteps (p); }
};
} // namespace proctest
