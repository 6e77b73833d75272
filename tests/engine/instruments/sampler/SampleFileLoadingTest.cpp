#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/instruments/sampler/SampleFileLoading.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
/** Writes a WAV file of the given channels (each a list of samples) and returns it. */
juce::File writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate,
                     int bitsPerSample)
{
    const int numChannels = (int) channels.size();
    const int length = (int) channels[0].size();
    juce::AudioBuffer<float> audio (numChannels, length);

    for (int c = 0; c < numChannels; ++c)
        audio.copyFrom (c, 0, channels[(size_t) c].data(), length);

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (audio, 0, length);
    }

    return file;
}

class SampleFileLoading : public ::testing::Test
{
protected:
    /** The limits the user audio fuzz target reads its files with. */
    static SampleDecodeLimits fuzzFoundLimits()
    {
        SampleDecodeLimits limits;
        limits.maxChannels = 2;
        limits.maxSeconds = 30.0;
        limits.maxBytes = 64 << 20;
        return limits;
    }

    /** A damaged file either decodes, within its buffer, to finite samples, or is refused with a reason. */
    void expectFiniteOrRefused (const juce::File& file)
    {
        if (const auto decoded = decodeSampleFile (file, fuzzFoundLimits(), error))
        {
            ASSERT_NE (decoded->buffer, nullptr);

            for (int c = 0; c < decoded->buffer->getNumChannels(); ++c)
                for (int i = 0; i < decoded->length; ++i)
                    ASSERT_TRUE (std::isfinite (decoded->buffer->getSample (c, i))) << c << " " << i;
        }
        else
        {
            EXPECT_TRUE (error.isNotEmpty());
        }
    }

    testsupport::TemporaryFolder temp;
    juce::String error;
};

TEST_F (SampleFileLoading, DecodesAStereoWavIntoACompleteRecord)
{
    const auto left = makeSine (441.0, 44100.0, 12000, 0.5);
    const auto right = makeSine (882.0, 44100.0, 12000, 0.25);
    const auto file = writeWav (temp.folder.getChildFile ("Soft Pad.wav"), { left, right }, 44100.0, 24);

    const auto sample = decodeSampleFile (file, {}, error);
    ASSERT_NE (sample, nullptr) << error;

    EXPECT_EQ (sample->name, "Soft Pad");
    EXPECT_EQ (sample->sourceRate, 44100.0);
    EXPECT_EQ (sample->length, 12000);
    EXPECT_EQ (sample->numChannels, 2);
    EXPECT_EQ (sample->rootNote, 60);
    EXPECT_EQ (sample->loopMode, SampleData::LoopMode::off);
    EXPECT_EQ (sample->loopEnd, 12000);
    EXPECT_EQ (sample->crossfadeLength, 512);
    EXPECT_TRUE (sample->levels.empty());
    EXPECT_NEAR (sample->channel0[1234], left[1234], 1e-5f);
    EXPECT_NEAR (sample->channel1[1234], right[1234], 1e-5f);

    // What a loader does next: the root of the left channel, a crossfade, the levels.
    EXPECT_EQ (detectRootNote (sample->channel0, sample->length, sample->sourceRate), 69);
    sample->loopMode = SampleData::LoopMode::forward;
    sample->loopStart = 2000;
    sample->loopEnd = 10000;
    sample->rebuildLoopCrossfade();
    rebuildSamplePlaybackData (*sample);
    EXPECT_EQ (sample->loopCrossfade.getNumSamples(), 512);
    EXPECT_EQ (sample->levels.size(), 4u);
}

TEST_F (SampleFileLoading, LimitsChannelsAndSecondsWhenAsked)
{
    const std::vector<float> ramp (48000, 0.1f);
    const auto file = writeWav (temp.folder.getChildFile ("three.wav"), { ramp, ramp, ramp }, 16000.0, 16);

    const auto all = decodeSampleFile (file, {}, error);
    ASSERT_NE (all, nullptr) << error;
    EXPECT_EQ (all->numChannels, 3);
    EXPECT_EQ (all->length, 48000);

    const auto limited = decodeSampleFile (file, { 2, 1.5 }, error);
    ASSERT_NE (limited, nullptr) << error;
    EXPECT_EQ (limited->numChannels, 2);
    EXPECT_EQ (limited->length, 24000);

    const auto mono = decodeSampleFile (file, { 1, 0.0 }, error);
    ASSERT_NE (mono, nullptr) << error;
    EXPECT_EQ (mono->channel1, mono->channel0);
}

