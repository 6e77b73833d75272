// File > Export audio of a rack layer that hosts the built test sine (tests/plugins, "Velmora Test Sine": A4 at
// 440 Hz), with the whole processor and its editor: the export renders at its own rate, and the live rack plays at
// the host's rate again afterwards.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/io/AudioRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/AudioExportState.h"
#include "ui/editor/files/AudioExporter.h"

#include <gtest/gtest.h>

namespace audioexportrackhostingtest
{
namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 256;

juce::Array<juce::File> exportFiles()
{
    return getAudioExportFolder().findChildFiles (juce::File::findFiles, false, "Velmora_render_*");
}

/** The frequency of the audio's first channel over a stretch where the note holds (its onset and release left out). */
double frequencyBetween (const juce::AudioBuffer<float>& audio, double rate, double fromSeconds, double toSeconds)
{
    const auto from = (int) (fromSeconds * rate);
    const auto length = juce::jmin (audio.getNumSamples() - from, (int) ((toSeconds - fromSeconds) * rate));

    if (length <= 0)
        return 0.0;

    // measureFrequency reads the later half of what it is given: the stretch is handed over twice.
    juce::AudioBuffer<float> stretch (1, 2 * length);
    stretch.copyFrom (0, 0, audio, 0, from, length);
    stretch.copyFrom (0, length, audio, 0, from, length);
    return testsupport::measureFrequency (stretch, 0, rate);
}

struct AudioExportRack : editortest::EditorFixture
{
    const testsupport::ScopedEnvironmentVariable ownTemporaryFolder { "TMPDIR", temp.folder.getFullPathName() };

    void SetUp() override
    {
        EditorFixture::SetUp();

        // The host plays at 48 kHz; the rack's layer 1 is the test sine on the main output, and the main instrument
        // is an empty sampler, which adds nothing to what the layer plays.
        const auto sine = testsupport::testPlugin ("Velmora Test Sine");
        auto& host = processor.getSoundSources().getSynthHost();
        host.getScanFolders = [folder = sine.getParentDirectory()] { return juce::Array<juce::File> { folder }; };
        processor.prepareToPlay (hostRate, hostBlock);

        juce::OwnedArray<juce::PluginDescription> found;
        host.getFormatManager().getFormat (0)->findAllTypesForFile (found, sine.getFullPathName());
        ASSERT_FALSE (found.isEmpty());

        const auto description =
            found.getFirst()->createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        const auto xml = "<Loomwork on=\"1\"><Layer i=\"1\" copies=\"1\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" "
                         "share=\"-1\">"
                         + description + "</Layer></Loomwork>";
        processor.applyRackStateElement (*juce::parseXML (xml));
        processor.getRacks().resetRackGraph();
        ASSERT_NE (processor.getRacks().getLayerPlugin (1), nullptr);
        ASSERT_TRUE (processor.getRacks().rackRenderer.anyLayerActive());

        processor.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::sampler);
        processor.getSettings().tempoBpm.store (120.0);
        NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 69, 0.0, 4.0); // A4 for two seconds

        for (const auto& f : exportFiles())
            f.deleteFile();
    }

    void TearDown() override
    {
        editor.reset();
        processor.releaseResources();
        EditorFixture::TearDown();
    }

    /** The host's blocks at its rate for a while, the first one with these messages: the main output's left channel. */
    juce::AudioBuffer<float> playLive (double seconds, const juce::MidiBuffer& first)
    {
        juce::AudioBuffer<float> out (1, (int) (seconds * hostRate));
        juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), hostBlock);

        for (int at = 0; at + hostBlock <= out.getNumSamples(); at += hostBlock)
        {
            juce::MidiBuffer midi;

            if (at == 0)
                midi = first;

            block.clear();
            processor.processBlock (block, midi);
            out.copyFrom (0, at, block, 0, 0, hostBlock);
        }

        return out;
    }

    static juce::MidiBuffer oneMessage (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        return midi;
    }

    /** A4 from the host for half a second at its rate: the main output's left channel. */
    juce::AudioBuffer<float> playLiveA4()
    {
        const auto out = playLive (0.5, oneMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
        playLive (hostBlock / hostRate, oneMessage (juce::MidiMessage::noteOff (1, 69)));
        return out;
    }
};
} // namespace

