// The animated GIF decoder: frame times, composition and the three disposal methods, interlaced rows, the
// LZW stage against an encoder of the standard's own kind, clipping to the screen, and the refusals and limits.

#include "engine/io/GifDecoder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace velmora::engine;

namespace
{
//==============================================================================
/** GIF's LZW compression with codes written least-significant bit first. */
std::vector<std::uint8_t> lzwEncode (const std::vector<std::uint8_t>& indices, int minimumCodeSize)
{
    std::vector<std::uint8_t> out;
    // Bits not yet written out, lowest first. At most 7 are left over between codes, so adding a
    // 12-bit code fits easily in 32.
    std::uint32_t pending = 0;
    int pendingBits = 0;
    // For a minimum code size of 8 the clear code is 256, the end code 257, the first free code
    // 258 and the starting width 9 bits.
    const int clearCode = 1 << minimumCodeSize;
    int width = minimumCodeSize + 1;
    int next = clearCode + 2;
    // Maps a known string's code and the index that follows it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;

    auto emit = [&] (int code)
    {
        // The clear code 256 at 9 bits writes the byte 0x00 and leaves a single 1 bit, which
        // becomes the lowest bit of the next byte.
        pending |= (std::uint32_t) code << pendingBits;
        pendingBits += width;

        while (pendingBits >= 8)
        {
            out.push_back ((std::uint8_t) (pending & 0xff));
            pending >>= 8;
            pendingBits -= 8;
        }
    };

    emit (clearCode);

    if (! indices.empty())
    {
        // The code of the longest string matched so far; a single index is its own code. For the
        // input 1, 1, 1 the loop emits 1 and defines 258 as the pair 1 1, then matches that pair
        // and leaves 258 to be emitted after the loop.
        int prefix = indices[0];

        for (size_t i = 1; i < indices.size(); ++i)
        {
            const int k = indices[i];

            if (auto found = table.find ({ prefix, k }); found != table.end())
            {
                prefix = found->second;
                continue;
            }

            emit (prefix);

            // Once all 4096 codes are taken the table stays as it is, with no new clear code, so a
            // decoder has to carry on with a full table at 12 bits.
            if (next < 4096)
            {
                table[{ prefix, k }] = next;

                // Tested before next goes up, so the width grows when the code just assigned needs
                // another bit: giving out 512 moves from 9 to 10 bits. The decoder defines its
                // strings one code later, so it has just filled 511 when it has to widen too.
                if (next == (1 << width) && width < 12)
                    ++width;

                ++next;
            }

            prefix = k;
        }

        // The last match is still waiting, because the loop emits a string only when the following
        // index breaks it.
        emit (prefix);
    }

    emit (clearCode + 1);

    // The last partial byte is filled up with zero bits.
    if (pendingBits > 0)
        out.push_back ((std::uint8_t) pending);

    return out;
}

struct TestImage
{
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<std::uint8_t> indices; ///< in the order the file stores them
    int delayCs = -1; ///< no graphic control extension when negative
    // Like disposal, this is written only when delayCs is 0 or more, since both travel in the
    // graphic control extension. A test that sets either has to set a delay as well.
    int transparentIndex = -1;
    int disposal = 0;
    bool interlaced = false;
    // Empty means the image uses the global table. Otherwise the size should be a power of two,
    // because the file stores just its exponent.
    std::vector<juce::uint32> localColours;
};

// GIF stores 16-bit numbers low byte first: 600 becomes 0x58, 0x02.
void put16 (std::vector<std::uint8_t>& d, int v)
{
    d.push_back ((std::uint8_t) (v & 0xff));
    d.push_back ((std::uint8_t) ((v >> 8) & 0xff));
}

// Writes red, green and blue from 0xAARRGGBB values; the alpha byte is dropped because a GIF table
// has no place for it.
void putTable (std::vector<std::uint8_t>& d, const std::vector<juce::uint32>& colours)
{
    for (auto c : colours)
        for (int shift : { 16, 8, 0 })
            d.push_back ((std::uint8_t) ((c >> shift) & 0xff));
}

/** The size bits of a colour table of entries colours (a power of two of at least 2). */
int tableBits (size_t entries)
{
    // A field value of n stands for 2 << n entries: 4 colours give 1 and 256 give 7.
    int bits = 0;

    while ((size_t) (2 << bits) < entries)
        ++bits;

    return bits;
}

std::vector<std::uint8_t> makeGif (int width, int height, const std::vector<juce::uint32>& globalColours,
                                   int background, const std::vector<TestImage>& images, bool trailer = true)
{
    std::vector<std::uint8_t> d { 'G', 'I', 'F', '8', '9', 'a' };
    put16 (d, width);
    put16 (d, height);
    // The top bit announces a global table and the low three bits give its size, so four colours
    // make 0x81.
    d.push_back ((std::uint8_t) (globalColours.empty() ? 0 : 0x80 | tableBits (globalColours.size())));
    d.push_back ((std::uint8_t) background);
    d.push_back (0);
    putTable (d, globalColours);

    // An application extension the decoder skips
    d.insert (d.end(), { 0x21, 0xff, 0x0b, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0 });

    for (auto& image : images)
    {
        if (image.delayCs >= 0)
        {
            // Disposal sits above the transparency flag in bit 0: method 2 with a transparent
            // index gives 9.
            const int packed = (image.disposal << 2) | (image.transparentIndex >= 0 ? 1 : 0);
            d.insert (d.end(), { 0x21, 0xf9, 4, (std::uint8_t) packed });
            put16 (d, image.delayCs);
            // An absent index of -1 is stored as 0, and the cleared flag above tells the decoder
            // to ignore it.
            d.push_back ((std::uint8_t) std::max (0, image.transparentIndex));
            d.push_back (0);
        }

        d.push_back (0x2c);
        put16 (d, image.left);
        put16 (d, image.top);
        put16 (d, image.width);
        put16 (d, image.height);
        int packed = image.interlaced ? 0x40 : 0;

        if (! image.localColours.empty())
            packed |= 0x80 | tableBits (image.localColours.size());

        d.push_back ((std::uint8_t) packed);
        putTable (d, image.localColours);

        // Fixed at 8 whatever the table size, so that tests can store indices beyond a small
        // table, such as 7 with four colours.
        const int minimumCodeSize = 8;
        d.push_back ((std::uint8_t) minimumCodeSize);
        const auto codes = lzwEncode (image.indices, minimumCodeSize);

        // Code bytes go out in blocks of at most 255, each behind its length byte. A length of 0
        // ends the image, which is the byte written after the loop.
        for (size_t at = 0; at < codes.size(); at += 255)
        {
            const auto n = std::min<size_t> (255, codes.size() - at);
            d.push_back ((std::uint8_t) n);
            d.insert (d.end(), codes.begin() + (long) at, codes.begin() + (long) (at + n));
        }

        d.push_back (0);
    }

    if (trailer)
        d.push_back (0x3b);

    return d;
}

std::vector<GifFrame> decode (const std::vector<std::uint8_t>& bytes)
{
    std::vector<GifFrame> frames;
    const bool decoded = decodeAnimatedGif (frames, bytes.data(), bytes.size());
    // Checked on every decode: the returned flag has to agree with whether any frames came out.
    EXPECT_EQ (decoded, ! frames.empty());
    return frames;
}

juce::uint32 at (const GifFrame& f, int x, int y) { return f.pixels[(size_t) (y * f.width + x)]; }

const juce::uint32 red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, white = 0xffffffff;
const std::vector<juce::uint32> fourColours { red, green, blue, white };

TestImage filled (int left, int top, int w, int h, std::uint8_t index)
{
    TestImage image;
    image.left = left;
    image.top = top;
    image.width = w;
    image.height = h;
    // Holds one index per pixel of the whole rectangle, even where it reaches past the screen,
    // because the file stores those too.
    image.indices.assign ((size_t) (w * h), index);
    return image;
}
} // namespace