TEST_F (SampleFileLoading, NonFiniteSamplesInAFloatFileBecomeSilence)
{
    std::vector<float> values (1000, 0.5f);
    values[10] = std::numeric_limits<float>::quiet_NaN();
    values[11] = std::numeric_limits<float>::infinity();
    values[12] = 1.0e30f;
    const auto file = writeWav (temp.folder.getChildFile ("broken.wav"), { values }, 44100.0, 32);

    const auto sample = decodeSampleFile (file, {}, error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_TRUE (allFinite (sample->channel0, sample->length));
    EXPECT_EQ (sample->channel0[10], 0.0f);
    EXPECT_EQ (sample->channel0[11], 0.0f);
    EXPECT_LE (sample->channel0[12], 64.0f);
    EXPECT_EQ (sample->channel0[13], 0.5f);
}

TEST_F (SampleFileLoading, ReportsWhatWentWrong)
{
    EXPECT_EQ (decodeSampleFile (temp.folder.getChildFile ("missing.wav"), {}, error), nullptr);
    EXPECT_EQ (error, "file not found");

    EXPECT_EQ (decodeSampleFile (temp.folder, {}, error), nullptr) << "a folder";
    EXPECT_EQ (error, "file not found");

    const auto text = temp.folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio");
    EXPECT_EQ (decodeSampleFile (text, {}, error), nullptr);
    EXPECT_EQ (error, "unsupported audio file");

    const auto empty = writeWav (temp.folder.getChildFile ("empty.wav"), { {} }, 44100.0, 16);
    EXPECT_EQ (decodeSampleFile (empty, {}, error), nullptr);
    EXPECT_EQ (error, "empty audio file");
}

// An AIFF whose COMM chunk announces frames but which carries no sound data chunk has no sound: the framework's
// reader took the announced frames from an unset place in the file
TEST_F (SampleFileLoading, AnAiffWithoutSoundDataIsAnEmptyFile)
{
    juce::MemoryOutputStream aiff;
    const auto chunk = [&aiff] (const char* name) { aiff.write (name, 4); };
    chunk ("FORM");
    aiff.writeIntBigEndian (4 + 8 + 18 + 8 + 4000);
    chunk ("AIFF");
    chunk ("COMM");
    aiff.writeIntBigEndian (18);
    aiff.writeShortBigEndian (1); // channels
    aiff.writeIntBigEndian (1000); // frames
    aiff.writeShortBigEndian (16); // bits
    const unsigned char rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    aiff.write (rate44100, sizeof (rate44100));
    chunk ("APPL"); // a chunk of another kind with bytes that are not sound
    aiff.writeIntBigEndian (4000);

    for (int i = 0; i < 4000; ++i)
        aiff.writeByte ((char) (i * 37));

    const auto file = temp.folder.getChildFile ("no-sound.aiff");
    ASSERT_TRUE (file.replaceWithData (aiff.getData(), aiff.getDataSize()));

    juce::AiffAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 0);

    EXPECT_EQ (decodeSampleFile (file, {}, error), nullptr);
    EXPECT_EQ (error, "empty audio file");
}
} // namespace

// An MPEG-2 frame with intensity stereo whose first intensity band lies past the last long band (a 22-byte file the
// user audio fuzz target found): the patched decoder leaves the granule's stereo alone instead of scaling lines past
// its end, and the sound either decodes to finite samples or is refused.
TEST_F (SampleFileLoading, AnMp3WithAnIntensityBandPastTheLastIsDecodedWithinItsBuffer)
{
    const unsigned char bytes[] = { 0xff, 0xe3, 0x18, 0x7f, 0x00, 0x10, 0x01, 0x00, 0x00, 0x19, 0x01,
                                    0xc2, 0x01, 0x74, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0xae, 0x2b };
    const auto file = temp.folder.getChildFile ("band.mp3");
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    expectFiniteOrRefused (file);
}

// An AIFF-C file whose category chunk ends a byte into its tags (found by the user audio fuzz target): the patched
// reader looks for a tag only where three bytes are left, and the file is refused as having no sound.
TEST_F (SampleFileLoading, AnAiffWhoseCategoryChunkIsCutShortIsReadWithinTheChunk)
{
    const char bytes[] = "FORM\0\0\0nAIFCcateFOMMC2\0\xd7"
                         "C";
    const auto file = temp.folder.getChildFile ("cut.aif");
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    EXPECT_EQ (decodeSampleFile (file, fuzzFoundLimits(), error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
}

// An AIFF-C file whose category chunk holds a tag of bytes that are not UTF-8 (found by the user audio fuzz target):
// the patched reader leaves such a tag out instead of converting it, and the file reads within its limits or is
// refused.
TEST_F (SampleFileLoading, AnAiffCategoryTagThatIsNotUtf8IsLeftOut)
{
    const unsigned char bytes[] = {
        0x46, 0x4f, 0x52, 0x4d, 0x00, 0x00, 0x00, 0x6e, 0x41, 0x49, 0x46, 0x43, 0x63, 0x61, 0x74, 0x65, 0x46, 0x84,
        0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6d, 0x74, 0xa0, 0x80, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x63, 0x61, 0x74, 0x65, 0x46, 0x84, 0x00, 0x00, 0x00, 0x57,
        0x41, 0x56, 0x45, 0x66, 0x6d, 0x74, 0xa0, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x10, 0x00, 0x00, 0x01, 0x02, 0x44, 0x00,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0xce, 0x3d, 0xce, 0xff,
    };
    const auto file = temp.folder.getChildFile ("tags.aif");
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    expectFiniteOrRefused (file);
}