TEST_F (AudioExportRack, TheRacksLayerKeepsItsPitchInAnExportAtAnotherRateAndLiveAfterIt)
{
    // The host's own rate plays the note in tune before any export.
    EXPECT_NEAR (frequencyBetween (playLiveA4(), hostRate, 0.1, 0.45), 440.0, 1.0);

    for (const auto rate : { 96000.0, 44100.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        auto& exporter = editor->getAudioExporter();
        auto& o = exporter.getAudioExport().options;
        o.range = 0;
        o.sampleRate = rate;
        o.flac = false;
        o.bitDepth = 24;
        o.normalise = false;
        o.includeEffects = false;
        o.tailSeconds = 0.5;

        exporter.exportAudio();
        ASSERT_TRUE (exporter.getAudioExport().running);

        for (int i = 0; i < 3000 && exporter.getAudioExport().running; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        ASSERT_FALSE (exporter.getAudioExport().running);
        const auto files = exportFiles();
        ASSERT_EQ (files.size(), 1);

        juce::WavAudioFormat wav;
        const std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (files[0].createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, rate);
        juce::AudioBuffer<float> written ((int) reader->numChannels, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&written, 0, written.getNumSamples(), 0, true, true));

        // The note as the layer plays it, at the file's rate: in tune, at its length.
        EXPECT_GT (written.getMagnitude (0, 0, written.getNumSamples()), 0.01f);
        EXPECT_NEAR (frequencyBetween (written, rate, 0.3, 1.7), 440.0, 1.0);

        files[0].deleteFile();

        // Live again at the host's rate.
        EXPECT_NEAR (frequencyBetween (playLiveA4(), hostRate, 0.1, 0.45), 440.0, 1.0);
    }
}

// A note held on the layer while the message thread runs (the layer's copies follow its leading instance's
// parameters meanwhile) stays in tune: the copy's bend is what its own notes gave it, never the idle leader's. An
// export renders while the message thread runs too.
TEST_F (AudioExportRack, ANoteHeldOnTheRacksLayerKeepsItsPitchWhileTheMessageThreadRuns)
{
    playLive (0.25, oneMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    const auto held = playLive (0.5, {});
    playLive (hostBlock / hostRate, oneMessage (juce::MidiMessage::noteOff (1, 69)));
    EXPECT_GT (held.getMagnitude (0, 0, held.getNumSamples()), 0.01f);
    EXPECT_NEAR (frequencyBetween (held, hostRate, 0.05, 0.45), 440.0, 1.0);
}

// An export at another rate cancelled from its progress card once it writes: nothing is written, and the live rack
// is back at the host's rate.
TEST_F (AudioExportRack, ACancelledExportAtAnotherRateLeavesTheLiveRackAtTheHostsRate)
{
    auto& exporter = editor->getAudioExporter();
    auto& state = exporter.getAudioExport();
    state.options.range = 0;
    state.options.sampleRate = 96000.0;
    state.options.flac = false;
    state.options.tailSeconds = 100000.0; // only the cancel ends it

    exporter.exportAudio();
    ASSERT_TRUE (state.running);

    for (int i = 0; i < 2000 && state.progress.load() <= 0.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_GT (state.progress.load(), 0.0f) << "the render did not start writing";
    ASSERT_NE (state.progressCard, nullptr);
    state.progressCard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    for (int i = 0; i < 3000 && state.running; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_FALSE (state.running);
    EXPECT_EQ (toasts, juce::StringArray ("Export cancelled|Nothing was written."));
    EXPECT_TRUE (exportFiles().isEmpty());
    EXPECT_NEAR (frequencyBetween (playLiveA4(), hostRate, 0.1, 0.45), 440.0, 1.0);
}

// An export at another rate cancelled while the message thread then stays busy for longer than the render waits
// for its return to the host's rate (a modal loop, a slow plug-in window): the live rack is silent meanwhile, never
// out of tune, and plays at the host's rate once the message thread is free again.
TEST_F (AudioExportRack, AReturnToTheHostsRateTheMessageThreadTakesLateStillRunsAndLivePlaybackIsNeverOutOfTune)
{
    auto& exporter = editor->getAudioExporter();
    auto& state = exporter.getAudioExport();
    state.options.range = 0;
    state.options.sampleRate = 96000.0;
    state.options.flac = false;
    state.options.tailSeconds = 100000.0; // only the cancel ends it

    exporter.exportAudio();
    ASSERT_TRUE (state.running);

    for (int i = 0; i < 2000 && state.progress.load() <= 0.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_GT (state.progress.load(), 0.0f) << "the render did not start writing";
    ASSERT_NE (state.progressCard, nullptr);
    state.progressCard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    // The render waits 10 s for the message thread to take its return.
    juce::Thread::sleep (12000);
    const auto meanwhile = playLiveA4();
    EXPECT_EQ (meanwhile.getMagnitude (0, 0, meanwhile.getNumSamples()), 0.0f) << "played at the render's rate";

    for (int i = 0; i < 3000 && state.running; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_FALSE (state.running);
    EXPECT_TRUE (exportFiles().isEmpty());

    // The note-off the silent blocks held back goes out in the first block that plays.
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), hostBlock);
    juce::MidiBuffer none;
    processor.processBlock (block, none);
    EXPECT_NEAR (frequencyBetween (playLiveA4(), hostRate, 0.1, 0.45), 440.0, 1.0);
}

} // namespace audioexportrackhostingtest
