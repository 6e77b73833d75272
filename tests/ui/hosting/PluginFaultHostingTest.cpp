// Plug-ins that fault inside the host's calls, hosted by the whole processor as the main instrument, a rack layer, a
// rack layer's effect, an effect of the rack's graph and an effect slot after the instrument. One faults in its audio
// callback, one when the host sets a parameter, one in a parameter's text (the user types a value into its parameter
// view), one in its constructor: the process goes on, the plug-in goes silent and says so, and the saves after the
// fault keep it as it was before. Each scene runs in a child run of this executable, which ends at once afterwards:
// the faulted instances are never destroyed, and must not race the exit's static destructors.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxSlotLoading.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/runtime/RackEffects.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"
#include "ui/hosting/GenericParameterView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace velmora::ui;

using namespace testsupport;

namespace
{
constexpr const char* sceneVariable = "VELMORA_PLUGIN_FAULT_SCENE";
constexpr int blockSize = 256;
const juce::String blockProbe = "Velmora Test Block 4 Crash";
const juce::String parameterProbe = "Velmora Test Param Crash";
const juce::String constructorProbe = "Velmora Test Ctor Crash";
const juce::String textProbe = "Velmora Test Text Crash";
const juce::String hangProbe = "Velmora Test Block 4 Hang";

/** The text probe's parameters fault in their texts while the file this names exists. */
constexpr const char* armedVariable = "VELMORA_TEST_FAULT_ARMED";

/** The parameter probe faults when the host sets its gain into 0.31 .. 0.32. */
constexpr float poisonGain = 0.3125f;

/** One child run: the slot the probe sits in and the probe ("block" faults in its audio callback from its fourth
    block, "parameter" when the host sets its gain, "text" in a parameter's text once armed). */
struct Scene
{
    juce::String slot, probe;

    bool byParameter() const { return probe == "parameter"; }
    bool byText() const { return probe == "text"; }
    juce::String probeName() const
    {
        return byParameter() ? parameterProbe : byText() ? textProbe : probe == "hang" ? hangProbe : blockProbe;
    }
    bool inRack() const { return slot == "layer" || slot == "effect" || slot == "graph"; }
    juce::String text() const { return slot + ":" + probe; }
};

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
    p.getSoundSources().getSynthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
    p.getSoundSources().getFxChain().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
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
juce::StringArray probeParts (const juce::String& slot, const juce::XmlElement* root)
{
    if (root == nullptr)
        return { "(no state)" };

    if (slot == "main")
    {
        const auto* hosted = root->getChildByName ("HostedPlugin");

        if (hosted == nullptr)
            return { "(no HostedPlugin)" };

        return { text (hosted->getChildByName ("PLUGIN")), hosted->getStringAttribute ("filePath"),
                 text (hosted->getChildByName ("PluginState")), text (hosted->getChildByName ("RecentPaths")) };
    }

    if (slot == "fxchain")
    {
        const auto* chain = root->getChildByName ("FxChain");
        const auto* entry = chain != nullptr ? chain->getChildByAttribute ("index", "0") : nullptr;

        if (entry == nullptr)
            return { "(no effect slot)" };

        return { entry->getStringAttribute ("file"), entry->getStringAttribute ("name"),
                 entry->getStringAttribute ("state") };
    }

    const auto* rack = root->getChildByName ("Loomwork");

    if (slot == "graph")
    {
        const auto* graph = rack != nullptr ? rack->getChildByName ("Graph") : nullptr;
        const auto* node = graph != nullptr ? graph->getChildByAttribute ("id", "G1") : nullptr;

        if (node == nullptr)
            return { "(no graph effect)" };

        return { text (node->getChildByName ("PLUGIN")), node->getStringAttribute ("state", "(no state)") };
    }

    const auto* layer = rack != nullptr ? rack->getChildByAttribute ("i", "1") : nullptr;

    if (layer == nullptr)
        return { "(no layer 1)" };

    const auto* holder = slot == "effect" ? layer->getChildByName ("Fx") : layer;

    if (holder == nullptr)
        return { "(no effect)" };

    return { text (holder->getChildByName ("PLUGIN")), holder->getStringAttribute ("state", "(no state)") };
}

/** A state of the test instruments (their gain, then their bend range, as the plug-in writes them). */
juce::MemoryBlock instrumentState (float gain)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeFloat (gain);
    out.writeFloat (47.0f / 95.0f);
    out.flush();
    return block;
}

