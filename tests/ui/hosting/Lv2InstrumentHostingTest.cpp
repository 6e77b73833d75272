// An outside LV2 instrument inside Velmora: Debian's ZynAddSubFX is found by the catalogue (its effects as effects),
// loads from there, plays a Scrivet's bent note, and comes back with its own state after the Scrivet's round trip.
// The audio is judged by sox.

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/text/NotesXml.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/PluginCatalogLilv.h"
#include "processor/hosting/SynthHostFormats.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/hosting/HostedPluginEditor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::ui;

using namespace testsupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const juce::String zynUri ("http://zynaddsubfx.sourceforge.net");
const juce::String zynReverbUri ("http://zynaddsubfx.sourceforge.net/fx#Reverb");

bool soxIsInstalled() { return juce::File ("/usr/bin/sox").existsAsFile(); }

juce::String runSox (const juce::StringArray& args)
{
    juce::ChildProcess sox;

    if (! sox.start (args))
        return "sox did not start";

    const auto output = sox.readAllProcessOutput();
    sox.waitForProcessToFinish (30000);
    return output;
}

/** One value of sox's "stat" over a stretch of a WAV file ("RMS     amplitude", "Rough   frequency"). */
double soxStat (const juce::File& wav, double from, double length, const juce::String& label)
{
    const auto text = runSox ({ "sox", wav.getFullPathName(), "-n", "remix", "1", "trim", juce::String (from),
                                juce::String (length), "stat" });

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.startsWith (label))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

    ADD_FAILURE() << "sox gave no '" << label << "': " << text;
    return 0.0;
}

/** The entry of the catalogue that loads by this identifier, itself or as one of its copies. */
std::optional<PluginListEntry> entryFor (PluginCatalog& catalogue, const juce::String& identifier)
{
    for (const auto& entry : catalogue.getEntries())
    {
        if (loadTargetOf (entry) == identifier)
            return entry;

        for (const auto& alternative : entry.alternatives)
            if (loadTargetOf (alternative) == identifier)
                return entry;
    }

    return std::nullopt;
}

/** A4-bound note A3 for two beats at 120 BPM, level for its first half, then up two semitones. */
NoteData bentNote()
{
    NoteData note;
    note.pitch = 57;
    note.start = 0.0;
    note.length = 4.0;
    note.velocity = 110;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.45, 0.0), CurvePoint (0.55, 2.0), CurvePoint (1.0, 2.0) };
    return note;
}

/** Runs the processor with the transport stopped past the hosted synth's muted warm-up (two seconds after a
    load, in which the instance is not called). */
void renderPastWarmUp (VelmoraAudioProcessor& processor, MovingPlayHead& head)
{
    head.playing = false;
    processor.setPlayHead (&head);
    juce::AudioBuffer<float> block (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < (int) (2.5 * rate) / blockSize; ++i)
    {
        block.clear();
        midi.clear();
        processor.processBlock (block, midi);
    }

    processor.setPlayHead (nullptr);
}

/** Plays the processor's notes from beat 0 after the hosted synth's muted warm-up; writes what it put out. */
void playToWav (VelmoraAudioProcessor& processor, const juce::File& wav, double seconds)
{
    MovingPlayHead head;
    head.sampleRate = rate;
    renderPastWarmUp (processor, head);
    processor.setPlayHead (&head);

    const auto channels = juce::jmax (2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    head.playing = true;
    head.samplePosition = 0;
    const auto blocks = (int) (seconds * rate) / blockSize;
    juce::AudioBuffer<float> out (2, blocks * blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        midi.clear();
        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, b * blockSize, block, c, 0, blockSize);

        head.advance (blockSize);
    }

    processor.setPlayHead (nullptr);

    wav.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (wav), rate, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples());
}

/** The note sounds, at A3 and then two semitones higher. */
void expectBentA3 (const juce::File& wav, const char* what)
{
    SCOPED_TRACE (what);
    EXPECT_GT (soxStat (wav, 0.2, 0.6, "RMS     amplitude"), 0.005);
    EXPECT_GT (soxStat (wav, 1.3, 0.6, "RMS     amplitude"), 0.005);

    const auto before = soxStat (wav, 0.2, 0.6, "Rough   frequency");
    const auto after = soxStat (wav, 1.3, 0.6, "Rough   frequency");
    std::cout << what << ": " << before << " Hz, then " << after << " Hz\n";
    EXPECT_NEAR (1200.0 * std::log2 (after / before), 200.0, 30.0);
}

