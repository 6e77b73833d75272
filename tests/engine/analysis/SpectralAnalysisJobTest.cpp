/*
 * Takes WAV files written on the spot through the whole analysis job: decoding, channel choice,
 * mixing to mono, the published snapshot and the rendered image. It also covers time stretching
 * and what happens when an analysis is restarted or cancelled. The analyser works in the
 * background, so settings are made before the start, and results are read after a wait for it to
 * become idle. The 440 Hz tone is MIDI pitch 69, which is why that median keeps coming back.
 */
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/analysis/spectral/SpectralStretch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace analysisjobtest
{
namespace
{
/** A 16-bit WAV with a 440 Hz tone on the channels given (the others silent). */
juce::File writeTone (const juce::File& folder, const juce::String& name, int channels, std::vector<bool> sounding,
                      double seconds = 1.5)
{
    // The sounding list needs one entry per channel, as it is indexed by channel without a check.
    const auto file = folder.getChildFile (name);
    juce::WavAudioFormat wav;
    // The writer owns the stream and finishes the file when it goes out of scope on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, (unsigned) channels, 16, {}, 0));
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * 44100));

    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            buffer.setSample (
                c, k, sounding[(size_t) c] ? (float) (0.5 * std::sin (2.0 * M_PI * 440.0 * k / 44100.0)) : 0.0f);

    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

// Gives up after about 10 s and returns false, so a stuck analysis fails the test instead of
// hanging it.
bool waitForAnalysis (SpectralAnalyzer& analyser)
{
    for (int i = 0; i < 2000 && analyser.isAnalysing(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    return ! analyser.isAnalysing();
}

// The image is waited for separately, because it may arrive after the analyser has stopped
// analysing.
bool waitForImage (SpectralAnalyzer& analyser)
{
    for (int i = 0; i < 2000 && ! analyser.getImageInfo().hasImage; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    return analyser.getImageInfo().hasImage;
}
} // namespace

TEST (SpectralAnalysisJob, AFileIsAnalysedPublishedAndRendered)
{
    testsupport::TemporaryFolder temp;
    const auto file = writeTone (temp.folder, "tone.wav", 1, { true });

    SpectralAnalyzer analyser;
    EXPECT_FALSE (analyser.getImageInfo().hasImage);
    analyser.startAnalysis (file.getFullPathName(), 120.0, 4.0);
    ASSERT_TRUE (waitForAnalysis (analyser));

    EXPECT_EQ (analyser.getProgress(), 1.0f);
    const auto snapshot = analyser.getSnapshot();
    ASSERT_NE (snapshot, nullptr);
    EXPECT_GT (snapshot->frameCount, 10);
    EXPECT_EQ (snapshot->generation, 1);
    EXPECT_TRUE (analyser.hasPeakRecords());
    EXPECT_NEAR (analyser.getMedianPitch(), 69.0, 0.01);
    EXPECT_EQ (analyser.getSourceName(), "tone.wav");
    EXPECT_NEAR (snapshot->sourceStartBeat, 4.0, 1e-9);
    EXPECT_NEAR (snapshot->sourceEndBeat, 4.0 + 3.0, 1e-6); // 1.5 s at 120 BPM
    ASSERT_NE (snapshot->source, nullptr);
    EXPECT_EQ (snapshot->source->sampleCount, 66150);

    ASSERT_TRUE (waitForImage (analyser));
    EXPECT_EQ (analyser.getImageInfo().frameCount, snapshot->frameCount);
    // The rendered snapshot must be the same object as the published one, so that picture and data
    // belong together.
    EXPECT_EQ (analyser.getRenderedSnapshot(), snapshot);

    // BLEND analyses at five sizes and publishes the next generation.
    analyser.detailChoice = 5;
    // Runs the same file again, so the changed detail choice takes effect without the path being
    // passed anew.
    analyser.reloadSource();
    ASSERT_TRUE (waitForAnalysis (analyser));
    ASSERT_NE (analyser.getSnapshot(), nullptr);
    EXPECT_EQ (analyser.getSnapshot()->generation, 2);
    EXPECT_NEAR (analyser.getMedianPitch(), 69.0, 0.01);
}

TEST (SpectralAnalysisJob, ChannelsSectionsAndUnusableFiles)
{
    testsupport::TemporaryFolder temp;
    const auto stereo = writeTone (temp.folder, "right.wav", 2, { false, true });

    SpectralAnalyzer right;
    // Channel numbers start at 1 here: 2 picks the second channel, the only one with the tone.
    right.channel = 2;
    right.startAnalysis (stereo.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitForAnalysis (right));
    EXPECT_NEAR (right.getMedianPitch(), 69.0, 0.01);

    SpectralAnalyzer left;
    left.channel = 1;
    left.sectionStartSeconds = 0.5;
    left.sectionEndSeconds = 0.54; // shorter than 0.05 s: the whole file
    left.startAnalysis (stereo.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitForAnalysis (left));
    // The first channel is silent, so no pitch is found and the median reads -1.
    EXPECT_EQ (left.getMedianPitch(), -1.0);
    // The section of 0.04 s was ignored: the full 1.5 s were analysed.
    EXPECT_NEAR (left.getAnalysedDuration(), 1.5, 1e-9);

    const auto junk = temp.folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    SpectralAnalyzer broken;
    broken.startAnalysis (junk.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitForAnalysis (broken));
    // A file that cannot be decoded still ends the job: the analyser becomes idle, progress
    // returns to zero and no snapshot is published.
    EXPECT_EQ (broken.getProgress(), 0.0f);
    EXPECT_EQ (broken.getSnapshot(), nullptr);
}

TEST (SpectralAnalysisJob, LongMultichannelFilesAreMixedBlockByBlock)
{
    // Four channels, 3.2 s: several decode blocks, each channel at its own level, so the mono mix is their mean
    // at every sample, across the block edges too.
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("quad.wav");
    const int length = (int) (3.2 * 44100);
    {
        // The inner block destroys the writer, and so completes the file, before the analyser
        // opens it.
        juce::WavAudioFormat wav;
        // Written with 24 bits because the check below allows 1e-5. Rounding to 16 bits alone can
        // be off by half a step, about 1.5e-5.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 4, 24, {}, 0));
        juce::AudioBuffer<float> buffer (4, length);

        // The channels peak at 0.1, 0.2, 0.3 and 0.4, so their mean is 0.25. A channel left out or
        // weighted differently would change that value.
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < length; ++k)
                buffer.setSample (c, k, (float) (0.1 * (c + 1) * std::sin (2.0 * M_PI * 440.0 * k / 44100.0)));

        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, length));
    }

    SpectralAnalyzer analyser;
    analyser.startAnalysis (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitForAnalysis (analyser));
    const auto mono = analyser.getPlaybackSamples();
    ASSERT_NE (mono, nullptr);
    ASSERT_EQ ((int) mono->size(), length);

    // The positions include the samples on both sides of 65536 and 131072, where a slip of one
    // sample between blocks would show, as well as the first and the last.
    for (int k : { 0, 1000, 65535, 65536, 65537, 131071, 131072, length - 1 })
        EXPECT_NEAR ((*mono)[(size_t) k], 0.25 * std::sin (2.0 * M_PI * 440.0 * k / 44100.0), 1e-5) << k;

    EXPECT_NEAR (analyser.getMedianPitch(), 69.0, 0.01);
}

