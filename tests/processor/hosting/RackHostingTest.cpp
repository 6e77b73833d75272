// The rack with real outside instruments: layers and their copies made by the hosted synth's format manager.

#include "support/AllocationCounter.h"
#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"

#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/PluginLoadGuard.h"
#include "processor/rack/layers/RackEditHistory.h"
#include "processor/rack/layers/RackElement.h"
#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>

using namespace velmora::processor;

using namespace testsupport;

namespace
{
// The MIDI offsets used further down (up to sample 48) and the test delay's 64 samples both lie
// inside one block of this length.
constexpr int blockSize = 256;

// Asks the first registered format for the types in the bundle and copies the first one out before
// the array that owns it goes. When nothing is found the result is a blank description, so the
// tests assert on the name first: otherwise a missing instrument would show up later as a puzzling
// rack failure.
juce::PluginDescription testDescription (SynthHost& host, const juce::String& name)
{
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, testPlugin (name).getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

juce::PluginDescription sineDescription (SynthHost& host) { return testDescription (host, "Velmora Test Sine"); }

// The description goes inside a larger XML string, so the header is left out: an XML declaration
// in the middle of a document would not parse.
juce::String descriptionXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Always four copies. The zone's keys are inclusive at both ends, so 0-59 and 60-127 meet without
// sharing a key. Effects follow the instrument's own description inside the layer. Keep the exact
// text out="0": the graph effect test replaces it to send the layer elsewhere, and would silently
// leave the layer as it is if the text no longer matched.
juce::String layerXml (int layer, int lo, int hi, const juce::PluginDescription& d, const juce::String& effects = {})
{
    return "<Layer i=\"" + juce::String (layer) + "\" copies=\"4\" zlo=\"" + juce::String (lo) + "\" zhi=\""
           + juce::String (hi) + "\" gain=\"1.0\" out=\"0\" share=\"-1\">" + descriptionXml (d) + effects + "</Layer>";
}

// Counts the load marks left for one plug-in: files directly in the in-flight folder whose text
// begins with its load key. Zero after a load means that no mark of it remains, including any left
// there by an earlier run.
int markersNaming (const juce::PluginDescription& d)
{
    int n = 0;

    for (const auto& f : rack::getRackInflightFolder().findChildFiles (juce::File::findFiles, false, "*.deadman"))
        n += f.loadFileAsString().startsWith (rack::pluginLoadKey (d)) ? 1 : 0;

    return n;
}

// A whole rack without the plug-in around it. The order of the members matters: io and the
// renderer hold references to the document, layers, lock and workers declared above them, and
// since members go in reverse order, the host whose format manager made the copies outlives the
// layers that hold them.
struct HostedRack
{
    SynthHost host;
    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    rack::RackElementIO io { doc, layers, lock };
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };

    HostedRack()
    {
        // Opens the test instruments' folder to the rack. A test that wants a refusal replaces
        // this function after construction.
        host.getScanFolders = [] { return juce::Array<juce::File> { juce::File (VELMORA_TEST_PLUGIN_DIR) }; };
        io.setFactory (&host);
        // The same block length goes to the copies, through io, and to the renderer. Change both
        // together.
        io.setPlaybackDetails (48000.0, blockSize);
        renderer.prepare (blockSize);
    }
};
} // namespace

