// The rack played by the built VST3 in a host. Each rack is made the way the rack page makes it: an in-process
// processor takes the rack's own actions (a layer's MIDI out pick, a utility's gain, an effect picked in the
// search), its save writes the Loomwork element, and the hosted plug-in reads that element through its state. What
// the hosted plug-in puts out is judged by python3-mido (its MIDI) and sox (its audio, written as WAV).

#include "support/BuiltVelmoraPlugin.h"
#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

using namespace velmora::processor;

using namespace testsupport;

namespace rackvst3hostingtest
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;
constexpr const char* childVariable = "VELMORA_RACK_VST3_CHILD";
constexpr const char* sineName = "Velmora Test Sine";
constexpr const char* delayName = "Velmora Test Delay 64";
constexpr const char* delayMsName = "Velmora Test Delay 2 ms";
constexpr int chord[] = { 60, 64, 67 };

/** The built plug-in reads the user's settings (its scan folders) once per process, when it is first loaded: each
    scene runs in a child run of this executable, where it loads first. True in the child. */
bool runsInChild (const juce::String& testName)
{
    return testsupport::runsInChild (childVariable, "RackVst3Hosting." + testName);
}

/** A rack made in an in-process processor with the rack's own actions; layers of the test sine from the state. */
struct RackMaker
{
    VelmoraAudioProcessor processor;
    LoomworkActions actions { processor };

    /** layers: each layer's index, copies and output, e.g. { { 1, 3, 1 }, { 2, 3, 2 } }. */
    explicit RackMaker (const std::vector<std::array<int, 3>>& layers)
    {
        const auto folder = testPlugin (sineName).getParentDirectory();
        auto& host = processor.getSoundSources().getSynthHost();
        host.getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
        processor.prepareToPlay (sampleRate, blockSize);

        juce::OwnedArray<juce::PluginDescription> found;
        host.getFormatManager().getFormat (0)->findAllTypesForFile (found, testPlugin (sineName).getFullPathName());
        EXPECT_FALSE (found.isEmpty());

        if (found.isEmpty())
            return;

        const auto sine =
            found.getFirst()->createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        juce::String xml = "<Loomwork on=\"0\">";

        for (const auto& [layer, copies, out] : layers)
            xml << "<Layer i=\"" << layer << "\" copies=\"" << copies << "\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\""
                << out << "\" share=\"-1\">" << sine << "</Layer>";

        processor.applyRackStateElement (*juce::parseXML (xml + "</Loomwork>"));
        processor.getRacks().resetRackGraph();

        for (const auto& layer : layers)
            EXPECT_NE (processor.getRacks().getLayerPlugin (layer[0]), nullptr) << layer[0];
    }

    ~RackMaker() { processor.releaseResources(); }

    /** The effect as a pick in the effect search inserts it at the end of the layer's chain, once the catalogue
        lists it; true when its instance is made. */
    bool pickEffect (int layer, const juce::String& productName)
    {
        const auto file = testPlugin (productName);
        velmora::model::PluginListEntry listed;
        listed.name = productName;
        listed.path = file;
        listed.tier = velmora::model::PluginListEntry::notCompatible;
        processor.getSoundSources().getPluginCatalog().deliverEntries ({ listed });
        actions.getEffectActions().insertEffect (layer, -1, file.getFullPathName(), false);
        auto& chain = processor.getRacks().getInsertEffects (layer);
        return chain.size() == 1 && pumpUntil ([&chain] { return chain[0].instance != nullptr; });
    }

    /** The Loomwork element as the processor's save writes it. */
    std::unique_ptr<juce::XmlElement> saved()
    {
        juce::XmlElement parent ("Velmora");
        processor.writeRackState (parent, true);
        const auto* rack = parent.getChildByName ("Loomwork");
        return rack != nullptr ? std::make_unique<juce::XmlElement> (*rack) : nullptr;
    }
};

/** The built plug-in at this file's rate and block size. */
struct BuiltVelmora : BuiltVelmoraPlugin
{
    BuiltVelmora()
        : BuiltVelmoraPlugin (rackvst3hostingtest::sampleRate, rackvst3hostingtest::blockSize)
    {
    }