TEST (SpectralAnalysisJob, TheStretchFollowsTheTempoRatio)
{
    // A clip of 8191 samples is too short to stretch and comes back unchanged, whatever the ratio.
    const std::vector<float> shortClip (8191, 0.25f);
    EXPECT_EQ (timeStretch (shortClip, 2.0, nullptr), shortClip);

    std::vector<float> tone (48000);

    for (size_t k = 0; k < tone.size(); ++k)
        tone[k] = (float) std::sin (2.0 * M_PI * 300.0 * (double) k / 48000.0);

    const auto longer = timeStretch (tone, 2.0, nullptr);
    // A ratio of 2 doubles the length: 48000 samples become 96000.
    EXPECT_EQ (longer.size(), 96000u);

    // The stretched copy keeps the tone's level in its middle.
    double sum = 0.0;

    // Measures 30000 samples well away from both ends, where the stretch has less material to
    // overlap.
    for (size_t k = 30000; k < 60000; ++k)
        sum += (double) longer[k] * longer[k];

    // A sine of amplitude 1 has an RMS of 1 / sqrt (2), about 0.707.
    EXPECT_NEAR (std::sqrt (sum / 30000.0), 1.0 / std::sqrt (2.0), 0.1);

    std::atomic<bool> cancel { true };
    // With the flag already set the result is empty rather than partly stretched, so a caller can
    // tell a cancelled run by its size.
    EXPECT_TRUE (timeStretch (tone, 2.0, &cancel).empty());
}

TEST (SpectralAnalysisJob, ARestartReplacesTheRunningAnalysis)
{
    // The running analysis is told to stop and the new one takes over: only the newest file's data is published,
    // however far the first had come, and the analyser is idle afterwards
    testsupport::TemporaryFolder temp;
    const auto longFile = writeTone (temp.folder, "long.wav", 2, { true, true }, 8.0);
    const auto shortFile = writeTone (temp.folder, "short.wav", 1, { true }, 1.0);

    SpectralAnalyzer analyser;

    // Several rounds repeat the handover, since how far the long file gets before it is replaced
    // varies with timing.
    for (int round = 0; round < 3; ++round)
    {
        analyser.startAnalysis (longFile.getFullPathName(), 120.0, 0.0);
        analyser.startAnalysis (shortFile.getFullPathName(), 120.0, 0.0);
    }

    ASSERT_TRUE (waitForAnalysis (analyser));
    EXPECT_EQ (analyser.getSourcePath(), shortFile.getFullPathName());
    const auto mono = analyser.getPlaybackSamples();
    ASSERT_NE (mono, nullptr);
    // The short file has 44100 samples, the long one eight times as many, so the size shows whose
    // audio was published.
    EXPECT_EQ ((int) mono->size(), 44100);

    // A cancel right after a restart stands
    analyser.startAnalysis (longFile.getFullPathName(), 120.0, 0.0);
    analyser.startAnalysis (shortFile.getFullPathName(), 120.0, 0.0);
    analyser.cancelAnalysis();
    // Only idleness is checked after the cancel: what had been published by then depends on
    // timing.
    ASSERT_TRUE (waitForAnalysis (analyser));
}
} // namespace analysisjobtest
