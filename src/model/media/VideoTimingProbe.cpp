/*
 * Finds a video's frame rate and start offset by walking the nested boxes of an MP4 or MOV stream.
 * The walk descends through container boxes, and the leaf boxes inside a track fill one
 * TrackTiming, which is judged once that whole track has been walked. The shared fps reference is
 * both result and stop signal: when it turns positive, the loops at all depths end. Reads move the
 * one stream position, so each step seeks to an absolute position first.
 */
#include "model/media/VideoTimingProbe.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Bounds the recursion, so a file with endlessly nested containers cannot exhaust the stack.
// Depths 0 to 8 are walked; the sample table's contents normally sit at depth 5.
constexpr int videoProbeMaxDepth = 8;

// Packs the first character into the top byte, matching a big-endian read of a box type: "moov"
// gives 0x6D6F6F76. Being constexpr, it can serve as a case label.
constexpr std::uint32_t videoProbeFourCc (const char (&text)[5]) noexcept
{
    return (std::uint32_t (std::uint8_t (text[0])) << 24) | (std::uint32_t (std::uint8_t (text[1])) << 16)
           | (std::uint32_t (std::uint8_t (text[2])) << 8) | std::uint32_t (std::uint8_t (text[3]));
}

// The unsigned cast matters for sizes: 0x80000000 stays 2147483648 instead of turning negative
// when widened to 64 bits.
std::uint32_t videoProbeReadU32 (juce::InputStream& stream)
{
    return static_cast<std::uint32_t> (stream.readIntBigEndian());
}

/** Reads a big-endian u32 at `position` when the four bytes lie inside [.., limit); false (and nothing read)
    otherwise. */
bool videoProbeFieldU32 (juce::InputStream& stream, std::int64_t position, std::int64_t limit, std::uint32_t& value)
{
    // Subtracting from limit avoids overflowing position. With a limit of 100, position 96 is the
    // last one accepted.
    if (position < 0 || position > limit - 4 || ! stream.setPosition (position))
        return false;

    value = videoProbeReadU32 (stream);
    return true;
}

bool videoProbeFieldU8 (juce::InputStream& stream, std::int64_t position, std::int64_t limit, std::uint8_t& value)
{
    if (position < 0 || position > limit - 1 || ! stream.setPosition (position))
        return false;

    value = static_cast<std::uint8_t> (stream.readByte());
    return true;
}

void videoProbeReadMdhd (juce::InputStream& stream, std::int64_t content, std::int64_t contentEnd, TrackTiming& track)
{
    std::uint8_t version = 0;

    if (! videoProbeFieldU8 (stream, content, contentEnd, version))
        return;

    std::uint32_t timescale = 0;

    // Version 1 stores the two times before the timescale as 64-bit values, so the field moves
    // from 4 + 4 + 4 = 12 to 4 + 8 + 8 = 20.
    if (videoProbeFieldU32 (stream, content + (version == 1 ? 20 : 12), contentEnd, timescale))
        track.timescale = timescale;
}

// Takes the sample duration of the first table entry only, so a track with varying durations is
// rated by its opening run. An empty table leaves the delta at 0, which later rules the track out.
void videoProbeReadStts (juce::InputStream& stream, std::int64_t content, std::int64_t contentEnd, TrackTiming& track)
{
    std::uint32_t count = 0;

    if (! videoProbeFieldU32 (stream, content + 4, contentEnd, count) || count == 0)
        return;

    std::uint32_t delta = 0;

    if (videoProbeFieldU32 (stream, content + 12, contentEnd, delta))
        track.sampleDelta = delta;
}

// Only the first edit is read. Its media time follows a duration that is 4 bytes wide in version 0
// and 8 in version 1, hence offsets 12 and 16. If a field does not fit, mediaTime keeps its
// default of -1.
void videoProbeReadElst (juce::InputStream& stream, std::int64_t content, std::int64_t contentEnd, TrackTiming& track)
{
    std::uint8_t version = 0;
    std::uint32_t count = 0;

    if (! videoProbeFieldU8 (stream, content, contentEnd, version)
        || ! videoProbeFieldU32 (stream, content + 4, contentEnd, count) || count == 0)
        return;

    if (version == 1)
    {
        std::uint32_t high = 0, low = 0;

        if (videoProbeFieldU32 (stream, content + 16, contentEnd, high)
            && videoProbeFieldU32 (stream, content + 20, contentEnd, low))
            track.mediaTime = static_cast<std::int64_t> ((std::uint64_t (high) << 32) | low);
    }
    else
    {
        std::uint32_t value = 0;

        // The signed cast keeps the sign, so 0xFFFFFFFF, an empty edit, becomes -1 and not a huge
        // offset.
        if (videoProbeFieldU32 (stream, content + 12, contentEnd, value))
            track.mediaTime = static_cast<std::int32_t> (value);
    }
}
} // namespace

std::uint64_t readBigEndian64 (juce::InputStream& stream)
{
    const auto high = videoProbeReadU32 (stream);
    const auto low = videoProbeReadU32 (stream);
    return (std::uint64_t (high) << 32) | low;
}