    /** A chord from the host (C major, one member channel a note) for some blocks, then its release rung out:
        every channel of the first blocks. */
    juce::AudioBuffer<float> playChord (int blocks)
    {
        const auto channels = juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> audio (channels, blocks * blockSize), block (channels, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 3; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (2 + i, chord[i], (juce::uint8) 100), 0);

        for (int b = 0; b < blocks + 40; ++b)
        {
            if (b == blocks)
                for (int i = 0; i < 3; ++i)
                    midi.addEvent (juce::MidiMessage::noteOff (2 + i, chord[i]), 0);

            block.clear();
            plugin->processBlock (block, midi);
            midi.clear();
            playHead.advance (blockSize);

            if (b < blocks)
                for (int c = 0; c < channels; ++c)
                    audio.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }

        return audio;
    }
};

/** One channel of a render as a mono 32-bit float WAV. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int channel)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    const float* data[] = { audio.getReadPointer (channel) };
    return writer->writeFromFloatArrays (data, 1, audio.getNumSamples());
}

/** The peak amplitude sox's "stat" gives for a WAV file (the larger of its maximum and minimum), or -1. */
double soxPeak (const juce::File& wav)
{
    int exitCode = -1;
    const auto text = runTool ({ "sox", wav.getFullPathName(), "-n", "stat" }, &exitCode);
    double peak = -1.0;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.startsWith ("Maximum amplitude") || line.startsWith ("Minimum amplitude"))
            peak = juce::jmax (peak, std::abs (line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue()));

    EXPECT_EQ (exitCode, 0) << text;
    EXPECT_GE (peak, 0.0) << "sox gave no amplitude: " << text;
    return peak;
}

/** A host output bus's left channel in a render. */
int busChannel (int bus) { return 2 * bus; }

/** A4 from the host on the first member channel, for some blocks of the length the plug-in was last prepared
    for, then let go and rung out: one output channel of those blocks. The play head, when given, moves on. */
juce::AudioBuffer<float> playA4 (juce::AudioProcessor& plugin, MovingPlayHead* playHead, int channel, int blockLength,
                                 int blocks)
{
    const auto channels = juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> audio (1, blocks * blockLength), block (channels, blockLength);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);

    for (int b = 0; b < blocks + 40; ++b)
    {
        if (b == blocks)
            midi.addEvent (juce::MidiMessage::noteOff (2, 69), 0);

        block.clear();
        plugin.processBlock (block, midi);
        midi.clear();

        if (playHead != nullptr)
            playHead->advance (blockLength);

        if (b < blocks)
            audio.copyFrom (0, b * blockLength, block, channel, 0, blockLength);
    }

    return audio;
}

/** The host prepares the built plug-in again; the rack's plug-ins follow on the plug-in's message thread, which
    the host's thread is not. */
void prepareAgain (BuiltVelmoraPlugin& v, double rate, int block)
{
    v.plugin->prepareToPlay (rate, block);
    EXPECT_TRUE (flushBuiltVst3MessageThread ("Velmora", "Velmora", rate, block));
}

/** The first sample of a render that sounds (-1: none). */
int onsetOf (const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > 1.0e-4f)
            return i;

    return -1;
}

TEST (RackVst3Hosting, AMidiOutLayerPutsThePluginsChordOutOneChannelACopy)
{
    if (! runsInChild ("AMidiOutLayerPutsThePluginsChordOutOneChannelACopy"))
        return;

    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);

    struct Case
    {
        int menuId; // the pick in layer 2's output menu
        const char* menuText; // what the menu shows for it
        const char* onChannels; // what mido reads: each note-on's channel (1-16), by note
    };

    const Case cases[] = {
        { 60, "MIDI out: copy 1 -> ch 1, copy 2 -> ch 2 ...", "1 2 3" },
        { 61, "MIDI out: copy 1 -> ch 2, copy 2 -> ch 3 ...", "2 3 4" },
    };

    static constexpr const char* script = R"PY(
import sys, mido
ons = []
for message in mido.MidiFile(sys.argv[1]):
    if message.type == 'note_on' and message.velocity > 0:
        ons.append((message.note, message.channel + 1))
