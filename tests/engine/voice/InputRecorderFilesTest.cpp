/*
 * Drives an InputRecorder by hand, without audio hardware: files are decoded into it and played as
 * if they were the input, and takes are recorded to WAV or only captured as pitch frames. Audio
 * moves on only when a test passes in a block, through feedBlock, the device callback or a
 * HandDevice. Decoding, analysis and other jobs can run on a worker that takes one at a time, so
 * tests wait for it or pump the message loop. Modes and positions are shared through atomics that
 * a test sets before the next block. Where exact samples matter, the high-pass and the curve are
 * switched off first.
 */
#include "engine/voice/InputRecorder.h"
#include "support/HandAudioDevice.h"
#include "support/TestSupport.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velmora::engine;

namespace
{
/** Writes a WAV of the given channels (each the same length). */
juce::File writeWav (const juce::File& file, double rate, const std::vector<std::vector<float>>& channels)
{
    // FileOutputStream appends to a file that exists, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    // The writer takes over the stream, hence the release. It is destroyed on return, which
    // completes the WAV header, so the file can be read as soon as the caller has it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.release(), rate, (unsigned) channels.size(), 24, {}, 0));
    std::vector<const float*> pointers;

    for (const auto& c : channels)
        pointers.push_back (c.data());

    // The length is taken from the first channel, so at least one is needed and none may be
    // shorter.
    writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    return file;
}

/** Waits (at most 10 s) for the worker to finish its job. */
void waitForJob (const InputRecorder& recorder)
{
    // Returns without a failure when the time runs out, so a test still has to check the outcome
    // it waited for.
    for (int i = 0; i < 10000 && recorder.isJobBusy(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

using testsupport::HandDevice;
using testsupport::HandDeviceType;

/** A device manager whose current device is a HandDevice. */
struct HandManager
{
    explicit HandManager (int inputs = 1)
    {
        // The type has to be registered before it can be chosen by name, and chosen before
        // initialise opens its device. With 0 inputs the result is an open device that has no
        // input channel.
        manager.addAudioDeviceType (std::make_unique<HandDeviceType> (inputs));
        manager.setCurrentAudioDeviceType ("Hand", true);
        manager.initialise (inputs, 1, nullptr, true);
    }

    // Valid only while a HandDevice is the open device; otherwise the cast gives null and there is
    // nothing to refer to.
    HandDevice& device() { return *dynamic_cast<HandDevice*> (manager.getCurrentAudioDevice()); }

    juce::AudioDeviceManager manager;
};
} // namespace

//==============================================================================
TEST (InputRecorderFiles, AStereoFileIsDecodedToTheDeviceRateAsTheMeanOfItsChannels)
{
    const testsupport::TemporaryFolder folder;
    const int length = 44100;
    const auto file =
        writeWav (folder.folder.getChildFile ("two.wav"), 44100.0,
                  { std::vector<float> ((size_t) length, 0.2f), std::vector<float> ((size_t) length, 0.6f) });

    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, false));
    juce::String error;
    ASSERT_TRUE (recorder.decodeFile (file, 48000.0, error)) << error;
    // One second at 44100 becomes one second at 48000. The exact count may differ by a sample,
    // depending on how the conversion rounds its end.
    EXPECT_NEAR ((double) recorder.fileLength.load(), 48000.0, 1.0);
    EXPECT_NEAR (recorder.getFileLengthSeconds(), 1.0, 1.0e-3);
    EXPECT_FALSE (recorder.filePlaying.load());

    std::vector<float> overview;
    // Both channels are constant, so each of the 8 points must show the mean, (0.2 + 0.6) / 2 =
    // 0.4.
    recorder.getFileOverview (0.0, 1.0, 8, overview);
    ASSERT_EQ (overview.size(), 8u);

    for (const float v : overview)
        EXPECT_NEAR (v, 0.4f, 1.0e-4f);

    // A request for no points is raised to one, so the result isn't empty.
    recorder.getFileOverview (0.0, 1.0, 0, overview);
    EXPECT_EQ (overview.size(), 1u);

    // Seeking to the end stops on the last sample
    recorder.seekFileFraction (1.0);
    // The position has to stay a valid index into the audio, so a seek to the end gives the length
    // minus 1 and a negative one gives 0.
    EXPECT_EQ (recorder.filePos.load(), recorder.fileLength.load() - 1);
    recorder.seekFileSample (-5);
    EXPECT_EQ (recorder.filePos.load(), 0);
}

TEST (InputRecorderFiles, DecodeFailuresKeepTheLoadedFileAndSayWhy)
{
    const testsupport::TemporaryFolder folder;
    // Written at the rate it is decoded to, so its 4800 samples stay 4800 and the length can be
    // compared exactly at the end.
    const auto good = writeWav (folder.folder.getChildFile ("good.wav"), 48000.0, { std::vector<float> (4800, 0.5f) });
    const auto junk = folder.folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio at all");

    InputRecorder recorder;
    juce::String error;
    ASSERT_TRUE (recorder.decodeFile (good, 48000.0, error));
    EXPECT_FALSE (recorder.decodeFile (junk, 48000.0, error));
    EXPECT_EQ (error, "Unreadable audio file");
    EXPECT_FALSE (recorder.decodeFile (folder.folder.getChildFile ("missing.wav"), 48000.0, error));
    // Still the length of the first file: neither failed decode touched what was loaded.
    EXPECT_EQ (recorder.fileLength.load(), 4800);
}

TEST (InputRecorderFiles, ASecondJobWhileOneRunsIsRefusedAtOnceWithTheBusyMessage)
{
    const testsupport::TemporaryFolder folder;
    const auto good = writeWav (folder.folder.getChildFile ("good.wav"), 48000.0, { std::vector<float> (4800, 0.5f) });
    InputRecorder recorder;
    // Holds the worker busy for as long as the test wants, without relying on timing. The job
    // refers to this local, so it must be released and waited for before the test ends.
    std::atomic<bool> release { false };
    ASSERT_TRUE (recorder.startBackgroundJob (
        [&]
        {
            while (! release.load())
                std::this_thread::yield();
        }));

    bool answered = false, ok = true;
    juce::String message;
    // The refusal has to come from inside this call. No message loop runs in this test, so an
    // answer that was posted would not have arrived by the check below.
    recorder.decodeFileAsync (good, 48000.0,
                              [&] (bool result, juce::String text)
                              {
                                  answered = true;
                                  ok = result;
                                  message = text;
                              });
    EXPECT_TRUE (answered) << "answered at once, not posted";
    EXPECT_FALSE (ok);
    EXPECT_EQ (message, "Still busy with the previous file - try again in a moment");

    bool emptyList = false;
    // A refused analysis has no message to give; it answers with a null list instead.
    recorder.analyseTakeAsync (256, [&] (InputRecorder::FrameList list) { emptyList = list == nullptr; });
    EXPECT_TRUE (emptyList);

    release.store (true);
    // Setting the flag doesn't end the job at that moment. Without the wait, the next start could
    // still find the worker busy and be refused.
    waitForJob (recorder);
    EXPECT_TRUE (recorder.startBackgroundJob ([] {}));
    waitForJob (recorder);
}

TEST (InputRecorderFiles, ADecodedFilesAnswerComesOnceTheWorkerIsFreeSoItsAnalysisIsTaken)
{
    const testsupport::TemporaryFolder folder;
    const auto good = writeWav (folder.folder.getChildFile ("good.wav"), 48000.0, { std::vector<float> (4800, 0.5f) });
    InputRecorder recorder;
    bool decoded = false, analysisTaken = false, refused = false;

    // As the voice panel does: the decoded file's answer asks for its analysis at once
    recorder.decodeFileAsync (good, 48000.0,
                              [&] (bool ok, juce::String)
                              {
                                  decoded = ok;
                                  // The order that matters: the worker must be free before the
                                  // answer is delivered. If it still counted as busy, the analysis
                                  // asked for below would be refused with a null list.
                                  EXPECT_FALSE (recorder.isJobBusy());
                                  recorder.analyseTakeAsync (256,
                                                             [&] (InputRecorder::FrameList frames)
                                                             {
                                                                 refused = frames == nullptr;
                                                                 analysisTaken = ! refused;
                                                             });
                              });

    // The answers arrive through the message loop, so the test has to run it itself, in slices of
    // 10 ms and for about 5 s at most. A refusal ends the loop too, which saves waiting out the
    // whole time.
    for (int i = 0; i < 500 && ! (analysisTaken || refused); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_TRUE (decoded);
    EXPECT_FALSE (refused) << "the worker was still busy with the decode";
    EXPECT_TRUE (analysisTaken);
    waitForJob (recorder);
}

TEST (InputRecorderFiles, APlayingFileFeedsTheInputAndLoopsWithinItsRange)
{
    // Each sample tells its own index: 0.150 can only be sample 150.
    std::vector<float> ramp (1000);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 1000.0f;

    const testsupport::TemporaryFolder folder;
    const auto file = writeWav (folder.folder.getChildFile ("ramp.wav"), 48000.0, { ramp });

    InputRecorder recorder;
    recorder.hpfHz.store (0.0f);
    recorder.curveEnabled.store (false);
    ASSERT_TRUE (recorder.startCapture (48000.0, false));
    juce::String error;
    ASSERT_TRUE (recorder.decodeFile (file, 48000.0, error));
    recorder.fileInputMode.store (true);
    recorder.fileLoop.store (true);
    // The start is part of the loop and the end isn't: sample 199 is followed by sample 100.
    recorder.loopStart.store (100);
    recorder.loopEnd.store (200);
    recorder.filePos.store (150);
    recorder.filePlaying.store (true);

    // The live input is a constant 0.9, far from the 0.1 to 0.199 of the loop, so any of it that
    // got through would show.
    const std::vector<float> input (120, 0.9f);
    const float* channels[] = { input.data() };
    recorder.feedBlock (channels, 1, 120);

    // 50 samples up to the loop's end, then from its start again; the live input is not heard
    std::vector<float> recent (120);
    recorder.copyRecentInput (recent.data(), 120);
    EXPECT_NEAR (recent[0], 0.150f, 1.0e-4f);
    EXPECT_NEAR (recent[49], 0.199f, 1.0e-4f);
    EXPECT_NEAR (recent[50], 0.100f, 1.0e-4f);
    // 120 samples from 150: 50 reach the end at 200 and the other 70 run on from 100, which leaves
    // the position at 170.
    EXPECT_EQ (recorder.filePos.load(), 170);

    // Without the loop the end stops the playback; paused, the input stays silent
    recorder.fileLoop.store (false);
    // Only 10 samples are left before the end, so playback stops within this block. The next block
    // is then silent throughout: file mode is still on, and the live 0.9 doesn't take over.
    recorder.filePos.store (990);
    recorder.feedBlock (channels, 1, 120);
    EXPECT_FALSE (recorder.filePlaying.load());
    recorder.feedBlock (channels, 1, 120);
    recorder.copyRecentInput (recent.data(), 120);
    EXPECT_EQ (recent[119], 0.0f);
}

TEST (InputRecorderFiles, APlayingFileIsHeardUnlessMutedAndAPausedOneIsNoLiveInput)
{
    const testsupport::TemporaryFolder folder;
    const auto file = writeWav (folder.folder.getChildFile ("flat.wav"), 48000.0, { std::vector<float> (4800, 0.5f) });

    struct Case
    {
        const char* what;
        bool fileMode, playing, fileMuted, monitorInput;
        float heard;
        bool live;
    };

    // Whatever is heard comes out at 0.85 of its level: 0.425 for the file and 0.17 for the input.
    // Each switch acts on its own source only: the muted file stays silent although monitorInput
    // is on, and the monitored input is heard although fileMuted is on.
    const Case cases[] = {
        { "a playing file", true, true, false, false, 0.85f * 0.5f, true },
        { "a playing file, muted", true, true, true, true, 0.0f, true },
        { "a paused file", true, false, false, true, 0.0f, false },
        { "the input, monitored", false, false, true, true, 0.85f * 0.2f, true },
        { "the input, not monitored", false, false, false, false, 0.0f, true },
    };

    const std::vector<float> input (128, 0.2f);
    const float* inputs[] = { input.data() };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InputRecorder recorder;
        recorder.hpfHz.store (0.0f);
        recorder.curveEnabled.store (false);
        ASSERT_TRUE (recorder.startCapture (48000.0, false));
        juce::String error;
        ASSERT_TRUE (recorder.decodeFile (file, 48000.0, error)) << error;
        recorder.fileInputMode.store (c.fileMode);
        recorder.filePlaying.store (c.playing);
        recorder.fileMonitorMuted.store (c.fileMuted);
        recorder.monitorInput.store (c.monitorInput);

        // Filled with 1 beforehand, so silence has to be written by the callback; a buffer it left
        // alone would fail the checks for 0.
        std::vector<float> left (128, 1.0f), right (128, 1.0f);
        float* outputs[] = { left.data(), right.data() };
        recorder.audioDeviceIOCallbackWithContext (inputs, 1, outputs, 2, 128, {});

        EXPECT_NEAR (left[64], c.heard, 1.0e-4f);
        EXPECT_NEAR (right[64], c.heard, 1.0e-4f);
        // Muting changes only what is heard. The samples of a muted file or an unmonitored input
        // still go to the analysis, while a paused file hands it none.
        EXPECT_EQ (recorder.getReadouts().getSamplesToAnalysis(), c.live ? 128 : 0);

        std::vector<float> recent (128, -1.0f);
        recorder.copyRecentInput (recent.data(), 128);
        // A paused file also leaves zeros here, not the live input of 0.2 that arrived meanwhile.
        EXPECT_NEAR (recent[64], c.live ? (c.fileMode ? 0.5f : 0.2f) : 0.0f, 1.0e-4f) << "kept as recent input";
    }
}

TEST (InputRecorderFiles, TheLoadedAudioIsAnalysedIntoFramesOfItsPitch)
{
    const testsupport::TemporaryFolder folder;
    const auto file =
        writeWav (folder.folder.getChildFile ("a4.wav"), 48000.0, { voicesignals::sine (440.0, 48000.0, 24000, 0.4f) });
    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, false));
    juce::String error;
    ASSERT_TRUE (recorder.decodeFile (file, 48000.0, error));

    std::vector<PitchTracker::Frame> frames;
    recorder.analyseLoadedAudio (frames, 256);
    // 24000 samples hold 93 steps of 256, so more than 80 frames leaves some room for the window
    // at the end.
    ASSERT_GT (frames.size(), 80u);
    // 440 Hz is MIDI note 69. The middle frame is used because it lies well away from both ends of
    // the tone.
    EXPECT_NEAR (frames[frames.size() / 2].pitchNote, 69.0f, 0.1f);
}