void walkBoxes (juce::InputStream& stream, std::int64_t start, std::int64_t end, int depth, std::int64_t fileSize,
                double& fps, TrackTiming* track, double* offset)
{
    // nothing past the file is read or sought
    end = std::min (end, fileSize);

    if (depth > videoProbeMaxDepth || start < 0 || end - start < 8)
        return;

    while (fps <= 0.0)
    {
        // Field reads and nested walks leave the stream elsewhere, so each box begins with its own
        // seek.
        if (! stream.setPosition (start))
            return;

        std::uint64_t size = videoProbeReadU32 (stream);
        const auto type = videoProbeReadU32 (stream);
        std::int64_t header = 8;

        // Size 1 means that a 64-bit size follows the type, making the header 16 bytes; size 0
        // means that the box runs to the end of its range.
        if (size == 1)
        {
            if (end - start < 16)
                return;

            size = readBigEndian64 (stream);
            header = 16;
        }
        else if (size == 0)
        {
            size = static_cast<std::uint64_t> (end - start);
        }

        // A size smaller than its own header is malformed, and stepping by it would land inside
        // the header or not advance at all.
        if (size < static_cast<std::uint64_t> (header))
            return;

        // a box running past its range is cut to the range; nothing follows it then
        const auto room = static_cast<std::uint64_t> (end - start);
        // Compared while still unsigned, so a 64-bit size too large for int64 is caught before the
        // cast.
        const bool pastRange = size > room;
        const auto boxEnd = pastRange ? end : start + static_cast<std::int64_t> (size);
        const auto content = start + header;
        const auto contentEnd = boxEnd;

        switch (type)
        {
            case videoProbeFourCc ("moov"):
            case videoProbeFourCc ("mdia"):
            case videoProbeFourCc ("minf"):
            case videoProbeFourCc ("stbl"):
            case videoProbeFourCc ("edts"):
                walkBoxes (stream, content, contentEnd, depth + 1, fileSize, fps, track, offset);
                break;

            case videoProbeFourCc ("trak"):
            {
                // Each track starts with fresh timing, so values from an audio track cannot leak
                // into the video track after it.
                TrackTiming timing;
                walkBoxes (stream, content, contentEnd, depth + 1, fileSize, fps, &timing, offset);

                // Checked after the nested walk because the boxes may come in any order. A
                // timescale of 30000 and a delta of 1001 give about 29.97 fps; a media time of
                // 2002 then gives an offset of about 0.067 s.
                if (fps <= 0.0 && timing.isVideo && timing.timescale != 0 && timing.sampleDelta != 0)
                {
                    fps = static_cast<double> (timing.timescale) / static_cast<double> (timing.sampleDelta);

                    if (offset != nullptr && timing.mediaTime > 0)
                        *offset = static_cast<double> (timing.mediaTime) / static_cast<double> (timing.timescale);
                }
                break;
            }

            case videoProbeFourCc ("hdlr"):
            {
                std::uint32_t handler = 0;

                // The flag is only ever set, so a second handler box of another type in the same
                // track does not undo it.
                if (track != nullptr && videoProbeFieldU32 (stream, content + 8, contentEnd, handler)
                    && handler == videoProbeFourCc ("vide"))
                    track->isVideo = true;
                break;
            }

            case videoProbeFourCc ("mdhd"):
                if (track != nullptr)
                    videoProbeReadMdhd (stream, content, contentEnd, *track);
                break;

            case videoProbeFourCc ("stts"):
                if (track != nullptr)
                    videoProbeReadStts (stream, content, contentEnd, *track);
                break;

            case videoProbeFourCc ("elst"):
                if (track != nullptr)
                    videoProbeReadElst (stream, content, contentEnd, *track);
                break;

            default:
                break;
        }

        if (pastRange || boxEnd <= start)
            return;

        start = boxEnd;

        if (end - start < 8)
            return;
    }
}

double probeVideoTimingInStream (juce::InputStream& stream, double* offset)
{
    const auto length = stream.getTotalLength();

    if (length <= 0)
        return 0.0;

    double fps = 0.0;
    double found = 0.0;
    // The offset goes to a local first, which stays 0 when the track has no positive media time.
    walkBoxes (stream, 0, length, 0, length, fps, nullptr, &found);

    if (! (fps > 0.0) || ! std::isfinite (fps))
        return 0.0;

    // the offset is the caller's until a rate was found: a missing, truncated or foreign file leaves it alone
    if (offset != nullptr)
        *offset = found;

    return fps;
}

double probeVideoTiming (const juce::String& path, double* offset)
{
    // A relative or empty path is turned away before a juce::File is built, since that class
    // expects absolute paths.
    if (! juce::File::isAbsolutePath (path))
        return 0.0;

    const juce::File file (path);

    if (! file.existsAsFile())
        return 0.0;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return 0.0;

    return probeVideoTimingInStream (stream, offset);
}

} // namespace velmora::model
