// Rack presets, module files and the rack's undo with the outside test instruments: what comes back must sound the
// same and carry the instruments' parameter values.

#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "support/SynthHostTestSupport.h"

#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::processor;

using namespace testsupport;

namespace
{
// Checks the rack's storage paths by setting known parameter values, sending them through a preset
// file, a module file or undo, and reading them back from the live plug-ins. The file test fills
// one HostedProcessor, keeps reference renders and an effect state, destroys it, and compares a
// second one with those references. The undo test stays inside one processor and follows a layer's
// instrument through removal, undo and redo. Sound is compared by rendering each instrument
// directly with the same chord, outside the rack, so rack routing has no part in the result.
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;

using ParameterValues = std::map<juce::String, float>;

// Single line and no XML header, because loadLayerTwo splices this text into the middle of a Layer
// element, where an XML declaration would make the whole document unparsable.
juce::String descriptionXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Values are the normalised 0 to 1 ones, keyed by parameter name cut to 64 characters; parameters
// sharing a name collapse to the last one. A null plug-in gives an empty map.
ParameterValues parameterValues (juce::AudioProcessor* plugin)
{
    ParameterValues values;

    if (plugin != nullptr)
        for (auto* p : plugin->getParameters())
            values[p->getName (64)] = p->getValue();

    return values;
}

// Parameters absent from the wanted map keep their value, and a wanted name the plug-in lacks is
// passed over silently; expectValues is what reports such a name.
void setParameterValues (juce::AudioProcessor& plugin, const ParameterValues& wanted)
{
    for (auto* p : plugin.getParameters())
        if (wanted.count (p->getName (64)) > 0)
            p->setValueNotifyingHost (wanted.at (p->getName (64)));
}

// The ASSERT macros return from this helper only, so the calling test carries on after a failure
// here.
void expectValues (juce::AudioProcessor* plugin, const ParameterValues& wanted, const char* what)
{
    ASSERT_NE (plugin, nullptr) << what;
    const auto values = parameterValues (plugin);

    for (const auto& [name, value] : wanted)
    {
        ASSERT_EQ (values.count (name), 1u) << what << ": " << name;
        // A wanted 0.3 passes from about 0.28 to 0.32. The main and layer sets lie much further
        // apart than that, so values restored to the wrong instrument still fail.
        EXPECT_NEAR (values.at (name), value, 0.02f) << what << ": " << name;
    }
}

juce::MidiBuffer chord (bool start)
{
    juce::MidiBuffer midi;
    const int notes[] = { 48, 55, 64, 71 };

    // One MPE member channel per note, as the note playback sends them.
    for (int i = 0; i < 4; ++i)
        midi.addEvent (start ? juce::MidiMessage::noteOn (2 + i, notes[i], (juce::uint8) 100)
                             : juce::MidiMessage::noteOff (2 + i, notes[i]),
                       0);

    return midi;
}

/** Renders blocks of an instance with the chord at the start of the first, then ends the chord's notes. A hosted
    VST3 instance that is already prepared at this rate and block size skips a second prepareToPlay, so notes left
    sounding would play on under the next render's chord. */
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, int blocks)
{
    processor.prepareToPlay (sampleRate, blockSize);
    // The block must be wide enough for the plug-in's inputs as well as its outputs, since
    // processBlock uses one buffer for both; two is the minimum because the copy below reads
    // channels 0 and 1.
    const int channels = juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (2, blockSize * blocks), block (channels, blockSize);
    auto midi = chord (true);

    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        processor.processBlock (block, midi);
        // The chord must start once only; without this, each block would strike it again. It also
        // drops any events the plug-in left in the buffer.
        midi.clear();

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }

    // The note-offs go through one extra block whose audio is not returned, so the result holds
    // exactly the requested blocks: 8 blocks give 2048 samples, about 43 ms.
    midi = chord (false);
    processor.processBlock (block, midi);
    return out;
}

// Compares two channels over the length of a, so b must be at least as long. The result is an
// absolute sample difference, not a relative one.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

/** A processor whose scan folder holds the test instruments. */
struct HostedProcessor
{
    VelmoraAudioProcessor p;
    juce::PluginDescription sine, delay;