/** A processor that opens the Scrivet of a hosted synth with one note in a MIDI output mode, at its default bend
    ranges. */
void openWithNote (VelmoraAudioProcessor& opened, const juce::MemoryBlock& saved, const NoteData& note, int mode)
{
    juce::String error;
    auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
    ASSERT_NE (root, nullptr) << error;
    root->setAttribute ("midiOutputMode", mode);

    if (auto* old = root->getChildByName ("Notes"))
        root->removeChildElement (old, true);

    root->createNewChildElement ("Notes")->addChildElement (noteToXml (note).release());
    juce::MemoryBlock scrivet;
    juce::AudioProcessor::copyXmlToBinary (*root, scrivet);
    opened.prepareToPlay (rate, blockSize);
    opened.setStateInformation (scrivet.getData(), (int) scrivet.getSize());
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return opened.getSoundSources().getSynthHost().isPluginReady()
                   && ! opened.getSoundSources().getSynthHost().loading.load();
        }));
}

float slotOne (juce::AudioProcessor& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == "Slot 1")
            return parameter->getValue();

    return -1.0f;
}
} // namespace

TEST (Lv2InstrumentHosting, ZynAddSubFxIsCataloguedLoadedPlaysAScrivetWithBendsAndComesBackAfterItsRoundTrip)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    if (! soxIsInstalled())
        GTEST_SKIP() << "sox is not installed (scripts/setup.sh installs it)";

    // The catalogue lists the instrument by its URI and its effects as effects; the synth browser shows no effect.
    VelmoraAudioProcessor processor;
    EXPECT_FALSE (findLv2Format (processor.getSoundSources().getSynthHost().getFormatManager())->isWorldLoaded());
    auto& catalogue = processor.getSoundSources().getPluginCatalog();
    catalogue.runDeepScan();

    const auto zyn = entryFor (catalogue, zynUri);
    ASSERT_TRUE (zyn.has_value());
    EXPECT_EQ (zyn->format, PluginListEntry::lv2);
    EXPECT_EQ (zyn->kind, PluginListEntry::instrument);
    EXPECT_EQ (zyn->path, juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2"));
    EXPECT_EQ (zyn->name, "ZynAddSubFX");

    const auto reverb = entryFor (catalogue, zynReverbUri);
    ASSERT_TRUE (reverb.has_value());
    EXPECT_EQ (reverb->kind, PluginListEntry::effect);

    juce::StringArray browsed;

    for (const auto& column : HostedSynthBrowser::arrangeSynthColumns (catalogue.getEntries(), {}))
        for (const auto& entry : column)
            browsed.add (loadTargetOf (entry));

    EXPECT_TRUE (browsed.contains (zynUri));
    EXPECT_FALSE (browsed.contains (zynReverbUri));

    for (const auto& entry : collectEntriesOfKind (catalogue, true))
        EXPECT_FALSE (browsed.contains (loadTargetOf (entry))) << entry.name;

    // Loaded from the catalogue as the browser does, with a parameter of its own moved.
    processor.prepareToPlay (rate, blockSize);
    const auto loaded = loadAndWait (processor.getSoundSources().getSynthHost(), loadTargetOf (*zyn));
    ASSERT_TRUE (loaded.ok) << loaded.message;
    ASSERT_TRUE (processor.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_EQ (processor.getSoundSources().getSynthHost().getPluginName(), "ZynAddSubFX");
    auto* instance = processor.getSoundSources().getSynthHost().getPluginInstance();
    ASSERT_GE (slotOne (*instance), 0.0f);

    for (auto* parameter : instance->getParameters())
        if (parameter->getName (64) == "Slot 1")
            parameter->setValueNotifyingHost (0.25f);

    // A parameter reaches the plug-in's port in its next block.
    MovingPlayHead stopped;
    stopped.sampleRate = rate;
    renderPastWarmUp (processor, stopped);

    // The Scrivet: the hosted synth as saved, one bent note, one MIDI channel with a two-semitone pitch wheel
    // (ZynAddSubFX's own bend range).
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    juce::String error;
    auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
    ASSERT_NE (root, nullptr) << error;
    ASSERT_NE (root->getChildByName ("HostedPlugin"), nullptr);
    EXPECT_EQ (root->getChildByName ("HostedPlugin")->getStringAttribute ("filePath"), zynUri);
    root->setAttribute ("midiOutputMode", 1);
    root->setAttribute ("monoBendRange", 2);

    if (auto* old = root->getChildByName ("Notes"))
        root->removeChildElement (old, true);

    root->createNewChildElement ("Notes")->addChildElement (noteToXml (bentNote()).release());
    juce::MemoryBlock scrivet;
    juce::AudioProcessor::copyXmlToBinary (*root, scrivet);

    TemporaryFolder folder;
    const auto first = folder.folder.getChildFile ("first.wav");
    const auto again = folder.folder.getChildFile ("again.wav");
    juce::MemoryBlock roundTrip;

    {
        VelmoraAudioProcessor opened;
        opened.prepareToPlay (rate, blockSize);
        opened.setStateInformation (scrivet.getData(), (int) scrivet.getSize());
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                return opened.getSoundSources().getSynthHost().isPluginReady()
                       && ! opened.getSoundSources().getSynthHost().loading.load();
            }));
        EXPECT_EQ (opened.getSoundSources().getSynthHost().getPluginName(), "ZynAddSubFX");
        EXPECT_FLOAT_EQ (slotOne (*opened.getSoundSources().getSynthHost().getPluginInstance()), 0.25f);
        playToWav (opened, first, 2.2);
        opened.getStateInformation (roundTrip);
    }

    expectBentA3 (first, "the Scrivet opened");

    // Saved again and reopened: the same synth with its own state, playing the same.
    VelmoraAudioProcessor reopened;
    reopened.prepareToPlay (rate, blockSize);
    reopened.setStateInformation (roundTrip.getData(), (int) roundTrip.getSize());
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return reopened.getSoundSources().getSynthHost().isPluginReady()
                   && ! reopened.getSoundSources().getSynthHost().loading.load();
        }));
    EXPECT_EQ (reopened.getSoundSources().getSynthHost().getPluginName(), "ZynAddSubFX");
    EXPECT_FLOAT_EQ (slotOne (*reopened.getSoundSources().getSynthHost().getPluginInstance()), 0.25f);
    playToWav (reopened, again, 2.2);
    expectBentA3 (again, "after the round trip");
}

