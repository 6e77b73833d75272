/*
 * Runs a complex FFT in place over two separate float arrays. The constructor works out the
 * bit-reversal order and the twiddle tables once; perform only reads them, first reordering the
 * input and then running one round of butterflies per power of two, each joining finished
 * transforms into ones twice as long.
 */
#include "engine/voice/VoiceFft.h"

#include <cmath>
#include <utility>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
void butterflies (float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                  const float* wc, const float* __restrict ws, float sign, int half) noexcept
{
    for (int k = 0; k < half; ++k)
    {
        const float wr = wc[k];
        const float wi = sign * ws[k];
        const float tr = br[k] * wr - bi[k] * wi;
        const float ti = br[k] * wi + bi[k] * wr;
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
    }
}
} // namespace

VoiceFft::VoiceFft (int order)
    : size (1 << order)
    , bitReversed ((size_t) size)
    , cosTable ((size_t) size)
    , sinTable ((size_t) size)
{
    for (int i = 0; i < size; ++i)
    {
        // Mirrors the low order bits of i: with order 3, i = 3 (011) gives r = 6 (110).
        int r = 0;

        for (int b = 0; b < order; ++b)
            r |= ((i >> b) & 1) << (order - 1 - b);

        bitReversed[(size_t) i] = r;
    }

    // Each stage's twiddles side by side, so the butterflies of a stage read them in order
    for (int half = 1; half < size; half *= 2)
        for (int k = 0; k < half; ++k)
        {
            // The stage of width half starts at entry half - 1, so the stages fill entries 0, 1-2,
            // 3-6 and so on without overlap.
            const double angle = 3.14159265358979323846 * k / half;
            cosTable[(size_t) (half - 1 + k)] = (float) std::cos (angle);
            sinTable[(size_t) (half - 1 + k)] = (float) std::sin (angle);
        }
}

void VoiceFft::perform (float* re, float* im, bool inverse) const noexcept
{
    for (int i = 0; i < size; ++i)
    {
        const int j = bitReversed[(size_t) i];

        // Reversal pairs indices both ways; swapping only when j is larger keeps the second visit
        // from undoing the first.
        if (j > i)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    // The tables hold sines of positive angles, so the forward transform negates them.
    const float sign = inverse ? 1.0f : -1.0f;

    for (int half = 1; half < size; half *= 2)
    {
        const float* wc = cosTable.data() + half - 1;
        const float* ws = sinTable.data() + half - 1;

        for (int start = 0; start < size; start += 2 * half)
            butterflies (re + start, im + start, re + start + half, im + start + half, wc, ws, sign, half);
    }
}

} // namespace velmora::engine
