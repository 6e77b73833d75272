/*
 * Drives a whole audio processor to test how its rack restores, saves, edits and renders layers,
 * effects and latency. Most tests load fake plug-ins through a factory handed to the rack, then
 * compare the editable rack document, the live layers and the rendered audio. Reading a state only
 * records it: the layers appear when a posted step runs on the message loop, so tests pump that
 * loop or apply the restore directly. Some tests write straight into the document and must then
 * call the update that a normal edit would trigger. The threaded tests check that a block and a
 * save get past a held lock or a waiting job.
 */
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "processor/rack/runtime/RackEffects.h"
#include "support/RackTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace velmora::processor;

namespace
{
// Written on one line and without the XML header, so the text can be placed between the tags of a
// Layer element.
juce::String recorderPluginXml()
{
    return racktest::describe ("Recorder")
        .createXml()
        ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Runs the message loop for about 50 ms whatever is queued. It does not wait for a particular
// message, so work that passes through another thread may need several calls.
void runPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** A processor prepared at 48 kHz and 256 samples whose rack makes recorders from "/plugins/Recorder.vst3". */
struct RecorderRack
{
    // Declared before p and therefore destroyed after it, since the rack is given only a pointer
    // to it.
    racktest::RecorderFactory factory;
    juce::Array<int> removedLayers, changingTargets; ///< before p: its callbacks may run until it goes
    VelmoraAudioProcessor p;

    RecorderRack()
    {
        // The path is just a key into the factory's map; the tests pass the same string to
        // addLayer.
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);
    }

    /** Keeps what the rack tells the editor: the layers removed and the targets whose effects change. */
    void recordEditorCallbacks()
    {
        // The callbacks capture this object and append to its arrays, so the fixture must stay in
        // place for as long as p can call them.
        rack::RackEditorCallbacks callbacks;
        callbacks.layerRemoved = [this] (int layer) { removedLayers.add (layer); };
        callbacks.effectsChanging = [this] (int target) { changingTargets.add (target); };
        p.getRacks().setRackEditorCallbacks (std::move (callbacks));
    }

    // The body runs while all members still exist: playback is released first, then the rack lets
    // go of the factory.
    ~RecorderRack()
    {
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }
};

/** One block into audio, with a note-on on channel 2 first when asked. */
void renderBlock (VelmoraAudioProcessor& p, juce::AudioBuffer<float>& audio, bool noteOn)
{
    juce::MidiBuffer midi;

    if (noteOn)
        midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);

    // The buffer is input as well as output, so it is cleared to make sure that what it holds
    // afterwards was rendered by this block.
    audio.clear();
    p.processBlock (audio, midi);
}

// Returns a deep copy, because the element found belongs to the local parent and goes with it. The
// result is null when the rack wrote no element, which is how tests recognise an empty rack.
std::unique_ptr<juce::XmlElement> writtenRack (VelmoraAudioProcessor& p)
{
    juce::XmlElement parent ("Velmora");
    p.writeRackState (parent, true);
    auto* e = parent.getChildByName ("Loomwork");
    return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
}
} // namespace

// Covers the gap between reading a state and the posted step that builds its layers. A host may
// save in that gap, and the save must not lose the rack.
TEST (ProcessorRack, ASaveBeforeThePostedRestoreWritesTheReadElement)
{
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    p.getRacks().setRackPluginFactory (&factory);

    const auto plugin = recorderPluginXml();
    const auto rackXml =
        "<Loomwork on=\"1\"><Layer i=\"0\" copies=\"8\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/>"
        "<Layer i=\"1\" copies=\"4\" zlo=\"0\" zhi=\"59\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\"0.\">"
        + plugin + "</Layer></Loomwork>";
    auto root = juce::parseXML ("<Velmora>" + rackXml + "</Velmora>");
    ASSERT_NE (root, nullptr);
    const auto expected = juce::parseXML (rackXml);

    // A new rack writes nothing, so whatever the next save holds must come from the state read in
    // between.
    EXPECT_EQ (writtenRack (p), nullptr);
    p.loadRackState (*root);

    auto early = writtenRack (p);
    ASSERT_NE (early, nullptr);
    EXPECT_EQ (rack::graph::describeTreeDifferences (*expected, *early, {}), "");
    // The layer is not live yet although the save above was complete, so that save came from the
    // read element and not from the layers.
    EXPECT_FALSE (p.getRacks().getRackDocument().layers[1].inUse);

    // The restore is posted, and its plug-in paths are looked up on a loader thread first: a loaded machine may take
    // more than one turn of the loop
    for (int turn = 0; turn < 200 && ! p.getRacks().getRackDocument().layers[1].inUse; ++turn)
        runPostedMessages();

    // The loop gives up after 200 turns of about 50 ms, roughly ten seconds, and a restore that
    // never came fails here.
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[1].inUse);
    auto late = writtenRack (p);
    ASSERT_NE (late, nullptr);
    // The same comparison with the layer now live: restoring and writing again must change no
    // attribute.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*expected, *late, {}), "");

    p.getRacks().setRackPluginFactory (nullptr);
}