/** The instance's own state with its gain set to gain: the first number of the plug-in's part of the VST3 state
    (the component's, which starts with what the plug-in itself wrote). */
juce::MemoryBlock withGain (juce::AudioProcessor& instance, float gain)
{
    juce::MemoryBlock state;
    pluginguard::getState (instance, state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock part;

    if (component == nullptr || ! part.fromBase64Encoding (component->getAllSubText()) || part.getSize() < 4)
        return {};

    juce::MemoryOutputStream first;
    first.writeFloat (gain);
    part.copyFrom (first.getData(), 0, 4);
    component->deleteAllTextElements();
    component->addTextElement (part.toBase64Encoding());
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

const juce::AudioProcessor* graphEffect (VelmoraAudioProcessor& p)
{
    const auto& effects = VelmoraAudioProcessorTestAccess::moduleEffects (p);
    const auto found = effects.find ("G1");
    return found != effects.end() ? found->second.plugin.get() : nullptr;
}

/** True once the scene's plug-ins are in place and made. */
bool sceneLoaded (VelmoraAudioProcessor& p, const Scene& scene)
{
    if (scene.slot == "main")
        return p.getSoundSources().getSynthHost().isPluginReady()
               && ! p.getSoundSources().getSynthHost().loading.load();

    if (scene.slot == "fxchain")
        return p.getSoundSources().getFxChain().getSlot (0).instance != nullptr;

    if (scene.slot == "graph")
        return graphEffect (p) != nullptr && p.getRacks().getRackDocument().layers[1].inUse;

    const auto& layer = p.getRacks().getRackDocument().layers[1];

    if (! layer.inUse || p.getRacks().getRackLayer (1).copyCount() != 2)
        return false;

    if (scene.slot != "effect")
        return true;

    return ! layer.effects.empty() && layer.effects[0].instance != nullptr
           && (! scene.byParameter() || layer.effects[0].copyInstances.size() == 2);
}

/** Puts the scene's plug-ins in place and waits until they run. */
bool loadScene (VelmoraAudioProcessor& p, const Scene& scene)
{
    if (scene.slot == "main")
        return loadAndWait (p.getSoundSources().getSynthHost(), testPlugin (scene.probeName()).getFullPathName()).ok;

    if (scene.slot == "fxchain")
    {
        auto done = std::make_shared<int> (0);
        p.getSoundSources().getFxChain().loadSlotPlugin (
            0, testPlugin (scene.probeName()).getFullPathName(), p.getSoundSources().getSynthHost().getFormatManager(),
            [done] (bool ok, const juce::String&) { *done = ok ? 1 : -1; });
        return pumpUntil ([done] { return *done != 0; }, 10000) && *done == 1;
    }

    // A layer of two copies, the probe as its synth or as its effect (one per copy for the parameter probe, which
    // the copies' effects follow), or as an effect of the graph that the layer feeds.
    const auto state = "state=\"" + instrumentState (0.75f).toBase64Encoding() + "\"";
    const auto probe = descriptionXml (scene.probeName());
    const auto synth = scene.slot == "layer" ? probe : descriptionXml ("Velmora Test Sine");
    const auto effect = scene.slot != "effect" ? juce::String()
                        : scene.byParameter()  ? "<Fx perNote=\"1\" mix=\"1.0\" " + state + ">" + probe + "</Fx>"
                                               : "<Fx mix=\"1.0\" " + state + ">" + probe + "</Fx>";
    const auto graph = scene.slot != "graph"
                           ? juce::String()
                           : "<Graph><Node id=\"G1\" type=\"fx\" " + state + ">" + probe
                                 + "</Node><Edge from=\"L1\" fromPort=\"audio\" to=\"G1\" toPort=\"in\"/>"
                                   "<Edge from=\"G1\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph>";
    // The layer sends its sound to the graph through its capture slot (32 + its number).
    const auto out = juce::String (scene.slot == "graph" ? 33 : 0);
    auto root = juce::parseXML ("<Velmora><Loomwork on=\"0\"><Layer i=\"1\" copies=\"2\" zlo=\"0\" zhi=\"127\" "
                                "gain=\"1.0\" out=\""
                                + out + "\" share=\"-1\" " + state + ">" + synth + effect + "</Layer>" + graph
                                + "</Loomwork></Velmora>");
    p.loadRackState (*root);
    return pumpUntil ([&] { return sceneLoaded (p, scene); }, 10000);
}

/** The instances of the scene's probe (a layer's copies and its leader, an effect's instance and its copies). */
std::vector<const juce::AudioProcessor*> probeInstances (VelmoraAudioProcessor& p, const Scene& scene)
{
    if (scene.slot == "main")
        return { p.getSoundSources().getSynthHost().getPluginInstance() };

    if (scene.slot == "fxchain")
        return { p.getSoundSources().getFxChain().getSlot (0).instance.get() };

    if (scene.slot == "graph")
        return { graphEffect (p) };

    const auto& layer = p.getRacks().getRackDocument().layers[1];
    std::vector<const juce::AudioProcessor*> instances;

    if (scene.slot == "layer")
    {
        instances.push_back (layer.plugin.get());

        if (const auto* set = p.getRacks().getRackLayer (1).getCopySet())
            for (const auto& copy : set->copies)
                instances.push_back (copy->instance.get());
    }
    else if (! layer.effects.empty())
    {
        instances.push_back (layer.effects[0].instance.get());

        for (const auto& copy : layer.effects[0].copyInstances)
            instances.push_back (copy.get());
    }

    return instances;
}

/** How loud the probe's own output was in the last block: the host's output (the main instrument, or the built-in
    synth through the effect slot), the layer's copies (after their own effects), the layer effect's bus, the graph
    effect's bus. */
float probeLevel (VelmoraAudioProcessor& p, const Scene& scene, const juce::AudioBuffer<float>& out)
{
    if (scene.slot == "main" || scene.slot == "fxchain")
        return out.getMagnitude (0, blockSize);

    if (scene.slot == "graph")
    {
        const auto* routing = VelmoraAudioProcessorTestAccess::racks (p).rackRenderer.routing.load();

        if (routing != nullptr)
            for (const auto& bus : routing->buses)
                if (bus.plugin != nullptr && bus.plugin == graphEffect (p))
                    return bus.processing.getMagnitude (0, blockSize);

        return -1.0f;
    }

    if (scene.slot == "layer" || scene.byParameter())
    {
        float level = 0.0f;

        if (const auto* set = p.getRacks().getRackLayer (1).getCopySet())
            for (const auto& copy : set->copies)
                level = juce::jmax (level, copy->buffer.getMagnitude (0, blockSize));

        return level;
    }

    const auto* effects = p.getRacks().getRackLayer (1).getEffects();
    return effects != nullptr ? effects->bus.getMagnitude (0, blockSize) : -1.0f;
}

/** True when the rack page's snapshot shows the scene's layer, effect or graph effect as faulted. */
bool shownFaulted (VelmoraAudioProcessor& p, const Scene& scene)
{
    const auto snapshot = buildLoomworkSnapshot (p.getEditorSide());

    if (scene.slot == "graph")
        return std::any_of (snapshot.nodes.begin(), snapshot.nodes.end(),
                            [] (const auto& node) { return node.id == "G1" && node.faulted; });

    for (const auto& l : snapshot.layers)
        if (l.index == 1)
            return scene.slot == "layer" ? l.faulted : (! l.effects.empty() && l.effects[0].faulted);

    return false;
}

/** Readies the parameter probe's fault: a rack probe's leader (the layer's own instance, the per-copy effect's
    template) gets a state with the poison gain, as if the user had set it in its window; its own state read takes
    it. The copies follow their leader with the next mirror pass. */
void readyParameterFault (VelmoraAudioProcessor& p, const Scene& scene)
{
    const auto& layer = p.getRacks().getRackDocument().layers[1];
    auto* leader = scene.slot == "layer"    ? layer.plugin.get()
                   : scene.slot == "effect" ? layer.effects[0].instance.get()
                                            : nullptr;

    if (leader != nullptr)
        pluginguard::setState (*leader, withGain (*leader, poisonGain));
}

/** Sets the parameter probe's gain to the poison through the host: the main instrument's gain by "Param 1" (mapped
    to its first parameter), the effect slot's by a slot mapped to it, each as a host's automation on the message
    thread; in the rack, the mirror pass sets the copies. */
void triggerParameterFault (VelmoraAudioProcessor& p, const Scene& scene)
{
    if (scene.slot == "main" || scene.slot == "fxchain")
    {
        const auto slot = scene.slot == "main" ? 0 : 20;

        if (scene.slot == "fxchain")
            p.getHostParameters().getParameterMapping().mapParameter (slot, 0, "Gain", 0);

        for (auto* parameter : p.getParameters())
            if (auto* mapped = dynamic_cast<MappableParameter*> (parameter);
                mapped != nullptr && mapped->getSlotIndex() == slot)
                mapped->setValueNotifyingHost (poisonGain);

        return;
    }

    pumpUntil ([] { return false; }, 300);
}

/** The user opens the parameter view of the slot's plug-in, types a value into its first row's text box and leaves
    it: the box takes the text as its editor closes (as on return, without waiting for the message queue, whose
    timers would meanwhile see the fault) and the plug-in reads it (armed by then, the text probe faults in it). */
void typeIntoParameterView (const juce::AudioProcessor* instance)
{
    if (instance == nullptr)
        return;

    GenericParameterView view (const_cast<juce::AudioProcessor&> (*instance));
    auto* slider = view.getSlider (0);
    auto* box = slider != nullptr ? dynamic_cast<juce::Label*> (slider->getChildComponent (0)) : nullptr;

    if (box == nullptr)
        return;

    juce::File (juce::String (std::getenv (armedVariable))).create();
    box->showEditor();

    if (auto* editor = box->getCurrentTextEditor())
    {
        editor->setText ("0.4", false);
        box->hideEditor (false);
    }
}

void runScene (const Scene& scene)
{
    const auto line = [] (const juce::String& key, const juce::String& value)
    { std::cout << key << " " << value << std::endl; };

    VelmoraAudioProcessor p;
    trustTestPlugins (p);
    p.prepareToPlay (48000.0, blockSize);
    line ("LOADED", loadScene (p, scene) ? "yes" : "no");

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
    if (scene.slot == "main")
        for (int b = 0; b < 48000 * 2 / blockSize + 8 && ! p.getSoundSources().getSynthHost().warmUpFinished.load();
             ++b)
            play (false);

    juce::MemoryBlock before;

    if (! scene.byParameter())
        before = saveBlock (p);

    float sounded = play (true);

    for (int b = 0; b < 2; ++b)
        sounded = juce::jmax (sounded, play (false));

    line ("SOUNDED", sounded > 0.0f ? "yes" : "no");
    const auto instances = probeInstances (p, scene);

    if (scene.byText())
    {
        typeIntoParameterView (instances.empty() ? nullptr : instances.front());

        // The view was the layer leader's: the next mirror pass finds it faulted and silences the copies.
        if (scene.slot == "layer")
            pumpUntil ([&] { return p.getRacks().getRackLayer (1).hasFaulted(); }, 10000);
    }

    if (scene.byParameter())
    {
        readyParameterFault (p, scene);
        before = saveBlock (p);
        triggerParameterFault (p, scene);
    }

    const auto beforeParts = probeParts (scene.slot, parse (before).get());

    for (int b = 0; b < 8; ++b)
        play (false);

    float after = 0.0f;

    for (int b = 0; b < 4; ++b)
        after = juce::jmax (after, play (b == 0));

    const auto faulted = std::any_of (instances.begin(), instances.end(),
                                      [] (const auto* instance) { return pluginguard::hasFaulted (instance); });
    line ("FAULTED", faulted ? "yes" : "no");

    for (const auto* instance : instances)
        if (pluginguard::hasFaulted (instance))
        {
            line ("CALL", pluginguard::describeFault (instance));
            break;
        }

    line ("AFTER", after == 0.0f ? "silent" : "sound " + juce::String (after));

    // The message thread takes its turn: the host's timer sees the fault, the rack page its card.
    pumpUntil ([] { return false; }, 600);

    if (scene.inRack())
        line ("SHOWN", shownFaulted (p, scene) ? "yes" : "no");

    const auto saved = saveBlock (p);
    const auto savedParts = probeParts (scene.slot, parse (saved).get());
    line ("KEPT", savedParts == beforeParts ? "yes" : "no: " + savedParts.joinIntoString (" | "));
    line ("BEFORE", beforeParts.joinIntoString (" | "));

    // The saved state read again brings the plug-in back as it was before the fault.
    VelmoraAudioProcessor reloaded;
    trustTestPlugins (reloaded);
    reloaded.prepareToPlay (48000.0, blockSize);
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto back = pumpUntil ([&] { return sceneLoaded (reloaded, scene); }, 10000);
    const auto reloadedParts = probeParts (scene.slot, parse (saveBlock (reloaded)).get());
    line ("RELOADED", back && reloadedParts == beforeParts ? "yes" : "no: " + reloadedParts.joinIntoString (" | "));
    line ("SCENE-DONE", scene.text());
    std::fflush (stdout);
    std::_Exit (0);
}

/** A plug-in whose constructor faults, loaded into a slot: the load fails and says why, the slot keeps what the
    document had, and the host goes on (the test sine loads and plays in the main slot afterwards). "main" loads it
    from its file (its scan makes an instance), "restore" reads a document with it as the main instrument (its
    description cached, so only the creation runs), "layer" reads a rack layer of it, "fxchain" loads it as an
    effect. */
void runConstructorScene (const juce::String& slot)
{
    const auto line = [] (const juce::String& key, const juce::String& value)
    { std::cout << key << " " << value << std::endl; };

    VelmoraAudioProcessor p;
    trustTestPlugins (p);
    p.prepareToPlay (48000.0, blockSize);
    const auto path = testPlugin (constructorProbe).getFullPathName();
    const auto description = describeWithoutLoading (p.getSoundSources().getSynthHost(), constructorProbe, "Vts2");
    const auto descriptionText =
        description.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    juce::String message;
    bool refused = false;

    if (slot == "main")
    {
        getPluginCacheFile (path).deleteFile(); // its scan runs
        const auto result = loadAndWait (p.getSoundSources().getSynthHost(), path);
        refused = result.finished && ! result.ok;
        message = result.message;
    }
    else if (slot == "restore")
    {
        saveCachedDescription (path, description);
        auto root = juce::parseXML ("<HostedPlugin filePath=\"" + path + "\">" + descriptionText + "</HostedPlugin>");
        p.getSoundSources().getSynthHost().restoreState (*root);
        pumpUntil ([&] { return ! p.getSoundSources().getSynthHost().loading.load(); }, 10000);
        refused = ! p.getSoundSources().getSynthHost().isPluginReady();
        const auto saved = p.getSoundSources().getSynthHost().saveState();
        message = saved != nullptr && saved->getChildByName ("PLUGIN") != nullptr ? "kept in the document"
                                                                                  : "dropped from the document";
    }
    else if (slot == "layer")
    {
        const auto state = juce::MemoryBlock ("kept", 4).toBase64Encoding();
        auto root = juce::parseXML ("<Velmora><Loomwork on=\"0\"><Layer i=\"1\" copies=\"2\" state=\"" + state + "\">"
                                    + descriptionText + "</Layer></Loomwork></Velmora>");
        p.loadRackState (*root);
        pumpUntil ([] { return false; }, 500);
        refused = ! p.getRacks().getRackDocument().layers[1].inUse || p.getRacks().getRackLayer (1).copyCount() == 0;
        const auto written = parse (saveBlock (p));
        const auto* rack = written != nullptr ? written->getChildByName ("Loomwork") : nullptr;
        const auto* layer = rack != nullptr ? rack->getChildByAttribute ("i", "1") : nullptr;
        message = layer != nullptr && layer->getStringAttribute ("state") == state ? "kept in the document"
                                                                                   : "dropped from the document";
    }
    else if (slot == "fxchain")
    {
        auto done = std::make_shared<int> (0);
        auto reason = std::make_shared<juce::String>();
        p.getSoundSources().getFxChain().loadSlotPlugin (0, path, p.getSoundSources().getSynthHost().getFormatManager(),
                                                         [done, reason] (bool ok, const juce::String& why)
                                                         {
                                                             *done = ok ? 1 : -1;
                                                             *reason = why;
                                                         });
        pumpUntil ([done] { return *done != 0; }, 10000);
        refused = *done == -1;
        message = *reason;
    }

    line ("REFUSED", refused ? "yes" : "no");
    line ("MESSAGE", message.replace ("\n", " "));
    line ("MARKED", pluginguard::moduleFaulted (path) ? "yes" : "no");

    // The host goes on: the test sine loads in the main slot and plays.
    const auto sine =
        loadAndWait (p.getSoundSources().getSynthHost(), testPlugin ("Velmora Test Sine").getFullPathName());
    renderPastWarmUp (p.getSoundSources().getSynthHost(), blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    const auto played = renderBlocks (p.getSoundSources().getSynthHost(), blockSize, 4, midi);
    line ("NEXT", sine.ok && played.getMagnitude (0, 0, played.getNumSamples()) > 0.0f ? "plays" : "fails");
    line ("SCENE-DONE", "constructor:" + slot);
    std::fflush (stdout);
    std::_Exit (0);
}

juce::String runSceneInChild (const juce::String& scene)
{
    const auto armed = juce::File::createTempFile ("armed");
    setenv (sceneVariable, scene.toRawUTF8(), 1);
    setenv (armedVariable, armed.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=PluginFaultChild.Scene" });
    unsetenv (sceneVariable);
    unsetenv (armedVariable);

    if (! started)
        return "(not started)";

    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    armed.deleteFile();
    return output;
}

/** The value a child's output gives a key ("KEY value" lines). */
juce::String valueIn (const juce::String& output, const juce::String& key)
{
    return output.fromFirstOccurrenceOf ("\n" + key + " ", false, false).upToFirstOccurrenceOf ("\n", false, false);
}

/** Runs a probe in each of the slots and checks that each host lived through the fault (inside the call named),
    silenced the plug-in, showed it and saved it as before. */
void expectSurvivedInEverySlot (const juce::String& probe, const juce::StringArray& slots, const juce::String& name,
                                const juce::String& call)
{
    for (const auto& slot : slots)
    {
        const Scene scene { slot, probe };
        const auto output = runSceneInChild (scene.text());
        const auto value = [&output] (const juce::String& key) { return valueIn (output, key); };

        // The process that hosts the probe lives through the fault.
        ASSERT_EQ (value ("SCENE-DONE"), scene.text()) << output;
        EXPECT_EQ (value ("LOADED"), "yes") << scene.text();
        EXPECT_EQ (value ("SOUNDED"), "yes") << scene.text();
        EXPECT_EQ (value ("FAULTED"), "yes") << scene.text();
        EXPECT_TRUE (value ("CALL").startsWith (call + " at " + name + ".so+0x"))
            << scene.text() << ": " << value ("CALL");
        EXPECT_EQ (value ("AFTER"), "silent") << scene.text();

        if (scene.inRack())
            EXPECT_EQ (value ("SHOWN"), "yes") << scene.text();

        // Saved after the fault, and read again: the reference and state as before it, byte for byte.
        EXPECT_FALSE (value ("BEFORE").startsWith ("(")) << scene.text() << ": " << value ("BEFORE");
        EXPECT_TRUE (value ("BEFORE").contains (name)) << scene.text() << ": " << value ("BEFORE");
        EXPECT_EQ (value ("KEPT"), "yes") << scene.text();
        EXPECT_EQ (value ("RELOADED"), "yes") << scene.text();
    }
}
} // namespace

TEST (PluginFaultChild, Scene)
{
    const auto* variable = std::getenv (sceneVariable);

    if (variable == nullptr)
        GTEST_SKIP() << "only run as the child of the plug-in fault tests";

    const juce::String scene (variable);

    if (scene.startsWith ("constructor:"))
        runConstructorScene (scene.fromFirstOccurrenceOf (":", false, false));
    else
        runScene ({ scene.upToFirstOccurrenceOf (":", false, false), scene.fromFirstOccurrenceOf (":", false, false) });
}

TEST (PluginFaultHosting, AProbeFaultingFromItsFourthBlockIsSilencedShownAndKeptAsItWasInEverySlot)
{
    expectSurvivedInEverySlot ("block", { "main", "layer", "effect", "graph", "fxchain" }, blockProbe, "processBlock");
}

TEST (PluginFaultHosting, AProbeThatNeverReturnsFromItsFourthBlockIsSilencedShownAndKeptAsItWasInEverySlot)
{
    expectSurvivedInEverySlot ("hang", { "main", "layer", "effect", "graph", "fxchain" }, hangProbe,
                               "processBlock (stopped responding)");
}

TEST (PluginFaultHosting, AProbeFaultingWhenTheHostSetsItsParameterIsSilencedShownAndKeptAsItWasInEverySlot)
{
    // The host's setValue reaches the plug-in's parameter through its VST3 controller, on the message thread.
    expectSurvivedInEverySlot ("parameter", { "main", "layer", "effect", "fxchain" }, parameterProbe, "setValue");
}

TEST (PluginFaultHosting, AProbeFaultingInAParameterTextTypedIntoItsParameterViewIsSilencedShownAndKeptInEverySlot)
{
    // The typed text reaches the plug-in's parameter through its VST3 controller (getParamValueByString).
    expectSurvivedInEverySlot ("text", { "main", "layer", "effect", "graph", "fxchain" }, textProbe, "getText");
}

TEST (PluginFaultHosting, APlugInFaultingInItsConstructorIsRefusedInEverySlotAndTheHostGoesOn)
{
    for (const juce::String slot : { "main", "restore", "layer", "fxchain" })
    {
        const auto output = runSceneInChild ("constructor:" + slot);
        const auto value = [&output] (const juce::String& key) { return valueIn (output, key); };

        ASSERT_EQ (value ("SCENE-DONE"), "constructor:" + slot) << output;
        EXPECT_EQ (value ("REFUSED"), "yes") << slot;
        EXPECT_EQ (value ("MARKED"), "yes") << slot;
        EXPECT_EQ (value ("NEXT"), "plays") << slot;

        if (slot == "main" || slot == "fxchain")
            EXPECT_EQ (value ("MESSAGE"), juce::String (fxslots::faultedModuleMessage)) << slot;
        else
            EXPECT_EQ (value ("MESSAGE"), "kept in the document") << slot;
    }
}