print('%d notes: %s' % (len(ons), ' '.join(str(c) for c in sorted(set(c for _, c in ons)))))
print(' '.join(str(n) for n, _ in sorted(ons)))
)PY";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menuText);
        RackMaker maker ({ { 1, 3, 0 } });
        const auto menu = maker.actions.buildLayerOutputMenu (1);
        ASSERT_NE (menu.find (c.menuId), nullptr);
        EXPECT_EQ (menu.find (c.menuId)->text, c.menuText);
        maker.actions.handleLayerOutputResult (1, c.menuId);
        const auto rack = maker.saved();
        ASSERT_NE (rack, nullptr);

        // The plug-in's own notes: a three-note chord half a beat in, played by the host's transport.
        std::vector<NoteData> notes;

        for (int i = 0; i < 3; ++i)
            notes.push_back (enginetest::makeNote (i + 1, chord[i], 0.5, 1.0));

        ASSERT_FALSE (loadNotesThroughState (*v.plugin, PluginFormatKind::vst3, {}, notes).isEmpty());
        v.restoreRack (*rack);
        const auto played = playAndCaptureMidi (*v.plugin, sampleRate, blockSize, 2.5);

        TemporaryFolder temporary;
        const auto file = temporary.folder.getChildFile ("midi-out-layer.mid");
        ASSERT_TRUE (writeMidiCapture (file, played));

        // Each copy holds one note of the chord and sends it on a channel of its own, from the picked first one on.
        const auto lines = juce::StringArray::fromLines (runMidoScript (script, file));
        ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines[0], juce::String ("3 notes: ") + c.onChannels);
        EXPECT_EQ (lines[1], "60 64 67");
    }
}

TEST (RackVst3Hosting, ALayerWhoseUtilityIsAtMinus60DbIsSilentWhileTheOthersSound)
{
    if (! runsInChild ("ALayerWhoseUtilityIsAtMinus60DbIsSilentWhileTheOthersSound"))
        return;

    // The layers' three copies play the same sines, each layer on its own output bus. The first layer is the
    // reference, below full scale (sox clips what it reads at full scale).
    struct Case
    {
        int layer; // its own output bus too
        float gainDb; // its utility's gain
        double weight; // its peak against the first layer's
    };

    const Case cases[] = { { 1, -6.0f, 1.0 }, { 2, -60.0f, 0.0 }, { 3, -12.0f, std::pow (10.0, -6.0 / 20.0) } };

    RackMaker maker ({ { 1, 3, 1 }, { 2, 3, 2 }, { 3, 3, 3 } });

    for (const auto& c : cases)
    {
        maker.actions.setMixOverride (c.layer, -1, true); // the layer's utility card
        maker.actions.setMixValue (c.layer, -1, 0, c.gainDb);
    }

    const auto rack = maker.saved();
    ASSERT_NE (rack, nullptr);

    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);
    ASSERT_GE (v.plugin->getTotalNumOutputChannels(), busChannel (3) + 2);
    v.restoreRack (*rack);
    const auto audio = v.playChord (8);

    TemporaryFolder temporary;
    std::vector<double> peaks;

    for (const auto& c : cases)
    {
        const auto wav = temporary.folder.getChildFile ("layer-" + juce::String (c.layer) + ".wav");
        ASSERT_TRUE (writeWav (wav, audio, busChannel (c.layer)));
        peaks.push_back (soxPeak (wav));
    }

    ASSERT_GT (peaks[0], 0.05); // the reference layer sounds

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE ("layer " + juce::String (cases[i].layer) + " at " + juce::String (cases[i].gainDb) + " dB");

        if (cases[i].weight == 0.0)
            EXPECT_LT (peaks[i], 1.0e-6);
        else
            EXPECT_NEAR (peaks[i] / peaks[0], cases[i].weight, 0.02);
    }
}

TEST (RackVst3Hosting, AnEffectPickedForLayerTwoIsHeardAndItsLatencyReachesTheHost)
{
    if (! runsInChild ("AnEffectPickedForLayerTwoIsHeardAndItsLatencyReachesTheHost"))
        return;

    // Layer 2 on its own output bus: the same render with and without the effect.
    RackMaker maker ({ { 1, 1, 1 } });
    const auto dryRack = maker.saved();
    ASSERT_NE (dryRack, nullptr);
    ASSERT_TRUE (maker.pickEffect (1, delayName));
    const auto wetRack = maker.saved();
    ASSERT_NE (wetRack, nullptr);

    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (*dryRack);
    const auto latency = v.plugin->getLatencySamples();
    const auto dry = v.playChord (4);
    ASSERT_GT (dry.getMagnitude (busChannel (1), 0, dry.getNumSamples()), 0.05f);

    v.restoreRack (*wetRack);
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == latency + 64; }, 10000));
    EXPECT_EQ (v.plugin->getLatencySamples(), latency + 64);
    const auto wet = v.playChord (4);

    // Heard: the layer sounds 64 samples later, the same sound.
    const auto channel = busChannel (1);
    EXPECT_GT (dry.getMagnitude (channel, 0, 64), 0.01f);
    EXPECT_EQ (wet.getMagnitude (channel, 0, 64), 0.0f);
    juce::AudioBuffer<float> difference (1, dry.getNumSamples() - 64);
    difference.copyFrom (0, 0, wet, channel, 64, difference.getNumSamples());
    difference.addFrom (0, 0, dry, channel, 0, difference.getNumSamples(), -1.0f);
    EXPECT_LT (difference.getMagnitude (0, 0, difference.getNumSamples()), 1.0e-3f);

    // Taken off again, the host hears of no latency.
    v.restoreRack (*dryRack);
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == latency; }, 10000));
}

