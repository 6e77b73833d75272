/*
 * Walks a GIF's blocks once from front to back, painting each image onto one canvas that lives
 * through the whole file, and copies that canvas out as a frame after each image. A
 * graphic-control block only fills in settings for the next image, which are reset once that image
 * is done. An image's data sub-blocks are joined, LZW-decoded into colour indices and drawn
 * through its own or the global colour table. Disposal runs after the frame has been copied, so it
 * shapes only what later images are painted on.
 */
#include "engine/io/GifDecoder.h"

#include <algorithm>
#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int maxScreenSide = 16384;
constexpr int maxCodeWidth = 12;
// 12-bit codes run from 0 to 4095, so the tables need 4096 entries.
constexpr int tableSize = 1 << maxCodeWidth;
constexpr int defaultDelayMs = 100;
constexpr int shortestDelayMs = 20;

/** The longest image (in pixels) whose indices are decoded: no more than the largest canvas the limit allows. */
constexpr std::uint64_t maxImagePixels = maxGifFramesBytes / sizeof (juce::uint32);

// A view into the caller's GIF bytes, which must outlive it. opaque() checks no bounds: callers
// compare the index with entries first, and 0 entries means rgb is not read.
struct ColourTable
{
    const std::uint8_t* rgb = nullptr;
    int entries = 0;

    juce::uint32 opaque (int index) const noexcept
    {
        const auto* c = rgb + 3 * index;
        return 0xff000000u | ((juce::uint32) c[0] << 16) | ((juce::uint32) c[1] << 8) | (juce::uint32) c[2];
    }
};

/** The graphic-control values that apply to the next image. */
struct PendingControl
{
    int delayMs = defaultDelayMs;
    // Indices are 0 to 255, so -1 matches none and every pixel is painted.
    int transparentIndex = -1;
    int disposal = 0;
};

// Fields come from unsigned 16-bit values: never negative, but the rectangle may reach past the
// canvas, so drawing and clearing clip it.
struct ImageRect
{
    int left = 0, top = 0, width = 0, height = 0;
};

class Reader
{
public:
    Reader (const std::uint8_t* d, std::size_t n) noexcept
        : data (d)
        , size (n)
    {
    }

    // Compares with the remaining size rather than adding at and count, a sum that could wrap
    // around.
    bool has (std::size_t at, std::size_t count) const noexcept { return at <= size && count <= size - at; }
    // Low byte first: 0x2c 0x01 gives 300. The caller makes sure that both bytes exist.
    int u16 (std::size_t at) const noexcept { return (int) data[at] | ((int) data[at + 1] << 8); }

    /** Skips data sub-blocks from at, up to and including the 0-length one (or the end of the data). */
    std::size_t skipSubBlocks (std::size_t at, std::vector<std::uint8_t>* collected) const
    {
        // at may already lie past the end; it then comes back unchanged, which also ends the
        // caller's block loop.
        while (at < size)
        {
            const std::size_t length = data[at++];

            if (length == 0)
                break;

            // A sub-block cut short by the end of the data still yields the bytes that are there.
            const std::size_t available = std::min (length, size - at);

            if (collected != nullptr)
                collected->insert (collected->end(), data + at, data + at + available);

            at += available;
        }

        return at;
    }

    const std::uint8_t* data;
    std::size_t size;
};

