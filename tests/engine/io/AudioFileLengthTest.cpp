// A WAV file states its own data length, and a damaged or truncated one can state far more than it holds. Each
// decoder of outside audio stops where the file's data ends instead of adding the missing part as silence.

#include "engine/io/AudioFileLength.h"
#include "engine/instruments/sampler/SampleData.h"
#include "engine/instruments/sampler/SampleFileLoading.h"
#include "engine/voice/InputRecorder.h"

#include "engine/io/FileTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using iotest::Folder;

namespace
{
/** Overwrites the 32-bit or 16-bit little-endian field at the given distance past a chunk's id. */
void patchChunkField (juce::MemoryBlock& bytes, const char* chunkId, size_t offset, juce::uint32 value, size_t size)
{
    auto* data = static_cast<char*> (bytes.getData());

    for (size_t k = 12; k + offset + size <= bytes.getSize(); ++k)
        if (std::memcmp (data + k, chunkId, 4) == 0)
        {
            const auto little = juce::ByteOrder::swapIfBigEndian (value);
            std::memcpy (data + k + offset, &little, size); // the low bytes on a little-endian machine
            return;
        }
}

/** A 16-bit stereo WAV of the given frames, with its data chunk claiming nearly 2 GiB or its format chunk
    claiming thousands of channels.
*/
juce::File writeOverclaimingWav (const juce::File& folder, int frames, bool claimChannels = false)
{
    const auto file = folder.getChildFile (claimChannels ? "wide.wav" : "cut.wav");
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

    if (claimChannels)
        patchChunkField (bytes, "fmt ", 10, 0xfe01, 2);
    else
        patchChunkField (bytes, "data", 4, 0x7ffffff0, 4);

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
    EXPECT_EQ (readableFrames (*reader, file), 1000);

    juce::String error;
    const auto sample = decodeSampleFile (file, {}, error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->length, 1000);

    InputRecorder recorder;
    ASSERT_TRUE (recorder.decodeFile (file, 44100.0, error)) << error;
    EXPECT_NEAR ((double) recorder.fileLength.load(), 1000.0, 2.0);
}

TEST (AudioFileLength, DecodersStopWhereAnAiffFilesDataEnds)
{
    // An AIFF file states its length in frames in its COMM chunk (big-endian, past the channel count).
    Folder f;
    const auto file = f.dir.getChildFile ("cut.aif");
    {
        juce::AiffAudioFormat aiff;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            aiff.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer (2, 1000);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, 1000);
    }

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    auto* data = static_cast<juce::uint8*> (bytes.getData());

    for (size_t k = 12; k + 14 <= bytes.getSize(); ++k)
        if (std::memcmp (data + k, "COMM", 4) == 0)
        {
            const auto claimed = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) 0x7ffffff0);
            std::memcpy (data + k + 10, &claimed, 4);
            break;
        }

    file.replaceWithData (bytes.getData(), bytes.getSize());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_GE (reader->lengthInSamples, 1000) << "the framework counts the chunk's offset fields as frames";
    EXPECT_EQ (readableFrames (*reader, file), 1000);

    SampleDecodeLimits limits;
    limits.maxBytes = 64 << 20;
    juce::String error;
    const auto sample = decodeSampleFile (file, limits, error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->length, 1000);

    // A sample size the framework has no conversion for: its frames (here 520 bytes) are never read, and one larger
    // than its read buffer would keep it reading none forever.
    for (size_t k = 12; k + 16 <= bytes.getSize(); ++k)
        if (std::memcmp (data + k, "COMM", 4) == 0)
        {
            const auto bits = juce::ByteOrder::swapIfLittleEndian ((juce::uint16) 4160);
            std::memcpy (data + k + 14, &bits, 2);
            break;
        }

    file.replaceWithData (bytes.getData(), bytes.getSize());
    reader.reset (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (readableFrames (*reader, file), 0);
    EXPECT_EQ (decodeSampleFile (file, limits, error), nullptr);
}

TEST (AudioFileLength, AHeaderClaimingThousandsOfChannelsIsRefused)
{
    Folder f;
    const auto file = writeOverclaimingWav (f.dir, 1000, true);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->numChannels, maxAudioFileChannels);
    EXPECT_EQ (readableFrames (*reader, file), 0);

    juce::String error;
    EXPECT_EQ (decodeSampleFile (file, {}, error), nullptr);
    EXPECT_EQ (error, "too many channels");

    InputRecorder recorder;
    EXPECT_FALSE (recorder.decodeFile (file, 44100.0, error));
    EXPECT_EQ (recorder.fileLength.load(), 0);
}

TEST (AudioFileLength, AChunkClaimingMoreThanTheFileIsRefusedBeforeReading)
{
    Folder f;
    const auto good = writeOverclaimingWav (f.dir, 100);
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    // A broadcast-extension chunk that claims 4 GiB, between the format and the data chunks.
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t dataAt = 12;

    while (dataAt + 4 <= bytes.getSize() && std::memcmp (data + dataAt, "data", 4) != 0)
        ++dataAt;

    juce::MemoryOutputStream out;
    out.write (data, dataAt);
    out.write ("bext", 4);
    out.writeInt ((int) 0xfffffff0);
    out.writeRepeatedByte (0, 64);
    out.write (data + dataAt, bytes.getSize() - dataAt);
    const auto file = f.dir.getChildFile ("bext.wav");
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_EQ (createAudioFileReader (formats, file), nullptr);
    EXPECT_NE (createAudioFileReader (formats, good), nullptr);

    juce::String error;
    EXPECT_EQ (decodeSampleFile (file, {}, error), nullptr);
    InputRecorder recorder;
    EXPECT_FALSE (recorder.decodeFile (file, 44100.0, error));
}

TEST (AudioFileLength, AHeaderWithoutASampleSizeStillEndsWithTheFile)
{
    // Ten channels of 190-bit samples: the framework falls back to one byte a frame and a sample size of 0.
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (0x7ffffff0);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (10);
    out.writeInt (8000);
    out.writeInt (8000);
    out.writeShort (1);
    out.writeShort (190);
    out.write ("data", 4);
    out.writeInt (0x7ffffff0);
    out.writeRepeatedByte (0x40, 300);

    Folder f;
    const auto file = f.dir.getChildFile ("odd.wav");
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = createAudioFileReader (formats, file);
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 1'000'000);
    EXPECT_LE (readableFrames (*reader, file), 300);
}
