/*
 * Blends ARGB images straight into the pixel memory behind a Graphics, row by row. The factory
 * first checks that the renderer's state permits this and captures target, offset and clip;
 * otherwise the caller gets nullopt and has to draw through the Graphics. Drawing then cuts the
 * image against each clip rectangle and hands the visible rows to one of two blenders, picked by
 * the target's format. The ARGB blender goes from wide to narrow: AVX2, SSE2 and single-pixel
 * loops share one running index, so each stage resumes where the previous one stopped.
 */
#include "ui/roll/paint/RollFramePixels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

#include "ui/UiNamespace.h"
#include "ui/widgets/SoftwareFrame.h"

namespace velmora::ui
{

namespace
{
using SavedState = softwareframe::SavedState;
using RectangleListClip = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;
using softwareframe::RendererState;
} // namespace

std::optional<RollFramePixels> RollFramePixels::of (juce::Graphics& g)
{
    // The cast yields null for a context that is not the software renderer, whose saved state the
    // rest of this function reads.
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || g.isClipEmpty())
        return std::nullopt;

    const auto& state = RendererState::of (*renderer);
    const auto* rectangles = dynamic_cast<const RectangleListClip*> (state.clip.get());

    // Each condition backs an assumption of the row copy: a clip of plain rectangles has no
    // partial coverage, a pure translation maps source pixels one to one, and a fill alpha of 0xff
    // leaves no extra opacity to multiply in. A clip of another kind made the cast above null and
    // ends here too.
    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff
        || ! state.image.isValid()
        || (state.image.getFormat() != juce::Image::ARGB && state.image.getFormat() != juce::Image::RGB))
        return std::nullopt;

    RollFramePixels frame;
    // Copies of a juce::Image share their pixels, so writes through this handle land in the frame,
    // and the handle keeps those pixels alive.
    frame.target = state.image;
    frame.origin = state.transform.offset;
    frame.clip = rectangles->clip;
    // Bounds every later write: drawImageAt does no range check of its own against the target.
    frame.clip.clipTo (state.image.getBounds());
    return frame;
}

void RollFramePixels::drawImageAt (const juce::Image& image, juce::Point<int> at) const
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    // From g's coordinates to target pixels. With origin (10, 0) and at (5, 3) the image starts at
    // (15, 3), so target column 20 reads source column 5.
    const auto topLeft = at + origin;
    const auto area = image.getBounds() + topLeft;
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);

    const bool opaqueTarget = target.getFormat() == juce::Image::RGB;

    for (const auto& rectangle : clip)
    {
        // A clip rectangle that misses the image gives an empty part, and the row loop runs zero
        // times.
        const auto part = rectangle.getIntersection (area);

        for (int y = part.getY(); y < part.getBottom(); ++y)
        {
            const auto* src =
                reinterpret_cast<const std::uint32_t*> (from.getPixelPointer (part.getX() - topLeft.x, y - topLeft.y));

            if (opaqueTarget)
                blendRowOpaque (src, reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (part.getX(), y)),
                                part.getWidth());
            else
                blendRow (src, reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (part.getX(), y)),
                          part.getWidth());
        }
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    #include <immintrin.h>
    #define VELMORA_BLEND_AVX2 1

namespace
{
/** Eight pixels at a time on processors that have AVX2 (the same arithmetic as the SSE2 loop below). */
__attribute__ ((target ("avx2"))) int blendRowAvx2 (const std::uint32_t* src, juce::PixelARGB* out, int count) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16 (256);
    const __m256i alphaMask = _mm256_set1_epi32 ((int) 0xff000000u);
    int k = 0;