TEST (ProcessorRack, AStateWithoutTheRackEmptiesIt)
{
    VelmoraAudioProcessor p;
    juce::XmlElement root ("Velmora");
    // Set by hand so that reading a state without a rack element has something to switch off.
    p.getRacks().getRackDocument().rackDrivesSound.store (true);
    p.loadRackState (root);
    // The save is already empty before the posted step has run; the flag itself is checked only
    // after the messages.
    EXPECT_EQ (writtenRack (p), nullptr);
    runPostedMessages();
    EXPECT_FALSE (p.getRacks().getRackDocument().rackDrivesSound.load());
}

TEST (ProcessorRack, TheMainLayerNeedsAHostedSynthForItsCopies)
{
    VelmoraAudioProcessor p;
    juce::String message;
    EXPECT_FALSE (p.getRacks().setMainLayerCopies (4, message));
    EXPECT_EQ (message, "load a synth first");
    // Layer 0 is the main layer and is not handed out, so the first free one in a new rack is 1.
    EXPECT_EQ (p.getRacks().findFreeLayer(), 1);
    p.getRacks().removeLayer (1); // nothing there: nothing happens
    EXPECT_EQ (p.getRacks().findFreeLayer(), 1);
}

// Follows one effect's latency from its slot to the number the host sees. Each step changes one
// condition and puts it back, so every zero has a single cause.
TEST (ProcessorRack, TheHostIsToldTheRacksLatencyWithTheEffectChains)
{
    VelmoraAudioProcessor p;
    auto& layer = VelmoraAudioProcessorTestAccess::rackLayer (p, 1);
    auto effect = std::make_shared<racktest::NoteRecorder>();
    // Stays valid throughout: effect keeps its own reference, even after the slot is moved into
    // the document and the chain is cleared.
    auto* latent = effect.get();
    latent->setLatencySamples (64);
    rack::EffectSlot slot;
    slot.instance = effect;
    p.getRacks().getRackDocument().layers[1].effects.push_back (std::move (slot));

    // The slot was put into the document directly, so the latency has to be recomputed by hand
    // here and after each change below.
    p.getRacks().updateRackLatencyCompensation();
    EXPECT_EQ (p.getLatencySamples(), 0); // the layer is not in use

    p.getRacks().getRackDocument().layers[1].inUse = true;
    p.getRacks().updateRackLatencyCompensation();
    EXPECT_EQ (p.getRacks().getRackLatency(), 64);
    EXPECT_EQ (p.getLatencySamples(), 64);

    latent->setLatencySamples (-5); // a negative report counts as none
    p.getRacks().updateRackLatencyCompensation();
    EXPECT_EQ (p.getLatencySamples(), 0);

    latent->setLatencySamples (64);
    layer.settings.midi.store (1); // a MIDI layer's audio is not heard: it sets no latency
    p.getRacks().updateRackLatencyCompensation();
    EXPECT_EQ (p.getLatencySamples(), 0);

    layer.settings.midi.store (0);
    p.getRacks().updateRackLatencyCompensation();
    EXPECT_EQ (p.getLatencySamples(), 64);

    // No update call follows: clearing the chain has to recompute the latency and inform the host
    // by itself.
    p.getRacks().getRackEffects().clearEffectChain (1);
    EXPECT_EQ (p.getLatencySamples(), 0);
    // The live layer holds no chain at all after clearing, not an empty one.
    EXPECT_EQ (layer.getEffects(), nullptr);
}

TEST (ProcessorRack, TheHostedSynthsLatencyCountsWhileItsSoundIsHeard)
{
    VelmoraAudioProcessor p;
    auto& host = p.getSoundSources().getSynthHost();
    bool finished = false;
    host.loadPluginFromFile (builtin::Format::soundFontIdentifier,
                             [&finished] (bool, const juce::String&) { finished = true; });

    // The load reports back through the message loop. The wait ends after 2000 turns of 5 ms,
    // about ten seconds, and a load that did not finish then fails the assertion below.
    for (int i = 0; i < 2000 && ! finished; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (host.isPluginReady());
    host.getPluginInstance()->setLatencySamples (32);

    auto effect = std::make_shared<racktest::TestEffect>();
    effect->setLatencySamples (64);
    rack::EffectSlot slot;
    slot.instance = effect;
    p.getRacks().getRackDocument().layers[1].inUse = true;
    p.getRacks().getRackDocument().layers[1].effects.push_back (std::move (slot));
    p.getRacks().updateRackLatencyCompensation();
    // The synth and the rack's effect both delay the output here, so their latencies add up: 32 +
    // 64 = 96.
    EXPECT_EQ (p.getLatencySamples(), 32 + 64);

    // Only the synth's 32 samples drop out of the 96; the rack layer is still heard and keeps its
    // 64.
    p.getSettings().internalAudioEnabled.store (false); // the synth's own sound is off: its latency is not heard
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 64);
}

