/*
 * Checks that the probe finds the frame rate and start offset of a video by walking the boxes of
 * an MP4 or MOV file. One group of tests runs ffmpeg to make short real clips and probes them by
 * path, and one of these clips is also rewritten and another cut short. The other group builds
 * tiny files in memory from nested box helpers and probes them as streams, which allows field
 * values and sizes that an encoder wouldn't write. A rate of 0 means nothing was found, and the
 * offset is then left untouched, so the tests fill it with a marker value first.
 */
#include "model/media/VideoTimingProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

using namespace velmora::model;

namespace
{
// The rate is text so that a fraction such as 30000/1001 reaches ffmpeg exactly.
juce::StringArray probeTestSource (const juce::String& rate)
{
    return { "-f", "lavfi", "-i", "testsrc=size=64x48:rate=" + rate + ":duration=1" };
}

// The number of B-frames matters because they make the muxer write an edit list, which is where a
// non-zero offset comes from.
juce::StringArray probeTestH264 (int bFrames)
{
    return { "-c:v", "libx264", "-bf", juce::String (bFrames), "-pix_fmt", "yuv420p" };
}

/** The position of the first top-level box of this type, -1 when none. */
juce::int64 probeTestTopBox (const juce::MemoryBlock& bytes, const char* type)
{
    juce::int64 position = 0;
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    // A box header takes 8 bytes, so a shorter rest can't hold another box.
    while (position + 8 <= (juce::int64) bytes.getSize())
    {
        const auto size = juce::ByteOrder::bigEndianInt (data + position);

        if (std::memcmp (data + position + 4, type, 4) == 0)
            return position;

        // The size fields 0 and 1 have special meanings that this helper doesn't follow, so the
        // search ends there. The type is compared first, so such a box can still be found itself.
        if (size < 8)
            return -1;

        position += size;
    }

    return -1;
}

//==============================================================================
// Box builders for hand-made files
juce::MemoryBlock probeBox (const char* type, const juce::MemoryBlock& content)
{
    // The size field counts its own 8-byte header: 12 bytes of content give a size of 20.
    juce::MemoryOutputStream out;
    out.writeIntBigEndian ((int) (content.getSize() + 8));
    out.write (type, 4);
    out.write (content.getData(), content.getSize());
    return out.getMemoryBlock();
}

// Joins boxes side by side without a header of their own, ready to be the content of a parent box.
juce::MemoryBlock probeBoxes (std::initializer_list<juce::MemoryBlock> boxes)
{
    juce::MemoryBlock all;

    for (const auto& box : boxes)
        all.append (box.getData(), box.getSize());

    return all;
}

juce::MemoryBlock probeWords (std::initializer_list<juce::uint32> words)
{
    juce::MemoryOutputStream out;

    for (auto word : words)
        out.writeIntBigEndian ((int) word);

    return out.getMemoryBlock();
}

// The handler type follows two 32-bit words, the version with flags and a reserved field, so it
// starts 8 bytes into the content. It tells video ("vide") from sound ("soun").
juce::MemoryBlock probeHdlr (const char* handler)
{
    auto content = probeWords ({ 0, 0 });
    content.append (handler, 4);
    content.append (probeWords ({ 0, 0, 0 }).getData(), 12);
    return probeBox ("hdlr", content);
}

// Version 1 stores its two times in 64 bits each, which moves the timescale from byte 12 of the
// content to byte 20. The version is the top byte of the first word, hence 0x01000000.
juce::MemoryBlock probeMdhd (int version, juce::uint32 timescale)
{
    if (version == 1)
        return probeBox ("mdhd", probeWords ({ 0x01000000u, 0, 0, 0, 0, timescale, 0, 0, 0 }));

    return probeBox ("mdhd", probeWords ({ 0, 0, 0, timescale, 0, 0 }));
}

// One table entry: 100 samples that each last delta ticks. The frame rate is the timescale divided
// by delta.
juce::MemoryBlock probeStts (juce::uint32 delta) { return probeBox ("stts", probeWords ({ 0, 1, 100, delta })); }

// Nests the boxes as a real track does, stts in stbl in minf in mdia in trak. The edit list goes
// before mdia, so the probe meets the media time before it knows the timescale needed to turn it
// into seconds.
juce::MemoryBlock probeTrack (const char* handler, int mdhdVersion, juce::uint32 timescale, juce::uint32 delta,
                              const juce::MemoryBlock& edts = {})
{
    const auto stbl = probeBox ("stbl", probeStts (delta));
    const auto minf = probeBox ("minf", stbl);
    const auto mdia = probeBox ("mdia", probeBoxes ({ probeMdhd (mdhdVersion, timescale), probeHdlr (handler), minf }));
    return probeBox ("trak", edts.getSize() > 0 ? probeBoxes ({ edts, mdia }) : mdia);
}

// A version 0 edit list with a single entry: duration 1000, the given media time, and a rate of
// 1.0 in 16.16 fixed point.
juce::MemoryBlock probeEdts0 (juce::uint32 mediaTime)
{
    return probeBox ("edts", probeBox ("elst", probeWords ({ 0, 1, 1000, mediaTime, 0x00010000u })));
}

double probeBytes (const juce::MemoryBlock& bytes, double* offset)
{
    // The stream reads the caller's block without copying it, which works because the block
    // outlives this call.
    juce::MemoryInputStream stream (bytes, false);
    return probeVideoTimingInStream (stream, offset);
}
} // namespace