// Plays one chord across two split layers, first on the calling thread alone and then with
// workers, and looks into each copy's own buffer to see how the notes were shared out.
TEST (RackHosting, TheHostedSynthMakesEachLayersCopiesAndAChordGivesOneNotePerCopy)
{
    HostedRack r;
    const auto sine = sineDescription (r.host);
    ASSERT_EQ (sine.name, "Velmora Test Sine");

    // The split falls between 59 and 60, so of the chord 48, 55, 64, 71 the first two notes belong
    // to layer 1 and the last two to layer 2.
    r.io.applyRackStateElement (*juce::parseXML ("<Loomwork on=\"1\">" + layerXml (1, 0, 59, sine)
                                                 + layerXml (2, 60, 127, sine) + "</Loomwork>"));

    for (int layer : { 1, 2 })
    {
        ASSERT_TRUE (r.doc.layers[(size_t) layer].inUse) << layer;
        EXPECT_EQ (r.layers[(size_t) layer].copyCount(), 4);
        EXPECT_EQ (r.layers[(size_t) layer].getCopySet()->copies[0]->instance->getName(), "Velmora Test Sine");
    }

    EXPECT_EQ (markersNaming (sine), 0); // every load's mark is cleared

    // Both passes use the same rack and copies, so the second one starts from whatever the first
    // left behind. That is why each pass ends by releasing its notes.
    for (bool multicore : { false, true })
    {
        if (multicore)
            r.workers.start (3);

        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        const int notes[] = { 48, 55, 64, 71 };

        // One MPE member channel per note, as the note playback sends them.
        for (int i = 0; i < 4; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (2 + i, notes[i], (juce::uint8) 100), 0);

        rack::RackBlock b;
        b.audio = &audio;
        b.midi = &midi;
        b.multicore = multicore;
        b.sampleRate = 48000.0;
        ASSERT_TRUE (r.renderer.render (b));

        // Each layer's two notes sound on two of its copies, one each; the other copies stay silent.
        for (int layer : { 1, 2 })
        {
            int sounding = 0;

            // Reads the copies' own buffers, not the mix: the sum could not tell two notes on two
            // copies from two notes on one.
            for (const auto& copy : r.layers[(size_t) layer].getCopySet()->copies)
                sounding += copy->buffer.getMagnitude (0, 0, blockSize) > 0.0f ? 1 : 0;

            EXPECT_EQ (sounding, 2) << "layer " << layer << (multicore ? " on the workers" : "");
        }

        EXPECT_GT (audio.getMagnitude (0, 0, blockSize), 0.0f);

        juce::MidiBuffer off;

        // Each release goes out on the channel its note came in on, so that it finds the copy
        // holding that note.
        for (int i = 0; i < 4; ++i)
            off.addEvent (juce::MidiMessage::noteOff (2 + i, notes[i]), 0);

        b.midi = &off;
        ASSERT_TRUE (r.renderer.render (b));
    }
}