TEST (ProcessorRack, LayerEditsRunThroughTheProcessorAndAnOpenWindowKeepsItsLeaderRunning)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    EXPECT_TRUE (p.getRacks().setLayerCopies (1, 3, message)) << message;
    EXPECT_EQ (p.getRacks().getRackDocument().layers[1].copies, 3);
    // The unlinked copy moves to a layer of its own, and the call returns that layer's index.
    // Layer 2 is the first free one and gets the same synth.
    EXPECT_EQ (p.getRacks().unlinkLayerCopies (1, 1, message), 2) << message;
    EXPECT_EQ (p.getRacks().getLayerSynthName (2), "Recorder");
    // A layer without a synth gives an empty name, and an index beyond the eight layers gives a
    // null plug-in.
    EXPECT_EQ (p.getRacks().getLayerSynthName (5), "");
    EXPECT_EQ (p.getRacks().getLayerPlugin (9), nullptr);

    // The cast relies on the fixture's factory, which makes a NoteRecorder for this instrument.
    auto& leader = static_cast<racktest::NoteRecorder&> (*p.getRacks().getRackDocument().layers[1].plugin);
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    // Taken after a first block, so the checks below count only the blocks that follow.
    const auto before = leader.blocks.load();

    // No note has been played, so the leader has no voice to render. With keep-alive on it must
    // still get each of the three blocks, and with it off again the count must stand still.
    p.getRacks().setLayerKeepAlive (1, true);

    for (int i = 0; i < 3; ++i)
        p.processBlock (audio, midi);

    EXPECT_EQ (leader.blocks.load(), before + 3);

    p.getRacks().setLayerKeepAlive (1, false);
    p.processBlock (audio, midi);
    EXPECT_EQ (leader.blocks.load(), before + 3);

    // Resetting a layer that is still in use must not get in the way of removing it. Once both
    // layers are gone, 1 is the first free index again.
    p.getRacks().resetLayerSettings (2);
    p.getRacks().removeLayer (2);
    p.getRacks().removeLayer (1);
    EXPECT_EQ (p.getRacks().findFreeLayer(), 1);
}

// Checks when the routing's buffers are rebuilt: a longer block forces it, a shorter one leaves
// them alone.
TEST (ProcessorRack, ABlockLongerThanTheRoutingHoldsRebuildsItAndTheEffectRecords)
{
    VelmoraAudioProcessor p;
    p.getRacks().getRackDocument().fxReturn = true;
    p.prepareToPlay (48000.0, 256);
    p.getRacks().buildRackRouting();
    auto& compiler = VelmoraAudioProcessorTestAccess::routingCompiler (p);
    // The host asked for 256 samples, yet the routing is prepared for 4096, which leaves room for
    // longer blocks without a rebuild. 8192 exceeds that and raises the length.
    EXPECT_EQ (compiler.getPreparedBlockLength(), 4096);
    ASSERT_NE (p.getRacks().getRackEffects().getReturnBus().get(), nullptr);
    EXPECT_EQ (p.getRacks().getRackEffects().getReturnBus().get()->returnInput.getNumSamples(), 4096);

    p.prepareToPlay (48000.0, 8192);
    EXPECT_EQ (compiler.getPreparedBlockLength(), 8192);
    // The bus is fetched again instead of kept from before, since a rebuild may put a new object
    // in its place.
    EXPECT_EQ (p.getRacks().getRackEffects().getReturnBus().get()->returnInput.getNumSamples(), 8192);

    // A shorter block again needs nothing new.
    const auto* routing = p.getRacks().getRackEffects().getReturnBus().get();
    p.prepareToPlay (48000.0, 512);
    // The same address shows that the bus was not rebuilt: buffers for 8192 samples already cover
    // 512.
    EXPECT_EQ (p.getRacks().getRackEffects().getReturnBus().get(), routing);
    p.releaseResources();
}

// Removal is the last moment at which a live plug-in's state can be read, so it must reach the
// graph before the plug-in goes.
TEST (ProcessorRack, RemovingALayerOrAnEffectFirstKeepsTheirLiveStatesInTheGraph)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    auto effect = std::make_shared<racktest::TestEffect>();
    rack::EffectSlot slot;
    slot.instance = effect;
    p.getRacks().getRackDocument().layers[1].effects.push_back (std::move (slot));

    // Fetches the graph's tree at each call, so it sees what the latest removal wrote. L1 is the
    // node of layer 1 and X1_0 that of the first effect on it.
    const auto stateOf = [&p] (const juce::String& legacyId)
    {
        rack::graph::Graph g (nullptr);
        g.tree = p.getRacks().getRackGraph();
        return g.findNodeByLegacyId (legacyId)["state"].toString();
    };

    const juce::MemoryBlock synthState ("synth", 5), effectState ("effect", 6);
    // The states are set on the plug-ins alone and nothing here asks for a save, so they can reach
    // the graph only through the removal.
    static_cast<racktest::NoteRecorder&> (*p.getRacks().getRackDocument().layers[1].plugin).savedState = synthState;
    effect->savedState = effectState;

    p.getRacks().getRackEffects().removeEffect (1, 0);
    EXPECT_EQ (stateOf ("L1"), synthState.toBase64Encoding());
    // The node still answers although the slot is gone from the layer, so the state was written
    // before the slot was dropped.
    EXPECT_EQ (stateOf ("X1_0"), effectState.toBase64Encoding());

    // A different state, so that the one kept by the first removal cannot pass for the second.
    const juce::MemoryBlock later ("later", 5);
    static_cast<racktest::NoteRecorder&> (*p.getRacks().getRackDocument().layers[1].plugin).savedState = later;
    p.getRacks().removeLayer (1);
    EXPECT_EQ (stateOf ("L1"), later.toBase64Encoding());
    EXPECT_FALSE (p.getRacks().getRackDocument().layers[1].inUse);
}