//==============================================================================
class VideoTimingProbeFiles : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so each gets its own folder member.
    testsupport::TemporaryFolder temp;
};

TEST_F (VideoTimingProbeFiles, FfmpegClipsGiveTheirRateAndEditListOffset)
{
    struct Case
    {
        juce::String name;
        juce::StringArray options;
        double fps, offset;
    };

    // The source is taken by value, so the lambda can add to it without changing the caller's
    // list.
    auto withH264 = [] (juce::StringArray source, int bFrames, juce::StringArray extra = {})
    {
        source.addArray (probeTestH264 (bFrames));
        source.addArray (extra);
        return source;
    };

    // The order of the -map options puts the sound track first, so the probe has to pass over a
    // track to reach the video.
    juce::StringArray audioFirst { "-f", "lavfi", "-i", "sine=frequency=440:duration=1" };
    audioFirst.addArray (probeTestSource ("25"));
    audioFirst.addArray ({ "-map", "0:a", "-map", "1:v", "-c:a", "aac" });
    audioFirst.addArray (probeTestH264 (0));

    // With +faststart the moov box comes before the media data; without it, moov comes last. Both
    // orders are covered.
    const Case cases[] = {
        { "rate25.mp4", withH264 (probeTestSource ("25"), 0, { "-movflags", "+faststart" }), 25.0, 0.0 },
        { "rate2997.mp4", withH264 (probeTestSource ("30000/1001"), 0), 30000.0 / 1001.0, 0.0 },
        { "moovlast.mov", withH264 (probeTestSource ("25"), 0), 25.0, 0.0 },
        { "audiofirst.mp4", audioFirst, 25.0, 0.0 },
        // one B-frame at 30000/1001 puts an edit list of one frame, 1001/30000 s, before the media
        { "editlist.mp4", withH264 (probeTestSource ("30000/1001"), 1), 30000.0 / 1001.0, 1001.0 / 30000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto file = testsupport::makeFfmpegClip (temp.folder, c.name, c.options);
        // The marker must be overwritten even where the expected offset is 0.
        double offset = -5.0;
        EXPECT_NEAR (probeVideoTiming (file.getFullPathName(), &offset), c.fps, 1e-12);
        EXPECT_NEAR (offset, c.offset, 1e-9);
    }

    // Runs after the loop, which creates the file, and proves that this clip really has moov
    // behind mdat. Otherwise the case would not test skipping the media data.
    juce::MemoryBlock mov;
    temp.folder.getChildFile ("moovlast.mov").loadFileAsData (mov);
    EXPECT_GT (probeTestTopBox (mov, "moov"), probeTestTopBox (mov, "mdat"));
}

TEST_F (VideoTimingProbeFiles, SixtyFourBitMdatSizeIsSkipped)
{
    auto options = probeTestSource ("25");
    options.addArray (probeTestH264 (0));
    const auto file = testsupport::makeFfmpegClip (temp.folder, "plain.mp4", options);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto mdat = probeTestTopBox (bytes, "mdat");
    ASSERT_GE (mdat, 0);
    // The probe must have to pass mdat to reach moov. With moov in front, a wrong 64-bit size
    // would go unnoticed.
    ASSERT_GT (probeTestTopBox (bytes, "moov"), mdat);

    // the same mdat with a 16-byte header: size field 1, then the 64-bit size
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = (juce::uint64) juce::ByteOrder::bigEndianInt (data + mdat);
    juce::MemoryOutputStream out;
    out.write (data, (size_t) mdat);
    out.writeIntBigEndian (1);
    out.write ("mdat", 4);
    // The header grows from 8 to 16 bytes, so the size grows by 8 as well: a box of 1000 bytes
    // becomes 1008, with the same 992 bytes of content.
    out.writeInt64BigEndian ((juce::int64) (size + 8));
    // Copies the content of mdat and everything behind it, moov included, leaving out only the old
    // 8-byte header.
    out.write (data + mdat + 8, bytes.getSize() - (size_t) mdat - 8);
    const auto wide = temp.folder.getChildFile ("wide.mp4");
    ASSERT_TRUE (wide.replaceWithData (out.getData(), out.getDataSize()));

    double offset = -1.0;
    EXPECT_DOUBLE_EQ (probeVideoTiming (wide.getFullPathName(), &offset), 25.0);
    EXPECT_DOUBLE_EQ (offset, 0.0);
}

TEST_F (VideoTimingProbeFiles, MissingOrTruncatedFilesGiveNothingAndKeepTheOffset)
{
    auto options = probeTestSource ("25");
    options.addArray (probeTestH264 (0));
    options.addArray ({ "-movflags", "+faststart" });
    const auto file = testsupport::makeFfmpegClip (temp.folder, "whole.mp4", options);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    const auto cut = temp.folder.getChildFile ("cut.mp4");
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), 400)); // inside the moov box, before the sample table
    const auto empty = temp.folder.getChildFile ("empty.mp4");
    ASSERT_TRUE (empty.create());

    // The paths are a missing file, the cut file, an empty file, a folder and a relative path.
    for (const auto& path : { temp.folder.getChildFile ("none.mp4").getFullPathName(), cut.getFullPathName(),
                              empty.getFullPathName(), temp.folder.getFullPathName(), juce::String ("relative.mp4") })
    {
        SCOPED_TRACE (path.toStdString());
        double offset = 0.75;
        EXPECT_EQ (probeVideoTiming (path, &offset), 0.0);
        EXPECT_EQ (offset, 0.75);
        // The offset pointer is optional.
        EXPECT_EQ (probeVideoTiming (path, nullptr), 0.0);
    }
}