TEST (Lv2InstrumentHosting, ZynAddSubFxSoundsInEveryOutputModeWithItsBendsAtTheDepthDrawn)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    juce::MemoryBlock saved;

    {
        VelmoraAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        const auto loaded = loadAndWait (processor.getSoundSources().getSynthHost(), zynUri);
        ASSERT_TRUE (loaded.ok) << loaded.message;

        // It takes no MPE: one channel, at its own two-semitone range.
        const auto profile = processor.getSoundSources().getHostedMidiRouting().getProfile();
        EXPECT_FALSE (profile.takesMpe);
        EXPECT_EQ (profile.channel, 1);
        EXPECT_DOUBLE_EQ (profile.bendRange, 2.0);
        processor.getStateInformation (saved);
    }

    TemporaryFolder folder;

    // MPE (the default, 48-semitone member bends) and Pitch Wheel (12 semitones), each at its default range.
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode == 0 ? "MPE" : "Pitch Wheel");
        const auto wav = folder.folder.getChildFile ("mode" + juce::String (mode) + ".wav");

        {
            VelmoraAudioProcessor opened;
            openWithNote (opened, saved, stepBentNote(), mode);
            playToWav (opened, wav, 2.2);
        }

        // It sounds, at A3, then a semitone up, then an octave up.
        EXPECT_GT (soxIsInstalled() ? soxStat (wav, 0.2, 0.3, "RMS     amplitude") : 1.0, 0.005);
        expectStepBendSounds (wav, juce::String ("mode ") + juce::String (mode));
    }
}