TEST (ProcessorRack, TheEditorGetsARestoredRackWithoutWaitingForMessages)
{
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    p.getRacks().setRackPluginFactory (&factory);

    const auto plugin = recorderPluginXml();
    auto root = juce::parseXML ("<Velmora><Loomwork on=\"1\"><Layer i=\"0\" copies=\"8\"/><Layer i=\"1\" copies=\"4\" "
                                "share=\"-1\">"
                                + plugin + "</Layer></Loomwork></Velmora>");
    ASSERT_NE (root, nullptr);
    p.loadRackState (*root);
    // Reading has only recorded the rack; no message has run yet.
    EXPECT_FALSE (p.getRacks().getRackDocument().layers[1].inUse);

    p.getEditorSide().applyPendingRackRestore(); // as the editor does when it opens
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[1].inUse);

    // The posted step finds the rack restored and leaves what happened since alone.
    juce::String message;
    // An edit made between the early restore and the posted one. If the posted step restored
    // again, it would discard this node and its undo step, and both are checked below.
    ASSERT_EQ (p.getRacks().getRackCommands().addRackNode ("mix", {}, message), "G1") << message;
    runPostedMessages();
    rack::graph::Graph view (nullptr);
    view.tree = p.getRacks().getRackGraph();
    EXPECT_TRUE (view.findNodeByLegacyId ("G1").isValid());
    EXPECT_TRUE (p.getRacks().getRackUndoManager().canUndo());

    p.getRacks().setRackPluginFactory (nullptr);
}

// Follows a layer from being skipped, through a save that must not lose it, to a later read that
// loads it.
TEST (ProcessorRack, ALayerWhosePluginCrashedLastTimeIsSkippedKeptAndNamedOnce)
{
    racktest::RecorderFactory factory;
    // The list holds plug-in names, and this one matches the name in the layer's description.
    factory.crashed.add ("Recorder");
    VelmoraAudioProcessor p;
    p.getRacks().setRackPluginFactory (&factory);

    const auto layerXml = "<Layer i=\"2\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\" "
                          "state=\"4.AAAAA\">"
                          + recorderPluginXml() + "</Layer>";
    auto root = juce::parseXML ("<Velmora><Loomwork on=\"0\">" + layerXml + "</Loomwork></Velmora>");
    ASSERT_NE (root, nullptr);
    p.loadRackState (*root);
    runPostedMessages();

    EXPECT_FALSE (p.getRacks().getRackDocument().layers[2].inUse);
    EXPECT_EQ (p.getRacks().getRackDocument().layers[2].plugin, nullptr);
    // Taking the list also empties it, which is why the second call gets nothing.
    EXPECT_EQ (p.getRacks().takeSkippedRackPlugins(), juce::StringArray ("Recorder"));
    EXPECT_TRUE (p.getRacks().takeSkippedRackPlugins().isEmpty()); // shown once

    // Saving keeps the layer as it was read, its state too.
    juce::XmlElement parent ("Velmora");
    p.writeRackState (parent, true);
    const auto* written = parent.getChildByName ("Loomwork");
    ASSERT_NE (written, nullptr);
    // Found by its index attribute, since the element's position says nothing about which layer it
    // is.
    const auto* layer = written->getChildByAttribute ("i", "2");
    ASSERT_NE (layer, nullptr);
    // The layer has no live plug-in to ask, so the plug-in's description and the state text can
    // only come from the element that was read.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*juce::parseXML (layerXml), *layer, {}), "");

    // Once skipped, the next read loads it.
    factory.crashed.clear();
    p.loadRackState (*root);
    runPostedMessages();
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[2].inUse);
    // The earlier call emptied the list, and a layer that loads must not add to it.
    EXPECT_TRUE (p.getRacks().takeSkippedRackPlugins().isEmpty());
    p.getRacks().setRackPluginFactory (nullptr);
}

// The mask has one bit per copy in a 32-bit number, so only copies 0 to 31 can appear in it.
TEST (ProcessorRack, TheCopyStateMaskMarksCopiesWithASavedStateOfTheirOwn)
{
    VelmoraAudioProcessor p;
    EXPECT_EQ (p.getRacks().copyStateMaskOf (2), 0u);

    auto& states = p.getRacks().getRackDocument().layers[2].copyStates;
    states[0] = juce::MemoryBlock (4);
    states[5] = juce::MemoryBlock (4);
    states[31] = juce::MemoryBlock (4);
    states[40] = juce::MemoryBlock (4); // beyond the mask

    // Copies 0, 5 and 31 give 1 + 32 + 2147483648, which is 0x80000021. Copy 40 has no bit and
    // must not disturb the others.
    EXPECT_EQ (p.getRacks().copyStateMaskOf (2), (1u << 0) | (1u << 5) | (1u << 31));
    EXPECT_EQ (p.getRacks().copyStateMaskOf (3), 0u);
    // Layers run from 0 to 7, so -1 and 8 are out of range and answer with an empty mask.
    EXPECT_EQ (p.getRacks().copyStateMaskOf (-1), 0u);
    EXPECT_EQ (p.getRacks().copyStateMaskOf (8), 0u);
}