/** The canvas row of each decoded row: in order, or by GIF's four interlace passes. */
std::vector<int> rowOrder (int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve ((std::size_t) height);

    if (! interlaced)
    {
        for (int r = 0; r < height; ++r)
            rows.push_back (r);

        return rows;
    }

    // For height 10 this gives rows 0 8, 4, 2 6, 1 3 5 7 9: each row exactly once, so the list has
    // height entries as in the plain order.
    for (auto [first, step] : { std::pair { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
        for (int r = first; r < height; r += step)
            rows.push_back (r);

    return rows;
}

// Keeps the canvas between images, since a GIF image may repaint just a part of the one before.
// frame() copies the pixels, so later drawing leaves earlier frames alone.
class Composer
{
public:
    Composer (int w, int h)
        : width (w)
        , height (h)
        , canvas ((std::size_t) w * (std::size_t) h, 0u)
    {
    }

    void fill (juce::uint32 colour) { std::fill (canvas.begin(), canvas.end(), colour); }

    void draw (const ImageRect& r, bool interlaced, const std::vector<std::uint8_t>& indices, const ColourTable& table,
               int transparentIndex)
    {
        const auto rows = rowOrder (r.height, interlaced);
        // Truncated data gives fewer indices than pixels; the rest of the rectangle then keeps
        // what was there. An empty rectangle gives 0, so the division by its width below is never
        // reached.
        const std::size_t count = std::min (indices.size(), (std::size_t) r.width * (std::size_t) r.height);

        for (std::size_t i = 0; i < count; ++i)
        {
            const int index = indices[i];

            // Skipped pixels let the earlier canvas content show through.
            if (index == transparentIndex || index >= table.entries)
                continue;

            const int x = r.left + (int) (i % (std::size_t) r.width);
            const int y = r.top + rows[i / (std::size_t) r.width];

            // Left and top cannot be negative, so only the right and bottom edges need a test.
            if (x < width && y < height)
                canvas[(std::size_t) y * (std::size_t) width + (std::size_t) x] = table.opaque (index);
        }
    }

    /** Clears the image's rectangle, as far as it lies on the canvas. */
    void clear (const ImageRect& r)
    {
        // A rectangle wholly outside gives an edge at or before its start, and the loops do
        // nothing.
        const int right = std::min (width, r.left + r.width);
        const int bottom = std::min (height, r.top + r.height);

        for (int y = r.top; y < bottom; ++y)
            for (int x = r.left; x < right; ++x)
                canvas[(std::size_t) y * (std::size_t) width + (std::size_t) x] = 0u;
    }

    GifFrame frame (int durationMs) const { return { width, height, canvas, durationMs }; }

    const int width, height;
    std::vector<juce::uint32> canvas;
};
} // namespace

//==============================================================================
void gifLzwDecode (const std::vector<std::uint8_t>& codeBytes, std::vector<std::uint8_t>& output, int minimumCodeSize,
                   std::size_t pixelCount)
{
    if (minimumCodeSize < 2 || minimumCodeSize >= maxCodeWidth)
        return;

    // With minimumCodeSize 2, codes 0 to 3 are colours, 4 clears, 5 ends, and strings are stored
    // from 6 on, read at first with 3 bits.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    std::array<std::uint16_t, tableSize> prefix {};
    std::array<std::uint8_t, tableSize> suffix {};
    std::array<std::uint8_t, tableSize> firstOf {};
    std::array<std::uint8_t, tableSize + 1> stack {};

    for (int i = 0; i < clearCode; ++i)
        suffix[(std::size_t) i] = firstOf[(std::size_t) i] = (std::uint8_t) i;

    int width = minimumCodeSize + 1;
    int nextFree = clearCode + 2;
    int previous = -1;
    std::size_t bit = 0;
    const std::size_t totalBits = codeBytes.size() * 8;
    // Counted from what output already holds, because the indices are appended.
    const std::size_t limit = output.size() + pixelCount;

    while (output.size() < limit && bit + (std::size_t) width <= totalBits)
    {
        // A code starts at most 7 bits into a byte and is at most 12 bits long, so three bytes
        // always cover it. Bytes past the end stay 0 in the window.
        const std::size_t at = bit >> 3;
        std::uint32_t window = codeBytes[at];

        if (at + 1 < codeBytes.size())
            window |= (std::uint32_t) codeBytes[at + 1] << 8;
        if (at + 2 < codeBytes.size())
            window |= (std::uint32_t) codeBytes[at + 2] << 16;

        const int code = (int) ((window >> (bit & 7)) & ((1u << width) - 1));
        bit += (std::size_t) width;

        // Old table entries need no wiping: lowering nextFree makes them unreachable until they
        // are written again.
        if (code == clearCode)
        {
            width = minimumCodeSize + 1;
            nextFree = clearCode + 2;
            previous = -1;
            continue;
        }

        if (code == endCode || code > nextFree)
            break;

        if (previous < 0)
        {
            // After a clear only a colour index can start a string
            if (code >= clearCode)
                break;

            output.push_back ((std::uint8_t) code);
            previous = code;
            continue;
        }

        std::size_t depth = 0;
        int walk = code;

        if (code == nextFree) // the string just being defined: the previous one and its own first index
        {
            // For minimumCodeSize 2, code 1 followed by 6 (still undefined) means string "1" plus
            // its first index, so 1 1 is output.
            stack[depth++] = firstOf[(std::size_t) previous];
            walk = previous;
        }

        // Follows the string back to its first index. An entry's prefix is always an older entry
        // or a colour, so the walk ends, and the stack turns the reversed indices round.
        while (walk > endCode)
        {
            stack[depth++] = suffix[(std::size_t) walk];
            walk = prefix[(std::size_t) walk];
        }

        stack[depth++] = (std::uint8_t) walk;
        const auto first = (std::uint8_t) walk;

        // The last string may be longer than the room left; only its start is output.
        while (depth > 0 && output.size() < limit)
            output.push_back (stack[--depth]);

        // The new entry is the previous string plus the first index of this one. Once 4096 entries
        // exist, decoding goes on with the full table until a clear code.
        if (nextFree < tableSize)
        {
            prefix[(std::size_t) nextFree] = (std::uint16_t) previous;
            suffix[(std::size_t) nextFree] = first;
            firstOf[(std::size_t) nextFree] = firstOf[(std::size_t) previous];
            ++nextFree;

            // Widens as soon as the next entry no longer fits: after entry 7 is stored, nextFree
            // is 8 and codes grow from 3 to 4 bits. At 12 bits the width stays.
            if (nextFree == (1 << width) && width < maxCodeWidth)
                ++width;
        }

        previous = code;
    }
}

//==============================================================================
bool decodeAnimatedGif (std::vector<GifFrame>& frames, const void* bytes, std::size_t size)
{
    // Null bytes count as size 0 and are turned down by the length check below.
    const Reader in (static_cast<const std::uint8_t*> (bytes), bytes != nullptr ? size : 0);

    // More than 12 bytes guarantees the fixed 13-byte header that is read below without further
    // checks.
    if (in.size <= 12 || in.data[0] != 'G' || in.data[1] != 'I' || in.data[2] != 'F')
        return false;

    const int screenWidth = in.u16 (6), screenHeight = in.u16 (8);

    if (screenWidth < 1 || screenWidth > maxScreenSide || screenHeight < 1 || screenHeight > maxScreenSide)
        return false;

    const std::size_t frameBytes = (std::size_t) screenWidth * (std::size_t) screenHeight * sizeof (juce::uint32);

    if (frameBytes > maxGifFramesBytes)
        return false;

    // At least 1 after the check above; a 1000 x 1000 screen takes 4,000,000 bytes a frame and so
    // allows 67 frames.
    const std::size_t maxFrames = maxGifFramesBytes / frameBytes;
    ColourTable global;
    std::size_t pos = 13;

    if ((in.data[10] & 0x80) != 0)
    {
        // The low three bits give 2 to 256 entries, for example 7 gives 2 << 7 = 256.
        global.entries = 2 << (in.data[10] & 7);

        if (! in.has (pos, (std::size_t) global.entries * 3))
            return false;

        global.rgb = in.data + pos;
        pos += (std::size_t) global.entries * 3;
    }

    Composer composer (screenWidth, screenHeight);
    const int background = in.data[11];

    // Without a global table, or with an index beyond it, the canvas starts transparent.
    if (background < global.entries)
        composer.fill (global.opaque (background));

    PendingControl control;
    // Counts this call's frames only; entries already in the list affect neither the limit nor the
    // result.
    std::size_t appended = 0;
    std::vector<std::uint8_t> codeBytes, indices;

    while (pos < in.size)
    {
        const auto block = in.data[pos];

        if (block == 0x3b)
            break;

        if (block == 0x21)
        {
            if (in.has (pos, 2) && in.data[pos + 1] == 0xf9)
            {
                if (! in.has (pos, 8))
                    break;

                const int packed = in.data[pos + 3];
                // The file stores hundredths of a second: 5 becomes 50 ms, 1 is raised from 10 to
                // 20 ms, and 0 takes the default.
                const int delay = in.u16 (pos + 4) * 10;
                control.delayMs = delay == 0 ? defaultDelayMs : std::max (delay, shortestDelayMs);
                control.transparentIndex = (packed & 1) != 0 ? in.data[pos + 6] : -1;
                control.disposal = (packed >> 2) & 7;
                // Byte 7 should be the block's 0 terminator; when it is not, it is read as the
                // start of the next block.
                pos += in.data[pos + 7] == 0 ? 8 : 7;
            }
            else
            {
                pos = in.skipSubBlocks (pos + 2, nullptr);
            }

            continue;
        }

        // Stray bytes are passed one at a time until a known block starts.
        if (block != 0x2c)
        {
            ++pos;
            continue;
        }

        if (! in.has (pos, 10))
            break;

        const ImageRect rect { in.u16 (pos + 1), in.u16 (pos + 3), in.u16 (pos + 5), in.u16 (pos + 7) };
        const int packed = in.data[pos + 9];
        pos += 10;
        // A copy, so a local table replaces the global one for this image only.
        ColourTable table = global;

        if ((packed & 0x80) != 0)
        {
            table.entries = 2 << (packed & 7);

            if (! in.has (pos, (std::size_t) table.entries * 3))
                break;

            table.rgb = in.data + pos;
            pos += (std::size_t) table.entries * 3;
        }

        if (pos >= in.size)
            break;

        const int minimumCodeSize = in.data[pos++];

        if (minimumCodeSize < 2 || minimumCodeSize > 11)
            break;

        codeBytes.clear();
        // Moves pos behind the image data before decoding, so the next block is found however much
        // the decoder uses.
        pos = in.skipSubBlocks (pos, &codeBytes);

        const auto pixelCount = (std::uint64_t) rect.width * (std::uint64_t) rect.height;

        if (pixelCount > maxImagePixels || appended >= maxFrames)
            break;

        // Disposal 3 brings back the canvas from before this image, so it is copied before
        // drawing; other images skip the cost.
        const auto saved = control.disposal == 3 ? composer.canvas : std::vector<juce::uint32>();

        if (pixelCount > 0)
        {
            indices.clear();
            gifLzwDecode (codeBytes, indices, minimumCodeSize, (std::size_t) pixelCount);

            if (! indices.empty())
                composer.draw (rect, (packed & 0x40) != 0, indices, table, control.transparentIndex);
        }

        // An image without area or decoded indices still gives a frame, which keeps its delay in
        // the animation.
        frames.push_back (composer.frame (control.delayMs));
        ++appended;

        // Disposal 2 clears to transparent, not to the background colour; values other than 2 and
        // 3 leave the image standing.
        if (control.disposal == 2)
            composer.clear (rect);
        else if (control.disposal == 3)
            composer.canvas = saved;

        control = {};
    }

    return appended > 0;
}

} // namespace velmora::engine