// ZynAddSubFX on a rack layer, the rack playing the Scrivet's note: the layer gets what the instrument can play as the
// main slot does (one channel, bends at its own range and struck again past its wheel), whether the layer spreads
// its notes over copies or plays one whole instrument.
TEST (Lv2InstrumentHosting, ZynAddSubFxOnARackLayerSoundsItsBendsAtTheDepthDrawn)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    juce::PluginDescription zyn;

    {
        SynthHost host;
        juce::OwnedArray<juce::PluginDescription> found;
        findLv2Format (host.getFormatManager())->findAllTypesForFile (found, zynUri);
        ASSERT_FALSE (found.isEmpty());
        zyn = *found.getFirst();
    }

    juce::MemoryBlock saved;

    {
        VelmoraAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        processor.getStateInformation (saved);
    }

    const auto layerXml = [&] (const juce::String& copies)
    {
        return "<Loomwork on=\"1\"><Layer i=\"1\" " + copies + " gain=\"1.0\" out=\"0\" share=\"-1\">"
               + zyn.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
               + "</Layer></Loomwork>";
    };

    struct Case
    {
        const char* name;
        juce::String copies;
        int mode;
    };

    const Case cases[] = { { "two copies, MPE", "copies=\"2\"", 0 },
                           { "one whole instrument, MPE", "copies=\"1\" whole=\"1\"", 0 },
                           { "two copies, Pitch Wheel", "copies=\"2\"", 1 } };
    TemporaryFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto wav = folder.folder.getChildFile ("layer" + juce::String (&c - cases) + ".wav");

        {
            juce::String error;
            auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
            ASSERT_NE (root, nullptr) << error;
            root->setAttribute ("midiOutputMode", c.mode);
            root->deleteAllChildElementsWithTagName ("Notes");
            root->deleteAllChildElementsWithTagName ("Loomwork");
            root->createNewChildElement ("Notes")->addChildElement (noteToXml (stepBentNote()).release());
            root->addChildElement (juce::parseXML (layerXml (c.copies)).release());
            juce::MemoryBlock scrivet;
            juce::AudioProcessor::copyXmlToBinary (*root, scrivet);

            VelmoraAudioProcessor opened;
            opened.prepareToPlay (rate, blockSize);
            opened.setStateInformation (scrivet.getData(), (int) scrivet.getSize());
            ASSERT_TRUE (pumpUntil ([&] { return opened.getRacks().getLayerPlugin (1) != nullptr; }, 20000))
                << "ZynAddSubFX did not load on layer 1";
            EXPECT_EQ (opened.getRacks().getLayerSynthName (1), "ZynAddSubFX");
            EXPECT_FALSE (opened.getRacks().getRackLayer (1).settings.instrumentMidi.takesMpe.load());
            playToWav (opened, wav, 2.2);
        }

        // It sounds, at A3, then a semitone up, then an octave up.
        EXPECT_GT (soxIsInstalled() ? soxStat (wav, 0.2, 0.3, "RMS     amplitude") : 1.0, 0.005);
        expectStepBendSounds (wav, c.name);
    }
}

// The same through the user's door: the built LV2 in JUCE's LV2 host, its state naming ZynAddSubFX as its synth.
TEST (Lv2InstrumentHosting, TheBuiltLv2SoundsZynAddSubFxAtTheDrawnBendsInEveryOutputMode)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    if (! runsInChild ("VELMORA_ZYN_IN_BUILT_LV2",
                       "Lv2InstrumentHosting.TheBuiltLv2SoundsZynAddSubFxAtTheDrawnBendsInEveryOutputMode"))
        return;

    // The hosted synth's element, as a processor that loaded it saves it.
    std::unique_ptr<juce::XmlElement> hosted;

    {
        VelmoraAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        const auto loaded = loadAndWait (processor.getSoundSources().getSynthHost(), zynUri);
        ASSERT_TRUE (loaded.ok) << loaded.message;
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        juce::String error;
        const auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
        ASSERT_NE (root, nullptr) << error;
        ASSERT_NE (root->getChildByName ("HostedPlugin"), nullptr);
        hosted = std::make_unique<juce::XmlElement> (*root->getChildByName ("HostedPlugin"));
    }

    TemporaryFolder folder;

    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode == 0 ? "MPE" : "Pitch Wheel");
        juce::String error;
        auto plugin = loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        auto inner = unwrapPluginState (PluginFormatKind::lv2, saved);
        ASSERT_NE (inner, nullptr);
        inner->setAttribute ("midiOutputMode", mode);
        inner->deleteAllChildElementsWithTagName ("HostedPlugin");
        inner->deleteAllChildElementsWithTagName ("Notes");
        inner->addChildElement (new juce::XmlElement (*hosted));
        inner->createNewChildElement ("Notes")->addChildElement (noteToXml (stepBentNote()).release());
        const auto edited = rewrapPluginState (PluginFormatKind::lv2, saved, *inner);
        plugin->setStateInformation (edited.getData(), (int) edited.getSize());
        plugin->enableAllBuses();
        plugin->prepareToPlay (rate, blockSize);
        pumpUntil ([] { return false; }, 2000); // the synth loads on the message thread

        // Past the synth's muted start with the transport stopped, then the note from beat 0.
        MovingPlayHead head;
        head.sampleRate = rate;
        head.playing = false;
        plugin->setPlayHead (&head);
        const auto channels = juce::jmax (2, plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < (int) (2.5 * rate) / blockSize; ++i)
        {
            block.clear();
            midi.clear();
            plugin->processBlock (block, midi);
        }

        head.playing = true;
        head.samplePosition = 0;
        const auto blocks = (int) (2.2 * rate) / blockSize;
        juce::AudioBuffer<float> out (2, blocks * blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            midi.clear();
            plugin->processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, b * blockSize, block, c, 0, blockSize);

            head.advance (blockSize);
        }

        plugin->setPlayHead (nullptr);
        plugin->releaseResources();

        const auto wav = folder.folder.getChildFile ("built" + juce::String (mode) + ".wav");
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::FileOutputStream (wav), rate, 2, 24, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples());
        }

        EXPECT_GT (out.getRMSLevel (0, (int) (0.2 * rate), (int) (0.3 * rate)), 0.005f);
        expectStepBendSounds (wav, juce::String ("built LV2, mode ") + juce::String (mode));
    }
}

