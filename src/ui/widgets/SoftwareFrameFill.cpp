/*
 * Paints solid colours and opaque images by writing bytes straight into the software renderer's
 * image. fillRect and drawImageAt first test the renderer, its clip, transform, fill and pixel
 * format, and hand the call back to g when a test fails. What passes is cut to each clip rectangle
 * and done row by row: fills through blendBytes with a repeated colour pattern from makePattern,
 * images through memcpy or copyRgbRowToArgb. The row functions use wide registers for as many
 * bytes as fit and finish in a plain loop, so both ways must give the same bytes.
 */
#include "ui/widgets/SoftwareFrame.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    #include <immintrin.h>
    #define VELMORA_FILL_AVX2 1
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace softwareframe
{
namespace
{
using RectangleListClip = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// Atomic, so that one thread may switch it while another paints.
std::atomic<bool> directFillsAllowed { true };

/** 96 bytes hold a whole number of both pixel sizes (24 ARGB, 32 RGB) and of SSE2 and AVX2 registers. */
constexpr int patternBytes = 96;

struct ColourPattern
{
    // blendBytesAvx2 reads this with an aligned load, which faults at an address that isn't a
    // multiple of 32.
    alignas (32) juce::uint8 bytes[patternBytes];
};

ColourPattern makePattern (juce::PixelARGB colour, int bytesPerPixel) noexcept
{
    ColourPattern pattern {};

    // Both pixel sizes divide 96, so the last pixel ends exactly at the end of the array.
    for (int i = 0; i < patternBytes; i += bytesPerPixel)
    {
        // PixelRGB keeps the premultiplied channels and drops the alpha, which then acts only
        // through the keep factor of blendBytes.
        if (bytesPerPixel == 4)
            reinterpret_cast<juce::PixelARGB*> (pattern.bytes + i)->set (colour);
        else
            reinterpret_cast<juce::PixelRGB*> (pattern.bytes + i)->set (colour);
    }

    return pattern;
}

#if defined(VELMORA_FILL_AVX2)
// Blends whole 96-byte blocks and returns the number of bytes done, so the caller goes on at the
// start of the pattern. The target attribute allows AVX2 instructions in this one function; a
// processor without them can't run it, so blendBytes asks first.
__attribute__ ((target ("avx2"))) int blendBytesAvx2 (const ColourPattern& pattern, int keep, juce::uint8* out,
                                                      int numBytes) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi16 ((short) keep);
    __m256i low[3], high[3];

    for (int i = 0; i < 3; ++i)
    {
        const __m256i p = _mm256_load_si256 (reinterpret_cast<const __m256i*> (pattern.bytes + 32 * i));
        low[i] = _mm256_unpacklo_epi8 (p, zero);
        high[i] = _mm256_unpackhi_epi8 (p, zero);
    }

    int k = 0;

    for (; k + patternBytes <= numBytes; k += patternBytes)
    {
        for (int i = 0; i < 3; ++i)
        {
            auto* at = reinterpret_cast<__m256i*> (out + k + 32 * i);
            const __m256i d = _mm256_loadu_si256 (at);
            // keep is at most 256, and 255 * 256 = 65280 still fits an unsigned 16-bit lane. The
            // shift must be the logical one: an arithmetic shift would take such products for
            // negative numbers.
            const __m256i l = _mm256_add_epi16 (
                low[i], _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (d, zero), factor), 8));
            const __m256i h = _mm256_add_epi16 (
                high[i], _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (d, zero), factor), 8));
            // Unpacking and packing both work within each 128-bit half, so the bytes return to
            // their old order.
            _mm256_storeu_si256 (at, _mm256_packus_epi16 (l, h));
        }
    }

    return k;
}
#endif

