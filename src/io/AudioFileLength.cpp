/*
 * Bounds the length a reader states by the bytes its file holds. A walk over the chunks finds
 * where the samples start, and the bytes from there to the end are divided by the size of a frame.
 * Where the walk finds no data chunk, the stated length stands.
 */
#include "AudioFileLength.h"

#include <algorithm>

namespace
{
/** Where a RIFF or RF64 file's "data" chunk begins, or -1 when the chunks don't lead to one. */
juce::int64 wavDataStart (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return -1;

    const auto riff = in.readInt();

    if (riff != (int) juce::ByteOrder::littleEndianInt ("RIFF")
        && riff != (int) juce::ByteOrder::littleEndianInt ("RF64"))
        return -1;

    in.setPosition (12);

    for (int chunk = 0; chunk < 10'000 && ! in.isExhausted(); ++chunk)
    {
        const auto id = in.readInt();
        // Read as unsigned, so a size of 2 GiB or more can't turn negative and send the walk
        // backwards.
        const auto size = (juce::int64) (juce::uint32) in.readInt();

        if (id == (int) juce::ByteOrder::littleEndianInt ("data"))
            return in.getPosition();

        // A chunk of odd size is followed by a pad byte: a size of 5 moves on by 6.
        if (! in.setPosition (in.getPosition() + size + (size & 1)))
            return -1;
    }

    return -1;
}
} // namespace

juce::int64 readableFrames (const juce::AudioFormatReader& reader, const juce::File& file)
{
    if (reader.numChannels == 0 || reader.numChannels > maxAudioFileChannels)
        return 0;

    const auto stated = std::max<juce::int64> (0, reader.lengthInSamples);

    if (reader.getFormatName() != "WAV file" || reader.bitsPerSample <= 0)
        return stated;

    const auto dataStart = wavDataStart (file);

    if (dataStart < 0)
        return stated;

    // Bits are rounded up to whole bytes: 2 channels of 20 bits take 2 x 3 = 6 bytes.
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);
    return std::clamp<juce::int64> ((file.getSize() - dataStart) / bytesPerFrame, 0, stated);
}
