// A WAV file states its own data length, and a damaged or truncated one can state far more than it holds. Each
// decoder of outside audio stops where the file's data ends instead of adding the missing part as silence.

#include "io/AudioFileLength.h"
#include "instruments/SampleData.h"
#include "instruments/SampleFileLoading.h"
#include "voice/InputRecorder.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

using iotest::Folder;

namespace
{
/** A 16-bit stereo WAV of the given frames whose data chunk then claims nearly 2 GiB. */
juce::File writeOverclaimingWav (const juce::File& folder, int frames)
{
    const auto file = folder.getChildFile ("cut.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer (2, frames);

        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, k, 0.5f);

        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    auto* data = static_cast<char*> (bytes.getData());

    for (size_t k = 12; k + 8 <= bytes.getSize(); ++k)
        if (std::memcmp (data + k, "data", 4) == 0)
        {
            const juce::uint32 claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7ffffff0);
            std::memcpy (data + k + 4, &claimed, 4);
            break;
        }

    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (AudioFileLength, DecodersStopWhereAWavFilesDataEnds)
{
    Folder f;
    const auto file = writeOverclaimingWav (f.dir, 1000);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 100'000'000);
    EXPECT_EQ (framesHeldInFile (*reader, file), 1000);

    juce::String error;
    const auto sample = decodeSampleFile (file, {}, error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->length, 1000);

    InputRecorder recorder;
    ASSERT_TRUE (recorder.decodeFile (file, 44100.0, error)) << error;
    EXPECT_NEAR ((double) recorder.fileLength.load(), 1000.0, 2.0);
}