// A layer of four hosted VST3 copies on the audio thread: what JUCE's VST3 hosting does in a block, with notes in
// and out of the layer every few blocks and, while they sound, each note's pitch bend, pressure and slide (CC 74)
// every block, which the VST3 host hands on as the parameters the copies map those messages to. Nothing allocates
// (operator new or malloc), and the host's side takes no mutex: the only locks are the hosted copies' own, each
// copy's wrapper taking its callback lock once a block. No block enters the kernel.
TEST (RackHosting, AHostedVst3LayerRendersBlocksWithoutAllocating)
{
    HostedRack r;
    const auto sine = sineDescription (r.host);
    ASSERT_EQ (sine.name, "Velmora Test Sine");
    r.io.applyRackStateElement (*juce::parseXML ("<Loomwork on=\"1\">" + layerXml (1, 0, 127, sine) + "</Loomwork>"));
    ASSERT_EQ (r.layers[1].copyCount(), 4);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    // Reserves room for a block's events up front, so that filling the buffer does not have to
    // grow it.
    midi.ensureSize (8192);
    rack::RackBlock b;
    b.audio = &audio;
    b.midi = &midi;
    b.sampleRate = 48000.0;
    constexpr int numBlocks = 1000;
    std::uint64_t allocations = 0, locks = 0, kernelCalls = 0;

    // The 16 blocks below zero are a warm-up of two full note cycles, rendered like the rest but
    // left out of the totals. Adding 16 keeps the left side of each % from going negative: block
    // -12 gives 4 and sends the note-offs, while -12 % 8 alone would be -4 and match nothing.
    for (int block = -16; block < numBlocks; ++block)
    {
        midi.clear();

        // A cycle lasts eight blocks: notes on in block 0, expression in blocks 0 to 3, notes off
        // in block 4, then nothing new until the next cycle. The notes are 48, 55, 62 and 69 on
        // channels 2 to 5.
        if ((block + 16) % 8 == 0)
            for (int i = 0; i < 4; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (2 + i, 48 + 7 * i, (juce::uint8) 100), 0);

        if ((block + 16) % 8 == 4)
            for (int i = 0; i < 4; ++i)
                midi.addEvent (juce::MidiMessage::noteOff (2 + i, 48 + 7 * i), 0);

        if ((block + 16) % 8 < 4)
            for (int i = 0; i < 4; ++i)
            {
                // The step moves on by one each block and is offset by the note, so the four
                // channels carry different values and every message is a change. It stays within 0
                // to 63, which keeps all three in range: the wheel reaches 8192 + 96 * 63 = 14240
                // of 16383, pressure 126, and CC 74 falls from 127 to 64.
                const auto step = (block + 16 + i) % 64;
                midi.addEvent (juce::MidiMessage::pitchWheel (2 + i, 8192 + 96 * step), 16);
                midi.addEvent (juce::MidiMessage::channelPressureChange (2 + i, 2 * step), 32);
                midi.addEvent (juce::MidiMessage::controllerEvent (2 + i, 74, 127 - step), 48);
            }

        // The first blocks fill the host's lists of channel pointers and meet each note once
        const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
        // The counter is made after the events have been added, so the test's own MIDI writing is
        // not charged to the render.
        ASSERT_TRUE (r.renderer.render (b));

        if (block >= 0)
        {
            allocations += counter.count();
            locks += counter.lockCount();
            kernelCalls += counter.kernelCallCount();
        }
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (kernelCalls, 0u);
    // An upper bound of one lock per copy and block: 4 * 1000 = 4000. A lock added on the host's
    // side would push the sum over it if the copies already take theirs every block.
    EXPECT_LE (locks, (std::uint64_t) r.layers[1].copyCount() * numBlocks);
    ::testing::Test::RecordProperty ("mutexLocksPerBlock", juce::String ((double) locks / numBlocks, 2).toStdString());
    std::cout << "mutex locks per block: " << (double) locks / numBlocks << std::endl;
}

// A layer whose plug-in may not be loaded must survive a save untouched, so that the project still
// holds it where the plug-in is allowed.
TEST (RackHosting, APluginOutsideTheScanFoldersAndTheCatalogueIsKeptNotLoaded)
{
    HostedRack r;
    const auto sine = sineDescription (r.host);
    // Both ways in are closed here: no scan folders, and a catalogue that knows nothing. Either
    // one would be enough to let the plug-in load.
    r.host.getScanFolders = [] { return juce::Array<juce::File>(); };
    r.host.isInCatalogue = [] (const juce::String&) { return false; };
    const auto xml = "<Loomwork on=\"1\">" + layerXml (1, 0, 127, sine) + "</Loomwork>";

    r.io.applyRackStateElement (*juce::parseXML (xml));
    EXPECT_FALSE (r.doc.layers[1].inUse);
    // The layer is not running, but its element is kept in the document, and the save below writes
    // it back.
    EXPECT_NE (r.doc.layers[1].stored, nullptr);

    juce::XmlElement parent ("Velmora");
    r.io.writeRackState (parent, true);
    ASSERT_NE (parent.getChildByName ("Loomwork"), nullptr);
    // The false makes the order of attributes count too, so this checks that the element comes
    // back as it was read and not rebuilt from parsed settings.
    EXPECT_TRUE (parent.getChildByName ("Loomwork")->isEquivalentTo (juce::parseXML (xml).get(), false));

    // The catalogue alone is enough.
    r.host.isInCatalogue = [] (const juce::String& path) { return path.endsWith ("Velmora Test Sine.vst3"); };
    // The same element is applied again while the scan folders are still empty, so only the
    // catalogue can have let it in.
    r.io.applyRackStateElement (*juce::parseXML (xml));
    EXPECT_TRUE (r.doc.layers[1].inUse);
}

TEST (RackHosting, TheBuiltPluginPlaysAScrivetsRackOfHostedCopies)
{
    // The built plug-in reads the user's settings (its scan folders) once per process, when it is first loaded:
    // the scene runs in a child run of this executable, where it loads first.
    constexpr const char* childVariable = "VELMORA_RACK_HOSTING_CHILD";

    // The first run only starts the child and judges its output. The child finds the variable set,
    // skips this branch and plays the scene.
    if (std::getenv (childVariable) == nullptr)
    {
        // Set before the start so that the child inherits it, and removed again before the result
        // is checked, so that a failed start does not leave this process looking like a child.
        setenv (childVariable, "1", 1);
        juce::ChildProcess child;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        const auto started = child.start (
            juce::StringArray { self, "--gtest_filter=RackHosting.TheBuiltPluginPlaysAScrivetsRackOfHostedCopies" });
        unsetenv (childVariable);
        ASSERT_TRUE (started);
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (120000);
        // The count is part of the check: if the filter above no longer matched this test's name,
        // the child would run no test and report a pass of 0, which must not count as success.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    // The test instruments' folder is a scan folder of the user's settings, which the built plug-in reads.
    const auto previousPaths = getAppSettings().getStringList ("customScanPaths");
    // This has to happen before the load below, as a later change would not reach the plug-in. The
    // user's own list is put back at the end.
    getAppSettings().setStringList ("customScanPaths", { juce::String (VELMORA_TEST_PLUGIN_DIR) });

    juce::String error;
    auto velmora = loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, blockSize, error);
    ASSERT_NE (velmora, nullptr) << error;
    MovingPlayHead playHead;
    velmora->setPlayHead (&playHead);
    velmora->enableAllBuses();
    velmora->prepareToPlay (48000.0, blockSize);

    SynthHost host;
    const auto sine = sineDescription (host);
    const auto delay = testDescription (host, "Velmora Test Delay 64");
    ASSERT_EQ (delay.name, "Velmora Test Delay 64");
    ASSERT_FALSE (delay.isInstrument);
    // Takes the plug-in's state as a host would and unwraps it from the VST3 container to the XML
    // inside.
    const auto saved = [&]
    {
        juce::MemoryBlock block;
        velmora->getStateInformation (block);
        return unwrapPluginState (PluginFormatKind::vst3, block);
    };

    const auto original = saved();
    ASSERT_NE (original, nullptr);
    // The wrapped state is kept as well, because the edited XML has to be put back into the same
    // container before the plug-in can read it.
    juce::MemoryBlock hostState;
    velmora->getStateInformation (hostState);
    auto inner = std::make_unique<juce::XmlElement> (*original);
    // Any rack already in the state goes first, so that the new one is the only Loomwork element.
    // The parent takes ownership of the added child, hence the release().
    inner->deleteAllChildElementsWithTagName ("Loomwork");
    inner->addChildElement (
        juce::parseXML ("<Loomwork on=\"0\">"
                        + layerXml (1, 0, 59, sine, "<Fx mix=\"1.0\">" + descriptionXml (delay) + "</Fx>")
                        + layerXml (2, 60, 127, sine) + "</Loomwork>")
            .release());
    const auto edited = rewrapPluginState (PluginFormatKind::vst3, hostState, *inner);
    EXPECT_EQ (velmora->getLatencySamples(), 0);
    velmora->setStateInformation (edited.getData(), (int) edited.getSize());
    // The condition is never true, so this simply runs the message loop for the full 500 ms.
    pumpUntil ([] { return false; }, 500); // the posted rack restore

    // The effect on layer 1 is created after the restore; the host learns the rack's latency.
    EXPECT_TRUE (pumpUntil ([&] { return velmora->getLatencySamples() == 64; }, 10000));
    EXPECT_EQ (velmora->getLatencySamples(), 64);

    juce::AudioBuffer<float> audio (
        juce::jmax (2, velmora->getTotalNumInputChannels(), velmora->getTotalNumOutputChannels()), blockSize);
    // Takes the MIDI by value and clears it after the first block, so the caller's buffer is
    // untouched and the notes are sent once however many blocks follow. Returns the highest level
    // on the first channel.
    const auto play = [&] (juce::MidiBuffer midi, int blocks)
    {
        float peak = 0.0f;

        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            velmora->processBlock (audio, midi);
            midi.clear();
            peak = juce::jmax (peak, audio.getMagnitude (0, 0, blockSize));
        }

        return peak;
    };

    EXPECT_EQ (play ({}, 4), 0.0f);

    juce::MidiBuffer chord;
    const int notes[] = { 48, 55, 64, 71 };

    for (int i = 0; i < 4; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (2 + i, notes[i], (juce::uint8) 100), 0);

    // Eight blocks are 2048 samples, well past the 64 samples for which layer 1's delay holds its
    // sound back.
    EXPECT_GT (play (chord, 8), 0.01f);

    // Saved again: the rack as it was read, its layers running their copies.
    const auto again = saved();
    ASSERT_NE (again, nullptr);
    const auto* rack = again->getChildByName ("Loomwork");
    ASSERT_NE (rack, nullptr);
    EXPECT_EQ (rack->getChildByAttribute ("i", "1")->getIntAttribute ("copies"), 4);
    EXPECT_EQ (rack->getChildByAttribute ("i", "2")->getIntAttribute ("zlo"), 60);
    const auto* fx = rack->getChildByAttribute ("i", "1")->getChildByName ("Fx");
    ASSERT_NE (fx, nullptr);
    ASSERT_NE (fx->getChildByName ("PLUGIN"), nullptr);
    EXPECT_EQ (fx->getChildByName ("PLUGIN")->getStringAttribute ("name"), "Velmora Test Delay 64");

    // Done by hand because the play head was declared after the plug-in and would otherwise be
    // destroyed first, leaving the plug-in with a pointer to it.
    velmora.reset();
    getAppSettings().setStringList ("customScanPaths", previousPaths);
}