//==============================================================================
TEST (InputRecorderTakes, ATakeWritesTheDeviceInputToAMono24BitWavAndASecondStartChangesNothing)
{
    const testsupport::TemporaryFolder folder;
    // The folder "takes" doesn't exist yet, so startTake has to create it.
    const auto file = folder.folder.getChildFile ("takes").getChildFile ("take.wav");
    HandManager hand;
    InputRecorder recorder;
    recorder.hpfHz.store (0.0f);
    recorder.curveEnabled.store (false);
    std::atomic<double> songPos { 4.0 };

    ASSERT_TRUE (recorder.startTake (hand.manager, file, &songPos, true)) << recorder.getLastError();
    EXPECT_TRUE (recorder.isRecording());
    EXPECT_FALSE (file.exists()) << "the take is written to a temporary sibling until it is kept";
    // The take's start is read when its first block arrives, not when startTake is called, so the
    // result must say 6 and not 4.
    songPos = 6.0; // where the first block lands
    // A second start during a take reports success but changes neither the file nor the song
    // position: other.wav is never made and the null pointer isn't used.
    EXPECT_TRUE (recorder.startTake (hand.manager, folder.folder.getChildFile ("other.wav"), nullptr, false));

    const auto tone = voicesignals::sine (220.0, 48000.0, 480 * 20, 0.5f);

    for (int b = 0; b < 20; ++b)
        hand.device().run (tone.data() + b * 480);

    const auto result = recorder.stopTake();
    EXPECT_FALSE (recorder.isRecording());
    ASSERT_EQ (result.file, file);
    // 20 blocks of 480 samples are 9600, which is 0.2 s at 48000.
    EXPECT_NEAR (result.seconds, 0.2, 1.0e-9);
    EXPECT_EQ (result.startPos, 6.0);
    EXPECT_FALSE (folder.folder.getChildFile ("other.wav").exists());
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary left";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->lengthInSamples, 9600);
}