TEST (RackVst3Hosting, ALayersSynthKeepsItsPitchAndItsSettingsWhenTheHostPreparesItAgainAtANewRate)
{
    if (! runsInChild ("ALayersSynthKeepsItsPitchAndItsSettingsWhenTheHostPreparesItAgainAtANewRate"))
        return;

    // The layer's sine at a gain of its own (its default is 0.5), alone on output bus 1.
    RackMaker maker ({ { 1, 1, 1 } });
    auto* synth = maker.processor.getRacks().getLayerPlugin (1);
    ASSERT_NE (synth, nullptr);
    juce::AudioProcessorParameter* gain = nullptr;

    for (auto* parameter : synth->getParameters())
        if (parameter->getName (32) == "Gain")
            gain = parameter;

    ASSERT_NE (gain, nullptr);
    gain->setValueNotifyingHost (0.2f);
    const auto rack = maker.saved();
    ASSERT_NE (rack, nullptr);

    struct Case
    {
        double rate;
        int block;
    };

    // The host prepares the plug-in at the first one, then again at each of the others.
    const Case cases[] = { { 44100.0, 256 }, { 48000.0, 512 }, { 96000.0, 128 } };

    BuiltVelmoraPlugin v (cases[0].rate, cases[0].block);
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (*rack);
    float firstPeak = 0.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block));

        if (&c != &cases[0])
            prepareAgain (v, c.rate, c.block);

        v.playHead.sampleRate = c.rate;
        const auto audio = playA4 (*v.plugin, &v.playHead, busChannel (1), c.block, (int) (0.5 * c.rate) / c.block);
        const auto peak = audio.getMagnitude (0, 0, audio.getNumSamples());

        // The same note at every rate, at the level its own gain gives.
        EXPECT_NEAR (measureFrequency (audio, 0, c.rate), 440.0, 1.0);
        ASSERT_GT (peak, 0.01f);

        if (&c == &cases[0])
            firstPeak = peak;
        else
            EXPECT_NEAR (peak / firstPeak, 1.0f, 0.02f);
    }
}

TEST (RackVst3Hosting, ALayersEffectKeepsItsDelayInMsAndItsLatencyReachesTheHostAtANewRate)
{
    if (! runsInChild ("ALayersEffectKeepsItsDelayInMsAndItsLatencyReachesTheHostAtANewRate"))
        return;

    // The layer's sine through an effect that delays it by 2 ms, alone on output bus 1.
    RackMaker maker ({ { 1, 1, 1 } });
    ASSERT_TRUE (maker.pickEffect (1, delayMsName));
    const auto rack = maker.saved();
    ASSERT_NE (rack, nullptr);

    // Nothing else of the plug-in has latency: the host hears the effect's, 2 ms at the rate, 88 samples at 44.1 kHz
    // and 96 at 48 kHz.
    BuiltVelmoraPlugin v (44100.0, 256);
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (*rack);
    v.playHead.sampleRate = 44100.0;
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == 88; }, 10000));
    EXPECT_EQ (v.plugin->getLatencySamples(), 88);
    const auto slow = playA4 (*v.plugin, &v.playHead, busChannel (1), 256, 16);

    prepareAgain (v, 48000.0, 512);
    v.playHead.sampleRate = 48000.0;
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == 96; }, 10000));
    EXPECT_EQ (v.plugin->getLatencySamples(), 96);
    const auto fast = playA4 (*v.plugin, &v.playHead, busChannel (1), 512, 8);

    // The layer sounds 2 ms after the note at both rates (its sine starts at 0: one sample later).
    EXPECT_NEAR (onsetOf (slow), 89, 1) << "at 44.1 kHz";
    EXPECT_NEAR (onsetOf (fast), 97, 1) << "at 48 kHz";
    EXPECT_NEAR (measureFrequency (fast, 0, 48000.0), 440.0, 1.0);
}