TEST (ProcessorRack, ALayersSendPlaysThroughTheEffectReturnIntoTheMainOutput)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    // A single copy keeps the expected levels below simple: one voice, heard at 0.1.
    ASSERT_TRUE (p.getRacks().setLayerCopies (1, 1, message)) << message;
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only the rack sounds
    p.getRacks().getRackDocument().fxReturn = true;
    // Runs posted work at once, so insertEffect has finished when it returns. Left to the message
    // loop, the effect would not be in the chain yet for the checks that follow.
    p.getRacks().getRackEffects().post = [] (std::function<void()> f) { f(); };
    auto returnDescription = racktest::describe ("Return");
    returnDescription.isInstrument = false;
    // Target 116 is the effect return's chain. Targets 0 to 7 are the layers, and the buses start
    // at 100.
    p.getRacks().getRackEffects().insertEffect (116, -1, returnDescription, {}, false, 1.0f, {}, -1, false);
    auto& returnChain = p.getRacks().getInsertEffects (116);
    ASSERT_EQ (returnChain.size(), 1u);
    ASSERT_NE (returnChain[0].instance, nullptr);
    auto* returnEffect = dynamic_cast<racktest::TestEffect*> (returnChain[0].instance.get());
    ASSERT_NE (returnEffect, nullptr);
    returnEffect->level = 0.25f;

    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    const auto render = [&p, &audio] (bool noteOn)
    {
        renderBlock (p, audio, noteOn);
        return audio.getSample (0, 200);
    };

    // The layer is heard once directly; with its send its voice also reaches the return, which adds what its
    // chain makes of it to the main output: the voice itself while its effect is bypassed, else the effect's level.
    const struct
    {
        bool returnOn;
        float send;
        bool bypass;
        // With the direct voice at 0.1, a bypassed return adds send x 0.1: 0.2 for a full send and
        // 0.15 for half. With the effect on, its level of 0.25 takes the place of the sent voice,
        // so 0.1 + 0.25 = 0.35. With the return off only 0.1 is left.
        float expected;
    } cases[] = { { true, 0.0f, true, 0.1f },
                  { true, 1.0f, true, 0.2f },
                  { true, 0.5f, true, 0.15f },
                  { true, 1.0f, false, 0.35f },
                  { false, 1.0f, false, 0.1f } };

    // Starts the one note that sounds through all cases; every later block carries no MIDI.
    render (true);

    for (const auto& c : cases)
    {
        p.getRacks().getRackDocument().fxReturn = c.returnOn;
        returnChain[0].settings->bypass.store (c.bypass);
        VelmoraAudioProcessorTestAccess::rackLayer (p, 1).settings.send.store (c.send);
        p.getRacks().updateRackLatencyCompensation();

        // Three blocks let the new settings take hold before the fourth is measured.
        for (int i = 0; i < 3; ++i)
            render (false);

        EXPECT_NEAR (render (false), c.expected, 1e-4) << c.returnOn << " " << c.send << " " << c.bypass;
    }

    EXPECT_GT (returnEffect->blocks, 0);

    // The rack page reads the same chains the processor runs, clamped as the callers expect.
    EXPECT_EQ (&p.getRacks().getInsertEffects (200), &returnChain);
    // Addresses are compared, so the call must give the very chain and not a copy. Out of range
    // targets go to the nearest end: -3 to layer 0, 50 to layer 7 and 200 to the return, while 101
    // is bus 1.
    EXPECT_EQ (&p.getRacks().getInsertEffects (-3), &p.getRacks().getRackDocument().layers[0].effects);
    EXPECT_EQ (&p.getRacks().getInsertEffects (50), &p.getRacks().getRackDocument().layers[7].effects);
    EXPECT_EQ (&p.getRacks().getInsertEffects (101), &p.getRacks().getRackDocument().busEffects[1]);
}

TEST (ProcessorRack, TheRackPageGetsSkippedPluginsOnceAndItsCallbacksAreCalled)
{
    RecorderRack rack;
    auto& p = rack.p;
    p.getRacks().getRackDocument().skippedRackPlugins.add ("Crashy");
    EXPECT_EQ (p.getRacks().takeSkippedRackPlugins(), juce::StringArray ("Crashy"));
    EXPECT_TRUE (p.getRacks().takeSkippedRackPlugins().isEmpty());

    rack.recordEditorCallbacks();
    const auto& removed = rack.removedLayers;
    const auto& changing = rack.changingTargets;

    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    rack::EffectSlot slot;
    slot.instance = std::make_shared<racktest::TestEffect>();
    p.getRacks().getRackDocument().layers[1].effects.push_back (std::move (slot));
    p.getRacks().getRackEffects().removeEffect (1, 0);
    p.getRacks().removeLayer (1);
    // One entry only: removing the effect reports target 1, while adding the layer and removing it
    // once its chain is empty report no change of effects.
    EXPECT_EQ (changing, juce::Array<int> { 1 });
    EXPECT_EQ (removed, juce::Array<int> { 1 });

    EXPECT_TRUE (p.getRacks().waitForRackBlockEnd()); // nothing renders
    EXPECT_EQ (p.getRacks().getRackTouchCapture().lastTouchedFx.load(), nullptr);
}