TEST (InputRecorderTakes, ATakeStoppedWhileItsAnalysisLagsStillGetsItsLastFrames)
{
    const testsupport::TemporaryFolder folder;
    HandManager hand;
    InputRecorder recorder;
    // Set before the take starts; a smaller step means more frames and so more work for the
    // analysis to catch up on.
    recorder.hopSize.store (128);
    ASSERT_TRUE (recorder.startTake (hand.manager, folder.folder.getChildFile ("lag.wav"), nullptr, true));

    // A second of input arrives at once, far ahead of the analysis
    constexpr int blocks = 100;
    const auto tone = voicesignals::sine (440.0, 48000.0, 480 * blocks, 0.5f);

    // No pause between blocks: 48000 samples are handed over as fast as the loop runs.
    for (int b = 0; b < blocks; ++b)
        hand.device().run (tone.data() + b * 480);

    recorder.stopTake();
    // Read straight after stopTake, with no wait, so stopTake itself has to let the analysis
    // finish first.
    const int count = recorder.getTakeProgress().getTakeFrameCount();
    ASSERT_GT (count, 0);
    const auto& last = recorder.getTakeProgress().getTakeFrames()[count - 1];
    // samplePos is where a frame's window starts, so adding the window size gives its end. It must
    // lie less than one step of 128 before the take's end at 48000, or another frame would still
    // have fitted.
    EXPECT_GT (last.samplePos + PitchTracker::windowSize, 480 * blocks - 128) << "the frames reach the take's end";
    EXPECT_NEAR (last.pitchNote, 69.0f, 0.1f);
}