    HostedProcessor()
    {
        const auto folder = testPlugin ("Velmora Test Sine").getParentDirectory();
        p.getSoundSources().getSynthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
        sine = describe ("Velmora Test Sine");
        delay = describe ("Velmora Test Delay 64");
        p.prepareToPlay (sampleRate, blockSize);
    }

    ~HostedProcessor() { p.releaseResources(); }

    // Gives an empty description when the file yields no plug-in, which is why the file test
    // checks both names before using them.
    juce::PluginDescription describe (const juce::String& name)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        p.getSoundSources().getSynthHost().getFormatManager().getFormat (0)->findAllTypesForFile (
            found, testPlugin (name).getFullPathName());
        return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
    }

    bool loadMainSynth()
    {
        return loadAndWait (p.getSoundSources().getSynthHost(), testPlugin ("Velmora Test Sine").getFullPathName()).ok;
    }

    /** The rack on, layer 2 playing the test instrument. */
    void loadLayerTwo()
    {
        p.applyRackStateElement (
            *juce::parseXML ("<Loomwork on=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" "
                             "gain=\"1.0\" out=\"0\"/><Layer i=\"2\" copies=\"2\" "
                             "zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\">"
                             + descriptionXml (sine) + "</Layer></Loomwork>"));
        // Runs after the layers are applied, so the graph is reset with layer 2 already in the
        // document.
        p.getRacks().resetRackGraph();
    }

    // The rack keeps ownership. Fetch the pointer again after an edit, undo or load, as the
    // instrument may be gone or be another object; null means the layer has none.
    juce::AudioProcessor* layerPlugin (int layer)
    {
        return p.getRacks().getRackDocument().layers[(size_t) layer].plugin.get();
    }

    /** The live effect of the first node inside a module card. */
    juce::AudioProcessor* effectInsideModule (const juce::String& card)
    {
        // The dot ends the card's name, so looking for "G1" does not also match a key starting
        // with "G10.".
        for (const auto& [key, effect] : VelmoraAudioProcessorTestAccess::moduleEffects (p))
            if (key.startsWith (card + "."))
                return effect.plugin.get();

        return nullptr;
    }
};

const ParameterValues mainValues { { "Gain", 0.25f }, { "Pitch Bend Range", 0.3f } };
const ParameterValues layerValues { { "Gain", 0.8f }, { "Pitch Bend Range", 0.6f } };
} // namespace