// Fills each kind of place the rack can hold something in, then expects one call to empty them
// all, in the document, in the live layers and in the sound.
TEST (ProcessorRack, ClearingTheRackEmptiesEveryLayerAndBusAndLeavesTheHostedSynth)
{
    RecorderRack rack;
    auto& p = rack.p;
    rack.recordEditorCallbacks();
    const auto& removed = rack.removedLayers;
    const auto& changing = rack.changingTargets;

    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    ASSERT_TRUE (p.getRacks().setLayerCopies (1, 2, message)) << message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 2) << message;
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only the rack sounds

    auto& doc = p.getRacks().getRackDocument();
    doc.rackDrivesSound.store (true);
    doc.layers[0].inUse = true;
    doc.fxReturn = true;
    // This layer is not in use yet holds an element, so clearing has to visit idle layers too.
    doc.layers[3].stored = std::make_unique<juce::XmlElement> ("Layer"); // a synth that could not be loaded
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    // Renders one block and returns its peak over all channels, so sound on any output counts.
    const auto render = [&p, &audio] (bool noteOn)
    {
        renderBlock (p, audio, noteOn);
        return audio.getMagnitude (0, audio.getNumSamples());
    };

    render (true);
    ASSERT_GT (render (false), 0.0f); // the rack sounds

    p.getRacks().getRackEffects().post = [] (std::function<void()> f) { f(); };
    auto effectDescription = racktest::describe ("Delay");
    effectDescription.isInstrument = false;
    // One effect on a layer, one on a bus (100) and one on the return (116), so each kind of chain
    // has something to lose.
    p.getRacks().getRackEffects().insertEffect (1, -1, effectDescription, {}, false, 1.0f, {}, -1, false);
    p.getRacks().getRackEffects().insertEffect (100, -1, effectDescription, {}, false, 1.0f, {}, -1, false);
    p.getRacks().getRackEffects().insertEffect (116, -1, effectDescription, {}, false, 1.0f, {}, -1, false);
    ASSERT_NE (doc.layers[1].effects.at (0).instance, nullptr);
    doc.layers[1].effects[0].instance->setLatencySamples (64);
    p.getRacks().updateRackLatencyCompensation();
    ASSERT_GE (p.getLatencySamples(), 64);

    p.getRacks().clearRack();

    EXPECT_FALSE (doc.rackDrivesSound.load());
    EXPECT_FALSE (doc.layers[0].inUse);
    EXPECT_FALSE (doc.fxReturn);
    // Only the layers that held a loaded synth are reported, in rising order. Layer 0 and the
    // merely stored layer 3 are emptied without a call.
    EXPECT_EQ (removed, (juce::Array<int> { 1, 2 }));
    EXPECT_TRUE (changing.contains (1) && changing.contains (100) && changing.contains (116));

    for (int layer = 0; layer < 8; ++layer)
    {
        const auto& record = doc.layers[(size_t) layer];
        // Asks the live layer, while the checks after it read the document; clearing must bring
        // both to the same empty state.
        EXPECT_EQ (VelmoraAudioProcessorTestAccess::rackLayer (p, layer).copyCount(), 0) << layer;
        EXPECT_TRUE (record.effects.empty()) << layer;
        EXPECT_TRUE (record.copyStates.empty()) << layer;

        // Layer 0 plays the hosted synth, which clearing leaves in place, so the fields that
        // describe a layer's own synth are checked from 1 on. An empty layer has 4 copies and a
        // share of -1.
        if (layer > 0)
        {
            EXPECT_FALSE (record.inUse) << layer;
            EXPECT_EQ (record.plugin, nullptr) << layer;
            EXPECT_TRUE (record.description.name.isEmpty()) << layer;
            EXPECT_EQ (record.copies, 4) << layer;
            EXPECT_EQ (record.share, -1) << layer;
            EXPECT_EQ (record.stored, nullptr) << layer;
        }
    }

    for (const auto& chain : doc.busEffects)
        EXPECT_TRUE (chain.empty());

    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getRacks().findFreeLayer(), 1);
    EXPECT_EQ (writtenRack (p), nullptr); // an empty rack writes no element
    // A new note must give exact silence: the layers are gone and the sampler chosen above is
    // empty.
    EXPECT_EQ (render (true), 0.0f);
}