TEST (Lv2InstrumentHosting, TheLv2WorldIsMadeOnlyWhenAnLv2PluginIsAskedFor)
{
    SynthHost host;
    auto* lv2 = findLv2Format (host.getFormatManager());
    ASSERT_NE (lv2, nullptr);
    EXPECT_FALSE (lv2->isWorldLoaded());

    // A VST3 load, a built-in one and a refused file ask nothing of the LV2 world.
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
    EXPECT_FALSE (host.checkTrust ("/nowhere/x.vst3", "VST3").trusted);
    EXPECT_TRUE (host.checkTrust ("velmora:kit", {}).trusted);
    EXPECT_FALSE (lv2->isWorldLoaded());

    EXPECT_FALSE (host.checkTrust ("urn:velmora-tests:not-installed", "LV2").trusted);
    EXPECT_TRUE (lv2->isWorldLoaded());
}

TEST (Lv2InstrumentHosting, TheLv2PathIsWhatTheCatalogueReadsAndVelmorasOwnBundlesAreListedByKind)
{
    const auto sendLv2 = artefactsFolder ("VelmoraAudioSend").getChildFile ("LV2");
    const auto velmoraLv2 = artefactsFolder ("Velmora").getChildFile ("LV2");
    const auto sendVst3 = artefactsFolder ("VelmoraAudioSend").getChildFile ("VST3/Velmora Audio Send.vst3");
    ASSERT_TRUE (sendLv2.isDirectory() && velmoraLv2.isDirectory() && sendVst3.isDirectory());

    // LV2_PATH replaces lilv's own folders; a VST3 scan folder holds the Audio Send's VST3 bundle.
    TemporaryFolder folder;
    sendVst3.copyDirectoryTo (folder.folder.getChildFile ("Velmora Audio Send.vst3"));
    const ScopedEnvironmentVariable path ("LV2_PATH", sendLv2.getFullPathName() + ":" + velmoraLv2.getFullPathName());
    getAppSettings().setStringList ("customScanPaths", { folder.folder.getFullPathName() });

    PluginCatalog catalogue;
    catalogue.runDeepScan();
    getAppSettings().setStringList ("customScanPaths", {});

    const juce::String sendUri ("https://velmora.app/plugins/velmora-audio-send");
    const auto send = entryFor (catalogue, sendUri);
    ASSERT_TRUE (send.has_value());
    EXPECT_EQ (send->kind, PluginListEntry::effect);
    EXPECT_FALSE (entryFor (catalogue, ownLv2InstrumentUri).has_value()); // never itself
    EXPECT_FALSE (entryFor (catalogue, zynUri).has_value()); // /usr/lib/lv2 is not on this path

    // Its VST3 and LV2 copies are one entry, the VST3 first.
    const auto sendCopy = folder.folder.getChildFile ("Velmora Audio Send.vst3").getFullPathName();
    EXPECT_EQ (loadTargetOf (*send), sendCopy);
    EXPECT_EQ (send->alternatives.size(), 2);

    for (const auto& column : HostedSynthBrowser::arrangeSynthColumns (catalogue.getEntries(), {}))
        for (const auto& entry : column)
            EXPECT_FALSE (entry.name.containsIgnoreCase ("Audio Send")) << loadTargetOf (entry);

    // The synth host's LV2 world reads the same path besides its own folders.
    SynthHost host;
    EXPECT_TRUE (host.checkTrust (sendUri, "LV2").trusted);
}