//==============================================================================
TEST (GifDecoder, FrameTimesFollowTheGraphicControlWithAShortestTime)
{
    struct Case
    {
        int delayCs;
        int expectedMs;
    };

    // Delays are in hundredths of a second, so 5 becomes 50 ms. No control and a delay of 0 both
    // give 100 ms, and a delay of 1 is raised to 20 ms.
    for (auto c :
         { Case { -1, 100 }, Case { 0, 100 }, Case { 1, 20 }, Case { 2, 20 }, Case { 5, 50 }, Case { 70, 700 } })
    {
        auto image = filled (0, 0, 2, 2, 1);
        image.delayCs = c.delayCs;
        // The second image has no control of its own, so a delay carried over from the first would
        // show up in its time.
        const auto frames = decode (makeGif (2, 2, fourColours, 0, { image, filled (0, 0, 1, 1, 2) }));
        ASSERT_EQ (frames.size(), 2u) << c.delayCs;
        EXPECT_EQ (frames[0].durationMs, c.expectedMs) << c.delayCs;
        EXPECT_EQ (frames[1].durationMs, 100) << "the control applies to one image only";
    }
}

TEST (GifDecoder, ImagesComposeOntoTheBackgroundAndEachFrameIsTheWholeScreen)
{
    // Background index 2 makes the screen blue. The first image covers (1, 1) and (2, 1), and the
    // second adds one green pixel at the corner.
    const auto frames = decode (makeGif (4, 3, fourColours, 2, { filled (1, 1, 2, 1, 0), filled (0, 0, 1, 1, 1) }));
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].width, 4);
    EXPECT_EQ (frames[0].height, 3);
    EXPECT_EQ (at (frames[0], 0, 0), blue);
    EXPECT_EQ (at (frames[0], 1, 1), red);
    EXPECT_EQ (at (frames[0], 2, 1), red);
    EXPECT_EQ (at (frames[0], 3, 1), blue);
    EXPECT_EQ (at (frames[1], 0, 0), green);
    EXPECT_EQ (at (frames[1], 1, 1), red) << "the earlier image stays without disposal";

    // A single image gives one frame; without a global table or a usable background the screen is transparent
    const auto single = decode (makeGif (2, 2, {}, 0, { filled (0, 0, 1, 1, 0) }));
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (at (single[0], 0, 0), 0u) << "no table gives no colour";
    EXPECT_EQ (at (single[0], 1, 1), 0u);
}