TEST (ProcessorRack, LayerZeroIsActiveWhileTheRackDrivesTheSoundTheOthersWhileInUse)
{
    VelmoraAudioProcessor p;
    auto& doc = p.getRacks().getRackDocument();
    // Layer 0 is active when either flag is set, layers 1 to 7 follow inUse alone, and an index
    // outside 0 to 7 is inactive even while the rack drives the sound.
    const struct
    {
        int layer;
        bool inUse, drives, active;
    } cases[] = {
        { 0, false, false, false }, { 0, false, true, true }, { 0, true, false, true },   { 3, false, true, false },
        { 3, true, false, true },   { 7, true, false, true }, { -1, false, true, false }, { 8, false, true, false },
    };

    for (const auto& c : cases)
    {
        // The cases share one document, so a layer set by the case before must be reset first.
        for (auto& record : doc.layers)
            record.inUse = false;

        // Only a valid index may reach the array; -1 and 8 go to isLayerActive alone.
        if (juce::isPositiveAndBelow (c.layer, 8))
            doc.layers[(size_t) c.layer].inUse = c.inUse;

        doc.rackDrivesSound.store (c.drives);
        EXPECT_EQ (p.getRacks().isLayerActive (c.layer), c.active) << c.layer << " " << c.inUse << " " << c.drives;
    }
}

TEST (ProcessorRack, MulticoreStartsTheRacksWorkersOnceALayerHasCopiesAndOnlyOnce)
{
    RecorderRack rack;
    auto& p = rack.p;
    const auto& workers = p.getRacks().getRackWorkers();

    // The choice is stored although no worker starts, so that adding a layer later can act on it.
    p.getRacks().setRackMulticore (true); // no layer has copies yet
    EXPECT_EQ (workers.getWorkerCount(), 0);
    EXPECT_TRUE (p.getRacks().getRackDocument().multicore.load());

    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    // The number depends on the machine's processors, so the test asks the same function instead
    // of naming a count.
    const auto expected = rack::Workers::workerCountFor (juce::SystemStats::getNumCpus());
    ASSERT_EQ (workers.getWorkerCount(), expected);

    // A second switch on starts none (a start would hand the workers a new workgroup), and off stops none.
    const auto generation = workers.getGeneration();
    p.getRacks().setRackMulticore (true);
    EXPECT_EQ (workers.getGeneration(), generation);
    p.getRacks().setRackMulticore (false);
    EXPECT_FALSE (p.getRacks().getRackDocument().multicore.load());
    EXPECT_EQ (workers.getWorkerCount(), expected);
    EXPECT_EQ (workers.getGeneration(), generation);
}

// Rendering must not wait for the rack lock, because a thread that holds it for long would
// interrupt the sound. Work that needs the lock is left out of such a block and the rest still
// runs.
TEST (ProcessorRack, ABlockRendersTheRackWhileAnotherThreadHoldsTheRackLock)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only the rack sounds
    p.getRacks().getRackEffects().post = [] (std::function<void()> f) { f(); };
    auto effectDescription = racktest::describe ("Delay");
    effectDescription.isInstrument = false;
    p.getRacks().getRackEffects().insertEffect (1, -1, effectDescription, {}, false, 1.0f, {}, -1, false);
    auto* effectInstance = p.getRacks().getRackDocument().layers[1].effects.at (0).instance.get();
    ASSERT_NE (effectInstance, nullptr);
    auto& effect = static_cast<racktest::TestEffect&> (*effectInstance);
    effect.level = 0.25f;
    // Gives the leader a reason to run in every block, so the last check can show that it was left
    // out while the lock was held.
    p.getRacks().setLayerKeepAlive (1, true);

    auto& leader = static_cast<racktest::NoteRecorder&> (*p.getRacks().getRackDocument().layers[1].plugin);
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    // This block runs with the lock free and starts the note; the counts are taken after it.
    renderBlock (p, audio, true);
    const auto leaderBlocks = leader.blocks.load();
    const auto effectBlocks = effect.blocks;

    // The holder keeps the lock until the block is done (or gives up after a long while).
    std::promise<void> locked, blockDone;
    auto done = blockDone.get_future();
    std::atomic<bool> blockEndedWhileLocked { false };
    std::thread holder (
        [&]
        {
            const juce::ScopedLock sl (p.getRacks().getRackLock());
            locked.set_value();
            // If the block did wait for the lock, this wait would end after 30 seconds and release
            // it. The block could then finish, and the test would fail on the flag instead of
            // hanging.
            blockEndedWhileLocked = done.wait_for (std::chrono::seconds (30)) == std::future_status::ready;
        });

    // Without this wait the block might render before the other thread has the lock, and the test
    // would prove nothing.
    locked.get_future().wait();
    renderBlock (p, audio, false);
    blockDone.set_value();
    holder.join();

    EXPECT_TRUE (blockEndedWhileLocked.load());
    EXPECT_EQ (effect.blocks, effectBlocks + 1); // the layer's effect still runs
    // 0.25 is the effect's level, so what is heard has passed through the layer's chain.
    EXPECT_FLOAT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.25f);
    EXPECT_EQ (leader.blocks.load(), leaderBlocks); // the open window's leader waits for a block without the lock
}