//==============================================================================
TEST (VideoTimingProbeBoxes, FieldRulesOfTheTrackBoxes)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        double fps, offset;
    };

    // The expected rates follow from timescale over delta: 600 / 25 is 24 and 600 / 20 is 30.
    // Media time 0xffffffff is -1, which marks an empty edit, and must give offset 0 rather than a
    // huge number of seconds. A delta of 0 gives no rate instead of a division by zero.
    const Case cases[] = {
        { "mdhd v0, 600 / 25", probeBox ("moov", probeTrack ("vide", 0, 600, 25)), 24.0, 0.0 },
        { "mdhd v1 reads at 20", probeBox ("moov", probeTrack ("vide", 1, 30000, 1001)), 30000.0 / 1001.0, 0.0 },
        { "elst media time -1", probeBox ("moov", probeTrack ("vide", 0, 600, 25, probeEdts0 (0xffffffffu))), 24.0,
          0.0 },
        { "elst media time 1001", probeBox ("moov", probeTrack ("vide", 0, 30000, 1001, probeEdts0 (1001))),
          30000.0 / 1001.0, 1001.0 / 30000.0 },
        { "sound track ignored", probeBox ("moov", probeTrack ("soun", 0, 44100, 1024)), 0.0, 0.0 },
        { "second track is the video",
          probeBox ("moov", probeBoxes ({ probeTrack ("soun", 0, 44100, 1024), probeTrack ("vide", 0, 600, 20) })),
          30.0, 0.0 },
        { "no stts delta", probeBox ("moov", probeTrack ("vide", 0, 600, 0)), 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // With a rate, -3.0 must be replaced; without one, 0.5 must survive.
        double offset = c.fps > 0.0 ? -3.0 : 0.5;
        EXPECT_NEAR (probeBytes (c.file, &offset), c.fps, 1e-12);
        EXPECT_NEAR (offset, c.fps > 0.0 ? c.offset : 0.5, 1e-9);
    }
}