TEST (GifDecoder, TransparentAndOutOfTableIndicesLeaveTheCanvas)
{
    auto top = filled (0, 0, 3, 1, 0);
    // Index 3 would be white in this table if it were not marked transparent, and 7 lies past its
    // four entries. Both leave the blue background showing.
    top.indices = { 1, 3, 7 };
    top.delayCs = 10;
    top.transparentIndex = 3;
    const auto frames = decode (makeGif (3, 1, fourColours, 2, { top }));
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (at (frames[0], 0, 0), green);
    EXPECT_EQ (at (frames[0], 1, 0), blue) << "the transparent index";
    EXPECT_EQ (at (frames[0], 2, 0), blue) << "an index past the table";

    // A local table is used in place of the global one
    auto local = filled (0, 0, 1, 1, 0);
    // Index 0 is white in this table and red in the global one, so the pixel tells which table was
    // used.
    local.localColours = { white, red };
    EXPECT_EQ (at (decode (makeGif (1, 1, fourColours, 1, { local }))[0], 0, 0), white);
}

TEST (GifDecoder, DisposalMethodsPrepareTheNextFrame)
{
    // Method 2: the rectangle becomes transparent, not the background colour
    auto first = filled (1, 0, 2, 2, 0);
    // The delay is needed for the disposal method to reach the file at all.
    first.delayCs = 10;
    first.disposal = 2;
    auto frames = decode (makeGif (4, 2, fourColours, 3, { first, filled (0, 0, 1, 1, 1) }));
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (at (frames[0], 1, 0), red);
    EXPECT_EQ (at (frames[1], 1, 0), 0u);
    EXPECT_EQ (at (frames[1], 2, 1), 0u);
    // This pixel was never covered, so it keeps the background colour while the disposed rectangle
    // beside it is transparent.
    EXPECT_EQ (at (frames[1], 3, 0), white);
    EXPECT_EQ (at (frames[1], 0, 0), green);

    // Method 3: the canvas goes back to how it was before the image
    auto base = filled (0, 0, 4, 2, 1);
    auto over = filled (0, 0, 2, 1, 0);
    over.delayCs = 10;
    over.disposal = 3;
    // The red strip shows in the second frame only. Before the third image is drawn, the green of
    // base has to be back under it.
    frames = decode (makeGif (4, 2, fourColours, 3, { base, over, filled (3, 1, 1, 1, 2) }));
    ASSERT_EQ (frames.size(), 3u);
    EXPECT_EQ (at (frames[1], 0, 0), red);
    EXPECT_EQ (at (frames[2], 0, 0), green);
    EXPECT_EQ (at (frames[2], 1, 0), green);
    EXPECT_EQ (at (frames[2], 3, 1), blue);
}

TEST (GifDecoder, InterlacedRowsFillTheFourPasses)
{
    std::vector<juce::uint32> colours;

    // Sixteen opaque colours that differ in blue, so each stored row can be recognised by its
    // colour.
    for (juce::uint32 i = 0; i < 16; ++i)
        colours.push_back (0xff000000u | (i * 0x10u));

    TestImage image = filled (0, 0, 1, 10, 0);
    image.interlaced = true;

    for (int r = 0; r < 10; ++r)
        image.indices[(size_t) r] = (std::uint8_t) r; // decoded row r carries index r

    const auto frames = decode (makeGif (1, 10, colours, 0, { image }));
    ASSERT_EQ (frames.size(), 1u);
    // The passes take rows 0 and 8, then 4, then 2 and 6, then the odd rows. Ten rows are enough
    // for every pass to have at least one.
    const int expectedRows[] { 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 };

    for (int r = 0; r < 10; ++r)
        EXPECT_EQ (at (frames[0], 0, expectedRows[r]), colours[(size_t) r]) << "decoded row " << r;
}