TEST (RackHosting, ALayerIsAddedFromAPluginFileInAScanFolderAndRefusedFromElsewhere)
{
    HostedRack r;
    const auto file = testPlugin ("Velmora Test Sine");
    juce::String message;
    // Returns the number of the new layer, or -1 with the reason in the message. In an empty rack
    // the first one is 1, and it starts with a single copy.
    ASSERT_EQ (r.io.addLayer (file.getFullPathName(), message), 1) << message;
    EXPECT_EQ (r.io.getLayerSynthName (1), "Velmora Test Sine");
    ASSERT_NE (r.io.getLayerPlugin (1), nullptr);
    EXPECT_EQ (r.layers[1].copyCount(), 1);
    EXPECT_TRUE (r.io.setLayerCopies (1, 3, message)) << message;
    EXPECT_EQ (r.layers[1].copyCount(), 3);
    EXPECT_EQ (markersNaming (r.io.getLayerPlugin (1)->getPluginDescription()), 0);

    // The same bundle copied outside the scan folders is not even asked for its types.
    const juce::TemporaryFile elsewhere ("Stray.vst3");
    ASSERT_TRUE (file.copyDirectoryTo (elsewhere.getFile()));
    EXPECT_EQ (r.io.addLayer (elsewhere.getFile().getFullPathName(), message), -1);
    EXPECT_EQ (message,
               "not loaded: " + elsewhere.getFile().getFileName() + " is not in a scan folder or the catalogue");
    // The copied bundle is a folder with files in it, which TemporaryFile's own clean-up would not
    // remove.
    elsewhere.getFile().deleteRecursively();

    r.io.removeLayer (1);
}

