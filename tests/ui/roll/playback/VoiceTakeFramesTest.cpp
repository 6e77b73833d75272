/*
 * Checks the step from analysed tracker frames to the frames a voice print takes, first on
 * hand-made values and then on a sound file. The second test runs the whole chain: a synthetic
 * vowel is written to a WAV, decoded and analysed by the recorder, given its beats and printed
 * into a store. It needs the polish pass off while it prints and puts that application-wide
 * setting back at the end.
 */
#include "ui/roll/playback/VoiceTakeFrames.h"

#include "engine/settings/AppSettings.h"
#include "engine/voice/InputRecorder.h"
#include "support/TestSupport.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace velmora::ui;

TEST (VoiceTakeFrames, EachFrameSitsAtItsWindowsStartInBeatsWithItsLevelAndFeatures)
{
    PitchTracker::Frame quiet, sung;
    quiet.samplePos = 0;
    sung.samplePos = 24000;
    sung.pitchNote = 57.0f;
    sung.pitchConfidence = 0.9f;
    sung.peak = 0.5f;
    // Out-of-range and NaN features must not reach the printed curves: 1.7 is limited to 1 and the
    // NaN punch becomes 0.
    sung.brightness = 1.7f;
    sung.punch = std::nanf ("");

    const auto frames = voiceTakeFramesFrom ({ quiet, sung }, 48000.0, 90.0, 4.0);
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].beat, 4.0);
    EXPECT_EQ (frames[0].levelDb, -100.0f) << "silence";
    EXPECT_DOUBLE_EQ (frames[1].beat, 4.0 + 0.5 * 1.5) << "half a second at 90 BPM";
    EXPECT_EQ (frames[1].pitch, 57.0f);
    EXPECT_NEAR (frames[1].levelDb, -6.02f, 0.01f);
    EXPECT_EQ (frames[1].slideFeature, 1.0f);
    EXPECT_EQ (frames[1].attackFeature, 0.0f);

    EXPECT_TRUE (voiceTakeFramesFrom ({ sung }, 0.0, 120.0).empty());
    // Sample 24000 is half a second, which is 1 beat at 120 BPM; the start beat is left at its
    // default of 0.
    EXPECT_DOUBLE_EQ (voiceTakeFramesFrom ({ sung }, 48000.0, 0.0)[0].beat, 1.0) << "120 BPM without a tempo";
}

TEST (VoiceTakeFrames, ASungWavPrintsAsOneNoteWithItsCurveAndLanesInOneUndoStep)
{
    // Two seconds of a sung "ah" at 150 Hz (D3 and 37 cents), then half a second of silence
    auto samples = voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 96000, 0.4f);
    samples.resize (120000, 0.0f);

    const testsupport::TemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("ah.wav");
    {
        juce::WavAudioFormat wav;
        // The writer owns the stream, and leaving this block destroys both, which finishes the WAV
        // header and closes the file before the recorder reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }

    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, false));
    juce::String error;
    ASSERT_TRUE (recorder.decodeFile (file, 48000.0, error)) << error;
    std::vector<PitchTracker::Frame> analysed;
    recorder.analyseLoadedAudio (analysed, 128);
    ASSERT_GT (analysed.size(), 500u);

    // As the reduction leaves the curves (the polish pass would flatten a steady synthetic vowel)
    getAppSettings().setBool ("voicePolishPass", false, false);
    NoteSequence store;
    const int before = store.undoDepth();
    VoicePrintArgs args;
    args.gateOnDb = -30.0f;
    args.gateOffDb = -40.0f;
    const int made = printVoiceTake (store, voiceTakeFramesFrom (analysed, 48000.0, 120.0), args, {});

    ASSERT_EQ (made, 1);
    EXPECT_EQ (store.undoDepth() - before, 1);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    // 150 Hz is 69 + 12 * log2 (150 / 440), about 50.37, so the number is 50 and the rest belongs
    // to the pitch curve.
    EXPECT_EQ (notes[0].pitch, 50);
    EXPECT_NEAR (notes[0].length, 4.0, 0.3) << "two seconds at 120 BPM";
    EXPECT_FALSE (notes[0].pitchPoints.empty());
    EXPECT_GE (notes[0].pressurePoints.size(), 4u);
    EXPECT_GE (notes[0].slidePoints.size(), 4u);
    EXPECT_GE (notes[0].velocity, 25);
    getAppSettings().setBool ("voicePolishPass", true, false);
}