TEST (RackHostingFiles, APresetAndAModuleFileBringBackTheInstrumentsSoundAndTheEffectStateInAFreshProcessor)
{
    const juce::TemporaryFile presetFile (".loomwork"), moduleFile (".vlmodule");
    juce::String error, synthPath;
    juce::AudioBuffer<float> mainBefore, layerBefore;
    juce::MemoryBlock effectState;

    {
        HostedProcessor a;
        ASSERT_EQ (a.sine.name, "Velmora Test Sine");
        ASSERT_EQ (a.delay.name, "Velmora Test Delay 64");
        ASSERT_TRUE (a.loadMainSynth());
        a.loadLayerTwo();
        ASSERT_NE (a.layerPlugin (2), nullptr);
        auto* main = a.p.getSoundSources().getSynthHost().getPluginInstance();
        ASSERT_NE (main, nullptr);
        setParameterValues (*main, mainValues);
        setParameterValues (*a.layerPlugin (2), layerValues);

        ASSERT_EQ (a.p.getRacks().getRackCommands().addRackNode (
                       "fx", testPlugin ("Velmora Test Delay 64").getFullPathName(), error),
                   "G1")
            << error;
        const auto module = a.p.getRacks().getRackCommands().groupRackNodesIntoModule ({ "G1" }, "Box", error);
        ASSERT_FALSE (module.isEmpty()) << error;
        auto* inner = a.effectInsideModule (module);
        ASSERT_NE (inner, nullptr);
        juce::MemoryBlock wanted;
        {
            // The stream must be destroyed before the block is read: only then is the block
            // trimmed to the 8 bytes written.
            juce::MemoryOutputStream out (wanted, false);
            out.writeFloat (0.15f);
            out.writeFloat (0.3f);
        }
        inner->setStateInformation (wanted.getData(), (int) wanted.getSize());
        // The reference is what the effect itself writes after taking the state, so the final
        // comparison is between two states written by the plug-in.
        inner->getStateInformation (effectState);
        ASSERT_GT (effectState.getSize(), 0u);

        ASSERT_TRUE (a.p.getRacks().getRackCommands().exportRackModule (module, moduleFile.getFile(), error)) << error;
        ASSERT_TRUE (a.p.getRacks().getRackPresets().saveRackPreset (presetFile.getFile(), error)) << error;

        mainBefore = render (*main, 8);
        layerBefore = render (*a.layerPlugin (2), 8);
        // Guards against silence: two silent renders would match and prove nothing.
        ASSERT_GT (mainBefore.getMagnitude (0, 0, mainBefore.getNumSamples()), 0.01f);
    }

    HostedProcessor b;
    ASSERT_TRUE (b.loadMainSynth());
    auto* main = b.p.getSoundSources().getSynthHost().getPluginInstance();
    ASSERT_NE (main, nullptr);

    // The defaults sound different: the files must carry the instruments' states.
    EXPECT_GT (largestDifference (render (*main, 8), mainBefore), 0.01f);

    ASSERT_EQ (b.p.getRacks().getRackPresets().loadRackPreset (presetFile.getFile(), synthPath, error),
               rack::RackPresets::LoadResult::applied)
        << error;
    // The layer's instrument may arrive only once the message loop has run, so wait for it before
    // reading its values.
    ASSERT_TRUE (pumpUntil ([&] { return b.layerPlugin (2) != nullptr; }));

    expectValues (main, mainValues, "main synth");
    expectValues (b.layerPlugin (2), layerValues, "layer 2");
    // Both instruments render as they did in the first processor.
    EXPECT_LT (largestDifference (render (*main, 8), mainBefore), 1.0e-5f);
    EXPECT_LT (largestDifference (render (*b.layerPlugin (2), 8), layerBefore), 1.0e-5f);

    // The import returns the card's name in this rack, and the lookup uses that rather than the
    // name the module had in the first processor.
    const auto imported = b.p.getRacks().getRackCommands().importRackModule (moduleFile.getFile(), error);
    ASSERT_FALSE (imported.isEmpty()) << error;
    ASSERT_TRUE (pumpUntil ([&] { return b.effectInsideModule (imported) != nullptr; }));
    auto* effect = b.effectInsideModule (imported);
    ASSERT_NE (effect, nullptr);
    juce::MemoryBlock effectNow;
    effect->getStateInformation (effectNow);
    EXPECT_EQ (effectNow, effectState);
}

TEST (RackHostingFiles, UndoAndRedoThroughTheEditEntryBringBackTheInstrumentsParameterValues)
{
    HostedProcessor r;
    r.loadLayerTwo();
    ASSERT_NE (r.layerPlugin (2), nullptr);
    setParameterValues (*r.layerPlugin (2), layerValues);

    // Removing a layer is one step; undo brings its instrument back as it was, redo takes it away, undo again
    // restores it.
    const struct
    {
        const char* card;
        // A function rather than a pointer, so each check looks up the layer's current instrument
        // after the removal, undo or redo before it.
        std::function<juce::AudioProcessor*()> live;
        const ParameterValues& values;
    } cases[] = {
        { "L2", [&r] { return r.layerPlugin (2); }, layerValues },
    };

    for (const auto& c : cases)
    {
        const auto stepsBefore = proctest::countRackUndoSteps (r.p);
        r.p.getRacks().getRackCommands().removeRackNode (c.card);
        EXPECT_EQ (c.live(), nullptr) << c.card;
        // Exactly one new step: with more, the single undo below would not bring the whole layer
        // back.
        EXPECT_EQ (proctest::countRackUndoSteps (r.p), stepsBefore + 1) << c.card;

        ASSERT_TRUE (r.p.getRacks().undoRackEdit (false)) << c.card;
        expectValues (c.live(), c.values, c.card);

        ASSERT_TRUE (r.p.getRacks().undoRackEdit (true)) << c.card;
        EXPECT_EQ (c.live(), nullptr) << c.card;

        // A second undo after the redo shows that redoing the removal kept the instrument's values
        // for the next restore.
        ASSERT_TRUE (r.p.getRacks().undoRackEdit (false)) << c.card;
        expectValues (c.live(), c.values, c.card);
    }
}