TEST (RackHosting, UndoingARemovedLayerBringsBackTheInstrumentsParameterValues)
{
    HostedRack r;
    const auto sine = sineDescription (r.host);
    ASSERT_EQ (sine.name, "Velmora Test Sine");
    // The history works through the rebuilder, which reaches the rack through the two functions
    // set below: one writes the rack out, the other loads it whole. Both capture the rack by
    // reference, so it has to outlive them.
    rack::RackEffectChains chains { r.doc, r.layers, r.lock };
    rack::RackRebuilder rebuilder { r.doc, r.io, chains, r.lock };
    juce::ValueTree graphTree { "RackGraph" };
    juce::UndoManager undoManager { 30000, 200 };
    rack::RackEditHistory history { graphTree, undoManager, rebuilder };
    rebuilder.writeRack = [&r] (juce::XmlElement& parent, bool withStates)
    { r.io.writeRackState (parent, withStates); };
    rebuilder.loadWhole = [&r] (const juce::XmlElement& e) { r.io.applyRackStateElement (e); };

    r.io.applyRackStateElement (*juce::parseXML ("<Loomwork on=\"1\">" + layerXml (2, 0, 127, sine) + "</Loomwork>"));
    // Comes after the rack is loaded, so that the history starts from the rack with its layer and
    // the undo below takes back the removal alone.
    history.reset();
    ASSERT_NE (r.doc.layers[2].plugin, nullptr);

    // The instrument's own parameters, set away from their defaults (steps land on whole values).
    const std::map<juce::String, float> wanted { { "Gain", 0.3f }, { "Pitch Bend Range", 0.6f } };
    // Looks the plug-in up on each call, since the layer has no plug-in after the removal and a
    // new one after the undo. With none there the map is empty.
    const auto parameterValues = [&r]
    {
        std::map<juce::String, float> values;

        if (r.doc.layers[2].plugin != nullptr)
            for (auto* p : r.doc.layers[2].plugin->getParameters())
                values[p->getName (64)] = p->getValue();

        return values;
    };

    for (auto* p : r.doc.layers[2].plugin->getParameters())
        if (wanted.count (p->getName (64)) > 0)
            p->setValueNotifyingHost (wanted.at (p->getName (64)));

    // The graph keeps the live state before the layer goes, as the rack page's remove does.
    rack::graph::Graph view (nullptr);
    // Copies of a ValueTree share their data, so a state stored through this view lands in the
    // history's own graph.
    view.tree = graphTree;
    // Must come before the removal: that destroys the instrument, and its values could no longer
    // be read.
    rack::RackEditHistory::storePluginStateInNode (view.findNodeByLegacyId ("L2"), r.doc.layers[2].plugin.get());

    juce::String message;
    ASSERT_TRUE (history.apply (
        [] (rack::graph::Graph& g, juce::String&)
        {
            g.removeNode (g.findNodeByLegacyId ("L2").getProperty ("uid").toString());
            return true;
        },
        message));
    EXPECT_EQ (r.doc.layers[2].plugin, nullptr);

    ASSERT_TRUE (history.undo (false));
    ASSERT_NE (r.doc.layers[2].plugin, nullptr);

    const auto restored = parameterValues();

    for (const auto& [name, value] : wanted)
    {
        // Checked first because at() throws on a missing name.
        ASSERT_EQ (restored.count (name), 1u) << name;
        EXPECT_NEAR (restored.at (name), value, 0.02f) << name;
    }

    // True steps forward again: the redo has to remove the layer a second time.
    ASSERT_TRUE (history.undo (true));
    EXPECT_EQ (r.doc.layers[2].plugin, nullptr);
}