// One channel worked through: colour 100 with alpha 128 gives keep 128, and over a dest of 200 the
// result is 100 + ((200 * 128) >> 8) = 200. At alpha 255 keep is 1 and the dest part becomes 0, so
// an opaque colour replaces what was there. out must point at the start of a pixel, or the
// pattern's channels fall out of step.
void blendBytes (const ColourPattern& pattern, int keep, juce::uint8* out, int numBytes) noexcept
{
    int k = 0;

#if defined(VELMORA_FILL_AVX2)
    static const bool avx2 = juce::SystemStats::hasAVX2();

    if (avx2 && numBytes >= patternBytes)
        k = blendBytesAvx2 (pattern, keep, out, numBytes);
#endif

#if defined(__SSE2__)
    {
        // A channel per 16-bit lane: colour + (dest * keep) >> 8, packed back with saturation at 255
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16 ((short) keep);

        for (; k + 48 <= numBytes; k += 48)
        {
            // k is a multiple of 48 here, so the offset is 0 or 48: a multiple of 16, as the
            // aligned load needs, and the start of a pixel in both formats.
            const auto* p = pattern.bytes + (k % patternBytes);

            for (int i = 0; i < 3; ++i)
            {
                const __m128i s = _mm_load_si128 (reinterpret_cast<const __m128i*> (p + 16 * i));
                auto* at = reinterpret_cast<__m128i*> (out + k + 16 * i);
                const __m128i d = _mm_loadu_si128 (at);
                const __m128i l =
                    _mm_add_epi16 (_mm_unpacklo_epi8 (s, zero),
                                   _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), factor), 8));
                const __m128i h =
                    _mm_add_epi16 (_mm_unpackhi_epi8 (s, zero),
                                   _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), factor), 8));
                _mm_storeu_si128 (at, _mm_packus_epi16 (l, h));
            }
        }
    }
#endif

    // Finishes the bytes that the loops above left, or does the whole row when neither is compiled
    // in.
    for (; k < numBytes; ++k)
        out[k] = (juce::uint8) std::min (255, pattern.bytes[k % patternBytes] + ((out[k] * keep) >> 8));
}
#if defined(VELMORA_FILL_AVX2) && ! JUCE_MAC && ! JUCE_ANDROID
    // The shuffle keeps the three colour bytes in their order, so it is right only where PixelRGB
    // and PixelARGB store them alike; elsewhere the plain loop of copyRgbRowToArgb does every
    // pixel.
    #define VELMORA_COPY_SSSE3 1

/** Four pixels at a time: the blue, green and red bytes of each (as PixelRGB keeps them) into the first three of
    four (as PixelARGB keeps them), the fourth 255. Returns the number of pixels done.
*/
__attribute__ ((target ("ssse3"))) int copyRgbToArgbSsse3 (const juce::uint8* from, juce::uint8* to, int count) noexcept
{
    // An index of -1 makes the shuffle write 0, so the OR with alpha sets each fourth byte to 255.
    const __m128i spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32 ((int) 0xff000000u);
    int i = 0;

    // Each load reads 16 bytes for the 12 of four pixels: it stays within the row while six pixels are left
    for (; i + 6 <= count; i += 4)
    {
        const __m128i p = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + 3 * i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + 4 * i), _mm_or_si128 (_mm_shuffle_epi8 (p, spread), alpha));
    }

    // With a count of 10 the loop runs at i = 0 and i = 4 and returns 8; the caller does the last
    // two pixels.
    return i;
}
#endif
} // namespace

void copyRgbRowToArgb (const juce::uint8* from, juce::uint8* to, int count) noexcept
{
    int i = 0;

#if defined(VELMORA_COPY_SSSE3)
    static const bool ssse3 = juce::SystemStats::hasSSSE3();

    if (ssse3)
        i = copyRgbToArgbSsse3 (from, to, count);
#endif

    for (; i < count; ++i)
        reinterpret_cast<juce::PixelARGB*> (to + 4 * i)
            ->blend (*reinterpret_cast<const juce::PixelRGB*> (from + 3 * i));
}

