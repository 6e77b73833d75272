/*
 * Checks the file helpers of the extension library: reading a stream under limits, moving a full
 * log aside, naming files after ids and judging an image by its first bytes. TrickleStream plays a
 * slow source for readStreamWithLimits, which must end on its byte limit, its deadline or a stop
 * flag. The log and naming tests run in the temporary folders of ExtensionFolders. The image tests
 * build PNG and JPEG headers byte by byte with pngHeader and jpegHeader, so sides and sizes can
 * sit exactly on a limit.
 */
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/library/ImageHeader.h"

#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"

using namespace velmora::engine;

namespace
{
using ExtensionLibraryFiles = ExtensionFolders;

/** A stream that hands out its bytes a few at a time, and can stall before each read. */
class TrickleStream : public juce::InputStream
{
public:
    TrickleStream (size_t numBytes, int pauseMs = 0)
        : size (numBytes)
        , pause (pauseMs)
    {
    }

    juce::int64 getTotalLength() override { return (juce::int64) size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return (juce::int64) position; }
    // Refuses to seek, so a reader has to take the bytes in order from the start.
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int maxBytes) override
    {
        if (pause > 0)
            juce::Thread::sleep (pause);

        // At most three bytes a time, so a reader must loop and can't count on a full buffer. At
        // the end size - position is 0 and so is the result; position never passes size, so the
        // unsigned subtraction can't wrap.
        const auto n = juce::jmin ((size_t) maxBytes, size - position, (size_t) 3);
        memset (destination, 'x', n);
        position += n;
        ++reads;
        return (int) n;
    }

    size_t size, position = 0;
    int pause;
    // Counts the calls, which lets a test see how soon a reader gave up.
    int reads = 0;
};

// Fills the fields a header check needs and leaves the rest zero. totalBytes must be at least 24,
// because the height ends at offset 23.
juce::MemoryBlock pngHeader (juce::uint32 width, juce::uint32 height, size_t totalBytes = 64)
{
    juce::MemoryBlock data (totalBytes, true);
    auto* b = static_cast<juce::uint8*> (data.getData());
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    memcpy (b, signature, sizeof (signature));

    for (int i = 0; i < 4; ++i)
    {
        // Highest byte first, as PNG stores its numbers: a width of 4097 becomes 00 00 10 01.
        b[16 + i] = (juce::uint8) (width >> (24 - 8 * i));
        b[20 + i] = (juce::uint8) (height >> (24 - 8 * i));
    }

    return data;
}

/** SOI, then the segments given as (marker, payload length), then a frame marker with the sides. */
juce::MemoryBlock jpegHeader (std::initializer_list<std::pair<int, int>> segments, int width, int height,
                              bool withFrame = true)
{
    juce::MemoryOutputStream out;
    out.writeByte ((char) 0xff);
    out.writeByte ((char) 0xd8);

    for (auto [marker, length] : segments)
    {
        out.writeByte ((char) 0xff);
        out.writeByte ((char) marker);
        // A segment's length field counts its own two bytes, so a payload of 14 is written as 16.
        out.writeShortBigEndian ((short) (length + 2));

        for (int i = 0; i < length; ++i)
            out.writeByte (0);
    }

    if (withFrame)
    {
        out.writeByte ((char) 0xff);
        out.writeByte ((char) 0xc0);
        out.writeShortBigEndian (17);
        out.writeByte (8);
        // JPEG puts the height before the width, the reverse of PNG.
        out.writeShortBigEndian ((short) height);
        out.writeShortBigEndian ((short) width);
    }

    // Fills up the rest of the frame, which declares 17 bytes but has had 7 written. Without a
    // frame, these zeros are what a search finds where the next marker should be.
    for (int i = 0; i < 20; ++i)
        out.writeByte (0);

    return out.getMemoryBlock();
}
} // namespace

TEST (ExtensionStreams, ReadsWithinTheByteLimitOnly)
{
    std::atomic<bool> cancel { false };

    // The limit of 10 is inclusive: 10 bytes pass, 11 fail. An empty stream is a success with no
    // data.
    for (auto [bytes, ok] : { std::pair<size_t, bool> { 10, true }, { 11, false }, { 0, true } })
    {
        TrickleStream in (bytes);
        juce::MemoryBlock out;
        EXPECT_EQ (extensions::readStreamWithLimits (in, out, 10, cancel, 5.0), ok) << bytes;

        if (ok)
            EXPECT_EQ (out.getSize(), bytes);
    }
}

TEST (ExtensionStreams, AStopSetBeforeTheReadReadsNothing)
{
    std::atomic<bool> cancel { true };
    TrickleStream in (10);
    juce::MemoryBlock out;
    EXPECT_FALSE (extensions::readStreamWithLimits (in, out, 10, cancel, 5.0));
    // The flag is looked at before the first read, so not even one block is fetched.
    EXPECT_EQ (in.reads, 0);
}

TEST (ExtensionStreams, ASlowStreamMissesItsDeadline)
{
    std::atomic<bool> cancel { false };
    // At three bytes per 20 ms the whole stream would take 1000 reads and about 20 seconds. The
    // deadline of 0.2 seconds allows about ten; the bound of 100 leaves room for a busy machine.
    TrickleStream in (3000, 20);
    juce::MemoryBlock out;
    EXPECT_FALSE (extensions::readStreamWithLimits (in, out, 100000, cancel, 0.2));
    EXPECT_LT (in.reads, 100);
}