TEST (RackHosting, AGraphEffectsLiveStateIsSavedByTheHostAndComesBackWhenTheProjectReopens)
{
    const auto scanFolders = [] { return juce::Array<juce::File> { juce::File (VELMORA_TEST_PLUGIN_DIR) }; };
    // Finds the Gain of the effect made for graph node G1, or null while that effect or its
    // plug-in does not exist yet, which lets the reopened project be polled with it. The pointer
    // belongs to the plug-in, so it is looked up afresh for each processor.
    const auto graphGain = [] (VelmoraAudioProcessor& p) -> juce::AudioProcessorParameter*
    {
        const auto& effects = p.getRacks().routingCompiler.getModuleEffects();
        const auto found = effects.find ("G1");

        if (found == effects.end() || found->second.plugin == nullptr)
            return nullptr;

        for (auto* parameter : found->second.plugin->getParameters())
            if (parameter->getName (64) == "Gain")
                return parameter;

        return nullptr;
    };

    VelmoraAudioProcessor p;
    p.getSoundSources().getSynthHost().getScanFolders = scanFolders;
    p.prepareToPlay (48000.0, blockSize);
    const auto sine = sineDescription (p.getSoundSources().getSynthHost());
    const auto gain = testDescription (p.getSoundSources().getSynthHost(), "Velmora Test Gain");
    ASSERT_EQ (gain.name, "Velmora Test Gain");

    // Layer 1 plays into the graph's effect (through its capture slot, 32 + its number), which plays out.
    auto layer = layerXml (1, 0, 127, sine).replace ("out=\"0\"", "out=\"33\"");
    p.applyRackStateElement (
        *juce::parseXML ("<Loomwork on=\"0\">" + layer + "<Graph><Node id=\"G1\" type=\"fx\">" + descriptionXml (gain)
                         + "</Node><Edge from=\"L1\" fromPort=\"audio\" to=\"G1\" toPort=\"in\"/><Edge from=\"G1\" "
                           "fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph></Loomwork>"));
    // The effect is there as soon as the rack has been applied, so nothing is pumped here, unlike
    // after the reopening below.
    auto* turned = graphGain (p);
    ASSERT_NE (turned, nullptr);

    // The user turns the effect's Gain in its editor, and the host saves the project.
    turned->setValueNotifyingHost (0.25f);
    juce::MemoryBlock project;
    p.getStateInformation (project);

    // Reopened: the effect is back with the Gain it had when the project was saved.
    VelmoraAudioProcessor reopened;
    // The second processor has a synth host of its own, which needs the folders before the state
    // arrives, or the saved plug-ins would be refused.
    reopened.getSoundSources().getSynthHost().getScanFolders = scanFolders;
    reopened.prepareToPlay (48000.0, blockSize);
    reopened.setStateInformation (project.getData(), (int) project.getSize());
    // The restore finishes on the message loop, so this pumps until the effect appears, for at
    // most ten seconds.
    ASSERT_TRUE (pumpUntil ([&] { return graphGain (reopened) != nullptr; }, 10000));
    EXPECT_NEAR (graphGain (reopened)->getValue(), 0.25f, 1.0e-4f);
}