TEST (InputRecorderTakes, AShortTakeIsDeletedAndFailuresSayWhy)
{
    const testsupport::TemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("short.wav");
    HandManager hand;
    InputRecorder recorder;
    ASSERT_TRUE (recorder.startTake (hand.manager, file, nullptr, false));
    const std::vector<float> block (480, 0.1f);

    // 4 blocks of 480 are 1920 samples, 40 ms, too short for the take to be kept; the 0.2 s of the
    // take test above is long enough.
    for (int b = 0; b < 4; ++b)
        hand.device().run (block.data()); // 40 ms

    const auto result = recorder.stopTake();
    EXPECT_EQ (result.file, juce::File());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFiles), 0) << "the temporary went too";
    // Stopping when nothing is being recorded is allowed.
    EXPECT_EQ (recorder.stopTake().seconds, 0.0) << "no take: an empty result";

    juce::AudioDeviceManager none;
    EXPECT_FALSE (recorder.startTake (none, file, nullptr, false));
    EXPECT_EQ (recorder.getLastError(), "No audio device open");

    HandManager deaf (0);
    EXPECT_FALSE (recorder.startTake (deaf.manager, file, nullptr, false));
    EXPECT_EQ (recorder.getLastError(), "No input channels enabled");

    // In file-input mode no input channel is needed
    recorder.fileInputMode.store (true);
    EXPECT_TRUE (recorder.startTake (deaf.manager, file, nullptr, false)) << recorder.getLastError();
    // This take must end before the next start is tried, because a start during a take returns
    // true and would hide the failure expected below.
    recorder.stopTake();
    recorder.fileInputMode.store (false);

    // A take that cannot be written where it was asked for: under a plain file, no folder can be made
    const auto blocker = folder.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    const auto unwritable = blocker.getChildFile ("take.wav");
    EXPECT_FALSE (recorder.startTake (hand.manager, unwritable, nullptr, false));
    EXPECT_EQ (recorder.getLastError(), "Could not create " + unwritable.getFullPathName());
    EXPECT_FALSE (recorder.isRecording());
    // The failed start must not clear the way by deleting the file that blocks the folder.
    EXPECT_TRUE (blocker.existsAsFile());
}