TEST (ExtensionStreams, AStopFromAnotherThreadEndsTheRead)
{
    std::atomic<bool> cancel { false };
    // Reading it all would take over 300000 reads of 5 ms each, far beyond the 30 seconds allowed.
    // Neither that deadline nor the byte limit is near when the flag is set after 100 ms.
    TrickleStream in (1000000, 5);
    juce::MemoryBlock out;
    std::thread stopper (
        [&cancel]
        {
            juce::Thread::sleep (100);
            cancel = true;
        });
    EXPECT_FALSE (extensions::readStreamWithLimits (in, out, 10000000, cancel, 30.0));
    // Joined before the test ends, since the thread holds a reference to the local flag.
    stopper.join();
    // True once at least one byte was read, so the stop came during the read and not before it.
    EXPECT_LT (in.size - in.position, in.size);
}

TEST_F (ExtensionLibraryFiles, TheLogMovesAsideOnlyPastOneMebibyte)
{
    const auto log = extensions::getExtensionLogFile();
    const auto old = log.getSiblingFile ("old.log");

    // The limit itself still counts as fitting: 1048576 bytes stay in place, one more moves the
    // log aside.
    for (auto [size, moved] : { std::pair<size_t, bool> { 1048576, false }, { 1048577, true } })
    {
        log.getParentDirectory().createDirectory();
        // Removes what an earlier round may have left, so its presence afterwards tells about this
        // round.
        old.deleteFile();
        ASSERT_TRUE (log.replaceWithData (juce::MemoryBlock (size, true).getData(), size));

        extensions::appendExtensionLog ("one\ntwo");

        EXPECT_EQ (old.existsAsFile(), moved) << size;

        if (moved)
        {
            EXPECT_EQ (old.getSize(), (juce::int64) size);
            const auto text = log.loadFileAsString();
            EXPECT_TRUE (text.endsWith ("  one\r\ntwo\r\n")) << text;
            // One time stamp of eight characters and two spaces stand before the whole message,
            // not before each line. Line feeds are written as CR LF.
            EXPECT_EQ (text.length(), juce::String ("00:00:00  one\r\ntwo\r\n").length());
        }
        else
        {
            EXPECT_GT (log.getSize(), (juce::int64) size);
        }
    }
}

TEST_F (ExtensionLibraryFiles, SafeIdsKeepLettersDigitsAndThreeMarks)
{
    EXPECT_EQ (extensions::toolUiStateFile ("my.ext-1_A").getFileName(), "my.ext-1_A.ui.json");
    // Characters that aren't allowed are dropped, not replaced. Since the slash goes too, an id
    // can't lead into another folder. With nothing left, the name is just the ending.
    EXPECT_EQ (extensions::toolUiStateFile ("a/b c").getFileName(), "abc.ui.json");
    EXPECT_EQ (extensions::toolUiStateFile ("/ ?").getFileName(), ".ui.json");
    EXPECT_EQ (extensions::toolUiStateFile ("x").getParentDirectory(), extensions::getExtensionDataFolder());
    EXPECT_EQ (extensions::getExtensionIndexFile().getFileName(), "index.json");
    EXPECT_EQ (extensions::getExtensionIndexFile().getParentDirectory(), extensions::getExtensionDataFolder());
}

TEST (ExtensionImageHeader, AcceptsSmallPngAndJpegOnly)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        bool accepted;
    };

    juce::MemoryBlock gif;
    // The length is given because the bytes contain zeros, where a plain text would end.
    gif.append ("GIF89a\x0a\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 30);
    auto notPng = pngHeader (10, 10);
    static_cast<char*> (notPng.getData())[2] = 'X';

    // Sides from 1 to 4096 and files up to exactly 1 MiB pass. The 0xc4 segment has a marker close
    // to the frame's 0xc0 but holds tables, so it must be skipped and not read as sides. The last
    // row ends right behind a frame marker, where there are no sides left to read.
    const Case cases[] = {
        { "png 10 x 10", pngHeader (10, 10), true },
        { "png 4096 x 4096", pngHeader (4096, 4096), true },
        { "png 4097 x 10", pngHeader (4097, 10), false },
        { "png 10 x 0", pngHeader (10, 0), false },
        { "png over 1 MiB", pngHeader (10, 10, 1048577), false },
        { "png of exactly 1 MiB", pngHeader (10, 10, 1048576), true },
        { "a broken signature", notPng, false },
        { "gif", gif, false },
        { "jpeg after APP and DHT", jpegHeader ({ { 0xe0, 14 }, { 0xc4, 30 } }, 640, 480), true },
        { "jpeg after DQT", jpegHeader ({ { 0xdb, 65 } }, 1, 1), true },
        { "jpeg 5000 wide", jpegHeader ({ { 0xe0, 14 } }, 5000, 10), false },
        { "jpeg without a frame", jpegHeader ({ { 0xe0, 14 }, { 0xc4, 30 } }, 10, 10, false), false },
        { "four bytes", juce::MemoryBlock ("\xff\xd8\xff\xc0", 4), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (extensions::isAcceptableImageHeader (c.data.getData(), c.data.getSize()), c.accepted) << c.what;

    // No data at all is a plain refusal, and the null pointer must not be read.
    EXPECT_FALSE (extensions::isAcceptableImageHeader (nullptr, 0));
}