TEST (GifDecoder, CompressedImagesDecodeExactlyThroughTheWholeCodeTable)
{
    std::vector<juce::uint32> colours;

    // Red rises as green falls, so no two entries are equal and a wrong index cannot pass as the
    // right colour.
    for (juce::uint32 i = 0; i < 256; ++i)
        colours.push_back (0xff000000u | (i << 16) | ((255 - i) << 8) | (i * 7 % 256));

    // The fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 random (7);

    // Random pixels fill the table and run at 12 bits; runs and repeated patterns exercise long strings
    for (int kind = 0; kind < 3; ++kind)
    {
        // 19200 pixels are plenty for random data to use up the 3838 free codes from 258 to 4095.
        // The rest of the image then decodes against a full table.
        auto image = filled (0, 0, 160, 120, 0);

        for (size_t i = 0; i < image.indices.size(); ++i)
            image.indices[i] = kind == 0   ? (std::uint8_t) (random() % 256)
                               : kind == 1 ? (std::uint8_t) ((i / 37) % 5)
                                           : (std::uint8_t) ((i * i) % 3);

        const auto frames = decode (makeGif (160, 120, colours, 0, { image }));
        ASSERT_EQ (frames.size(), 1u) << kind;

        // Fatal, so a decoder that loses its place reports the first wrong pixel and not thousands
        // after it.
        for (size_t i = 0; i < image.indices.size(); ++i)
            ASSERT_EQ (frames[0].pixels[i], colours[image.indices[i]]) << "kind " << kind << " pixel " << i;
    }
}

TEST (GifDecoder, LzwStopsAtCodesItCannotHoldAndResetsAtAClear)
{
    // Codes of 3 bits, min code size 2: clear 4, end 5
    auto pack = [] (std::initializer_list<int> codes, int width = 3)
    {
        // Packs every code at one width, so the lists have to stay short: a decoder moves to 4
        // bits once it has defined code 7.
        std::vector<std::uint8_t> bytes;
        std::uint32_t pending = 0;
        int bits = 0;

        for (int c : codes)
        {
            pending |= (std::uint32_t) c << bits;
            bits += width;

            while (bits >= 8)
            {
                bytes.push_back ((std::uint8_t) pending);
                pending >>= 8;
                bits -= 8;
            }
        }

        if (bits > 0)
            bytes.push_back ((std::uint8_t) pending);

        return bytes;
    };

    std::vector<std::uint8_t> out;
    // Code 6 arrives before the decoder has finished defining it. It stands for the previous
    // string plus that string's own first index, so 1, then 1 1, then 2 come out, which also
    // exactly meets the limit of 4.
    gifLzwDecode (pack ({ 4, 1, 6, 2 }), out, 2, 4); // 6 is the string being defined: 1 1
    EXPECT_EQ (out, (std::vector<std::uint8_t> { 1, 1, 1, 2 }));

    out.clear();
    // Only 6 could be defined at this point. Decoding stops at the 7, keeps the 1 before it and
    // never gets to the 2.
    gifLzwDecode (pack ({ 4, 1, 7, 2 }), out, 2, 100); // 7 lies beyond the next free code
    EXPECT_EQ (out, (std::vector<std::uint8_t> { 1 }));

    out.clear();
    // The second clear leaves no previous string, so code 6 has nothing to build on and the output
    // ends after the 3.
    gifLzwDecode (pack ({ 4, 3, 4, 6 }), out, 2, 100); // after a clear a string cannot start the data
    EXPECT_EQ (out, (std::vector<std::uint8_t> { 3 }));

    out.clear();
    // The 3 behind the end code must not appear in the output.
    gifLzwDecode (pack ({ 4, 1, 2, 5, 3 }), out, 2, 100); // the end code ends it
    EXPECT_EQ (out, (std::vector<std::uint8_t> { 1, 2 }));

    out.clear();
    gifLzwDecode (pack ({ 4, 1, 1, 1, 1 }), out, 2, 3); // never more than the pixel count
    EXPECT_EQ (out.size(), 3u);

    out.clear();
    gifLzwDecode (pack ({ 4, 1 }), out, 1, 10); // minimum code sizes outside 2..11 decode nothing
    EXPECT_TRUE (out.empty());
}

