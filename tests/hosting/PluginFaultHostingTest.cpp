// A plug-in that faults in its audio callback, hosted by the whole processor as the main instrument, a rack
// layer, a rack layer's effect and an effect slot after the instrument: the process goes on, the plug-in goes silent and says so, and the saves after
// the fault keep it as it was before. Each scene runs in a child run of this executable, which ends at once
// afterwards: the faulted instances are never destroyed, and must not race the exit's static destructors.

#include "SynthHostTestSupport.h"

#include "editor/loomwork/LoomworkSnapshotBuilder.h"
#include "platform/PluginGuard.h"
#include "processor/VelmoraAudioProcessor.h"
#include "rack/runtime/RackEffects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace testsupport;

namespace
{
constexpr const char* sceneVariable = "VELMORA_PLUGIN_FAULT_SCENE";
constexpr int blockSize = 256;
const juce::String probeName = "Velmora Test Block 4 Crash";

juce::String descriptionXml (const juce::String& productName)
{
    SynthHost host;
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, testPlugin (productName).getFullPathName());
    return found.isEmpty()
               ? juce::String()
               : found.getFirst()->createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void trustTestPlugins (VelmoraAudioProcessor& p)
{
    const auto folder = juce::File (VELMORA_TEST_PLUGIN_DIR);
    p.getSynthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
    p.getFxChain().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
}

juce::MemoryBlock saveBlock (VelmoraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& block)
{
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

juce::String text (const juce::XmlElement* e)
{
    return e != nullptr ? e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : "(none)";
}

/** What a save holds of the probe: its reference, its state and (main slot) the recent paths, as text. */
juce::StringArray probeParts (const juce::String& scene, const juce::XmlElement* root)
{
    if (root == nullptr)
        return { "(no state)" };

    if (scene == "main")
    {
        const auto* hosted = root->getChildByName ("HostedPlugin");

        if (hosted == nullptr)
            return { "(no HostedPlugin)" };

        return { text (hosted->getChildByName ("PLUGIN")), hosted->getStringAttribute ("filePath"),
                 text (hosted->getChildByName ("PluginState")), text (hosted->getChildByName ("RecentPaths")) };
    }

    if (scene == "fxchain")
    {
        const auto* chain = root->getChildByName ("FxChain");
        const auto* slot = chain != nullptr ? chain->getChildByAttribute ("index", "0") : nullptr;

        if (slot == nullptr)
            return { "(no effect slot)" };

        return { slot->getStringAttribute ("file"), slot->getStringAttribute ("name"),
                 slot->getStringAttribute ("state") };
    }

    const auto* rack = root->getChildByName ("Loomwork");
    const auto* layer = rack != nullptr ? rack->getChildByAttribute ("i", "1") : nullptr;

    if (layer == nullptr)
        return { "(no layer 1)" };

    const auto* holder = scene == "effect" ? layer->getChildByName ("Fx") : layer;

    if (holder == nullptr)
        return { "(no effect)" };

    return { text (holder->getChildByName ("PLUGIN")), holder->getStringAttribute ("state", "(no state)") };
}

/** A state of the test instruments (their gain, then their bend range, as the plug-in writes them). */
juce::String instrumentStateText()
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeFloat (0.75f);
    out.writeFloat (47.0f / 95.0f);
    out.flush();
    return block.toBase64Encoding();
}

/** Puts the scene's plug-ins in place and waits until they run. */
bool loadScene (VelmoraAudioProcessor& p, const juce::String& scene)
{
    if (scene == "main")
        return loadAndWait (p.getSynthHost(), testPlugin (probeName).getFullPathName()).ok;

    if (scene == "fxchain")
    {
        auto done = std::make_shared<int> (0);
        p.getFxChain().loadSlot (0, testPlugin (probeName).getFullPathName(), p.getSynthHost().getFormatManager(),
                                 [done] (bool ok, const juce::String&) { *done = ok ? 1 : -1; });
        return pumpUntil ([done] { return *done != 0; }, 10000) && *done == 1;
    }

    const auto state = "state=\"" + instrumentStateText() + "\"";
    const auto synth = scene == "effect" ? descriptionXml ("Velmora Test Sine") : descriptionXml (probeName);
    const auto effect =
        scene == "effect" ? "<Fx mix=\"1.0\" " + state + ">" + descriptionXml (probeName) + "</Fx>" : juce::String();
    auto root = juce::parseXML ("<Velmora><Loomwork on=\"0\"><Layer i=\"1\" copies=\"2\" zlo=\"0\" zhi=\"127\" "
                                "gain=\"1.0\" out=\"0\" share=\"-1\" "
                                + state + ">" + synth + effect + "</Layer></Loomwork></Velmora>");
    p.loadRackState (*root);

    return pumpUntil (
        [&]
        {
            const auto& layer = p.getRackDocument().layers[1];
            return layer.inUse && p.getRackLayer (1).copyCount() == 2
                   && (scene != "effect" || (! layer.effects.empty() && layer.effects[0].instance != nullptr));
        },
        10000);
}

/** True once the scene's probe has faulted. */
bool probeFaulted (VelmoraAudioProcessor& p, const juce::String& scene)
{
    if (scene == "main")
        return pluginguard::hasFaulted (p.getSynthHost().getPluginInstance());

    if (scene == "fxchain")
        return pluginguard::hasFaulted (p.getFxChain().getSlot (0).plugin.get());

    if (scene == "layer")
        return p.getRackLayer (1).hasFaulted();

    const auto& effects = p.getRackDocument().layers[1].effects;
    return ! effects.empty() && pluginguard::hasFaulted (effects[0].instance.get());
}

/** How loud the probe's own output was in the last block: the host's output (the main instrument, or the built-in
    synth through the effect slot), the layer's copies, the layer effect's bus. */
float probeLevel (VelmoraAudioProcessor& p, const juce::String& scene, const juce::AudioBuffer<float>& out)
{
    if (scene == "main" || scene == "fxchain")
        return out.getMagnitude (0, blockSize);

    if (scene == "layer")
    {
        float level = 0.0f;

        if (const auto* set = p.getRackLayer (1).getCopySet())
            for (const auto& copy : set->copies)
                level = juce::jmax (level, copy->buffer.getMagnitude (0, blockSize));

        return level;
    }

    const auto* effects = p.getRackLayer (1).getEffects();
    return effects != nullptr ? effects->bus.getMagnitude (0, blockSize) : -1.0f;
}

void runScene (const juce::String& scene)
{
    const auto line = [] (const juce::String& key, const juce::String& value)
    { std::cout << key << " " << value << std::endl; };

    VelmoraAudioProcessor p;
    trustTestPlugins (p);
    p.prepareToPlay (48000.0, blockSize);
    line ("LOADED", loadScene (p, scene) ? "yes" : "no");

    const auto before = saveBlock (p);
    const auto beforeParts = probeParts (scene, parse (before).get());

    juce::AudioBuffer<float> out (juce::jmax (2, p.getTotalNumOutputChannels()), blockSize);
    const auto play = [&] (bool withNotes)
    {
        juce::MidiBuffer midi;

        if (withNotes)
            for (int i = 0; i < 2; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (2 + i, 60 + 7 * i, (juce::uint8) 100), 0);

        out.clear();
        p.processBlock (out, midi);
        return probeLevel (p, scene, out);
    };

    // The main instrument stays muted for two seconds after its load; its first blocks come after that.
    if (scene == "main")
        for (int b = 0; b < 48000 * 2 / blockSize + 8 && ! p.getSynthHost().warmUpFinished.load(); ++b)
            play (false);

    float sounded = play (true);

    for (int b = 0; b < 2; ++b)
        sounded = juce::jmax (sounded, play (false));

    line ("SOUNDED", sounded > 0.0f ? "yes" : "no");

    for (int b = 0; b < 8; ++b)
        play (false);

    float after = 0.0f;

    for (int b = 0; b < 4; ++b)
        after = juce::jmax (after, play (b == 0));

    line ("FAULTED", probeFaulted (p, scene) ? "yes" : "no");
    line ("AFTER", after == 0.0f ? "silent" : "sound " + juce::String (after));

    // The message thread takes its turn: the host's timer sees the fault, the rack page its card.
    pumpUntil ([] { return false; }, 600);

    if (scene == "layer" || scene == "effect")
    {
        const auto snapshot = buildLoomworkSnapshot (p);
        bool shown = false;

        for (const auto& l : snapshot.layers)
            if (l.index == 1)
                shown = scene == "layer" ? l.faulted : (! l.effects.empty() && l.effects[0].faulted);

        line ("SHOWN", shown ? "yes" : "no");
    }

    const auto saved = saveBlock (p);
    const auto savedParts = probeParts (scene, parse (saved).get());
    line ("KEPT", savedParts == beforeParts ? "yes" : "no: " + savedParts.joinIntoString (" | "));
    line ("BEFORE", beforeParts.joinIntoString (" | "));

    // The saved state read again brings the plug-in back as it was before the fault.
    VelmoraAudioProcessor reloaded;
    trustTestPlugins (reloaded);
    reloaded.prepareToPlay (48000.0, blockSize);
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto back = pumpUntil (
        [&]
        {
            if (scene == "main")
                return reloaded.getSynthHost().isPluginReady() && ! reloaded.getSynthHost().loading.load();

            if (scene == "fxchain")
                return reloaded.getFxChain().getSlot (0).plugin != nullptr;

            const auto& layer = reloaded.getRackDocument().layers[1];
            return layer.inUse
                   && (scene != "effect" || (! layer.effects.empty() && layer.effects[0].instance != nullptr));
        },
        10000);
    const auto reloadedParts = probeParts (scene, parse (saveBlock (reloaded)).get());
    line ("RELOADED", back && reloadedParts == beforeParts ? "yes" : "no: " + reloadedParts.joinIntoString (" | "));
    line ("SCENE-DONE", scene);
    std::fflush (stdout);
    std::_Exit (0);
}

juce::String runSceneInChild (const juce::String& scene)
{
    setenv (sceneVariable, scene.toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=PluginFaultChild.Scene" });
    unsetenv (sceneVariable);

    if (! started)
        return "(not started)";

    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return output;
}
} // namespace

TEST (PluginFaultChild, Scene)
{
    const auto* scene = std::getenv (sceneVariable);

    if (scene == nullptr)
        GTEST_SKIP() << "only run as the child of the plug-in fault tests";

    runScene (scene);
}

TEST (PluginFaultHosting, AProbeFaultingFromItsFourthBlockIsSilencedShownAndKeptAsItWasInEverySlot)
{
    for (const juce::String scene : { "main", "layer", "effect", "fxchain" })
    {
        const auto output = runSceneInChild (scene);
        const auto value = [&output] (const juce::String& key) {
            return output.fromFirstOccurrenceOf ("\n" + key + " ", false, false)
                .upToFirstOccurrenceOf ("\n", false, false);
        };

        // The process that hosts the probe lives through the fault.
        ASSERT_EQ (value ("SCENE-DONE"), scene) << output;
        EXPECT_EQ (value ("LOADED"), "yes") << scene;
        EXPECT_EQ (value ("SOUNDED"), "yes") << scene;
        EXPECT_EQ (value ("FAULTED"), "yes") << scene;
        EXPECT_EQ (value ("AFTER"), "silent") << scene;

        if (scene == "layer" || scene == "effect")
            EXPECT_EQ (value ("SHOWN"), "yes") << scene;

        // Saved after the fault, and read again: the reference and state as before it, byte for byte.
        EXPECT_FALSE (value ("BEFORE").startsWith ("(")) << scene << ": " << value ("BEFORE");
        EXPECT_TRUE (value ("BEFORE").contains (probeName)) << scene << ": " << value ("BEFORE");
        EXPECT_EQ (value ("KEPT"), "yes") << scene;
        EXPECT_EQ (value ("RELOADED"), "yes") << scene;
    }
}