TEST (RackVst3Hosting, AGraphEffectsLatencyReachesTheHostWhenItIsMadeAndWhenTheHostPreparesItAgain)
{
    if (! runsInChild ("AGraphEffectsLatencyReachesTheHostWhenItIsMadeAndWhenTheHostPreparesItAgain"))
        return;

    // The effect tells its latency at a new rate only through its restart message, after its prepare has returned.
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> sine, delay;
    vst3.findAllTypesForFile (sine, testPlugin (sineName).getFullPathName());
    vst3.findAllTypesForFile (delay, testPlugin (delayMsName).getFullPathName());
    ASSERT_FALSE (sine.isEmpty());
    ASSERT_FALSE (delay.isEmpty());
    const auto text = [] (const juce::PluginDescription& d)
    { return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()); };

    // Layer 2 plays into the graph's effect (through its capture slot, 32 + its number), which plays out.
    const auto rack = juce::parseXML (
        "<Loomwork on=\"0\"><Layer i=\"1\" copies=\"1\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"33\" share=\"-1\">"
        + text (*sine.getFirst()) + "</Layer><Graph><Node id=\"G1\" type=\"fx\">" + text (*delay.getFirst())
        + "</Node><Edge from=\"L1\" fromPort=\"audio\" to=\"G1\" toPort=\"in\"/><Edge from=\"G1\" "
          "fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph></Loomwork>");
    ASSERT_NE (rack, nullptr);

    struct Case
    {
        double rate;
        int block;
        int latency; ///< 2 ms at the rate
    };

    // The effect is made at the first one; the host prepares the plug-in again at each of the others.
    const Case cases[] = { { 44100.0, 256, 88 }, { 48000.0, 512, 96 }, { 96000.0, 128, 192 } };

    BuiltVelmoraPlugin v (cases[0].rate, cases[0].block);
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (*rack);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz");

        if (&c != &cases[0])
            prepareAgain (v, c.rate, c.block);

        // Nothing else of the plug-in has latency: the host hears the graph effect's.
        EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == c.latency; }, 10000));
        EXPECT_EQ (v.plugin->getLatencySamples(), c.latency);

        // The layer is heard through the effect: 2 ms after the note (its sine starts at 0: one sample later).
        v.playHead.sampleRate = c.rate;
        const auto audio = playA4 (*v.plugin, &v.playHead, 0, c.block, (int) (0.1 * c.rate) / c.block);
        EXPECT_NEAR (onsetOf (audio), c.latency + 1, 1);
    }
}

TEST (RackVst3Hosting, ARackPreparedAgainFromAHostsThreadIsSilentUntilItsPluginsArePreparedOnTheMessageThread)
{
    // The layer's sine on the main output, which nothing else plays; the rack was prepared at 48 kHz.
    RackMaker maker ({ { 1, 1, 0 } });
    auto& processor = maker.processor;
    processor.getSoundSources().setInstrumentSource (InstrumentSource::sampler); // empty: only the rack sounds

    // The host prepares it at 44.1 kHz from a thread of its own while this (the message) thread is busy.
    std::thread host ([&processor] { processor.prepareToPlay (44100.0, 512); });
    host.join();
    ASSERT_TRUE (processor.getRacks().pluginsAwaitPrepare());
    const auto waiting = playA4 (processor, nullptr, 0, 512, 8);
    EXPECT_EQ (waiting.getMagnitude (0, 0, waiting.getNumSamples()), 0.0f);

    // Once the message thread has run, the layer plays its note at the new rate.
    ASSERT_TRUE (pumpUntil ([&processor] { return ! processor.getRacks().pluginsAwaitPrepare(); }, 10000));
    const auto played = playA4 (processor, nullptr, 0, 512, 44);
    ASSERT_GT (played.getMagnitude (0, 0, played.getNumSamples()), 0.01f);
    EXPECT_NEAR (measureFrequency (played, 0, 44100.0), 440.0, 1.0);
}
} // namespace rackvst3hostingtest