TEST (GifDecoder, ImagesReachingPastTheScreenAreClipped)
{
    // The rectangle spans columns 3 to 10 and rows 1 to 3 on a 5 by 2 screen, so only (3, 1) and
    // (4, 1) are visible.
    auto wide = filled (3, 1, 8, 3, 0);
    wide.delayCs = 10;
    // Clearing the rectangle after the frame has to be clipped in the same way as drawing it.
    wide.disposal = 2;
    const auto frames = decode (makeGif (5, 2, fourColours, 1, { wide, filled (0, 0, 1, 1, 2) }));
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (at (frames[0], 4, 1), red);
    EXPECT_EQ (at (frames[0], 2, 1), green);
    EXPECT_EQ (at (frames[0], 4, 0), green);
    EXPECT_EQ (at (frames[1], 4, 1), 0u);
    EXPECT_EQ (at (frames[1], 3, 1), 0u);
    EXPECT_EQ (at (frames[1], 2, 1), green);

    // An image wholly off the screen still gives its frame
    EXPECT_EQ (decode (makeGif (2, 2, fourColours, 1, { filled (600, 600, 4, 4, 0) })).size(), 1u);
}

TEST (GifDecoder, FilesThatAreNoUsableGifGiveNoFrames)
{
    const auto good = makeGif (2, 2, fourColours, 0, { filled (0, 0, 1, 1, 0) });
    auto withScreen = [&] (int w, int h)
    {
        auto d = good;
        // Bytes 6 to 9, right behind the six signature bytes, hold the screen's width and height,
        // low byte first.
        d[6] = (std::uint8_t) (w & 0xff);
        d[7] = (std::uint8_t) (w >> 8);
        d[8] = (std::uint8_t) (h & 0xff);
        d[9] = (std::uint8_t) (h >> 8);
        return d;
    };

    auto notGif = good;
    notGif[0] = 'J';
    auto shortTable = good;
    // Byte 10 carries the table flag and size. The announced table would take 768 bytes, far more
    // than the 40 that are kept.
    shortTable[10] = 0x87; // 256 colours announced, 4 present
    shortTable.resize (40);

    // A screen of 20000 by 2 needs little memory, so its width alone has to be refused, whereas
    // 16384 by 16384 at 4 bytes a pixel would be 1 GiB for one frame. Twelve bytes end one short
    // of the signature and screen header.
    for (const auto& bytes : { withScreen (20000, 2), withScreen (2, 0), withScreen (0, 2), notGif, shortTable,
                               std::vector<std::uint8_t> (good.begin(), good.begin() + 12),
                               withScreen (16384, 16384) /* a frame beyond the memory limit */ })
    {
        std::vector<GifFrame> frames;
        EXPECT_FALSE (decodeAnimatedGif (frames, bytes.data(), bytes.size()));
        EXPECT_TRUE (frames.empty());
    }

    std::vector<GifFrame> frames;
    // A null pointer is refused even though the size claims 100 bytes.
    EXPECT_FALSE (decodeAnimatedGif (frames, nullptr, 100));
}

TEST (GifDecoder, ATruncatedFileKeepsTheFramesBeforeTheBreak)
{
    const auto whole = makeGif (3, 3, fourColours, 0, { filled (0, 0, 3, 3, 1), filled (0, 0, 3, 3, 2) }, false);
    // The size of the same file with one image and no trailer, which is the offset where the
    // second image starts in whole.
    const auto secondDescriptor = makeGif (3, 3, fourColours, 0, { filled (0, 0, 3, 3, 1) }, false).size();

    // Cut inside the second image's descriptor, then inside its colour indices

    for (size_t cut : { secondDescriptor + 5, whole.size() - 3 })
    {
        const std::vector<std::uint8_t> truncated (whole.begin(), whole.begin() + (long) cut);
        const auto frames = decode (truncated);
        // At least one: the first frame has to survive, while the test leaves open whether a
        // partly decoded second image counts.
        ASSERT_GE (frames.size(), 1u) << cut;
        EXPECT_EQ (at (frames[0], 2, 2), green);
    }

    // Frames are kept while they fit the memory limit: 64 MiB each, so four of five
    std::vector<TestImage> images (5, filled (0, 0, 1, 1, 0));
    // 4096 * 4096 pixels at 4 bytes are 67108864 bytes per frame, as a frame covers the whole
    // screen however small its image is. Four frames take 256 MiB and the fifth is left out, yet
    // decoding still reports success.
    const auto big = makeGif (4096, 4096, fourColours, 0, images);
    EXPECT_EQ (decode (big).size(), 4u);
}