void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || ! directFillsAllowed || g.isClipEmpty() || ! image.isValid()
        || image.getFormat() != juce::Image::RGB)
        return g.drawImageAt (image, x, y);

    const auto& state = RendererState::of (*renderer);
    // Null when the clip has another form, such as an edge table with partial coverage, which
    // whole-row copies can't honour.
    const auto* rectangles = dynamic_cast<const RectangleListClip*> (state.clip.get());
    const auto format = state.image.isValid() ? state.image.getFormat() : juce::Image::UnknownFormat;

    // The renderer draws an image at the opacity of the colour last set
    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff
        || (format != juce::Image::ARGB && format != juce::Image::RGB) || state.image == image)
        return g.drawImageAt (image, x, y);

    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    const int bytesPerPixel = format == juce::Image::ARGB ? 4 : 3;

    // The pointer steps below count on packed pixels of 3 or 4 bytes.
    if (to.pixelStride != bytesPerPixel || from.pixelStride != 3)
        return g.drawImageAt (image, x, y);

    // From here on positions are frame pixels. An image that lands at x = -5 has its area start at
    // frame column 0, and the source column read for it is 0 - (-5) = 5.
    const auto topLeft = juce::Point<int> (x, y) + state.transform.offset;
    const auto area = (image.getBounds() + topLeft).getIntersection (state.image.getBounds());

    for (const auto& rectangle : rectangles->clip)
    {
        const auto part = rectangle.getIntersection (area);

        for (int row = part.getY(); row < part.getBottom(); ++row)
        {
            const auto* source = from.getPixelPointer (part.getX() - topLeft.x, row - topLeft.y);
            auto* target = to.getPixelPointer (part.getX(), row);

            // memcpy needs rows that don't overlap, which is why drawing the frame's image into
            // itself was left to the renderer.
            if (bytesPerPixel == 3)
                std::memcpy (target, source, (size_t) part.getWidth() * 3);
            else
                copyRgbRowToArgb (source, target, part.getWidth());
        }
    }
}

void blendColourRow (juce::PixelARGB colour, juce::uint8* out, int count, int bytesPerPixel) noexcept
{
    jassert (bytesPerPixel == 3 || bytesPerPixel == 4);
    blendBytes (makePattern (colour, bytesPerPixel), 256 - colour.getAlpha(), out, count * bytesPerPixel);
}

void setDirectFillsAllowed (bool allowed) noexcept { directFillsAllowed = allowed; }

bool areDirectFillsAllowed() noexcept { return directFillsAllowed; }

void fillRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || ! directFillsAllowed || g.isClipEmpty())
        return g.fillRect (area);

    const auto& state = RendererState::of (*renderer);
    const auto* rectangles = dynamic_cast<const RectangleListClip*> (state.clip.get());
    const auto format = state.image.isValid() ? state.image.getFormat() : juce::Image::UnknownFormat;

    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || ! state.fillType.isColour()
        || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return g.fillRect (area);

    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    const int bytesPerPixel = format == juce::Image::ARGB ? 4 : 3;

    if (to.pixelStride != bytesPerPixel)
        return g.fillRect (area);

    // The whole pixels the renderer fills at full coverage: its edges are rounded to 1/256 of a pixel
    const auto target = area + state.transform.offset.toFloat();
    // In 1/256 pixel units, left and top round up and right and bottom round down. From x = 10.25
    // to 20.5 the edges are 2624 and 5248, so left is 11 and right is 20: columns 11 to 19 are
    // whole, 10 and 20 are partly covered.
    const int edges[] = { juce::roundToInt (256.0f * target.getX()), juce::roundToInt (256.0f * target.getY()),
                          juce::roundToInt (256.0f * target.getRight()),
                          juce::roundToInt (256.0f * target.getBottom()) };
    const int left = (edges[0] + 255) >> 8, top = (edges[1] + 255) >> 8;
    const int right = edges[2] >> 8, bottom = edges[3] >> 8;
    const bool wholePixels = ((edges[0] | edges[1] | edges[2] | edges[3]) & 255) == 0;

    // No whole pixel in one direction: from 3.2 to 3.9, left is 4 and right is 3.
    if (right <= left || bottom <= top)
        return g.fillRect (area);

    const auto inner = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    // getPixelARGB premultiplies the colour, the form that blendBytes expects.
    const auto colour = state.fillType.colour.getPixelARGB();
    const auto pattern = makePattern (colour, bytesPerPixel);
    const int keep = 256 - colour.getAlpha();

    for (const auto& rectangle : rectangles->clip)
    {
        const auto part = rectangle.getIntersection (inner).getIntersection (state.image.getBounds());

        for (int y = part.getY(); y < part.getBottom(); ++y)
            blendBytes (pattern, keep, to.getPixelPointer (part.getX(), y), part.getWidth() * bytesPerPixel);
    }

    // The partly covered pixels around it, if any, as the renderer does them
    if (! wholePixels)
    {
        // The inner pixels are already blended, so they leave the clip for this fill; a
        // translucent colour would otherwise be laid over them twice. inner is in frame pixels and
        // goes back to g's coordinates by taking the offset off.
        const juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (inner - state.transform.offset);
        g.fillRect (area);
    }
}
} // namespace softwareframe

} // namespace velmora::ui