TEST (VideoTimingProbeBoxes, HostileSizesStayInsideTheirRange)
{
    const auto track = probeTrack ("vide", 0, 600, 25);

    // a box that claims more than its parent holds: its children are read only up to the parent's end
    auto bigChild = probeBox ("moov", track);
    // The header of moov takes 8 bytes, so the size field of trak starts at byte 8.
    auto* trakSize = static_cast<juce::uint8*> (bigChild.getData()) + 8; // trak's size, grown past moov's end
    const auto grown = juce::ByteOrder::bigEndianInt (trakSize) + 64;
    // Writes the larger size back byte by byte, highest first, since box sizes are big-endian.
    for (int i = 0; i < 4; ++i)
        trakSize[i] = (juce::uint8) (grown >> (24 - 8 * i));
    EXPECT_EQ (probeBytes (bigChild, nullptr), 24.0);

    // 64-bit sizes near the top of the range, a size below its header and a size of 0 never wrap or loop
    juce::MemoryOutputStream huge;
    huge.writeIntBigEndian (1);
    huge.write ("free", 4);
    // As a signed number this size is -16, so simply adding it to the position would step
    // backwards.
    huge.writeInt64BigEndian ((juce::int64) 0xfffffffffffffff0ull);
    huge.write (track.getData(), track.getSize());
    EXPECT_EQ (probeBytes (huge.getMemoryBlock(), nullptr), 0.0);

    juce::MemoryOutputStream small;
    // A size of 4 is less than the 8-byte header, so stepping by it would land inside the same
    // header.
    small.writeIntBigEndian (4);
    small.write ("free", 4);
    small.write (track.getData(), track.getSize());
    EXPECT_EQ (probeBytes (small.getMemoryBlock(), nullptr), 0.0);

    juce::MemoryOutputStream toEnd;
    // Size 0 means that the box runs to the end of the file, so the track counts as its content
    // and the rate is found.
    toEnd.writeIntBigEndian (0);
    toEnd.write ("moov", 4);
    toEnd.write (track.getData(), track.getSize());
    EXPECT_EQ (probeBytes (toEnd.getMemoryBlock(), nullptr), 24.0);

    // the sample table's delta cut off by its box: no rate rather than bytes of the next box
    auto cutStts = probeBox ("moov", track);
    auto* bytes = static_cast<juce::uint8*> (cutStts.getData());
    const auto* end = bytes + cutStts.getSize();
    const std::string_view sttsTag { "stts" };
    auto* stts = std::search (bytes, const_cast<juce::uint8*> (end), sttsTag.begin(), sttsTag.end());
    // The write to stts[-1] below needs a real match.
    ASSERT_NE (stts, end);
    // The tag follows the size field, so the byte before it is the lowest byte of the size. It
    // drops from 24 to 20, which leaves the 4-byte delta just outside the box.
    stts[-1] = 20; // 8 + version, count and the first count only
    EXPECT_EQ (probeBytes (cutStts, nullptr), 0.0);

    // nesting deeper than eight levels is not entered
    auto deep = track;

    // Nine moov boxes around the track put it beyond the depth limit.
    for (int level = 0; level < 9; ++level)
        deep = probeBox ("moov", deep);

    EXPECT_EQ (probeBytes (deep, nullptr), 0.0);
    // Two nested moov boxes still give the rate, so it is the depth and not the repeated type that
    // hides the track above.
    EXPECT_EQ (probeBytes (probeBox ("moov", probeBox ("moov", track)), nullptr), 24.0);
}