    // Stops before a partial group, as loading eight pixels there would read past the row; the
    // caller finishes the remaining 0 to 7.
    for (; k + 8 <= count; k += 8)
    {
        const __m256i s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + k));

        if (_mm256_testz_si256 (s, s))
            continue;

        // Storing opaque pixels equals blending them: the factor is 256 - 255 = 1, and dest * 1 >>
        // 8 is 0 for any byte.
        if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_and_si256 (s, alphaMask), alphaMask)) == -1)
        {
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + k), s);
            continue;
        }

        const __m256i d = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (out + k));
        // Unpacking works within each 128-bit half, so low holds pixels 0, 1, 4, 5 and high holds
        // 2, 3, 6, 7. The final pack works per half as well, which restores the order without a
        // permute.
        const __m256i sLow = _mm256_unpacklo_epi8 (s, zero), sHigh = _mm256_unpackhi_epi8 (s, zero);
        const __m256i dLow = _mm256_unpacklo_epi8 (d, zero), dHigh = _mm256_unpackhi_epi8 (d, zero);
        // Spreads each pixel's alpha over its four lanes and subtracts it from 256. The largest
        // product, 255 * 256 = 65280, still fits an unsigned 16-bit lane.
        const __m256i keepLow =
            _mm256_sub_epi16 (full, _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (sLow, _MM_SHUFFLE (3, 3, 3, 3)),
                                                            _MM_SHUFFLE (3, 3, 3, 3)));
        const __m256i keepHigh =
            _mm256_sub_epi16 (full, _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (sHigh, _MM_SHUFFLE (3, 3, 3, 3)),
                                                            _MM_SHUFFLE (3, 3, 3, 3)));
        // Source 100 at alpha 128 over 200 gives 100 + (200 * 128 >> 8) = 200. Sums above 255 are
        // held at 255 by the saturating pack.
        const __m256i low = _mm256_add_epi16 (sLow, _mm256_srli_epi16 (_mm256_mullo_epi16 (dLow, keepLow), 8));
        const __m256i high = _mm256_add_epi16 (sHigh, _mm256_srli_epi16 (_mm256_mullo_epi16 (dHigh, keepHigh), 8));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + k), _mm256_packus_epi16 (low, high));
    }

    return k;
}

bool hasAvx2() noexcept
{
    // The processor is queried on the first call only; initialisation of a function-local static
    // is thread-safe.
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();

    return has;
}
} // namespace
#endif

void RollFramePixels::blendRow (const std::uint32_t* src, juce::PixelARGB* out, int count) noexcept
{
    int k = 0;

#if defined(VELMORA_BLEND_AVX2)
    // A row of 15 pixels splits into 8 here, 4 in the SSE2 loop and 3 in the last loop. The check
    // is made at run time because the target attribute compiles blendRowAvx2 for AVX2 even if the
    // rest of the build is not.
    if (count >= 8 && hasAvx2())
        k = blendRowAvx2 (src, out, count);
#endif

#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16 (256);
    const __m128i alphaMask = _mm_set1_epi32 ((int) 0xff000000u);

    for (; k + 4 <= count; k += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + k));

        // Four transparent pixels leave the frame as it is; four opaque ones replace it
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (s, zero)) == 0xffff)
            continue;

        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_and_si128 (s, alphaMask), alphaMask)) == 0xffff)
        {
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + k), s);
            continue;
        }

        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + k));

        // Two pixels per register, a channel per 16-bit lane (blue, green, red, alpha)
        const __m128i sLow = _mm_unpacklo_epi8 (s, zero), sHigh = _mm_unpackhi_epi8 (s, zero);
        const __m128i dLow = _mm_unpacklo_epi8 (d, zero), dHigh = _mm_unpackhi_epi8 (d, zero);
        const __m128i keepLow = _mm_sub_epi16 (
            full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sLow, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3)));
        const __m128i keepHigh =
            _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sHigh, _MM_SHUFFLE (3, 3, 3, 3)),
                                                      _MM_SHUFFLE (3, 3, 3, 3)));
        const __m128i low = _mm_add_epi16 (sLow, _mm_srli_epi16 (_mm_mullo_epi16 (dLow, keepLow), 8));
        const __m128i high = _mm_add_epi16 (sHigh, _mm_srli_epi16 (_mm_mullo_epi16 (dHigh, keepHigh), 8));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + k), _mm_packus_epi16 (low, high));
    }
#endif

    // Finishes the tail, or does the whole row when no vector path is compiled in.
    const auto* blended = reinterpret_cast<const juce::PixelARGB*> (src);

    for (; k < count; ++k)
    {
        if (blended[k].getAlpha() == 255)
            out[k].set (blended[k]);
        else
            out[k].blend (blended[k]);
    }
}

void RollFramePixels::blendRowOpaque (const std::uint32_t* src, juce::PixelRGB* out, int count) noexcept
{
    int k = 0;

#if defined(__SSE2__)
    // Runs of four transparent pixels are skipped
    const __m128i zero = _mm_setzero_si128();

    for (; k + 4 <= count; k += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + k));

        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (s, zero)) == 0xffff)
            continue;

        const auto* blended = reinterpret_cast<const juce::PixelARGB*> (src + k);

        // One non-zero pixel is enough to blend the whole group; its transparent members change
        // nothing, since dest * 256 >> 8 gives dest back.
        for (int i = 0; i < 4; ++i)
            out[k + i].blend (blended[i]);
    }
#endif

    const auto* blended = reinterpret_cast<const juce::PixelARGB*> (src);

    // Tests the whole word rather than the alpha, so a pixel with zero alpha but some colour in it
    // is still added to the target.
    for (; k < count; ++k)
        if (src[k] != 0)
            out[k].blend (blended[k]);
}

} // namespace velmora::ui
