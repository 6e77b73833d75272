// The active scan layer's audio in the processor's block: heard while the pattern plays, beside the instrument or,
// with the audio-only flag, in its place.

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
using velmora::engine::spectral::ScanLayer;
using velmora::engine::spectral::SpectralAnalyzer;

// Writes four seconds of a 440 Hz sine at half amplitude as a mono 16-bit WAV and returns its
// path. The writer owns the stream, and its destruction on return completes the header, so the
// caller gets a file that can be read.
juce::File writeTone (const juce::File& folder)
{
    const auto file = folder.getChildFile ("tone.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, 4 * 48000);

    for (int k = 0; k < buffer.getNumSamples(); ++k)
        buffer.setSample (0, k, (float) (0.5 * std::sin (2.0 * M_PI * 440.0 * k / 48000.0)));

    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

// Takes the larger peak of the two sides, so a test for silence fails if either side has sound.
float peakOf (const juce::AudioBuffer<float>& audio)
{
    return std::max (audio.getMagnitude (0, 0, audio.getNumSamples()),
                     audio.getMagnitude (1, 0, audio.getNumSamples()));
}

struct ScanPlayback : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    proctest::ProcessorRig rig { 512 };
    std::shared_ptr<SpectralAnalyzer> analyser = std::make_shared<SpectralAnalyzer>();

    void SetUp() override
    {
        analyser->startAnalysis (writeTone (temp.folder).getFullPathName(), 120.0, 0.0);

        // The analysis runs in the background, so this polls it for at most 4000 * 5 ms = 20
        // seconds. The assertion after the loop turns a timeout into a failure of the set-up
        // instead of a test on half a layer.
        for (int i = 0; i < 4000 && analyser->isAnalysing(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        ASSERT_FALSE (analyser->isAnalysing());
        auto& layers = rig.processor->getEditorSide().getScanLayers();
        ScanLayer layer;
        // The id is taken from the list and the layer appended before it is selected, because
        // selection looks the layer up by that id.
        layer.id = layers.takeNextId();
        layer.analyser = analyser;
        layers.appendLayer (layer);
        ASSERT_TRUE (layers.selectLayer (layer.id));
    }

    /** One block with the host at ppq (playing or not); the block's audio. */
    juce::AudioBuffer<float> blockAt (double ppq, bool playing)
    {
        // Every call sets the position anew, so repeated calls with the same ppq play the same
        // stretch of the layer. That is what allows blocks to be compared sample by sample.
        rig.head.ppq = ppq;
        rig.head.playing = playing;
        rig.run();
        return rig.audio;
    }
};
} // namespace

TEST_F (ScanPlayback, TheLayersAudioIsHeardOnlyWhilePlayingAndWhileItsPlaybackIsOn)
{
    // A block of 512 samples holds more than four periods of 440 Hz, so its peak reaches the
    // tone's full height. Silence is compared with exactly zero, as no part of the layer may leak
    // through.
    EXPECT_EQ (peakOf (blockAt (1.0, false)), 0.0f) << "stopped";

    // The tone's 0.5 at the default playback gain of a half
    EXPECT_NEAR (peakOf (blockAt (1.0, true)), 0.25f, 0.02f);

    analyser->playbackEnabled = false;
    EXPECT_EQ (peakOf (blockAt (1.0, true)), 0.0f) << "the layer's playback is off";
}

TEST_F (ScanPlayback, AudioOnlyPlaysTheLayerInPlaceOfTheInstrument)
{
    // The reference is taken before the pattern has a note, so it holds the layer without the
    // instrument.
    const auto layerAlone = blockAt (1.0, true);

    NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 69, 0.0, 8.0);
    rig.processor->getEditorSide().getScanAudioOnly() = true;

    for (int i = 0; i < 4; ++i) // the note starts sounding
        blockAt (1.0, true);

    const auto audioOnly = blockAt (1.0, true);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < layerAlone.getNumSamples(); ++i)
            ASSERT_NEAR (audioOnly.getSample (ch, i), layerAlone.getSample (ch, i), 1.0e-6f) << ch << " " << i;

    // The note is still held and the position has not changed, so a difference from the reference
    // can come only from the instrument joining the layer.
    rig.processor->getEditorSide().getScanAudioOnly() = false;
    const auto both = blockAt (1.0, true);
    float difference = 0.0f;

    for (int i = 0; i < layerAlone.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (both.getSample (0, i) - layerAlone.getSample (0, i)));

    EXPECT_GT (difference, 0.01f) << "with the flag off the instrument is heard with the layer";
    analyser->stop();
}