TEST (InputRecorderTakes, FedCaptureCollectsTheFramesOfATakeFromItsStart)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    const auto tone = voicesignals::sine (440.0, 48000.0, 4800, 0.4f);
    const float* channels[] = { tone.data() };
    // Fed before the take begins, so the take starts at sample 4800: positions count from the
    // start of the capture, not of the take.
    recorder.feedBlock (channels, 1, 4800);

    // Captures frames without a device or a file; the song position is given as a value here, not
    // read from an atomic.
    recorder.beginTakeCapture (8.0);
    EXPECT_TRUE (recorder.isCapturingTake());
    EXPECT_EQ (recorder.getTakeProgress().getTakeStartSample(), 4800);

    for (int i = 0; i < 5; ++i)
        recorder.feedBlock (channels, 1, 4800);

    // The frames are made on another thread, so the test gives them up to about 5 s to appear and
    // leaves as soon as there are 50.
    for (int i = 0; i < 5000 && recorder.getTakeProgress().getTakeFrameCount() < 50; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    recorder.endTakeCapture();
    EXPECT_FALSE (recorder.isCapturingTake());
    // Stops the test when frames are missing, since the last one is indexed below by count - 1.
    // The frames stay readable after the capture has ended.
    ASSERT_GE (recorder.getTakeProgress().getTakeFrameCount(), 50);
    EXPECT_EQ (recorder.getTakeProgress().getTakeStartPos(), 8.0);
    EXPECT_GT (recorder.getTakeProgress().getTakeFrames()[recorder.getTakeProgress().getTakeFrameCount() - 1].samplePos,
               4800);
}
