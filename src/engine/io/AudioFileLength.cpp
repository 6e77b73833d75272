#include "engine/io/AudioFileLength.h"

#include "model/platform/RegularFile.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** A RIFF or RF64 file's chunks: where its "data" chunk begins (-1 when none is found), and whether every other
    chunk fits inside the file. The data chunk alone may run past the end (a truncated recording).
*/
struct WavLayout
{
    bool isWav = false;
    bool chunksFit = true;
    juce::int64 dataStart = -1;
};

WavLayout readWavLayout (const juce::File& file)
{
    WavLayout layout;
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return layout;

    const auto riff = in.readInt();
    layout.isWav = riff == (int) juce::ByteOrder::littleEndianInt ("RIFF")
                   || riff == (int) juce::ByteOrder::littleEndianInt ("RF64");

    if (! layout.isWav)
        return layout;

    const auto fileSize = in.getTotalLength();
    in.setPosition (12);

    for (int chunk = 0; chunk < 10'000 && in.getPosition() + 8 <= fileSize; ++chunk)
    {
        const auto id = in.readInt();
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        const auto start = in.getPosition();
        const bool isData = id == (int) juce::ByteOrder::littleEndianInt ("data");

        if (isData && layout.dataStart < 0)
            layout.dataStart = start;

        if (start + size > fileSize)
        {
            layout.chunksFit = isData;
            break;
        }

        in.setPosition (start + size + (size & 1));
    }

    return layout;
}

/** Where an AIFF or AIFF-C file's sound data begins: past its "SSND" chunk's offset and block size fields, and past
    the offset they give; 0 when no such chunk is found.
*/
juce::int64 readAiffDataStart (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk() || in.readInt() != (int) juce::ByteOrder::littleEndianInt ("FORM"))
        return 0;

    const auto fileSize = in.getTotalLength();
    in.setPosition (12);

    for (int chunk = 0; chunk < 10'000 && in.getPosition() + 8 <= fileSize; ++chunk)
    {
        const auto id = in.readInt();
        const auto size = (juce::int64) (juce::uint32) in.readIntBigEndian();
        const auto start = in.getPosition();

        if (id == (int) juce::ByteOrder::littleEndianInt ("SSND"))
            return start + 8 + (juce::int64) (juce::uint32) in.readIntBigEndian();

        in.setPosition (start + size + (size & 1));
    }

    return 0;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> createAudioFileReader (juce::AudioFormatManager& formats,
                                                                const juce::File& file)
{
    if (! platform::isRegularFile (file))
        return nullptr;

    if (const auto layout = readWavLayout (file); layout.isWav && ! layout.chunksFit)
        return nullptr;

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

juce::int64 readableFrames (const juce::AudioFormatReader& reader, const juce::File& file)
{
    if (reader.numChannels == 0 || reader.numChannels > maxAudioFileChannels)
        return 0;

    const auto stated = std::max<juce::int64> (0, reader.lengthInSamples);

    const auto format = reader.getFormatName();
    const bool wav = format == "WAV file";

    if (! wav && format != "AIFF file")
        return stated;

    // The framework reads these formats' frames as bytes of the sample sizes it converts; with a frame larger than
    // its read buffer it reads none and never gets to the end.
    if (reader.bitsPerSample != 8 && reader.bitsPerSample != 16 && reader.bitsPerSample != 24
        && reader.bitsPerSample != 32 && reader.bitsPerSample != 64)
        return 0;

    // Where the chunks don't lead to the data the framework found, the whole file bounds it.
    const auto dataStart = std::max<juce::int64> (0, wav ? readWavLayout (file).dataStart : readAiffDataStart (file));

    // Every frame takes at least a byte, even where a damaged header leaves the sample size at 0.
    const auto bytesPerFrame =
        std::max<juce::int64> (1, (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8));
    return std::clamp<juce::int64> ((file.getSize() - dataStart) / bytesPerFrame, 0, stated);
}

} // namespace velmora::engine