TEST (ProcessorRack, AHostThreadSaveWithPluginsInTheRackAndAPostedJobWaitingNeverHang)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;

    // A restore is posted (a job that runs under the processor's lifetime guard) and waits in the queue while a
    // host thread saves: the save must not hold the guard while it waits for the message thread.
    juce::XmlElement root ("Velmora");
    // The state is written from the live rack, so restoring it must bring back the same layer 1.
    p.writeRackState (root, true);
    p.loadRackState (root);

    std::promise<void> saved;
    auto done = saved.get_future();
    std::promise<int> hostThread;
    auto hostThreadId = hostThread.get_future();
    std::thread host (
        [&]
        {
            // Published before the save starts, so the message thread can tell when this thread
            // has gone to sleep.
            hostThread.set_value (testsupport::currentThreadKernelId());
            juce::MemoryBlock state;
            p.getStateInformation (state);
            saved.set_value();
        });

    // Without the mend the message thread and the host thread wait on each other for ever: the watch ends the
    // run rather than let it hang.
    std::thread watch (
        [&]
        {
            if (done.wait_for (std::chrono::seconds (60)) != std::future_status::ready)
            {
                std::fputs ("the host's save and a posted job wait on each other\n", stderr);
                // Ends the process without running destructors, which could block on the same two
                // threads. The watch needs a thread of its own because both others may be stuck.
                std::_Exit (1);
            }
        });

    // The queue runs once the host thread's save waits for the message thread (the order in which they
    // deadlocked): nothing else here can hold that thread.
    const auto hostId = hostThreadId.get();
    // Accepts a finished save as well as a sleeping thread, so a save that never has to wait does
    // not hold up the test.
    EXPECT_TRUE (testsupport::waitUntil (
        [&]
        {
            return testsupport::threadIsAsleep (hostId)
                   || done.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
        }));

    // The save may need the message thread to finish, so this thread keeps running messages
    // instead of blocking on the future.
    while (done.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    watch.join();
    runPostedMessages();
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[1].inUse); // the restore ran
}

// Moves one layer's output between channel positions by switching buses on and off, and checks
// each channel for sound that does not belong there.
TEST (ProcessorRack, ALayerOnAnOutputBusSoundsThereAfterIdleBlocksAndEveryOtherBusStaysSilent)
{
    RecorderRack rack;
    auto& p = rack.p;
    juce::String message;
    ASSERT_EQ (p.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    ASSERT_TRUE (p.getRacks().setLayerCopies (1, 1, message)) << message;
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only the rack sounds
    // Outputs are stereo pairs counted from 0, so 2 is the third pair.
    p.getRacks().getRackLayer (1).setOutput (2); // Out 5-6

    // Two layouts of the same 30 output channels: Out 5-6 starts at channel 4 while Out 3-4 is on, at 2 once it
    // is off. The blocks before each note are idle, and every channel holds stale data when a block starts.
    const struct
    {
        int disabledBus, firstChannel;
    } cases[] = { { 15, 4 }, { 1, 2 }, { 15, 4 } };

    // With one stereo bus off, 30 channels remain in both layouts, so the total does not reveal
    // the change. Bus 2 starts at 2 x 2 = 4, or at 2 once bus 1 is off. Coming back to the first
    // layout shows that the position is worked out anew each time.
    for (const auto& c : cases)
    {
        auto layout = p.getBusesLayout();

        for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
            layout.outputBuses.getReference (bus) =
                bus == c.disabledBus ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::stereo();

        ASSERT_TRUE (p.setBusesLayout (layout));
        ASSERT_EQ (p.getTotalNumOutputChannels(), 30);

        // One buffer serves as input and output, so it needs room for whichever has more channels.
        juce::AudioBuffer<float> audio (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 256);
        // Plays one block, with the given event at its start or none for null. Every channel is
        // first filled with 0.25, so a channel the processor leaves unwritten shows up as sound.
        const auto play = [&p, &audio] (const juce::MidiMessage* message)
        {
            juce::MidiBuffer midi;

            if (message != nullptr)
                midi.addEvent (*message, 0);

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.25f, audio.getNumSamples());

            p.processBlock (audio, midi);
        };
        // Lists the channels that are not silent, leaving out the pair that starts at skipped, so
        // an empty string means all is quiet. Passing -2 leaves out nothing, since neither -2 nor
        // -1 is a channel.
        const auto silentChannels = [&audio] (int skipped)
        {
            juce::StringArray loud;

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                if (ch != skipped && ch != skipped + 1 && audio.getMagnitude (ch, 0, audio.getNumSamples()) != 0.0f)
                    loud.add (juce::String (ch));

            return loud.joinIntoString (" ");
        };

        for (int b = 0; b < 8; ++b)
            play (nullptr);

        EXPECT_EQ (silentChannels (-2), "") << "idle, Out 5-6 at " << c.firstChannel;

        const auto on = juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100);
        // The note starts in this block and is measured in the next one, where it sounds from the
        // first sample.
        play (&on);
        play (nullptr);
        EXPECT_NEAR (audio.getSample (c.firstChannel, 200), 0.1f, 1.0e-4f) << c.firstChannel;
        EXPECT_NEAR (audio.getSample (c.firstChannel + 1, 200), 0.1f, 1.0e-4f) << c.firstChannel;
        EXPECT_EQ (silentChannels (c.firstChannel), "") << "sounding, Out 5-6 at " << c.firstChannel;

        const auto off = juce::MidiMessage::noteOff (2, 60);
        play (&off);
        play (nullptr);
        // One block after the release every channel must be exactly zero, so the next layout
        // starts without a sounding voice.
        EXPECT_EQ (silentChannels (-2), "") << "released, Out 5-6 at " << c.firstChannel;
    }
}
